/*
 * Turns CSV bytes into records, recognises a known bank layout from them and reads a statement
 * with that layout. LoadCsvFile comes first: it decodes the text, finds the separator, holds the
 * first records and notes where streaming must resume. RecogniseCsvLayout matches the held records
 * against KnownCsvLayouts by header signature or by field shape, returning the layout index and
 * the header record. ReadCsvStatement takes both, reads the held records and then streams the rest
 * from the text, and fills the account, period and balance from the layout's preamble and footer
 * patterns.
 */
#include "unCsvLayout.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

// Returns the index of the first column with that role, or -1 when the layout has none.
int TCsvLayout::IndexOf(TCsvRole role) const
{
    for (const TCsvColumn& c : Columns)
        if (c.Role == role)
            return c.Index;
    return -1;
}

namespace {

// Only a few kilobytes of a file are looked at to recognise it.
constexpr int KLookRecords = 40;

// The field count most records share (a trailing empty field not counted).
qsizetype FieldCount(const TCsvRecord& r)
{
    return r.Fields.size();
}

// Tallies the field counts of at most the first 200 records and returns the most frequent count of
// 2 or more, a tie going to the larger count: counts {5: 30, 6: 30, 1: 50} give 6. The result is 0
// when no record has two fields.
qsizetype ModalCount(const TCsvFile& file)
{
    QHash<qsizetype, int> counts;
    const int n = std::min<int>(int(file.Records.size()), 200);
    for (int k = 0; k < n; ++k)
        ++counts[FieldCount(file.Records[k])];
    qsizetype best = 0;
    int bestN = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() >= 2 && (it.value() > bestN || (it.value() == bestN && it.key() > best))) {
            best = it.key();
            bestN = it.value();
        }
    return best;
}

} // namespace

// Dates are tried before amounts, so a field that reads as both is 'D'; anything else is 'T'.
QChar CsvFieldKind(const QString& f)
{
    TMoney m;
    if (ReadCsvDate(f).isValid())
        return QLatin1Char('D');
    if (ReadCsvMoney(f, QChar(), m))
        return QLatin1Char('A');
    return QLatin1Char('T');
}

namespace {

bool MatchesShape(const TCsvRecord& r, const QString& shape)
{
    const qsizetype n = shape.size();
    // One extra field is allowed when it is blank, so shape "DTA" also matches a 4-field record
    // ending with an empty field.
    if (r.Fields.size() != n && !(r.Fields.size() == n + 1 && r.Fields.last().trimmed().isEmpty()))
        return false;
    TMoney m;
    for (qsizetype k = 0; k < n; ++k) {
        const QString& f = r.Fields[k];
        // 'D' needs a date, 'A' an amount and 'N' a non-blank field; any other letter accepts
        // whatever is there.
        switch (shape[k].unicode()) {
        case u'D':
            if (!ReadCsvDate(f).isValid())
                return false;
            break;
        case u'A':
            if (!ReadCsvMoney(f, QChar(), m))
                return false;
            break;
        case u'N':
            if (f.trimmed().isEmpty())
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Headers are compared in their NormalizeHeader form, both in signatures and in column lookup.
QStringList NormalizedFields(const TCsvRecord& r)
{
    QStringList l;
    l.reserve(r.Fields.size());
    for (const QString& f : r.Fields)
        l.append(NormalizeHeader(f));
    return l;
}

// Matched against the NormalizeHeader form of the status field; an operation whose status is in
// this set is marked as not real.
const QSet<QString>& NotRealStatuses()
{
    static const QSet<QString> s{
        QStringLiteral("pending"),   QStringLiteral("declined"),  QStringLiteral("cancelled"),
        QStringLiteral("canceled"),  QStringLiteral("reverted"),  QStringLiteral("failed"),
        QStringLiteral("rejected"),  QStringLiteral("en attente"), QStringLiteral("annule"),
        QStringLiteral("annulee"),   QStringLiteral("refuse"),    QStringLiteral("refusee"),
        QStringLiteral("rejete"),    QStringLiteral("rejetee"),   QStringLiteral("echoue"),
        QStringLiteral("echouee"),   QStringLiteral("en cours"),  QStringLiteral("rembourse")};
    return s;
}

const QRegularExpression& CachedRegex(const QString& pattern)
{
    // Each pattern is compiled once, multiline, case-insensitive and Unicode-aware, and kept for
    // the life of the program.
    static QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern, QRegularExpression::MultilineOption
                                                                   | QRegularExpression::CaseInsensitiveOption
                                                                   | QRegularExpression::UseUnicodePropertiesOption));
    return *it;
}

// Every pattern is tried on the whole text; its named groups account, from, to, balance and
// balancedate are read when present. The first account found is kept, while later matching
// patterns overwrite the period and balance.
void ReadInfo(const QString& text, const QStringList& patterns, QChar decimal, TStatement& st)
{
    if (text.trimmed().isEmpty())
        return;
    for (const QString& p : patterns) {
        const QRegularExpressionMatch m = CachedRegex(p).match(text);
        if (!m.hasMatch())
            continue;
        const QString account = m.captured(QStringLiteral("account")).trimmed();
        if (!account.isEmpty() && st.Number.isEmpty())
            st.Number = account;
        const QDate from = ReadCsvDate(m.captured(QStringLiteral("from")));
        const QDate to = ReadCsvDate(m.captured(QStringLiteral("to")));
        if (from.isValid())
            st.PeriodStart = from;
        if (to.isValid())
            st.PeriodEnd = to;
        TMoney balance;
        if (ReadCsvMoney(m.captured(QStringLiteral("balance")).trimmed(), decimal, balance))
            st.ClosingBalance = balance;
        const QDate d = ReadCsvDate(m.captured(QStringLiteral("balancedate")));
        if (d.isValid())
            st.BalanceDate = d;
    }
}

} // namespace

bool LoadCsvFile(const QByteArray& bytes, TCsvFile& file)
{
    // Fails on empty or binary data, when no separator is found, or when the modal field count is
    // below 2.
    if (bytes.isEmpty() || IsBinaryData(bytes))
        return false;
    file.Text = DecodeCsvBytes(bytes);
    file.Separator = DetectCsvSeparator(file.Text);
    if (file.Separator.isNull())
        return false;
    // The first records are held for recognition and the preview; the rest
    // is streamed when read (a big file never holds all its fields at once).
    constexpr int KHeld = 400;
    qsizetype end = 0;
    file.Records = SplitCsv(file.Text, file.Separator, KHeld, &end);
    // -1 means nothing is left to stream: fewer records than the limit, or the text ended at the
    // last held record.
    file.RestStart = file.Records.size() >= KHeld && end < file.Text.size() ? end : -1;
    return ModalCount(file) >= 2;
}

int RecogniseCsvLayout(const TCsvFile& file, int* headerRecord)
{
    const QList<TCsvLayout>& layouts = KnownCsvLayouts();
    const int look = std::min<int>(int(file.Records.size()), KLookRecords);
    QList<QStringList> normalized;
    for (int r = 0; r < look; ++r)
        normalized.append(NormalizedFields(file.Records[r]));
    // Layouts are tried in list order and the first match wins; a layout with a separator only
    // applies to files using it.
    for (int k = 0; k < layouts.size(); ++k) {
        const TCsvLayout& l = layouts[k];
        if (!l.Separator.isNull() && l.Separator != file.Separator)
            continue;
        if (!l.Signature.isEmpty()) {
            for (int r = 0; r < look; ++r) {
                const QStringList& fields = normalized[r];
                // Every signature header must appear in one single record; that record becomes the
                // header.
                if (std::all_of(l.Signature.cbegin(), l.Signature.cend(),
                                [&](const QString& h) { return fields.contains(h); })) {
                    if (headerRecord)
                        *headerRecord = r;
                    return k;
                }
            }
        } else if (!l.Shape.isEmpty()) {
            int matching = 0;
            for (int r = 0; r < look; ++r)
                matching += MatchesShape(file.Records[r], l.Shape);
            // Most lines have the shape; a preamble or footer line may not.
            if (matching >= 2 && matching * 10 >= look * 6) {
                if (headerRecord)
                    *headerRecord = -1;
                return k;
            }
        }
    }
    return -1;
}

TStatement ReadCsvStatement(const TCsvFile& file, const TCsvLayout& layout, int headerRecord, int* ignored)
{
    TStatement st;
    st.Card = layout.CardStatement;
    // Column positions: by header name, or as the layout gives them.
    int col[int(TCsvRole::Account) + 1];
    std::fill(std::begin(col), std::end(col), -1);
    // A header is one of the records held (recognition only looks at those).
    if (headerRecord >= file.Records.size())
        headerRecord = -1;
    QStringList header;
    if (headerRecord >= 0)
        header = NormalizedFields(file.Records[headerRecord]);
    for (const TCsvColumn& c : layout.Columns) {
        int index = c.Index;
        // A named header overrides the given index, and a name missing from the header gives -1;
        // when several columns share a role, the first that resolves wins.
        if (!c.Header.isEmpty())
            index = int(header.indexOf(c.Header));
        if (index >= 0 && col[int(c.Role)] < 0)
            col[int(c.Role)] = index;
    }
    const auto at = [&](TCsvRole r) { return col[int(r)]; };
    const int iDate = at(TCsvRole::Date), iAmount = at(TCsvRole::Amount), iDebit = at(TCsvRole::Debit),
              iCredit = at(TCsvRole::Credit), iFee = at(TCsvRole::Fee), iLabel = at(TCsvRole::Label),
              iDetail = at(TCsvRole::Detail), iStatus = at(TCsvRole::Status), iCard = at(TCsvRole::Card),
              iBankId = at(TCsvRole::BankId), iBalance = at(TCsvRole::Balance),
              iBalanceDate = at(TCsvRole::BalanceDate), iAccount = at(TCsvRole::Account);
    // Without a date column or any amount column the statement is returned empty.
    if (iDate < 0 || (iAmount < 0 && iDebit < 0 && iCredit < 0))
        return st;
    // A line shorter than the columns it needs is not an operation (a footer).
    const int needed = std::max({iDate, iAmount, iDebit, iCredit, iDetail, iLabel}) + 1;

    // Data starts after the found header, or after the layout's skipped records plus its own
    // header line.
    const int first = headerRecord >= 0 ? headerRecord + 1 : std::max(0, layout.HasHeader ? layout.SkipRecords + 1 : layout.SkipRecords);
    const QChar dec = layout.Decimal;
    qsizetype firstRowStart = -1, lastRowEnd = -1;
    int failed = 0;
    // The balance column: every line's balance, the closing one chosen at the end.
    struct TBalance {
        QDate Day;
        int Row;
        TMoney Value;
    };
    QList<TBalance> balances;
    const QString empty;
    TCsvRecord streamed;
    qsizetype next = file.RestStart;
    // Records to skip beyond the held ones.
    for (qsizetype k = file.Records.size(); k < first && next >= 0; ++k)
        next = ReadCsvRecord(file.Text, next, file.Separator, streamed);
    for (int r = std::max(0, first);; ++r) {
        if (r >= file.Records.size()) {
            // Past the held records each record is streamed; a negative position ends the loop.
            if (next < 0 || (next = ReadCsvRecord(file.Text, next, file.Separator, streamed)) < 0)
                break;
        }
        const TCsvRecord& rec = r < file.Records.size() ? file.Records[r] : streamed;
        const QStringList& f = rec.Fields;
        const auto field = [&](int i) -> const QString& { return i >= 0 && i < f.size() ? f[i] : empty; };
        bool ok = f.size() >= needed;
        QDate date;
        TMoney amount;
        if (ok) {
            date = ReadCsvDate(field(iDate), layout.DateOrder);
            ok = date.isValid();
        }
        if (ok) {
            if (iAmount >= 0) {
                ok = ReadCsvMoney(field(iAmount), dec, amount);
            } else {
                TMoney d, c;
                const bool hasD = ReadCsvMoney(field(iDebit), dec, d);
                const bool hasC = ReadCsvMoney(field(iCredit), dec, c);
                ok = hasD || hasC;
                // Debits come unsigned or already negative: the column says the direction.
                amount = (hasC ? c.Abs() : TMoney()) - (hasD ? d.Abs() : TMoney());
            }
        }
        if (!ok) {
            // A line of the table whose date or amount cannot be read.
            if (firstRowStart >= 0 && f.size() >= needed && !field(iDate).trimmed().isEmpty())
                ++failed;
            continue;
        }
        if (firstRowStart < 0)
            firstRowStart = rec.Start;
        lastRowEnd = rec.End;
        TMoney fee;
        if (iFee >= 0 && ReadCsvMoney(field(iFee), dec, fee))
            amount -= fee.Abs();
        TStatementOperation op;
        op.Date = date;
        op.Amount = amount;
        // With a detail column the label column stays the label; with only a label column its text
        // becomes the detail.
        if (iDetail >= 0) {
            op.Detail = CleanLabel(field(iDetail));
            if (iLabel >= 0)
                op.Label = CleanLabel(field(iLabel));
        } else if (iLabel >= 0) {
            op.Detail = CleanLabel(field(iLabel));
        }
        if (iBankId >= 0)
            op.BankId = field(iBankId).trimmed();
        if (iCard >= 0)
            op.Card = field(iCard).trimmed();
        if (iStatus >= 0)
            op.Real = !NotRealStatuses().contains(NormalizeHeader(field(iStatus)));
        if (iAccount >= 0 && st.Number.isEmpty())
            st.Number = field(iAccount).trimmed();
        TMoney b;
        // Balances come only from real operations, dated by the balance-date column when it reads
        // and by the operation date otherwise.
        if (iBalance >= 0 && op.Real && ReadCsvMoney(field(iBalance), dec, b)) {
            QDate day = iBalanceDate >= 0 ? ReadCsvDate(field(iBalanceDate), layout.DateOrder) : QDate();
            balances.append({day.isValid() ? day : date, int(st.Operations.size()), b});
        }
        st.Operations.append(std::move(op));
    }
    if (ignored)
        *ignored = failed;
    // The closing balance is the one of the latest line in time: latest day,
    // and within that day the last line of an oldest-first file or the first
    // of a newest-first one.
    if (!balances.isEmpty()) {
        // For example, with balances on days 3, 3 and 1 in a newest-first file, the first day-3
        // entry is kept; in an oldest-first file a later entry on the same latest day replaces the
        // earlier one.
        const bool newestFirst = st.Operations.first().Date > st.Operations.last().Date;
        const TBalance* best = nullptr;
        for (const TBalance& b : std::as_const(balances))
            if (!best || b.Day > best->Day || (b.Day == best->Day && !newestFirst))
                best = &b;
        st.ClosingBalance = best->Value;
        st.BalanceDate = best->Day;
    }
    // Preamble and footer information.
    const qsizetype preambleEnd = headerRecord >= 0 ? file.Records[headerRecord].Start
                                                    : (firstRowStart >= 0 ? firstRowStart : file.Text.size());
    ReadInfo(file.Text.left(preambleEnd), layout.Preamble, dec, st);
    if (lastRowEnd >= 0)
        ReadInfo(file.Text.mid(lastRowEnd), layout.Footer, dec, st);
    return st;
}

bool IsCsvStatementTable(const TCsvFile& file)
{
    // Somewhere near the start, a line holding a date and an amount.
    const int look = std::min<int>(int(file.Records.size()), KLookRecords);
    // Each of the first records is checked field by field with CsvFieldKind.
    for (int r = 0; r < look; ++r) {
        bool date = false, amount = false;
        for (const QString& f : file.Records[r].Fields) {
            const QChar kind = CsvFieldKind(f);
            date = date || kind == u'D';
            amount = amount || kind == u'A';
        }
        if (date && amount)
            return true;
    }
    return false;
}
