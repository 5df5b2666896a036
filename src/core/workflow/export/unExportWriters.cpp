/*
 * Shared helpers behind every export writer: per-format tables (extension, dialog filter, caption,
 * command-line name), the dispatch from a format to its writer, the row loop that interleaves
 * progress calls with row writes, and the text forms a cell takes. Amounts have three renderings:
 * machine numbers for XML, fixed two-decimal cents for delimited text, and the locale's shown form
 * for HTML. TShownAmount reads the locale's marks once and checks its own formatting against
 * FormatFloat2 on sample amounts, so it falls back to FormatFloat2 wherever the two would differ.
 */
#include "unExportWriters.h"

// The return after the switch also covers a value outside the enum, so the result is empty rather
// than undefined.
QString ExportExtension(TExportFormat format)
{
    switch (format) {
    case TExportFormat::Word: return QStringLiteral("odt");
    case TExportFormat::Excel: return QStringLiteral("xlsx");
    case TExportFormat::Html: return QStringLiteral("html");
    case TExportFormat::Xml: return QStringLiteral("xml");
    case TExportFormat::Csv: return QStringLiteral("csv");
    case TExportFormat::Clipboard: break;
    }
    return {};
}

QString ExportFilter(TExportFormat format)
{
    switch (format) {
    case TExportFormat::Word: return QStringLiteral("Document texte OpenDocument (*.odt)");
    case TExportFormat::Excel: return QStringLiteral("Classeur Excel (*.xlsx)");
    case TExportFormat::Html: return QStringLiteral("HTML (*.html *.htm)");
    case TExportFormat::Xml: return QStringLiteral("XML (*.xml)");
    case TExportFormat::Csv: return QStringLiteral("CSV (*.csv *.txt)");
    case TExportFormat::Clipboard: break;
    }
    return {};
}

QString ExportCaption(TExportFormat format)
{
    switch (format) {
    case TExportFormat::Word: return QStringLiteral("Exportation vers un fichier Word");
    case TExportFormat::Excel: return QStringLiteral("Exportation vers un fichier Excel");
    case TExportFormat::Html: return QStringLiteral("Exportation vers un fichier HTML");
    case TExportFormat::Xml: return QStringLiteral("Exportation vers un fichier XML");
    case TExportFormat::Csv: return QStringLiteral("Exportation vers un fichier texte");
    case TExportFormat::Clipboard: return QStringLiteral("Exportation vers le Presse-papiers");
    }
    return {};
}

// The name is trimmed and lowercased, so " CSV " matches; on false `format` is left untouched, and
// no name yields Clipboard.
bool ExportFormatFromName(const QString& name, TExportFormat& format)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("csv"))
        format = TExportFormat::Csv;
    else if (n == QLatin1String("xlsx"))
        format = TExportFormat::Excel;
    else if (n == QLatin1String("html") || n == QLatin1String("htm"))
        format = TExportFormat::Html;
    else if (n == QLatin1String("xml"))
        format = TExportFormat::Xml;
    else if (n == QLatin1String("odt"))
        format = TExportFormat::Word;
    else
        return false;
    return true;
}

// Clipboard and any unlisted value fall through to Failed with a message, since they have no file
// writer.
TExportResult WriteExport(TExportFormat format, const TExportSource& source, const QString& fileName,
                          const TExportOptions& options, QString* error)
{
    switch (format) {
    case TExportFormat::Word: return WriteOdt(source, fileName, options, error);
    case TExportFormat::Excel: return WriteXlsx(source, fileName, options, error);
    case TExportFormat::Html: return WriteHtml(source, fileName, options, error);
    case TExportFormat::Xml: return WriteXml(source, fileName, options, error);
    case TExportFormat::Csv: return WriteDelimited(source, fileName, options, error);
    case TExportFormat::Clipboard: break;
    }
    if (error)
        *error = QStringLiteral("Ce format ne s'écrit pas dans un fichier.");
    return TExportResult::Failed;
}

// Progress is asked before rows 0, 256, 512 and so on, then once with (total, total); with 600
// rows the calls are at 0, 256, 512 and 600, and an empty source still gets the final call and can
// be cancelled.
TExportResult ExportRows(const TExportSource& source, const TExportProgress& progress, const std::function<bool(int r)>& row)
{
    const int total = source.RowCount();
    for (int r = 0; r < total; ++r) {
        if (progress && r % 256 == 0 && !progress(r, total))
            return TExportResult::Cancelled;
        if (!row(r))
            return TExportResult::Failed;
    }
    if (progress && !progress(total, total))
        return TExportResult::Cancelled;
    return TExportResult::Done;
}

// Example: "Crédit (€)" becomes "Crédit_(€)", then "Crédit_€", then "Crédit_E"; decomposition
// splits "é" into "e" plus a combining accent, which is dropped, giving "Credit_E".
QString XmlColumnName(const QString& title)
{
    QString t = title;
    t.replace(QLatin1Char(' '), QLatin1Char('_'));
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char('+'), QLatin1Char('P'));
    t.replace(QLatin1Char('-'), QLatin1Char('M'));
    t.remove(QLatin1Char('('));
    t.remove(QLatin1Char(')'));
    t.replace(QChar(0x20AC), QLatin1Char('E'));
    // Accented letters lose their accent; what is left outside plain ASCII
    // letters, digits and "_" cannot be trusted to every XML reader.
    const QString decomposed = t.normalized(QString::NormalizationForm_KD);
    QString name;
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        // A character outside the basic plane is a surrogate pair; the high half is not a letter,
        // so it already became "_", and skipping the low half keeps one "_" per character.
        if (c.isLowSurrogate())
            continue; // the high half already gave its "_"
        name += ok ? c : QLatin1Char('_');
    }
    if (name.isEmpty())
        return QStringLiteral("Colonne");
    // Element names may not start with a digit, and names starting with "xml" in any case are
    // reserved by XML.
    if (name.front().isDigit() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        name.prepend(QLatin1Char('_'));
    return name;
}

void AppendCsvField(QString& line, const QString& value, const QString& separator)
{
    // A separator of several characters can only be found as a whole string; a single-character
    // one is tested during the character scan below. With ";" the value a"b is written "a""b"
    // inside quotes.
    bool quote = separator.size() > 1 && value.contains(separator);
    const QChar sep = separator.size() == 1 ? separator.front() : QChar();
    for (QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || (c == sep && !sep.isNull())) {
            quote = true;
            break;
        }
    }
    if (!quote) {
        line += value;
        return;
    }
    line += QLatin1Char('"');
    for (QChar c : value) {
        if (c == QLatin1Char('"'))
            line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

// Examples: "-12" and "+3,50" stay; "-A", "- 5" and "=SUM" get an apostrophe, since the second
// character must be a digit; a leading tab or carriage return is also marked; values shorter than
// two characters are returned as is.
QString CsvText(const QString& text)
{
    if (text.size() < 2)
        return text;
    const QChar first = text.front();
    if (first == QLatin1Char('\t') || first == QLatin1Char('\r'))
        return QLatin1Char('\'') + text;
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('@'))
        return text;
    if (first != QLatin1Char('=') && first != QLatin1Char('@')) {
        // A signed number ("-12", "+3,50") is no formula.
        bool number = true;
        for (qsizetype i = 1; i < text.size() && number; ++i)
            number = text[i].isDigit() || text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.') || text[i] == QLatin1Char(' ');
        if (number && text[1].isDigit())
            return text;
    }
    return QLatin1Char('\'') + text;
}

QString AmountNumber(TMoney amount)
{
    const qint64 units = amount.Units();
    // Negating units + 1 before adding 1 keeps the smallest qint64 from overflowing.
    quint64 a = units < 0 ? quint64(-(units + 1)) + 1 : quint64(units);
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    // Trailing zeros of the fraction are dropped: with four decimal places, a fraction of 5000 is
    // written as "5", so 1234 units and that fraction give "1234.5"; a zero fraction writes no
    // point at all.
    quint64 frac = a % quint64(TMoney::Scale);
    a /= quint64(TMoney::Scale);
    if (frac != 0) {
        int digits = 4; // ten-thousandths
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + frac % 10);
            frac /= 10;
        }
        *--p = '.';
    }
    // The do-while writes at least one digit, so half a unit comes out as "0.5".
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (units < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString AmountCents(TMoney amount, const QString& mark)
{
    // Cents are split into whole units and two padded digits: -182000 cents with "," give
    // "-1820,00", and -5 cents give "-0,05".
    const qint64 cents = amount.Cents();
    const quint64 a = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    const int frac = int(a % 100);
    QString s = cents < 0 ? QStringLiteral("-") : QString();
    s += QString::number(a / 100);
    s += mark;
    s += QChar(u'0' + frac / 10);
    s += QChar(u'0' + frac % 10);
    return s;
}

TShownAmount::TShownAmount()
{
    const QLocale locale;
    FDecimal = locale.decimalPoint();
    FGroup = locale.groupSeparator();
    FMinus = locale.negativeSign();
    FFast = true;
    // The samples cover zero, both signs, a fraction below ten cents and several groupings; one
    // mismatch turns the fast path off for every amount.
    for (qint64 cents : {0LL, 5LL, -5LL, 123456LL, -100000LL, 123456789012LL, -99999999LL})
        if (Fast(TMoney::FromCents(cents)) != FormatFloat2(TMoney::FromCents(cents)))
            FFast = false;
}

QString TShownAmount::Fast(TMoney amount) const
{
    const qint64 cents = amount.Cents();
    quint64 a = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    const int frac = int(a % 100);
    a /= 100;
    QString digits = QString::number(a);
    QString s;
    s.reserve(digits.size() + digits.size() / 3 * FGroup.size() + 4 + FMinus.size());
    if (cents < 0)
        s += FMinus;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A group mark goes before each digit with a multiple of three digits after it: 1234567
        // becomes 1, 234, 567 with the mark between them.
        if (i > 0 && (n - i) % 3 == 0)
            s += FGroup;
        s += digits[i];
    }
    s += FDecimal;
    s += QChar(u'0' + frac / 10);
    s += QChar(u'0' + frac % 10);
    return s;
}

QString TShownAmount::operator()(TMoney amount) const { return FFast ? Fast(amount) : FormatFloat2(amount); }

QString TShownAmount::operator()(const TExportCell& cell) const
{
    // A null amount and every non-amount cell show their Text.
    return cell.Kind == TExportKind::Amount && !cell.Null ? (*this)(cell.Amount) : cell.Text;
}
