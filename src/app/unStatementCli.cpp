/*
 * Prints what the statement readers made of a bank file, as JSON lines or as text.
 * RunReadStatement installs a TStderrPrompt to collect the readers' messages and reads the file
 * through TdtmPointage. It then hands the parsed statements to PrintJson or PrintText. Only
 * operations marked Real are printed; the text form counts the others. Every exit prints the
 * collected messages and removes the prompt.
 */
#include "unStatementCli.h"
#include "unCliText.h"

#include "TPrompt.h"
#include "dmPointage.h"
#include "unMoney.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>

namespace {

// The same numbers as the shared exit codes: 5 unreadable, 7 refused.
enum { KOk = 0, KRead = 5, KRefused = 7 };


// An invalid date becomes null rather than an empty string.
QString JsonDate(const QDate& d) { return d.isValid() ? Json(d.toString(Qt::ISODate)) : QStringLiteral("null"); }
// Cents as an integer: the amounts are whole cents in every bank file.
QString Cents(TMoney m) { return QString::number(m.Cents()); }

// Each statement is one object followed by one object per real operation. When the period end is
// missing, period_end falls back to the balance date.
void PrintJson(const TStatementFile& f)
{
    for (const TStatement& st : f.Statements) {
        Out(QStringLiteral("{\"format\": %1, \"layout\": %2, \"account\": %3, \"period_start\": %4, \"period_end\": %5, "
                           "\"closing_balance_cents\": %6}")
                .arg(Json(f.Format), JsonOrNull(f.Layout), JsonOrNull(st.Number), JsonDate(st.PeriodStart),
                     JsonDate(st.PeriodEnd.isValid() ? st.PeriodEnd : st.BalanceDate),
                     st.ClosingBalance ? Cents(*st.ClosingBalance) : QStringLiteral("null")));
        for (const TStatementOperation& op : st.Operations) {
            if (!op.Real)
                continue;
            Out(QStringLiteral("{\"date\": %1, \"amount_cents\": %2, \"label\": %3, \"bank_id\": %4, \"card\": %5}")
                    .arg(JsonDate(op.Date), Cents(op.Amount), Json(op.Text()), JsonOrNull(op.BankId), JsonOrNull(op.Card)));
        }
    }
}

// A blank line comes before each statement. The period line appears when either bound is valid; an
// invalid bound prints as an empty date.
void PrintText(const TStatementFile& f)
{
    Out(QStringLiteral("Format : %1%2").arg(f.Format, f.Layout.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(f.Layout)));
    const auto date = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (const TStatement& st : f.Statements) {
        Out(QString());
        Out(QStringLiteral("%1 : %2").arg(st.Card ? QStringLiteral("Carte") : QStringLiteral("Compte"),
                                          st.Number.isEmpty() ? QStringLiteral("(pas de numéro dans le fichier)") : st.Number));
        if (st.PeriodStart.isValid() || st.PeriodEnd.isValid())
            Out(QStringLiteral("Période : du %1 au %2").arg(date(st.PeriodStart), date(st.PeriodEnd)));
        if (st.ClosingBalance)
            Out(QStringLiteral("Solde final : %1 €%2")
                    .arg(FormatFloat2(*st.ClosingBalance),
                         st.BalanceDate.isValid() ? QStringLiteral(" au ") + date(st.BalanceDate) : QString()));
        const int real = st.RealCount();
        // Operations not counted as real are the pending, refused or cancelled ones mentioned in
        // the message.
        const int left = int(st.Operations.size()) - real;
        Out(QStringLiteral("Opérations : %1%2")
                .arg(real)
                .arg(left ? QStringLiteral(" (%1 en attente, refusée(s) ou annulée(s), non comptée(s))").arg(left) : QString()));
        for (const TStatementOperation& op : st.Operations) {
            if (!op.Real)
                continue;
            QStringList cols{op.Date.toString(Qt::ISODate), Cents(op.Amount), op.Text()};
            // The bank id column is added whenever a card follows, so the card stays in the fifth
            // column. An operation with a card but no bank id gets an empty fourth column.
            if (!op.BankId.isEmpty() || !op.Card.isEmpty())
                cols << op.BankId;
            if (!op.Card.isEmpty())
                cols << op.Card;
            Out(cols.join(QLatin1Char('\t')));
        }
    }
}

} // namespace

// `fail` prints the collected messages with the same "vesk : " prefix Fail uses, then removes the
// prompt.
int RunReadStatement(const QString& fileName, bool json)
{
    TStderrPrompt prompt;
    SetPrompt(&prompt);
    const auto fail = [&](int code) {
        for (const QString& m : std::as_const(prompt.Messages))
            std::fputs((QStringLiteral("vesk : ") + m + QLatin1Char('\n')).toUtf8().constData(), stderr);
        SetPrompt(nullptr);
        return code;
    };
    if (!QFileInfo(fileName).isFile()) {
        prompt.Messages << QStringLiteral("fichier introuvable « %1 »").arg(fileName);
        return fail(KRead);
    }
    TdtmPointage releve;
    // A file the reader refuses exits with 7; any other reading failure exits with 5.
    if (!releve.CheckReleveFile(fileName))
        return fail(releve.Refused() ? KRefused : KRead);
    const TStatementFile f = releve.Statements();
    // A file that reads but holds no statement counts as refused.
    if (f.Statements.isEmpty()) {
        prompt.Messages << TdtmPointage::NotStatementText();
        return fail(KRefused);
    }
    json ? PrintJson(f) : PrintText(f);
    SetPrompt(nullptr);
    return KOk;
}
