/*
 * Builds the printable document from the store's tables and the module's own fields, shows it in a
 * modal preview, and loads the identity sheet's logo. The public fields (account name, currency,
 * balance, one-month flag) and the logo must be set before MakeDocument or ShowReport, since both
 * read them at call time.
 */
#include "dmFreeReport.h"

#include "TPrompt.h"
#include "dmDataBase.h"
#include "frmPreview.h"

#include <QFileInfo>

TReportDocument TDM_Report::MakeDocument(const QString& aReport) const
{
    TReportDocument doc;
    doc.Data.NomCompte = FNomCompte;
    doc.Data.Monnaie = FMonnaie;
    doc.Data.SoldeEnCours = FSoldeEnCours;
    if (aReport == QLatin1String("Mois")) {
        doc.Kind = TReportKind::Mois;
        doc.Data.OneMonth = FOneMonth;
        ReadReportLines(*FStore.Ta_Compil, true, doc.Data);
    } else if (aReport == QLatin1String("Echeancier")) {
        doc.Kind = TReportKind::Echeancier;
        ReadReportLines(*FStore.Ta_Echeance, false, doc.Data, QStringLiteral("Periode"));
    } else if (aReport == QLatin1String("Recherche")) {
        doc.Kind = TReportKind::Recherche;
        ReadReportLines(*FStore.Ta_Search, false, doc.Data);
    } else {
        doc.Kind = TReportKind::RIB;
        doc.Ribs = ReadRibSheets(*FStore.Ta_Rib);
        doc.Logo = FLogo;
    }
    return doc;
}

void TDM_Report::ShowReport(const QString& aReport, QWidget* parent)
{
    TFormPreview preview(MakeDocument(aReport), parent);
    preview.exec();
}

bool TDM_Report::LoadImage(const QString& aName)
{
    // The logo is cleared first, so a missing file or an empty name leaves no earlier logo behind
    // and still counts as success.
    FLogo = QImage();
    if (aName.isEmpty() || !QFileInfo::exists(aName))
        return true;
    if (!FLogo.load(aName)) {
        Prompt().Error(QStringLiteral("Impossible d'ouvrir l'image : %1").arg(aName));
        return false;
    }
    return true;
}
