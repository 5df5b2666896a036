/*
 * Handles the raw text of bank CSV files: it guesses the byte encoding, spots binary data, splits
 * text into records and fields under quote rules, guesses the separator, and reads dates, amounts,
 * labels and header names. ReadCsvRecord is the one record reader; SplitCsv repeats it, and
 * DetectCsvSeparator compares SplitCsv results for each candidate separator. ReadCsvDate and
 * ReadCsvMoney turn fields into values. CleanLabel, through DecodeHtmlEntities, and
 * NormalizeHeader give labels and header names the forms used for display and for matching
 * layouts.
 */
#include "unCsvText.h"
#include "unText.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

// Bytes with a byte-order mark, or valid UTF-8, go to DecodeText. Other bytes are read as
// ISO-8859-15 only when its telltale bytes occur and no byte from 0x80 to 0x9F does. Otherwise, or
// when that decoder is unavailable, they are read as Windows-1252.
QString DecodeCsvBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || IsValidUtf8(bytes))
        return DecodeText(bytes);
    // ISO-8859-15 differs from Windows-1252 where a French bank writes "€"
    // (0xA4) and "Œ"/"œ" (0xBC/0xBD); Windows-1252 text would use 0x80-0x9F
    // for them, which ISO-8859-15 leaves to control codes.
    bool cp1252 = false, latin9 = false;
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if (c >= 0x80 && c < 0xA0)
            cp1252 = true;
        else if (c == 0xA4 || c == 0xA6 || c == 0xA8 || c == 0xB4 || c == 0xB8 || (c >= 0xBC && c <= 0xBE))
            latin9 = true;
    }
    if (latin9 && !cp1252) {
        QStringDecoder dec("ISO-8859-15");
        if (dec.isValid())
            return dec.decode(bytes);
    }
    return DecodeCp1252(bytes);
}

// Only the first 4096 bytes are examined, and a UTF-16 byte-order mark means text, because UTF-16
// holds zero bytes. Any zero byte means binary. Otherwise the data is binary when the control
// characters other than tab, LF, CR and FF exceed 1% plus 2; for 4096 bytes that is 43 or more.
bool IsBinaryData(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return false;
    int controls = 0;
    for (const char ch : head) {
        const uchar c = uchar(ch);
        if (c == 0)
            return true;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            ++controls;
    }
    return controls > head.size() / 100 + 2;
}

// Reads one record from i and returns the position after its line end, with Start and End set on
// rec. Blank records are skipped, and -1 means only blank records were left. A quote opens a field
// only at its start; a quote inside an unquoted field is kept as text.
qsizetype ReadCsvRecord(QStringView text, qsizetype i, QChar separator, TCsvRecord& rec)
{
    const qsizetype n = text.size();
    const QChar* s = text.data();
    const char16_t sep = separator.unicode();
    // Reused for every quoted field so its buffer is not reallocated each time.
    QString quoted;
    while (i < n) {
        // Cleared at each attempt, so a skipped blank line leaves no fields behind.
        rec.Fields.clear();
        rec.Start = i;
        bool endOfLine = false;
        while (!endOfLine) {
            if (i < n && s[i] == u'"') {
                // Quoted field: up to the closing quote, line breaks included.
                const qsizetype start = i;
                quoted.clear();
                qsizetype j = i + 1;
                bool closed = false;
                while (j < n) {
                    const qsizetype q = text.indexOf(u'"', j);
                    if (q < 0)
                        break;
                    quoted.append(text.mid(j, q - j));
                    // A doubled quote stands for one quote: "a""b" reads as a"b.
                    if (q + 1 < n && s[q + 1] == u'"') {
                        quoted.append(u'"');
                        j = q + 2;
                        continue;
                    }
                    j = q + 1;
                    closed = true;
                    break;
                }
                if (closed) {
                    // Text after the closing quote belongs to the field.
                    i = j;
                    // For example "12,5"0 reads as the field 12,50.
                    while (i < n && s[i] != sep && s[i] != u'\n' && s[i] != u'\r')
                        quoted.append(s[i++]);
                    rec.Fields.append(quoted);
                } else {
                    i = start; // a quote that never closes: read it as text
                    qsizetype e = i;
                    while (e < n && s[e] != sep && s[e] != u'\n' && s[e] != u'\r')
                        ++e;
                    rec.Fields.append(text.mid(i, e - i).toString());
                    i = e;
                }
            } else {
                qsizetype e = i;
                while (e < n && s[e] != sep && s[e] != u'\n' && s[e] != u'\r')
                    ++e;
                rec.Fields.append(text.mid(i, e - i).toString());
                i = e;
            }
            // A separator always opens another field, so "a;b;" at a line end reads as three
            // fields, the last one empty.
            if (i < n && s[i] == sep) {
                ++i;
                continue;
            }
            endOfLine = true;
            // CR LF is taken as one line end; a lone CR or a lone LF also ends the record.
            if (i < n && s[i] == u'\r')
                ++i;
            if (i < n && s[i] == u'\n')
                ++i;
        }
        rec.End = i;
        // A blank line is a single field of whitespace; a line of bare separators such as ";;" has
        // three fields and is kept.
        const bool empty = rec.Fields.size() == 1 && rec.Fields.first().trimmed().isEmpty();
        if (!empty)
            return i;
    }
    return -1;
}

// maxRecords of zero or less reads everything. *end is the text size when all records were read,
// otherwise the position right after the last record kept, from where reading can resume.
QList<TCsvRecord> SplitCsv(QStringView text, QChar separator, int maxRecords, qsizetype* end)
{
    QList<TCsvRecord> records;
    qsizetype i = 0;
    TCsvRecord rec;
    if (end)
        *end = text.size();
    while ((i = ReadCsvRecord(text, i, separator, rec)) >= 0) {
        records.append(rec);
        if (maxRecords > 0 && records.size() >= maxRecords) {
            if (end)
                *end = i;
            break;
        }
    }
    return records;
}

QChar DetectCsvSeparator(QStringView text)
{
    // The first lines are enough, quoted fields over several lines included.
    // Each candidate scores the lines sharing its most common field count
    // times the columns that count makes: a decimal comma splits every line
    // of a ";" file in two, which must not beat its real columns.
    const QStringView head = text.left(16 * 1024);
    QChar best;
    qsizetype bestScore = 0;
    // A strict comparison keeps the earlier candidate on a tie, so ';' beats tab, and tab beats
    // ','. For example, 30 lines of 5 fields split by ';' score 30 × 4 = 120, while the same lines
    // split into 2 by decimal commas score 30 × 1 = 30.
    for (const QChar sep : {QChar(u';'), QChar(u'\t'), QChar(u',')}) {
        const QList<TCsvRecord> recs = SplitCsv(head, sep, 40);
        QHash<qsizetype, int> counts;
        for (const TCsvRecord& r : recs)
            if (r.Fields.size() >= 2)
                ++counts[r.Fields.size()];
        qsizetype score = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            score = std::max(score, it.value() * (it.key() - 1));
        if (score > bestScore) {
            bestScore = score;
            best = sep;
        }
    }
    // A score of at least 1 exists only if some record split into two or more fields; otherwise no
    // separator is found.
    return bestScore >= 1 ? best : QChar();
}

bool ReadCsvMoney(QStringView text, QChar decimal, TMoney& value) { return ParseMoney(text, decimal, value); }

namespace {

// Digits at p (at most `max`), their value in v; how many were read.
int ReadDigits(const QChar* p, const QChar* end, int max, int& v)
{
    // Reads at most `max` digits, so "20240101" with a max of 4 gives 2024 and 4; no digit at all
    // gives 0 and v = 0.
    int k = 0;
    v = 0;
    while (p + k < end && k < max && p[k].unicode() >= u'0' && p[k].unicode() <= u'9') {
        v = v * 10 + (p[k].unicode() - u'0');
        ++k;
    }
    return k;
}

bool IsDateSep(QChar c) { return c == u'/' || c == u'-' || c == u'.'; }

} // namespace

// Reads three digit groups joined by one repeated separator among '/', '-' and '.', followed by
// nothing, or by a space, 'T' or a no-break space. A four-digit first group means year-month-day
// unless the order forces day-first or month-first. Otherwise the year comes last, and two digits
// mean 2000 onward. "03/04/24" gives 3 April 2024, or 4 March with MonthDayYear; "2024-03-04
// 10:15" gives 4 March 2024.
QDate ReadCsvDate(QStringView text, TCsvDateOrder order)
{
    const QStringView t = text.trimmed();
    const QChar* p = t.data();
    const QChar* end = p + t.size();
    int a = 0, b = 0, c = 0;
    const int na = ReadDigits(p, end, 4, a);
    if (na == 0 || p + na >= end || !IsDateSep(p[na]))
        return {};
    const QChar sep = p[na];
    p += na + 1;
    const int nb = ReadDigits(p, end, 2, b);
    if (nb == 0 || p + nb >= end || p[nb] != sep)
        return {};
    p += nb + 1;
    const int nc = ReadDigits(p, end, 4, c);
    if (nc == 0)
        return {};
    p += nc;
    // Whatever follows must be a time, not more digits.
    if (p < end && *p != u' ' && *p != u'T' && *p != u'\u00A0')
        return {};
    int y = 0, m = 0, d = 0;
    if (na == 4 && order != TCsvDateOrder::DayMonthYear && order != TCsvDateOrder::MonthDayYear) {
        y = a, m = b, d = c;
    } else if (na <= 2 && (nc == 4 || nc == 2) && order != TCsvDateOrder::YearMonthDay) {
        y = nc == 2 ? 2000 + c : c;
        if (order == TCsvDateOrder::MonthDayYear)
            m = a, d = b;
        else
            d = a, m = b;
    } else {
        return {};
    }
    // An impossible day or month, such as 31/02/2024, gives an invalid QDate here.
    return QDate(y, m, d);
}

namespace {

// Latin-1 names from U+00A0 on, in code order.
const char* const KLatin1Entities[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
    "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
    "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute",
    "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};

// Built once on first use. Latin-1 names take code points from U+00A0 on by their position in the
// array, and the listed extra names are added after them.
const QHash<QString, char32_t>& EntityTable()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> h;
        for (int k = 0; k < 96; ++k)
            h.insert(QString::fromLatin1(KLatin1Entities[k]), char32_t(0xA0 + k));
        const std::pair<const char*, char32_t> more[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"OElig", 0x152}, {"oelig", 0x153},
            {"Scaron", 0x160}, {"scaron", 0x161}, {"Yuml", 0x178}, {"euro", 0x20AC}, {"ndash", 0x2013},
            {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"ldquo", 0x201C},
            {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"hellip", 0x2026}, {"bull", 0x2022}, {"lsaquo", 0x2039},
            {"rsaquo", 0x203A}};
        for (const auto& [name, code] : more)
            h.insert(QString::fromLatin1(name), code);
        return h;
    }();
    return table;
}

} // namespace

// Replaces named or numeric references whose ';' lies within the 10 characters after the '&'. An
// unknown name, or a number that is zero, above U+10FFFF or a surrogate, keeps the '&' as it is.
// One pass only: "&amp;amp;" becomes "&amp;".
QString DecodeHtmlEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        // rel counts from the character after '&', so "&;" gives 0 and is left as it is.
        const qsizetype rel = QStringView(text).mid(i + 1, 10).indexOf(QLatin1Char(';'));
        char32_t code = 0;
        if (rel > 0) {
            const QStringView ref = QStringView(text).mid(i + 1, rel);
            if (ref[0] == QLatin1Char('#') && ref.size() >= 2) {
                const bool hex = ref[1] == QLatin1Char('x') || ref[1] == QLatin1Char('X');
                const QStringView digits = ref.mid(hex ? 2 : 1);
                bool ok = !digits.isEmpty();
                for (const QChar d : digits)
                    ok = ok && (d.isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(d)));
                const uint v = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
                if (ok && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
                    code = v;
            } else {
                code = EntityTable().value(ref.toString(), 0);
            }
        }
        if (code == 0) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        // This moves i onto the ';', and the loop's ++i steps past it.
        i += rel + 1;
    }
    return out;
}

// Up to six decoding passes undo nested escaping, stopping when a pass changes nothing:
// "&amp;amp;eacute;" becomes "&amp;eacute;", then "&eacute;", then "é". Whitespace is then
// collapsed only if needed.
QString CleanLabel(const QString& text)
{
    QString t = text;
    // Each pass undoes one escaping; a label escaped more than this is garbage anyway.
    for (int pass = 0; pass < 6 && t.contains(QLatin1Char('&')); ++pass) {
        QString d = DecodeHtmlEntities(t);
        if (d == t)
            break;
        t = std::move(d);
    }
    // Fast path: nothing to collapse.
    bool clean = !t.isEmpty() && !t.front().isSpace() && !t.back().isSpace();
    for (qsizetype k = 0; clean && k < t.size(); ++k) {
        const QChar c = t[k];
        if (c.unicode() < 0x80 ? (c != u' ' && c.unicode() < 0x20) || (c == u' ' && k > 0 && t[k - 1] == u' ')
                               : c.isSpace())
            clean = false;
    }
    return clean ? t : t.simplified();
}

// Trims, peels any number of surrounding quote pairs and drops a leading byte-order mark. It then
// strips accents by decomposing to NFD and dropping the non-spacing marks, lowercases, and
// collapses whitespace. "\"Libellé  Opération\"" becomes "libelle operation", the form in which
// the known layouts' signatures are written.
QString NormalizeHeader(const QString& text)
{
    QString t = text.trimmed();
    while (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.startsWith(QStringLiteral("\uFEFF")))
        t.remove(0, 1);
    QString out;
    out.reserve(t.size());
    for (const QChar c : t.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out += c.toLower();
    }
    return out.simplified();
}
