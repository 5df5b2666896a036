/*
 * Fills a client dataset with three identical records built from one identity record, one record
 * per copy of the sheet. Pairs of fields are joined with one space, and the bank phone gets a
 * prefix.
 */
#include "unFillRib.h"

#include "MyClientDataSet.h"
#include "entry/unBase.h"
#include "shell/unDefinitionCompte.h"
#include "shell/unRoutine.h"

void FillRibTable(TMyClientDataSet& t, const TRIB& rib)
{
    if (!t.Active())
        t.CreateDataSet();
    // Emptying first makes a second call replace the previous three records instead of adding to
    // them.
    t.EmptyDataSet();
    const QString iban = FormatIbanRib(rib);
    const QString blank = QStringLiteral(" ");
    for (int copy = 0; copy < 3; ++copy) {
        t.Append();
        t.FieldByName(QStringLiteral("Date"))->SetAsDate(Now().date());
        t.FieldByName(QStringLiteral("Titulaire"))->SetAsString(rib.Genre + blank + rib.Titulaire);
        t.FieldByName(QStringLiteral("AdresseTitulaire"))->SetAsString(rib.AdresseTitulaire);
        // Postal code and town share one field: "75001" and "Paris" give "75001 Paris".
        t.FieldByName(QStringLiteral("CPVilleTitulaire"))->SetAsString(rib.CPTitulaire + blank + rib.VilleTitulaire);
        t.FieldByName(QStringLiteral("Banque"))->SetAsString(rib.Banque);
        t.FieldByName(QStringLiteral("Agence"))->SetAsString(rib.Agence);
        t.FieldByName(QStringLiteral("Compte"))->SetAsString(rib.Compte);
        t.FieldByName(QStringLiteral("Cle"))->SetAsString(rib.Cle);
        t.FieldByName(QStringLiteral("Iban"))->SetAsString(iban);
        t.FieldByName(QStringLiteral("BIC"))->SetAsString(rib.BIC);
        t.FieldByName(QStringLiteral("NomBanque"))->SetAsString(rib.Nom);
        t.FieldByName(QStringLiteral("AdresseBanque"))->SetAsString(rib.AdresseBanque);
        t.FieldByName(QStringLiteral("CPVilleBanque"))->SetAsString(rib.CPBanque + blank + rib.VilleBanque);
        t.FieldByName(QStringLiteral("TelBanque"))->SetAsString(QStringLiteral("Tél. : ") + rib.TelBanque);
        t.Post();
    }
    // Leaves the cursor on the first of the copies.
    t.First();
}
