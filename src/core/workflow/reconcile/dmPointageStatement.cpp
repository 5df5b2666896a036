// The statements of a loaded file in the readers' common form.
#include "dmPointage.h"
#include "dmPointageText.h"
#include "unCsvText.h"

namespace {

// Trims the text, then tries the CSV money reader with no decimal hint and falls back to the OFX
// money reader only when that fails, so *ok reports whichever reader ran last.
TMoney ReadAmount(const QString& text, bool* ok)
{
    TMoney m;
    const QString t = text.trimmed();
    // Banks' own forms ("1 234,56 €") first; exponents through the OFX reader.
    *ok = ReadCsvMoney(t, QChar(), m);
    return *ok ? m : ReadOfxMoney(t, ok);
}

} // namespace

// Builds one statement from a statement node, either bank or card; the lambda below reuses one
// list and returns the text of the first descendant with that name in CollectByName order, or an
// empty text when there is none.
TStatement TdtmPointage::StatementFromNode(const TOfxNode* node, bool card) const
{
    TStatement st;
    st.Card = card;
    QList<const TOfxNode*> l;
    const auto first = [&](const QString& name) -> QString {
        l.clear();
        TOfxTree::CollectByName(node, name, l);
        return l.isEmpty() ? QString() : l.first()->Text;
    };
    st.Number = first(sACCTID);
    st.PeriodStart = ReadOfxDate(first(QStringLiteral("DTSTART")));
    st.PeriodEnd = ReadOfxDate(first(QStringLiteral("DTEND")));
    if (const TOfxNode* ledger = TOfxTree::FirstChild(node, QStringLiteral("LEDGERBAL"))) {
        bool ok = false;
        const TMoney b = ReadAmount(TOfxTree::ChildText(ledger, QStringLiteral("BALAMT")), &ok);
        // The balance and its date are kept only when BALAMT reads as an amount; otherwise both
        // stay at their defaults.
        if (ok) {
            st.ClosingBalance = b;
            st.BalanceDate = ReadOfxDate(TOfxTree::ChildText(ledger, QStringLiteral("DTASOF")));
        }
    }
    QList<const TOfxNode*> trns;
    TOfxTree::CollectByName(node, sSTMTTRN, trns);
    for (const TOfxNode* t : std::as_const(trns)) {
        QString posted = TOfxTree::ChildText(t, sDTPOSTED);
        // An empty or blank posting date falls back to the user date.
        if (posted.trimmed().isEmpty())
            posted = TOfxTree::ChildText(t, sDTUSER);
        bool dateOk = false, amountOk = false;
        const QDate date = ReadOfxDate(posted, &dateOk);
        const TMoney amount = ReadAmount(TOfxTree::ChildText(t, sTRNAMT), &amountOk);
        // An operation whose date or amount cannot be read is dropped without a count.
        if (!date.isValid() || !dateOk || !amountOk)
            continue;
        TStatementOperation op;
        op.Date = date;
        op.Amount = amount;
        op.Label = CleanLabel(TOfxTree::ChildText(t, sNAME));
        const QString memo = CleanLabel(TOfxTree::ChildText(t, sMEMO));
        // The label alone when the memo is empty or already inside it, the memo alone when there
        // is no label, otherwise both joined by a space: label "CB SHOP 12" with memo "SHOP" gives
        // "CB SHOP 12".
        op.Detail = memo.isEmpty() || op.Label.contains(memo) ? op.Label
                    : op.Label.isEmpty()                       ? memo
                                                               : op.Label + QLatin1Char(' ') + memo;
        op.BankId = TOfxTree::ChildText(t, QStringLiteral("FITID")).trimmed();
        // Every operation of a card statement carries the statement's account number as its card.
        if (card)
            op.Card = st.Number;
        st.Operations.append(op);
    }
    return st;
}

// CSV files return the statements kept at load; an unknown format gives an empty file; otherwise
// bank statements are appended before card statements.
TStatementFile TdtmPointage::Statements() const
{
    if (FFormat == TReleveFormat::Csv)
        return FCsv;
    TStatementFile f;
    if (FFormat == TReleveFormat::Inconnu)
        return f;
    f.Format = FFormat == TReleveFormat::Ofx ? QStringLiteral("OFX") : QStringLiteral("QIF");
    QList<const TOfxNode*> nodes;
    TOfxTree::CollectByName(FXMLPointage.Root(), sSTMTRS, nodes);
    for (const TOfxNode* n : std::as_const(nodes))
        f.Statements.append(StatementFromNode(n, false));
    nodes.clear();
    TOfxTree::CollectByName(FXMLPointage.Root(), sCCSTMTRS, nodes);
    for (const TOfxNode* n : std::as_const(nodes))
        f.Statements.append(StatementFromNode(n, true));
    return f;
}

TStatement TdtmPointage::CurrentStatement(bool aCompte) const
{
    if (FFormat == TReleveFormat::Csv) {
        const TStatement* st = CsvStatement(aCompte);
        return st ? *st : TStatement{};
    }
    const TOfxNode* node = aCompte ? FCurrentNodeCompte : FCurrentNodeCarte;
    // aCompte picks the account node over the card node, so the card flag is its negation; no
    // current node gives an empty statement.
    return node ? StatementFromNode(node, !aCompte) : TStatement{};
}
