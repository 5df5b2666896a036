#include "unExportWriters.h"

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
        if (c.isLowSurrogate())
            continue; // the high half already gave its "_"
        name += ok ? c : QLatin1Char('_');
    }
    if (name.isEmpty())
        return QStringLiteral("Colonne");
    if (name.front().isDigit() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString CsvField(const QString& value, const QString& separator)
{
    const bool quote = (!separator.isEmpty() && value.contains(separator)) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString AmountNumber(TMoney amount)
{
    const qint64 units = amount.Units();
    const qint64 a = units < 0 ? -units : units;
    QString s = QString::number(a / TMoney::Scale);
    qint64 frac = a % TMoney::Scale;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return units < 0 ? QLatin1Char('-') + s : s;
}
