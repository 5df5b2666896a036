#include "JourneyChecks.h"

#include "MyClientDataSet.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "VeskTest.h"

#include <QTest>
#include <algorithm>
#include <map>

namespace {
QString Line(const QDate& d, const QString& rubrique, const QString& libelle, TMoney signedAmount, const QString& pointe)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(d.toString(Qt::ISODate), rubrique, libelle, MoneyText(signedAmount), pointe);
}
} // namespace

QStringList ExpectedLines(const TJourneyPlan& plan, int mois)
{
    QStringList r;
    for (const TPlanOp& op : plan.Counted())
        if (op.Date.month() <= mois)
            r << Line(op.Date, op.Rubrique, op.Libelle, op.Signed(), plan.Pointe(op, mois));
    r.sort();
    return r;
}

QStringList TableLines(const QString& file)
{
    TMyClientDataSet t;
    t.LoadFromFile(true, file);
    const int fDate = t.FieldIndex(QStringLiteral("Date")), fRub = t.FieldIndex(QStringLiteral("Rubrique")),
              fLib = t.FieldIndex(QStringLiteral("Libellé")), fMontant = t.FieldIndex(QStringLiteral("Montant")),
              fRD = t.FieldIndex(QStringLiteral("RD")), fPointe = t.FieldIndex(QStringLiteral("Pointe")),
              fId = t.FieldIndex(QStringLiteral("IdData"));
    QStringList r;
    for (int row = 0; row < t.RecordCount(); ++row) {
        if (t.ValueAt(row, fId).toInt() == 1)
            continue; // the opening balance
        const TMoney m = TMoney::FromDouble(t.ValueAt(row, fMontant).toDouble());
        r << Line(t.ValueAt(row, fDate).toDate(), t.ValueAt(row, fRub).toString(), t.ValueAt(row, fLib).toString(),
                  t.ValueAt(row, fRD).toString() == QLatin1String("+") ? m : -m, t.ValueAt(row, fPointe).toString());
    }
    r.sort();
    return r;
}

void CheckAccountFiles(const TJourneyPlan& plan, int mois)
{
    TListCompte list;
    list.LoadFromFile();
    QCOMPARE(list.NbCompte(), 2);
    const TCompte* c = list.Compte(0);
    QCOMPARE(c->Nom(), plan.Courant());
    QCOMPARE(c->Solde, plan.Solde(mois));
    QCOMPARE(c->SoldeI, plan.SoldeI(mois));
    TMoney releve = plan.SoldeCourant;
    for (const TPlanOp& op : plan.Counted())
        if (op.Date.month() <= mois && plan.Pointe(op, mois) == QLatin1String("P"))
            releve += op.Signed();
    QCOMPARE(c->SoldeR, releve);
    QCOMPARE(c->DatePointage, plan.Today(mois));
    QCOMPARE(c->NbCarte(), 2);
    QCOMPARE(c->Carte[0]->Nom, QStringLiteral("Visa"));
    QCOMPARE(c->Carte[0]->DebitMois, plan.DebitMois(mois));
    QCOMPARE(c->Carte[0]->DebitMoisPlus, plan.DebitMoisPlus(mois));
    QCOMPARE(c->Carte[1]->DebitMois, TMoney());
    // The archived month, in the account's convention (year minus one).
    const int archived = plan.Archived(mois);
    QCOMPARE(QDate(c->AnneeP + 1, c->MoisP, 1), archived ? QDate(plan.Year, archived, 1) : QDate(plan.Year - 1, 12, 1));

    const QString file = DirData + QStringLiteral("Compte%1.cds").arg(c->InternalNumber());
    QCOMPARE(TableLines(file), ExpectedLines(plan, mois));

    // Every running balance: the opening balance and each operation of the
    // plan dated that day or before (one operation a day); a comment has none.
    TMyClientDataSet t;
    t.LoadFromFile(true, file);
    const int fDate = t.FieldIndex(QStringLiteral("Date")), fSolde = t.FieldIndex(QStringLiteral("Solde")),
              fId = t.FieldIndex(QStringLiteral("IdData")), fPointe = t.FieldIndex(QStringLiteral("Pointe"));
    const QList<TPlanOp> counted = plan.Counted();
    for (int row = 0; row < t.RecordCount(); ++row) {
        if (t.ValueAt(row, fPointe).toString() == QLatin1String("X"))
            continue;
        const QDate d = t.ValueAt(row, fDate).toDate();
        TMoney expected = plan.SoldeCourant;
        if (t.ValueAt(row, fId).toInt() != 1)
            for (const TPlanOp& op : counted)
                if (op.Date <= d && !op.Comment())
                    expected += op.Signed();
        QVERIFY2(TMoney::FromDouble(t.ValueAt(row, fSolde).toDouble()) == expected,
                 qPrintable(QStringLiteral("solde du %1 : %2 au lieu de %3")
                                .arg(d.toString(Qt::ISODate), MoneyText(TMoney::FromDouble(t.ValueAt(row, fSolde).toDouble())),
                                     MoneyText(expected))));
    }
}
