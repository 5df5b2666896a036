/*
 * Checks what the program left on disk and printed against what the plan predicts. ExpectedLines
 * and TableLines render operations as the same sorted text lines, so the plan and the saved table
 * compare with one QCOMPARE whatever the row order. CheckAccountFiles reads the saved account list
 * for the first account's balances, cards and archived month. It then compares that account's
 * table file with the plan and checks every running balance. CheckMonthList works on the text of
 * printed pages: page numbers, count of operation lines, each month's and the year's debit and
 * credit totals, and the final balances.
 */
#include "JourneyChecks.h"

#include "MyClientDataSet.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "VeskTest.h"

#include <QRegularExpression>
#include <QTest>
#include "unRoutine.h"
#include <algorithm>
#include <map>

namespace {
// The sign of the amount carries debit or credit, so a table's separate "RD" column and the plan's
// Credit flag end up in the same form.
QString Line(const QDate& d, const QString& rubrique, const QString& libelle, TMoney signedAmount, const QString& pointe)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(d.toString(Qt::ISODate), rubrique, libelle, MoneyText(signedAmount), pointe);
}
} // namespace

QStringList ExpectedLines(const TJourneyPlan& plan, int mois)
{
    QStringList r;
    // Only operations dated in months 1 to `mois` are kept, and each one's status is asked of the
    // plan as it stands at month `mois`.
    for (const TPlanOp& op : plan.Counted())
        if (op.Date.month() <= mois)
            r << Line(op.Date, op.Rubrique, op.Libelle, op.Signed(), plan.Pointe(op, mois));
    // Sorted so that the order of rows in the file plays no part in the comparison.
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
        // ExpectedLines holds plan operations only, so the row with IdData 1 has no counterpart
        // there.
        if (t.ValueAt(row, fId).toInt() == 1)
            continue; // the opening balance
        const TMoney m = TMoney::FromDouble(t.ValueAt(row, fMontant).toDouble());
        // "+" in RD keeps the amount positive and any other value negates it: Montant 12.5 with RD
        // "-" becomes -12.5.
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
    // Exactly two accounts are expected, and the one at index 0 is the current account.
    QCOMPARE(list.NbCompte(), 2);
    const TCompte* c = list.Compte(0);
    QCOMPARE(c->Nom(), plan.Courant());
    QCOMPARE(c->Solde, plan.Solde(mois));
    QCOMPARE(c->SoldeI, plan.SoldeI(mois));
    // The statement balance is the opening balance plus each counted operation up to `mois` with
    // status "P". For example, 1000 plus +200 marked "P" and -50 unmarked gives 1200.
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
    // The second card is expected to have no debit for the month.
    QCOMPARE(c->Carte[1]->DebitMois, TMoney());
    // The archived month, in the account's convention (year minus one).
    const int archived = plan.Archived(mois);
    // AnneeP is stored one year lower, hence the +1. When Archived returns 0, December of the
    // previous year is expected. With Year 2024 and month 3 archived, AnneeP must be 2023 and
    // MoisP 3.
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
        // Rows with status "X" are not checked for a balance.
        if (t.ValueAt(row, fPointe).toString() == QLatin1String("X"))
            continue;
        const QDate d = t.ValueAt(row, fDate).toDate();
        TMoney expected = plan.SoldeCourant;
        // The opening row (IdData 1) must show the opening balance alone. Any other row adds every
        // non-comment operation dated on or before its day, which matches only while no two
        // operations share a day.
        if (t.ValueAt(row, fId).toInt() != 1)
            for (const TPlanOp& op : counted)
                if (op.Date <= d && !op.Comment())
                    expected += op.Signed();
        // On mismatch the message gives the row's date, the balance found and the one expected.
        QVERIFY2(TMoney::FromDouble(t.ValueAt(row, fSolde).toDouble()) == expected,
                 qPrintable(QStringLiteral("solde du %1 : %2 au lieu de %3")
                                .arg(d.toString(Qt::ISODate), MoneyText(TMoney::FromDouble(t.ValueAt(row, fSolde).toDouble())),
                                     MoneyText(expected))));
    }
}

namespace {
// The amounts printed after `caption` on every line that holds it, in order.
QStringList AmountsAfter(const QStringList& lines, const QString& caption)
{
    QStringList r;
    for (const QString& l : lines) {
        // Only the first occurrence of `caption` on a line is read, and the digits come from the
        // text that follows it.
        const int at = l.indexOf(caption);
        if (at >= 0)
            r << amountDigits(l.mid(at + caption.size()));
    }
    return r;
}
} // namespace

void CheckMonthList(const TJourneyPlan& plan, const QStringList& pages)
{
    // At least two pages are required.
    QVERIFY(pages.size() >= 2);
    QStringList lines;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList pageLines = pages[p].split(QLatin1Char('\n'));
        // Each page ends with its number.
        QStringList filled;
        for (const QString& l : pageLines)
            if (!l.trimmed().isEmpty())
                filled << l.trimmed();
        // The last non-blank line of page p must be p + 1, so pages are numbered from 1 and in
        // order.
        QCOMPARE(filled.last(), QString::number(p + 1));
        lines << pageLines;
    }
    // The opening balance is the first line of January.
    QList<TPlanOp> ops;
    // The opening balance counts as a credit on 1 January, so it enters January's credit total and
    // the year's.
    TPlanOp opening;
    opening.Date = QDate(plan.Year, 1, 1);
    opening.Montant = plan.SoldeCourant;
    opening.Credit = true;
    ops << opening;
    for (const TPlanOp& op : plan.Counted())
        if (!op.Comment())
            ops << op;
    int printed = 0;
    // An operation line starts with one status letter among P, C, M, D and U, then a dd/mm/yyyy
    // date and a space. There must be one per entry of `ops`, the opening balance included.
    for (const QString& l : lines)
        if (QRegularExpression(QStringLiteral("^[PCMDU] \\d\\d/\\d\\d/\\d{4} ")).match(l).hasMatch())
            ++printed;
    QCOMPARE(printed, int(ops.size()));

    QStringList debits, credits;
    TMoney totalD, totalC;
    // Each month needs its "Mois de <name> <year>" heading. The year's totals are appended after
    // the months, so both lists hold Months + 1 amounts in print order.
    for (int mois = 1; mois <= plan.Months; ++mois) {
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Mois de %1 %2").arg(NomMois(mois)).arg(plan.Year)));
        TMoney d, c;
        for (const TPlanOp& op : ops)
            if (op.Date.month() == mois)
                (op.Credit ? c : d) += op.Montant;
        debits << TypedDigits(d);
        credits << TypedDigits(c);
        totalD += d;
        totalC += c;
    }
    debits << TypedDigits(totalD);
    credits << TypedDigits(totalC);
    QCOMPARE(AmountsAfter(lines, QStringLiteral("Total débit (€)")), debits);
    QCOMPARE(AmountsAfter(lines, QStringLiteral("Total crédit (€)")), credits);
    const QStringList soldes = AmountsAfter(lines, QStringLiteral("Solde :"));
    // Only the last "Solde :" is checked: the year's credits minus debits, where the opening
    // balance already sits among the credits.
    QCOMPARE(soldes.last(), TypedDigits(totalC - totalD));
    // "Solde en cours :" with the account's balance under it.
    int at = -1;
    // The balance is on the first non-blank line after "Solde en cours", and only its text before
    // "€" is compared with the plan's balance at the last month.
    for (int i = 0; i < lines.size() && at < 0; ++i)
        if (lines[i].contains(QStringLiteral("Solde en cours")))
            at = i + 1;
    while (at > 0 && at < lines.size() && lines[at].trimmed().isEmpty())
        ++at;
    QVERIFY(at > 0 && at < lines.size());
    const QString below = lines[at].trimmed();
    QCOMPARE(amountDigits(below.left(below.indexOf(QStringLiteral("€")))), TypedDigits(plan.Solde(plan.Months)));
}
