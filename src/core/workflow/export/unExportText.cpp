// The text formats: delimited text, HTML and XML, streamed through a buffer
// into a file that replaces the target only once complete.
#include "unExportWriters.h"

#include "unFileSteps.h"
#include <QLocale>
#include <QFile>
#include <unistd.h>
#include <QStringEncoder>
#include <QXmlStreamWriter>

namespace {

// Written to the hidden temporary file of every export (one pattern that the
// next export or start finds if the program is stopped midway).
class TStreamedFile {
public:
    explicit TStreamedFile(const QString& fileName) : FTarget(fileName) {}
    ~TStreamedFile()
    {
        if (!FDone && !FTemp.isEmpty()) {
            FFile.close();
            QFile::remove(FTemp);
        }
    }

    bool Open(QString* error)
    {
        if (!ReserveExportTemp(FTarget, FTemp, error))
            return false;
        FFile.setFileName(FTemp);
        if (FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        return Fail(error);
    }
    QFile& Device() { return FFile; }
    void Write(const QString& text)
    {
        // Encoded straight into the buffer, without a byte array per line.
        const qsizetype used = FBuffer.size();
        FBuffer.resize(used + FEncoder.requiredSpace(text.size()));
        char* end = FEncoder.appendToBuffer(FBuffer.data() + used, text);
        FBuffer.resize(end - FBuffer.constData());
        if (FBuffer.size() >= (1 << 16))
            Flush();
    }
    void Flush()
    {
        if (!FBuffer.isEmpty() && FFile.write(FBuffer) != FBuffer.size())
            FWriteFailed = true;
        FBuffer.resize(0); // keeps its room
    }
    TExportResult Commit(QString* error)
    {
        Flush();
        if (FWriteFailed || !FFile.flush() || ::fsync(FFile.handle()) != 0) {
            Fail(error);
            return TExportResult::Failed;
        }
        FFile.close();
        FDone = true; // moved or removed by the commit
        return CommitExportTemp(FTemp, FTarget, error);
    }

private:
    bool Fail(QString* error)
    {
        if (error)
            *error = ExportWriteError(FTarget, FileErrorText(FFile.errorString()));
        return false;
    }
    QString FTarget;
    QString FTemp;
    bool FDone = false;
    QFile FFile;
    QStringEncoder FEncoder{QStringEncoder::Utf8};
    QByteArray FBuffer;
    bool FWriteFailed = false;
};

// Escaped for HTML text and attributes; a line break is shown as <br>.
void AppendHtml(QString& out, const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\n': out += QLatin1String("<br>"); break;
        case '\r': break;
        default: out += c;
        }
    }
}

QString HtmlEscaped(const QString& text)
{
    QString s;
    AppendHtml(s, text);
    return s;
}

// The value a machine reads: amounts as numbers, the rest as shown.
QString PlainValue(const TExportCell& cell)
{
    if (cell.Null)
        return QString();
    return cell.Kind == TExportKind::Amount ? AmountNumber(cell.Amount) : cell.Text;
}

// One line of delimited text (without its end), into a reused buffer.
void DelimitedLine(QString& line, const TExportSource& source, int row, const QString& sep, const QString& mark)
{
    line.clear();
    for (int c = 0; c < source.ColumnCount(); ++c) {
        if (c > 0)
            line += sep;
        const TExportCell cell = source.Cell(row, c);
        if (cell.Null)
            continue;
        if (cell.Kind == TExportKind::Amount)
            // Read by a spreadsheet in the user's language: a French one takes
            // "12,50" for a number and "12.50" for text (or a date). With a
            // comma separator the value is quoted.
            AppendCsvField(line, AmountCents(cell.Amount, mark), sep);
        else
            AppendCsvField(line, cell.Kind == TExportKind::Text ? CsvText(cell.Text) : cell.Text, sep);
    }
    line += QStringLiteral("\r\n");
}

QString DelimitedHeader(const TExportSource& source, const QString& sep)
{
    QString line;
    for (int c = 0; c < source.ColumnCount(); ++c) {
        if (c > 0)
            line += sep;
        AppendCsvField(line, source.Title(c), sep);
    }
    return line + QStringLiteral("\r\n");
}

// XML 1.0 cannot hold most control characters, even escaped.
QString XmlSafe(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                s += c;
    return s;
}

// One table row, into a reused buffer.
void TableHtml(QString& line, const TExportSource& source, int row, const TShownAmount& shown)
{
    line.clear();
    line += QLatin1String("<tr>");
    for (int c = 0; c < source.ColumnCount(); ++c) {
        const TExportCell cell = source.Cell(row, c);
        line += cell.Kind == TExportKind::Amount ? QLatin1String("<td class=\"n\">") : QLatin1String("<td>");
        AppendHtml(line, shown(cell));
        line += QLatin1String("</td>");
    }
    line += QLatin1String("</tr>\n");
}

QString HeaderHtml(const TExportSource& source)
{
    QString line = QStringLiteral("<tr>");
    for (int c = 0; c < source.ColumnCount(); ++c)
        line += QStringLiteral("<th>") + HtmlEscaped(source.Title(c)) + QStringLiteral("</th>");
    return line + QStringLiteral("</tr>\n");
}

} // namespace

QString ExportDelimitedText(const TExportSource& source, const QString& separator, const TExportProgress& progress)
{
    QString text = DelimitedHeader(source, separator);
    const QString mark = QLocale().decimalPoint();
    QString line;
    const TExportResult done = ExportRows(source, progress, [&](int r) {
        DelimitedLine(line, source, r, separator, mark);
        text += line;
        return true;
    });
    return done == TExportResult::Done ? text : QString();
}

QString ExportHtmlFragment(const TExportSource& source)
{
    QString html = QStringLiteral("<table>\n") + HeaderHtml(source);
    const TShownAmount shown;
    QString line;
    for (int r = 0; r < source.RowCount(); ++r) {
        TableHtml(line, source, r, shown);
        html += line;
    }
    return html + QStringLiteral("</table>\n");
}

TExportResult WriteDelimited(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error)
{
    TStreamedFile out(fileName);
    if (!out.Open(error))
        return TExportResult::Failed;
    const QString sep = options.Separator.isEmpty() ? QStringLiteral("\t") : options.Separator;
    // The byte order mark tells a spreadsheet the text is UTF-8: without it,
    // one opens the accents as the system's code page.
    out.Write(QStringLiteral("\uFEFF") + DelimitedHeader(source, sep));
    const QString mark = QLocale().decimalPoint();
    QString line;
    if (ExportRows(source, options.Progress, [&](int r) {
            DelimitedLine(line, source, r, sep, mark);
            out.Write(line);
            return true;
        }) == TExportResult::Cancelled)
        return TExportResult::Cancelled; // `out` removes its temporary file
    return out.Commit(error);
}

TExportResult WriteHtml(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error)
{
    TStreamedFile out(fileName);
    if (!out.Open(error))
        return TExportResult::Failed;
    out.Write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + HtmlEscaped(options.Title)
              + QStringLiteral("</title>\n<style type=\"text/css\">\n"
                               "table { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
                               "th, td { border: 1px solid #999; padding: 2px 6px; }\n"
                               "th { background: #ddd; }\n"
                               "td.n { text-align: right; white-space: nowrap; }\n"
                               "</style>\n</head><body>\n<table>\n"));
    out.Write(HeaderHtml(source));
    const TShownAmount shown;
    QString line;
    if (ExportRows(source, options.Progress, [&](int r) {
            TableHtml(line, source, r, shown);
            out.Write(line);
            return true;
        }) == TExportResult::Cancelled)
        return TExportResult::Cancelled;
    out.Write(QStringLiteral("</table>\n</body></html>\n"));
    return out.Commit(error);
}

TExportResult WriteXml(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error)
{
    TStreamedFile out(fileName);
    if (!out.Open(error))
        return TExportResult::Failed;
    // Two titles can give the same name: the later ones are numbered.
    QStringList names;
    for (int c = 0; c < source.ColumnCount(); ++c) {
        const QString base = XmlColumnName(source.Title(c));
        QString name = base;
        for (int n = 2; names.contains(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        names << name;
    }
    QXmlStreamWriter xml(&out.Device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Export"));
    if (ExportRows(source, options.Progress, [&](int r) {
            xml.writeStartElement(QStringLiteral("Ligne"));
            for (int c = 0; c < source.ColumnCount(); ++c)
                xml.writeTextElement(names[c], XmlSafe(PlainValue(source.Cell(r, c))));
            xml.writeEndElement();
            return true;
        }) == TExportResult::Cancelled)
        return TExportResult::Cancelled;
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire le fichier %1.").arg(fileName);
        return TExportResult::Failed;
    }
    return out.Commit(error);
}
