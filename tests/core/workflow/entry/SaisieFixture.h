/*
 * Fixture header for the entry tests. It builds the account and its two cards, loads the account's
 * tables into a TdtmVesk, optionally re-dates the first row, and creates the TSaisie over that
 * store and account. The helpers build entry lines, insert rows straight into Ta_Mois with their
 * balance updated, and read field values back by IdData.
 */
#pragma once
// An open account for the entry rules: opening balance on a chosen day,
// one deferred card "Visa" and one immediate card "CB", clock at
// 2011-03-15 10:00.
#include "VeskTest.h"

#include "unSaisie.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"

#include <QTest>
#include <memory>

struct TSaisieFixture {
    TTestEnv Env;
    TdtmVesk Store;
    TCompte Compte;
    std::unique_ptr<TSaisie> Saisie;

    explicit TSaisieFixture(double solde = 100, const QDate& opening = QDate(2011, 3, 1))
    {
        Compte.SetInternalNumber(1);
        Compte.SetName(QStringLiteral("Courant"));
        Compte.Solde = Eur(solde);
        Compte.SoldeI = Eur(solde);
        Compte.Local = false;
        // Visa is added first, so Visa() can reach it as Carte[0].
        const int visa = Compte.AddCarte();
        TCarte& v = *Compte.Carte[size_t(visa)];
        v.Nom = QStringLiteral("Visa");
        v.DebitDiff = true;
        v.BasMois = QDate(2011, 3, 10);
        v.LiqMois = QDate(2011, 3, 31);
        v.LiqMoisPlus = QDate(2011, 4, 30);
        v.Liquidation = 31;
        v.Bascule = 10;
        const int cb = Compte.AddCarte();
        Compte.Carte[size_t(cb)]->Nom = QStringLiteral("CB");
        // A load failure aborts the whole test run rather than a single test.
        if (!Store.LoadDataCompte(&Compte, true))
            qFatal("account not loaded");
        // Only a non-default date re-dates the row with IdData 1 and moves FirstDate to match.
        if (opening != QDate(2011, 3, 1)) {
            Mois()->Locate(QStringLiteral("IdData"), 1);
            Mois()->Edit();
            Mois()->FieldByName(QStringLiteral("Date"))->SetAsDate(opening);
            Mois()->Post();
            Compte.FirstDate = opening;
        }
        // The entry object is created last, once the store holds the account's rows.
        Saisie = std::make_unique<TSaisie>(Store, Compte);
    }

    TMyClientDataSet* Mois() const { return Store.Ta_Mois; }
    TCarte& Visa() { return *Compte.Carte[0]; }

    static TSaisieLine Line(const QDate& date, double montant, bool credit = false, const QString& trans = QStringLiteral("Chèque"))
    {
        TSaisieLine l;
        l.Date = date;
        l.Rubrique = QStringLiteral("Divers");
        l.Libelle = QStringLiteral("Courses");
        l.Trans = trans;
        l.Montant = TMoney::FromDouble(montant);
        l.Credit = credit;
        // IsTransComment is set only when the transaction is "Commentaire".
        l.IsTransComment = trans == QLatin1String("Commentaire");
        return l;
    }

    // Appends an operation directly, the way an older run left it.
    int Put(const QDate& date, const QString& pointe, double montant, bool credit = false, const QString& trans = QStringLiteral("Chèque"))
    {
        Mois()->Append();
        // IdData is read after Append and before Post, so the id assigned by Append is what gets
        // returned.
        const int id = Mois()->FieldByName(QStringLiteral("IdData"))->AsInteger();
        Mois()->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(1);
        Mois()->FieldByName(QStringLiteral("Date"))->SetAsDate(date);
        Mois()->FieldByName(QStringLiteral("Pointe"))->SetAsString(pointe);
        Mois()->FieldByName(QStringLiteral("RD"))->SetAsString(credit ? QStringLiteral("+") : QStringLiteral("-"));
        Mois()->FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
        Mois()->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Divers"));
        Mois()->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Courses"));
        Mois()->FieldByName(QStringLiteral("Transaction"))->SetAsString(trans);
        Mois()->Post();
        // Recomputes the balance from this row, since the row bypasses the entry rules.
        Store.UpdateSolde(id);
        return id;
    }

    bool Go(int id) { return Mois()->Locate(QStringLiteral("IdData"), id); }

    // Scans the rows with ValueAt without moving the cursor. It returns "absent" when no row has
    // that id.
    QVariant Value(int id, const QString& field) const
    {
        const int f = Mois()->FieldIndex(QStringLiteral("IdData"));
        for (int row = 0; row < Mois()->RecordCount(); ++row)
            if (Mois()->ValueAt(row, f).toInt() == id)
                return Mois()->ValueAt(row, Mois()->FieldIndex(field));
        return QStringLiteral("absent");
    }
    int Count() const
    {
        TMyClientDataSet* t = Mois();
        // Lifts the filter only to count every row, then puts the earlier filter state back.
        const bool filtered = t->Filtered();
        t->SetFiltered(false);
        const int n = t->RecordCount();
        t->SetFiltered(filtered);
        return n;
    }
};
