// The word-processor document: one table in a landscape OpenDocument text,
// amounts right-aligned as shown. The table is streamed into the zip row by
// row: a text document built in memory first would take about a gigabyte
// and many seconds for a ten-year account.
#include "unExportWriters.h"
#include "unRoutine.h"

#include <QFile>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <zip.h>

namespace {

// The OpenDocument 1.2 namespaces of the three XML members. Each member binds its own prefixes
// through StartDocument.
const QString KOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString KStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString KText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString KTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString KFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString KManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// The open member of the zip, as a device for the XML writer. The writer
// sends many tiny pieces: they are gathered before going to the zip.
class TZipMember : public QIODevice {
public:
    // The device opens itself write-only at once so the XML writer can use it. The zip member must
    // already be open through OpenMember, and the zip handle is not owned.
    explicit TZipMember(zipFile zip) : FZip(zip) { open(QIODevice::WriteOnly); }
    bool Failed() const { return FFailed; }
    // Sends what is gathered as one zip write. After a failure nothing more is sent and the buffer
    // is simply dropped, so Failed stays true for good.
    bool Flush()
    {
        if (!FFailed && !FBuffer.isEmpty() && zipWriteInFileInZip(FZip, FBuffer.constData(), unsigned(FBuffer.size())) != ZIP_OK)
            FFailed = true;
        FBuffer.resize(0); // keeps its room
        return !FFailed;
    }

protected:
    // Reading is refused: this device only carries the streamed content.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (FFailed)
            return -1;
        FBuffer.append(data, len);
        // Pieces build up to 64 KiB (1 << 16 bytes) before one zip write. Returning -1 on a failed
        // write lets the XML writer record the error, which the caller sees through hasError.
        if (FBuffer.size() >= (1 << 16) && !Flush())
            return -1;
        return len;
    }

private:
    zipFile FZip;
    QByteArray FBuffer;
    bool FFailed = false;
};

// The start of one of the document's XML files: its namespaces (prefix and
// name), then the root element in `rootNs`, version 1.2.
void StartDocument(QXmlStreamWriter& x, const QList<std::pair<QString, QString>>& namespaces, const QString& rootNs,
                   const QString& root)
{
    // The namespaces are declared before the root element so they appear on it, and every later
    // element can use their prefixes.
    x.writeStartDocument();
    for (const auto& [prefix, name] : namespaces)
        x.writeNamespace(name, prefix);
    x.writeStartElement(rootNs, root);
    x.writeAttribute(rootNs, QStringLiteral("version"), QStringLiteral("1.2"));
}

bool OpenMember(zipFile zip, const char* name, bool stored)
{
    // The member's date is the current local time in the zip's broken-down form. Months are
    // counted from zero there, hence the minus one; the year is passed whole.
    zip_fileinfo info = {};
    const QDateTime now = Now();
    info.tmz_date.tm_year = uInt(now.date().year());
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    // Stored members use method 0 and level 0. Others are deflated at the fastest level to keep
    // large tables quick.
    return zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                               stored ? 0 : Z_BEST_SPEED)
           == ZIP_OK;
}

bool WriteMember(zipFile zip, const char* name, const QByteArray& data, bool stored = false)
{
    // The member is opened, written and closed in one go. The chain stops at the first step that
    // fails.
    return OpenMember(zip, name, stored) && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
           && zipCloseFileInZip(zip) == ZIP_OK;
}

QByteArray Manifest()
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    StartDocument(x, {{QStringLiteral("manifest"), KManifest}}, KManifest, QStringLiteral("manifest"));
    // Lists the package root and the two XML members; the mimetype member itself is not listed.
    const char* entries[][2] = {{"/", "application/vnd.oasis.opendocument.text"},
                                {"content.xml", "text/xml"},
                                {"styles.xml", "text/xml"}};
    for (const auto& e : entries) {
        x.writeEmptyElement(KManifest, QStringLiteral("file-entry"));
        x.writeAttribute(KManifest, QStringLiteral("full-path"), QLatin1String(e[0]));
        // Only the root entry carries the version attribute.
        if (e[0][0] == '/')
            x.writeAttribute(KManifest, QStringLiteral("version"), QStringLiteral("1.2"));
        x.writeAttribute(KManifest, QStringLiteral("media-type"), QLatin1String(e[1]));
    }
    x.writeEndDocument();
    return out;
}

// A landscape A4 page.
QByteArray Styles()
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    StartDocument(x, {{QStringLiteral("office"), KOffice}, {QStringLiteral("style"), KStyle}, {QStringLiteral("fo"), KFo}},
                  KOffice, QStringLiteral("document-styles"));
    x.writeStartElement(KOffice, QStringLiteral("automatic-styles"));
    x.writeStartElement(KStyle, QStringLiteral("page-layout"));
    x.writeAttribute(KStyle, QStringLiteral("name"), QStringLiteral("Paysage"));
    // The page-layout-properties element is empty, so the attributes that follow land on it.
    x.writeEmptyElement(KStyle, QStringLiteral("page-layout-properties"));
    x.writeAttribute(KFo, QStringLiteral("page-width"), QStringLiteral("29.7cm"));
    x.writeAttribute(KFo, QStringLiteral("page-height"), QStringLiteral("21cm"));
    x.writeAttribute(KStyle, QStringLiteral("print-orientation"), QStringLiteral("landscape"));
    // All four margins are equal.
    for (const char* side : {"margin-top", "margin-bottom", "margin-left", "margin-right"})
        x.writeAttribute(KFo, QLatin1String(side), QStringLiteral("1.5cm"));
    x.writeEndElement();
    x.writeEndElement();
    // The master page named Standard points at the Paysage layout by name, so both names must
    // match.
    x.writeStartElement(KOffice, QStringLiteral("master-styles"));
    x.writeEmptyElement(KStyle, QStringLiteral("master-page"));
    x.writeAttribute(KStyle, QStringLiteral("name"), QStringLiteral("Standard"));
    x.writeAttribute(KStyle, QStringLiteral("page-layout-name"), QStringLiteral("Paysage"));
    // Ending the document closes the still-open master-styles and root elements.
    x.writeEndDocument();
    return out;
}

void Style(QXmlStreamWriter& x, const QString& name, const QString& family, const QString& properties,
           const QList<std::pair<QString, QString>>& attributes)
{
    x.writeStartElement(KStyle, QStringLiteral("style"));
    x.writeAttribute(KStyle, QStringLiteral("name"), name);
    x.writeAttribute(KStyle, QStringLiteral("family"), family);
    // The properties element is written empty, so every attribute below attaches to it.
    x.writeEmptyElement(KStyle, properties);
    for (const auto& a : attributes)
        x.writeAttribute(a.first == QLatin1String("align") ? KTable : KFo, a.first, a.second);
    x.writeEndElement();
}

// A paragraph of text; line breaks kept, characters XML cannot hold dropped.
void Paragraph(QXmlStreamWriter& x, const QString& style, const QString& text)
{
    x.writeStartElement(KText, QStringLiteral("p"));
    if (!style.isEmpty())
        x.writeAttribute(KText, QStringLiteral("style-name"), style);
    // Text is gathered in runs between line breaks. Example: "a\r\nb" gives "a", a line-break
    // element, then "b"; the carriage return is dropped as a control character. Tabs are kept, and
    // U+FFFE and U+FFFF are dropped.
    QString run;
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            x.writeCharacters(run);
            run.clear();
            x.writeEmptyElement(KText, QStringLiteral("line-break"));
        } else if ((c.unicode() >= 0x20 || c == QLatin1Char('\t')) && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            run += c;
        }
    }
    x.writeCharacters(run);
    x.writeEndElement();
}

void Cell(QXmlStreamWriter& x, const QString& style, const QString& text)
{
    // Every cell shares the bordered Cellule style and is typed as a string, amounts included.
    // Only the paragraph style changes the alignment.
    x.writeStartElement(KTable, QStringLiteral("table-cell"));
    x.writeAttribute(KTable, QStringLiteral("style-name"), QStringLiteral("Cellule"));
    x.writeAttribute(KOffice, QStringLiteral("value-type"), QStringLiteral("string"));
    Paragraph(x, style, text);
    x.writeEndElement();
}

void Head(QXmlStreamWriter& x, const TExportSource& source)
{
    StartDocument(x,
                  {{QStringLiteral("office"), KOffice},
                   {QStringLiteral("style"), KStyle},
                   {QStringLiteral("text"), KText},
                   {QStringLiteral("table"), KTable},
                   {QStringLiteral("fo"), KFo}},
                  KOffice, QStringLiteral("document-content"));
    // These are the four styles that cells and paragraphs refer to by name: table, cell, bold
    // title and right-aligned number.
    x.writeStartElement(KOffice, QStringLiteral("automatic-styles"));
    Style(x, QStringLiteral("Tableau"), QStringLiteral("table"), QStringLiteral("table-properties"),
          {{QStringLiteral("align"), QStringLiteral("margins")}});
    Style(x, QStringLiteral("Cellule"), QStringLiteral("table-cell"), QStringLiteral("table-cell-properties"),
          {{QStringLiteral("padding"), QStringLiteral("0.05cm")}, {QStringLiteral("border"), QStringLiteral("0.5pt solid #000000")}});
    Style(x, QStringLiteral("Titre"), QStringLiteral("paragraph"), QStringLiteral("text-properties"),
          {{QStringLiteral("font-weight"), QStringLiteral("bold")}});
    Style(x, QStringLiteral("Nombre"), QStringLiteral("paragraph"), QStringLiteral("paragraph-properties"),
          {{QStringLiteral("text-align"), QStringLiteral("end")}});
    x.writeEndElement();
    // body, text and table are left open. The rows are written after Head, and writeEndDocument
    // closes everything.
    x.writeStartElement(KOffice, QStringLiteral("body"));
    x.writeStartElement(KOffice, QStringLiteral("text"));
    x.writeStartElement(KTable, QStringLiteral("table"));
    x.writeAttribute(KTable, QStringLiteral("name"), QStringLiteral("Export"));
    x.writeAttribute(KTable, QStringLiteral("style-name"), QStringLiteral("Tableau"));
    x.writeEmptyElement(KTable, QStringLiteral("table-column"));
    // One column description is repeated for every column. A source with no columns still declares
    // one column and fills it with an empty cell, so every row has a cell.
    x.writeAttribute(KTable, QStringLiteral("number-columns-repeated"), QString::number(qMax(1, source.ColumnCount())));
    // The title row is marked as a header row of the table.
    x.writeStartElement(KTable, QStringLiteral("table-header-rows"));
    x.writeStartElement(KTable, QStringLiteral("table-row"));
    for (int c = 0; c < source.ColumnCount(); ++c)
        Cell(x, QStringLiteral("Titre"), source.Title(c));
    if (source.ColumnCount() == 0)
        Cell(x, QString(), QString());
    x.writeEndElement();
    x.writeEndElement();
}

} // namespace

TExportResult WriteOdt(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error)
{
    QString temp;
    // Everything is written to a reserved temporary file and handed over only once complete.
    if (!ReserveExportTemp(fileName, temp, error))
        return TExportResult::Failed;
    // The path is encoded the way the file system expects before going to the zip library.
    zipFile zip = zipOpen(QFile::encodeName(temp).constData(), APPEND_STATUS_CREATE);
    // Each failure path closes the zip if it is open, removes the temporary file and builds the
    // message for fileName.
    auto fail = [&](const QString& why) {
        if (zip)
            zipClose(zip, nullptr);
        QFile::remove(temp);
        if (error)
            *error = ExportWriteError(fileName, why);
        return TExportResult::Failed;
    };
    if (!zip)
        return fail(QStringLiteral("le document ne peut être créé"));
    // The media type comes first and uncompressed, as readers expect.
    if (!WriteMember(zip, "mimetype", QByteArrayLiteral("application/vnd.oasis.opendocument.text"), true)
        || !WriteMember(zip, "META-INF/manifest.xml", Manifest()) || !WriteMember(zip, "styles.xml", Styles())
        || !OpenMember(zip, "content.xml", false))
        return fail(QStringLiteral("le document ne peut être écrit"));

    // The block ends the writer and the device before the content member is closed in the zip.
    bool cancelled = false;
    {
        TZipMember member(zip);
        QXmlStreamWriter x(&member);
        Head(x, source);
        const TShownAmount shown;
        // Each row becomes a table row, and amount cells get the right-aligned paragraph style.
        // The callback returns false once a zip write has failed. Only a Cancelled result is kept;
        // a failure shows up below through Flush or hasError.
        cancelled = ExportRows(source, options.Progress, [&](int r) {
                        x.writeStartElement(KTable, QStringLiteral("table-row"));
                        for (int c = 0; c < source.ColumnCount(); ++c) {
                            const TExportCell cell = source.Cell(r, c);
                            Cell(x, cell.Kind == TExportKind::Amount ? QStringLiteral("Nombre") : QString(), shown(cell));
                        }
                        if (source.ColumnCount() == 0)
                            Cell(x, QString(), QString());
                        x.writeEndElement();
                        return !member.Failed();
                    })
                    == TExportResult::Cancelled;
        // This closes the table, text, body and root left open by Head, even after a cancellation.
        x.writeEndDocument();
        // The last partial buffer, under 64 KiB, goes out here. On failure the member is closed
        // first so fail only has to close the zip.
        if (!member.Flush() || x.hasError()) {
            zipCloseFileInZip(zip);
            return fail(QStringLiteral("le document ne peut être écrit"));
        }
    }
    // The member and the zip are closed before the results are looked at, so a cancelled export
    // also releases the file before removing it.
    const bool closed = zipCloseFileInZip(zip) == ZIP_OK;
    const bool done = zipClose(zip, nullptr) == ZIP_OK;
    zip = nullptr;
    if (cancelled) {
        QFile::remove(temp);
        return TExportResult::Cancelled;
    }
    if (!closed || !done)
        return fail(QStringLiteral("le document ne peut être écrit"));
    return CommitExportTemp(temp, fileName, error);
}
