/*
 * Keeps the CSV layouts a user mapped in a per-account INI file, and proposes a layout for a file
 * that no known layout matches. A file's signature, built from its header names or from its
 * separator and row shape, is hashed into a section name. That section stores the signature itself
 * and the layout as pipe-separated key=value text, written by CsvLayoutToText and read back by
 * CsvLayoutFromText. NamedCsvLayout builds a layout only from header names that leave no doubt.
 * GuessCsvMapping mixes header names with the kinds of a sample row's values to prefill the
 * dialog. The signature and both layout builders start from the record that CsvFirstTableRecord
 * picks.
 */
#include "unCsvMapping.h"
#include "IniFile.h"
#include "unException.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

namespace {

// Key names inside each section; mappings saved under these keys are only found again while the
// names stay the same.
const QString KSignature = QStringLiteral("Signature");
const QString KLayout = QStringLiteral("Disposition");

// Section name: "CSV " followed by the first 16 hex digits of the SHA-1 of the UTF-8 signature.
// This gives a short fixed-length key, whatever spaces, quotes or pipes the signature holds.
QString Section(const QString& signature)
{
    return QStringLiteral("CSV ")
           + QString::fromLatin1(QCryptographicHash::hash(signature.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Only these six roles are written to and read from the stored text; any other role in a mapped
// layout, such as fee, status or balance, is dropped on save.
const QList<std::pair<TCsvRole, QString>>& RoleNames()
{
    static const QList<std::pair<TCsvRole, QString>> names{
        {TCsvRole::Date, QStringLiteral("date")},     {TCsvRole::Label, QStringLiteral("label")},
        {TCsvRole::Detail, QStringLiteral("detail")}, {TCsvRole::Amount, QStringLiteral("amount")},
        {TCsvRole::Debit, QStringLiteral("debit")},   {TCsvRole::Credit, QStringLiteral("credit")}};
    return names;
}

// Any separator other than tab or comma, a null one included, is written as "semicolon", which is
// also what CsvLayoutFromText gives back for an unknown name.
QString SeparatorName(QChar c)
{
    return c == u'\t' ? QStringLiteral("tab") : c == u',' ? QStringLiteral("comma") : QStringLiteral("semicolon");
}

} // namespace

// Example: separator ';', skip 2, header, automatic order, decimal comma, date at 0, detail at 2,
// amount at 4 gives
// "sep=semicolon|skip=2|header=1|order=auto|decimal=comma|date=0|detail=2|amount=4".
QString CsvLayoutToText(const TCsvLayout& l)
{
    QStringList parts{QStringLiteral("sep=") + SeparatorName(l.Separator), QStringLiteral("skip=%1").arg(l.SkipRecords),
                      QStringLiteral("header=%1").arg(l.HasHeader ? 1 : 0)};
    const QString order = l.DateOrder == TCsvDateOrder::MonthDayYear ? QStringLiteral("mdy")
                          : l.DateOrder == TCsvDateOrder::YearMonthDay ? QStringLiteral("ymd")
                          : l.DateOrder == TCsvDateOrder::DayMonthYear ? QStringLiteral("dmy")
                                                                       : QStringLiteral("auto");
    parts << QStringLiteral("order=") + order;
    parts << QStringLiteral("decimal=") + (l.Decimal == u'.' ? QStringLiteral("point") : l.Decimal == u',' ? QStringLiteral("comma") : QStringLiteral("auto"));
    for (const auto& [role, name] : RoleNames())
        if (l.IndexOf(role) >= 0)
            parts << QStringLiteral("%1=%2").arg(name).arg(l.IndexOf(role));
    return parts.join(QLatin1Char('|'));
}

// Missing keys take defaults: semicolon, skip 0, no header (the value must be exactly "1"),
// automatic order, null decimal. Parts without "=", or starting with "=", are ignored, and a
// repeated key keeps its last value because QHash::insert replaces.
bool CsvLayoutFromText(const QString& text, TCsvLayout& layout)
{
    TCsvLayout l;
    l.Name = QStringLiteral("Disposition enregistrée");
    QHash<QString, QString> v;
    for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            v.insert(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
    }
    const QString sep = v.value(QStringLiteral("sep"));
    l.Separator = sep == QLatin1String("tab") ? QChar(u'\t') : sep == QLatin1String("comma") ? QChar(u',') : QChar(u';');
    // An unreadable skip reads as 0 through toInt, and a negative one is raised to 0.
    l.SkipRecords = std::max(0, v.value(QStringLiteral("skip")).toInt());
    l.HasHeader = v.value(QStringLiteral("header")) == QLatin1String("1");
    const QString order = v.value(QStringLiteral("order"));
    l.DateOrder = order == QLatin1String("mdy")   ? TCsvDateOrder::MonthDayYear
                  : order == QLatin1String("ymd") ? TCsvDateOrder::YearMonthDay
                  : order == QLatin1String("dmy") ? TCsvDateOrder::DayMonthYear
                                                  : TCsvDateOrder::Auto;
    const QString dec = v.value(QStringLiteral("decimal"));
    l.Decimal = dec == QLatin1String("point") ? QChar(u'.') : dec == QLatin1String("comma") ? QChar(u',') : QChar();
    for (const auto& [role, name] : RoleNames()) {
        bool ok = false;
        const int index = v.value(name).toInt(&ok);
        // Only positions 0 to 999 are accepted; a missing, unreadable or out-of-range value simply
        // leaves that role out.
        if (ok && index >= 0 && index < 1000)
            l.Columns.append({role, QString(), index});
    }
    // Without a date column, or without any amount, debit or credit column, the text is refused
    // and `layout` is left as it was.
    if (l.IndexOf(TCsvRole::Date) < 0
        || (l.IndexOf(TCsvRole::Amount) < 0 && l.IndexOf(TCsvRole::Debit) < 0 && l.IndexOf(TCsvRole::Credit) < 0))
        return false;
    layout = l;
    return true;
}

// dirData is joined with no separator added, so it must end with one; for account 12 the name is
// "ReleveCsv12.ini".
QString TCsvMappings::FileNameFor(const QString& dirData, int internalNumber)
{
    return dirData + QStringLiteral("ReleveCsv%1.ini").arg(internalNumber);
}

bool TCsvMappings::Find(const QString& signature, TCsvLayout& layout) const
{
    // No file name or no file on disk just means nothing was mapped yet for this account.
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return false;
    try {
        const TIniFile ini(FFileName);
        const QString section = Section(signature);
        // The signature is kept beside its hash: a collision must not pick a wrong layout.
        if (ini.ReadString(section, KSignature, QString()) != signature)
            return false;
        return CsvLayoutFromText(ini.ReadString(section, KLayout, QString()), layout);
    } catch (const std::exception&) {
        return false; // an unreadable file of mappings only costs asking again
    }
}

// Both keys go into the signature's section and UpdateFile writes the result. An exception thrown
// while doing so becomes a false return, with its message in *error when that pointer is given.
bool TCsvMappings::Save(const QString& signature, const TCsvLayout& layout, QString* error) const
{
    try {
        TIniFile ini(FFileName);
        ini.SetFileName(FFileName);
        const QString section = Section(signature);
        ini.WriteString(section, KSignature, signature);
        ini.WriteString(section, KLayout, CsvLayoutToText(layout));
        return ini.UpdateFile(error);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

// --- Signature and first guess of an unknown file. ---

int CsvFirstTableRecord(const TCsvFile& file)
{
    // Counts the field counts of the first 200 records and returns the first record having the
    // most common count of at least two. For example, counts 1,1,5,5,5,3 give 5 and record 2. When
    // no record has two fields, modal stays 0, nothing matches and the result is 0.
    QHash<qsizetype, int> counts;
    const int n = std::min<int>(int(file.Records.size()), 200);
    const auto count = [&](int r) {
        return file.Records[r].Fields.size();
    };
    for (int r = 0; r < n; ++r)
        ++counts[count(r)];
    qsizetype modal = 0;
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        // Ties go to the wider count: QHash's order differs from run to run.
        if (it.key() >= 2 && (it.value() > best || (it.value() == best && it.key() > modal))) {
            modal = it.key();
            best = it.value();
        }
    for (int r = 0; r < n; ++r)
        if (count(r) == modal)
            return r;
    return 0;
}

namespace {

// A header is a record in which every field has the text kind: no field looks like a date or an
// amount.
bool IsHeaderRecord(const TCsvRecord& r)
{
    for (const QString& f : r.Fields)
        if (CsvFieldKind(f) != QLatin1Char('T'))
            return false;
    return true;
}

} // namespace

// An empty file has an empty signature. For a header like "Date;Libellé;Montant" the result is
// "H|date|libelle|montant"; otherwise it is "S|", the separator's name and one kind letter per
// field of the first table record.
QString CsvSignature(const TCsvFile& file)
{
    if (file.Records.isEmpty())
        return {};
    const int first = CsvFirstTableRecord(file);
    const TCsvRecord& r = file.Records[first];
    QStringList parts;
    if (IsHeaderRecord(r)) {
        for (const QString& f : r.Fields)
            parts << NormalizeHeader(f);
        return QStringLiteral("H|") + parts.join(QLatin1Char('|'));
    }
    QString shape;
    for (const QString& f : r.Fields)
        shape += CsvFieldKind(f);
    return QStringLiteral("S|") + SeparatorName(file.Separator) + QLatin1Char('|') + shape;
}

namespace {

// The role a column's name gives it, if any.
std::optional<TCsvRole> NamedRole(const QString& header)
{
    // The order of the tests decides mixed names: "date de valeur" is a date, and "montant debit"
    // is a debit because debit is tested before amount. The label words give Detail; Label is
    // never returned.
    const QString h = NormalizeHeader(header);
    const auto has = [&](const char* word) { return h.contains(QLatin1String(word)); };
    if (has("date"))
        return TCsvRole::Date;
    if (has("debit"))
        return TCsvRole::Debit;
    if (has("credit"))
        return TCsvRole::Credit;
    if (has("montant") || has("amount") || has("somme"))
        return TCsvRole::Amount;
    if (has("libelle") || has("label") || has("description") || has("intitule") || has("motif") || has("detail"))
        return TCsvRole::Detail;
    return std::nullopt;
}

} // namespace

namespace {

// The layout the names of header record `h` give, if they leave no doubt.
bool NamedColumns(const TCsvFile& file, int h, TCsvLayout& l)
{
    // The header needs at least one record after it. A role named by two columns refuses the
    // layout, except Date, where only the first column is kept.
    const TCsvRecord& r = file.Records[h];
    if (!IsHeaderRecord(r) || h + 1 >= file.Records.size())
        return false;
    l = {};
    l.Name = QStringLiteral("Colonnes reconnues à leur nom");
    l.Separator = file.Separator;
    l.HasHeader = true;
    l.SkipRecords = h;
    QHash<int, int> named; // role -> how many columns carry its name
    for (int k = 0; k < r.Fields.size(); ++k) {
        const std::optional<TCsvRole> role = NamedRole(r.Fields[k]);
        if (!role)
            continue;
        // The first date column is the operation's (a value date follows it).
        if (++named[int(*role)] > 1 && *role != TCsvRole::Date)
            return false;
        if (l.IndexOf(*role) < 0)
            l.Columns.append({*role, QString(), k});
    }
    // Accepts exactly one way of giving amounts: an amount column, or both a debit and a credit
    // column. An amount plus debit and credit fails, and so does a debit without a credit and
    // without an amount.
    const bool debitCredit = l.IndexOf(TCsvRole::Debit) >= 0 && l.IndexOf(TCsvRole::Credit) >= 0;
    return l.IndexOf(TCsvRole::Date) >= 0 && l.IndexOf(TCsvRole::Detail) >= 0
        && (l.IndexOf(TCsvRole::Amount) >= 0) != debitCredit;
}

} // namespace

bool NamedCsvLayout(const TCsvFile& file, TCsvLayout& layout)
{
    if (file.Records.isEmpty())
        return false;
    // The header is the table's first record or one of the few after it (a
    // preamble line may share the table's field count).
    const int first = CsvFirstTableRecord(file);
    TCsvLayout l;
    int h = first;
    // Tries the first table record and at most the nine records after it as the header.
    const int last = std::min<int>(int(file.Records.size()), first + 10);
    while (h < last && !NamedColumns(file, h, l))
        ++h;
    if (h >= last)
        return false;
    // The decimal mark of the first amount written with one.
    const int amount = l.IndexOf(TCsvRole::Amount) >= 0 ? l.IndexOf(TCsvRole::Amount) : l.IndexOf(TCsvRole::Debit);
    const int credit = l.IndexOf(TCsvRole::Credit);
    // Scans the rows after the header, in the amount (or debit) column and then the credit column,
    // until a mark decides. "12,30" gives ','; "1.234,56" gives ',' from its last mark. "1.234" is
    // passed over, since three digits follow its only mark.
    for (int rec = h + 1; rec < file.Records.size() && l.Decimal.isNull(); ++rec)
        for (const int k : {amount, credit}) {
            const QStringList& f = file.Records[rec].Fields;
            if (k < 0 || k >= f.size() || CsvFieldKind(f[k]) != u'A')
                continue;
            const qsizetype c = f[k].lastIndexOf(QLatin1Char(',')), p = f[k].lastIndexOf(QLatin1Char('.'));
            if (c >= 0 || p >= 0) {
                // A mark followed by exactly three digits may group thousands: look further.
                const qsizetype at = std::max(c, p);
                if (f[k].size() - at - 1 != 3) {
                    l.Decimal = f[k][at];
                    break;
                }
            }
        }
    // When no amount decided the mark, a comma is assumed.
    if (l.Decimal.isNull())
        l.Decimal = QLatin1Char(',');
    layout = l;
    return true;
}

// Never fails. An empty file gives only the name and separator. Otherwise header names are read
// first, then the first data row fills roles still missing. Through put, a role keeps the first
// column given to it, so later candidates are ignored.
TCsvLayout GuessCsvMapping(const TCsvFile& file)
{
    TCsvLayout l;
    l.Name = QStringLiteral("Disposition enregistrée");
    l.Separator = file.Separator;
    if (file.Records.isEmpty())
        return l;
    const int first = CsvFirstTableRecord(file);
    const TCsvRecord& r = file.Records[first];
    l.HasHeader = IsHeaderRecord(r);
    l.SkipRecords = first;
    const auto put = [&](TCsvRole role, int index) {
        if (index >= 0 && l.IndexOf(role) < 0)
            l.Columns.append({role, QString(), index});
    };
    const TCsvRecord* sample = nullptr;
    // With a header the sample is the record right after it; without one it is the first table
    // record itself. A file that ends at the header has no sample.
    const int dataRow = l.HasHeader ? first + 1 : first;
    if (dataRow < file.Records.size())
        sample = &file.Records[dataRow];
    if (l.HasHeader) {
        for (int k = 0; k < r.Fields.size(); ++k) {
            const QString h = NormalizeHeader(r.Fields[k]);
            if (h.contains(QLatin1String("date")))
                put(TCsvRole::Date, k);
            else if (h.contains(QLatin1String("debit")))
                put(TCsvRole::Debit, k);
            else if (h.contains(QLatin1String("credit")))
                put(TCsvRole::Credit, k);
            else if (h.contains(QLatin1String("montant")) || h.contains(QLatin1String("amount")) || h.contains(QLatin1String("somme")))
                put(TCsvRole::Amount, k);
            else if (h.contains(QLatin1String("libelle")) || h.contains(QLatin1String("label")) || h.contains(QLatin1String("description"))
                     || h.contains(QLatin1String("intitule")) || h.contains(QLatin1String("motif")) || h.contains(QLatin1String("detail")))
                put(TCsvRole::Detail, k);
        }
    }
    // A date-kind value fills Date if still missing. An amount-kind value becomes Amount only when
    // no debit or credit column was named. The longest text value becomes Detail if no name gave
    // one.
    if (sample) {
        // What the names did not say, the values may.
        int longest = -1;
        qsizetype longestSize = 0;
        for (int k = 0; k < sample->Fields.size(); ++k) {
            const QChar kind = CsvFieldKind(sample->Fields[k]);
            if (kind == u'D')
                put(TCsvRole::Date, k);
            else if (kind == u'A' && l.IndexOf(TCsvRole::Debit) < 0 && l.IndexOf(TCsvRole::Credit) < 0)
                put(TCsvRole::Amount, k);
            else if (kind == u'T' && sample->Fields[k].size() > longestSize) {
                longest = k;
                longestSize = sample->Fields[k].size();
            }
        }
        put(TCsvRole::Detail, longest);
        const int amount = l.IndexOf(TCsvRole::Amount) >= 0 ? l.IndexOf(TCsvRole::Amount) : l.IndexOf(TCsvRole::Debit);
        if (amount >= 0 && amount < sample->Fields.size()) {
            const QString a = sample->Fields[amount];
            // A comma anywhere wins over a point: "1.234,56" gives ','; "12.30" gives '.'; a value
            // with no mark gives ','.
            l.Decimal = a.contains(QLatin1Char(',')) ? QChar(u',') : a.contains(QLatin1Char('.')) ? QChar(u'.') : QChar(u',');
        }
    }
    // Without a usable sample amount, a comma is assumed.
    if (l.Decimal.isNull())
        l.Decimal = QLatin1Char(',');
    return l;
}
