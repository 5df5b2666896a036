#pragma once
// The report module: feeds the four documents from the store's tables and
// shows them in the preview.
#include "unReportPainter.h"

#include <QString>

class TdtmVesk;
class QWidget;

class TDM_Report {
public:
    explicit TDM_Report(TdtmVesk& aStore) : FStore(aStore) {}

    QString FNomCompte;
    QString FMonnaie = QStringLiteral("€");
    TMoney FSoldeEnCours;
    bool FOneMonth = false;

    // "Mois" (Ta_Compil), "Echeancier" (Ta_Echeance), "Recherche" (Ta_Search),
    // anything else the identity sheet (Ta_Rib).
    TReportDocument MakeDocument(const QString& aReport) const;
    // Shows the document in the preview, modal.
    void ShowReport(const QString& aReport, QWidget* parent);
    // The identity sheet's logo; a missing file gives a blank square. False
    // (with the message) when the file exists but does not read.
    bool LoadImage(const QString& aName);

private:
    TdtmVesk& FStore;
    QImage FLogo;
};
