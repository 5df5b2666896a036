// Printing commands of the main window: the operations list and the report
// module shared by every document.
#include "frmVesk.h"
#include "unVeskSession.h"
#include "dmDataBase.h"
#include "entry/fraSaisie.h"
#include "entry/frmBase.h"
#include "print/dmFreeReport.h"
#include "print/frmPrintDialog.h"
#include "tools/frmSearch.h"
#include "unDefinitionListCompte.h"
#include "unListLibelle.h"
#include "unDefinitionCompte.h"
#include "unGlobals.h"

#include <QApplication>
#include <QComboBox>
#include "controls/DateEdit.h"
#include <QSpinBox>

// Builds the report module on first use from the session's store and keeps it in FReport. Every
// print command below reuses that one instance through the returned reference.
TDM_Report& TFormVesk::Report()
{
    if (!FReport)
        FReport = std::make_unique<TDM_Report>(FSession.Store());
    return *FReport;
}

void TFormVesk::InstallPrintHandlers()
{
    // the accounts editor prints what is typed through the same module
    TFormBase::SetPrintRibHandler([this](const QString& logo) {
        // If the logo fails to load, no report is shown. The report is parented to the active
        // window, so it opens over the accounts editor that asked for it.
        if (Report().LoadImage(logo))
            Report().ShowReport(QStringLiteral("RIB"), QApplication::activeWindow());
    });
}

void TFormVesk::MI_ImprimerClick()
{
    TCompte* compte = FSession.CurrentCompte();
    // With no current account, printing does nothing.
    if (!compte)
        return;
    TFormPrintDialog dlg(FSession.Store(), Report(), this);
    // the month shown by the entry screen, else the account's month
    QDate d = FrameSaisie && FrameSaisie->Tag > 0 ? QDate::fromJulianDay(FrameSaisie->Tag) : QDate();
    // The account's month is used only when Annee is positive and Mois is between 1 and 12. For
    // example, Mois 4 gives the 1st of April of that year.
    if (!d.isValid() && compte->Annee > 0 && compte->Mois >= 1 && compte->Mois <= 12)
        d = QDate(compte->Annee, compte->Mois, 1);
    if (d.isValid()) {
        // The month combos are zero-based, so April (month 4) selects index 3 in both the start
        // and end combos.
        dlg.CB_MoisD->setCurrentIndex(d.month() - 1);
        dlg.CB_MoisF->setCurrentIndex(d.month() - 1);
        dlg.SE_Annee->setValue(d.year());
        dlg.edDateFirst->setDate(d);
        // The date range runs one month from the first date, e.g. from the 1st of April to the 1st
        // of May.
        dlg.edDateLast->setDate(d.addMonths(1));
    }
    dlg.SetSymbole(compte->Monnaie, compte->Symbole);
    if (dlg.exec() == QDialog::Accepted)
        dlg.Imprimer(compte->InternalNumber(), compte->Nom(), compte->Solde);
}

void TFormVesk::ShowEcheancierReport()
{
    if (!FSession.CurrentCompte())
        return;
    // The report reads FNomCompte, so the title must be set before ShowReport is called.
    Report().FNomCompte = FSession.CurrentCompte()->Nom() + QStringLiteral(" - Echéancier");
    Report().ShowReport(QStringLiteral("Echeancier"), this);
}

void TFormVesk::ShowSearch()
{
    if (!FSession.CurrentCompte())
        return;
    // The search dialog receives the same report module as the other commands.
    TFormSearch search(FSession.Store(), *FSession.CurrentCompte(), FSession.ListCompte()->Vesk(), FSession.ListRefLib(), FSession.ListTransaction(), Report(), this);
    search.exec();
}
