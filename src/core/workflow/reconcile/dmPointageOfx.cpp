// Statement text: decoding, line splitting, OFX SGML to XML, OFX values.
#include "dmPointage.h"
#include "dmPointageText.h"
#include "unText.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Value of "KEY:value" in the OFX 1.x header (upper-cased), empty if absent.
QByteArray HeaderValue(const QByteArray& head, const char* key)
{
    const QByteArray k = QByteArray(key) + ':';
    qsizetype i = 0;
    while ((i = head.indexOf(k, i)) >= 0) {
        // The key must start a line (possibly indented).
        qsizetype b = i - 1;
        while (b >= 0 && (head[b] == ' ' || head[b] == '\t'))
            --b;
        if (b < 0 || head[b] == '\n' || head[b] == '\r') {
            qsizetype e = i + k.size();
            while (e < head.size() && head[e] != '\r' && head[e] != '\n' && head[e] != '<')
                ++e;
            return head.mid(i + k.size(), e - i - k.size()).trimmed().toUpper();
        }
        i += k.size();
    }
    return {};
}

} // namespace

QString DecodeStatement(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return DecodeText(bytes);
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    // Text that is valid UTF-8 and holds non-ASCII characters is UTF-8,
    // whatever the header claims: 8-bit text almost never is, and some
    // banks declare CHARSET:1252 while sending UTF-8.
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const QByteArray head = bytes.left(4096);
    const QByteArray charset = HeaderValue(head, "CHARSET");
    if (!charset.isEmpty() && charset != "NONE" && charset != "1252" && charset != "8859-1"
        && charset != "ISO-8859-1" && charset != "WINDOWS-1252") {
        QByteArray name = charset;
        if (name.startsWith("8859-"))
            name = "ISO-" + name;
        else if (name.startsWith("125"))
            name = "windows-" + name;
        else if (!name.isEmpty() && std::isdigit(uchar(name[0])))
            name = "IBM" + name;
        QStringDecoder dec(name.constData());
        if (dec.isValid()) {
            const QString text = dec.decode(bytes);
            if (!dec.hasError())
                return text;
        }
    }
    return DecodeCp1252(bytes);
}

QString NormalizeLineBreaks(const QString& text)
{
    QString t;
    t.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = d[i].unicode();
        if (u != '\r' && u != '\n')
            continue;
        t.append(d + runStart, i - runStart);
        t += QLatin1String("\r\n");
        if (u == '\r' && i + 1 < n && d[i + 1].unicode() == '\n')
            ++i;
        runStart = i + 1;
    }
    if (runStart < n) {
        t.append(d + runStart, n - runStart);
        t += QLatin1String("\r\n");
    }
    return t;
}

QStringList SplitStatementLines(const QString& text)
{
    QStringList lines = NormalizeLineBreaks(text).split(QLatin1String("\r\n"));
    lines.removeLast(); // the text ends with a break once normalised
    return lines;
}

// The regular expression "<([A-Z0-9]*)>([^<>]+)" (case ignored) written out
// as a scanner: the same matches, searched from the end of the previous one,
// without the cost of the regular-expression engine on large statements.
QString ConvertOfxText(const QString& t)
{
    QString r;
    r.reserve(t.size() + t.size() / 2 + 64);
    const qsizetype n = t.size();
    const QChar* d = t.constData();
    qsizetype p = 0; // copy position
    qsizetype s = 0; // search position
    bool matched = false;
    while (s < n) {
        const qsizetype i = t.indexOf(QLatin1Char('<'), s);
        if (i < 0)
            break;
        qsizetype j = i + 1;
        while (j < n) {
            const char16_t u = d[j].unicode();
            if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
                ++j;
            else
                break;
        }
        if (j >= n || d[j].unicode() != '>') {
            s = i + 1;
            continue;
        }
        qsizetype k = j + 1;
        while (k < n && d[k].unicode() != '<' && d[k].unicode() != '>')
            ++k;
        if (k == j + 1) {
            s = i + 1;
            continue;
        }
        // The value without leading and trailing blanks and control characters.
        qsizetype vb = j + 1, ve = k;
        while (vb < ve && d[vb].unicode() <= ' ')
            ++vb;
        while (ve > vb && d[ve - 1].unicode() <= ' ')
            --ve;
        if (ve > vb) {
            matched = true;
            const QStringView name(d + i + 1, j - i - 1);
            r.append(d + p, i - p);
            r += QLatin1Char('<');
            r += name;
            r += QLatin1Char('>');
            r.append(d + vb, ve - vb);
            r += QLatin1String("</");
            r += name;
            r += QLatin1String(">\r\n");
            p = k;
        }
        s = k;
    }
    // Without any leaf value there is no statement to read.
    if (!matched)
        return {};
    r.append(d + p, n - p);
    return QLatin1String("<?xml version='1.0' encoding='ISO-8859-1' ?>\r\n") + r;
}

QString ConvertOfxToXml(const QStringList& lines)
{
    QString t;
    for (const QString& line : lines) {
        t += line;
        t += QLatin1String("\r\n");
    }
    return ConvertOfxText(t);
}

QDate ReadOfxDate(QStringView text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return {};
    // "yyMMdd" is read in this century.
    const qsizetype shift = text.size() == 6 ? 2 : 0;
    auto part = [&](qsizetype from, qsizetype len, bool& good) {
        from -= shift;
        int v = 0;
        for (qsizetype i = from; i < from + len; ++i) {
            if (i < 0) {
                v = v * 10 + (i == -2 ? 2 : 0);
                continue;
            }
            const char16_t u = i < text.size() ? text[i].unicode() : u'\0';
            if (u < '0' || u > '9') {
                good = false;
                return 0;
            }
            v = v * 10 + (u - '0');
        }
        return v;
    };
    bool good = true;
    const int y = part(0, 4, good), m = part(4, 2, good), dd = part(6, 2, good);
    if (!good || y < 1 || !QDate::isValid(y, m, dd)) {
        if (ok)
            *ok = false;
        return {};
    }
    return QDate(y, m, dd);
}

TMoney ReadOfxMoney(QStringView text, bool* ok)
{
    bool good = false;
    const double v = ReadOfxAmount(text, &good);
    if (ok)
        *ok = good;
    if (!good)
        return {};
    const QStringView t = text.trimmed();
    TMoney m;
    if (ParseMoney(t, QChar(), m)) // an exponent form is refused there
        return m;
    return TMoney::FromDouble(v);
}

double ReadOfxAmount(QStringView text, bool* ok)
{
    if (ok)
        *ok = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() == ' ')
        ++i;
    // The number in C notation; amounts are short, longer texts are no amount.
    char c[64];
    size_t len = 0;
    auto put = [&](char ch) {
        if (len < sizeof c)
            c[len] = ch;
        ++len;
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        // from_chars takes no "+".
        if (text[i] == QLatin1Char('-'))
            put('-');
        ++i;
    }
    // Mantissa: digits and separators; the exponent is checked afterwards.
    qsizetype mEnd = i;
    int dots = 0, commas = 0;
    qsizetype lastDot = -1, lastComma = -1;
    while (mEnd < n) {
        const char16_t u = text[mEnd].unicode();
        if (u == '.') {
            ++dots;
            lastDot = mEnd - i;
        } else if (u == ',') {
            ++commas;
            lastComma = mEnd - i;
        } else if (!(u >= '0' && u <= '9'))
            break;
        ++mEnd;
    }
    const QStringView m = text.mid(i, mEnd - i);
    // The decimal mark: the last separator when both kinds appear, the only
    // one when a single separator appears; repeated separators group digits.
    qsizetype decPos = -1;
    if (dots && commas) {
        decPos = std::max(lastDot, lastComma);
        if ((lastDot > lastComma ? dots : commas) != 1)
            return 0;
    } else if (dots == 1)
        decPos = lastDot;
    else if (commas == 1)
        decPos = lastComma;
    int digits = 0;
    int groupLen = -1; // digits since the last group separator, -1 before any
    for (qsizetype k = 0; k < m.size(); ++k) {
        const QChar ch = m[k];
        if (k == decPos) {
            if (groupLen >= 0 && groupLen != 3)
                return 0;
            groupLen = -2; // no grouping after the decimal mark
            put('.');
        } else if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
            if (groupLen == -2 || (groupLen >= 0 && groupLen != 3) || digits == 0)
                return 0;
            groupLen = 0;
        } else {
            put(char(ch.unicode()));
            ++digits;
            if (groupLen >= 0)
                ++groupLen;
        }
    }
    if (groupLen >= 0 && groupLen != 3)
        return 0;
    if (digits == 0)
        return 0;
    qsizetype k = mEnd;
    if (k < n && (text[k] == QLatin1Char('e') || text[k] == QLatin1Char('E'))) {
        put('e');
        ++k;
        if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-'))) {
            if (text[k] == QLatin1Char('-'))
                put('-');
            ++k;
        }
        const qsizetype expStart = k;
        while (k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9')
            put(char(text[k++].unicode()));
        if (k == expStart)
            return 0;
    }
    if (k != n || len > sizeof c)
        return 0;
    double v = 0;
    const auto r = std::from_chars(c, c + len, v);
    if (r.ec != std::errc() || r.ptr != c + len || !std::isfinite(v))
        return 0;
    if (ok)
        *ok = true;
    return v;
}
