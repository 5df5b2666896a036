#pragma once
// The export writers: a source written as a word-processor document (ODT),
// a spreadsheet (XLSX), an HTML page, an XML file or delimited text (CSV),
// plus the two texts put on the clipboard. A file is written beside its
// target under a temporary name and renamed once complete, so a failed or
// cancelled export leaves the target as it was.
#include "unExportSource.h"

#include <QString>
#include <functional>

// The number is the export command's tag.
enum class TExportFormat { Word = 0, Excel = 1, Html = 2, Xml = 3, Csv = 4, Clipboard = 5 };

enum class TExportResult { Done, Cancelled, Failed };

// Called as rows are written (current of total); false stops the export.
using TExportProgress = std::function<bool(int current, int total)>;

struct TExportOptions {
    QString Separator = QStringLiteral("\t"); // delimited text
    QString Title = QStringLiteral("Opérations exportées");
    TExportProgress Progress;
};

// "odt", "xlsx", "html", "xml", "csv"; empty for the clipboard.
QString ExportExtension(TExportFormat format);
// Save-dialog filter of the format.
QString ExportFilter(TExportFormat format);
// Caption of the progress window: "Exportation vers un fichier Word"...
QString ExportCaption(TExportFormat format);
// "csv", "xlsx", "html" (or "htm"), "xml", "odt" (command-line names).
bool ExportFormatFromName(const QString& name, TExportFormat& format);

// The file name proposed for an export of `compte`'s operations from `first`
// to `last` (inclusive; invalid: no period), without folder or extension:
// "Courant 2026-03", "Courant 2026-01 à 2026-03", "Courant 2026",
// "Courant 2026-01-05 au 2026-02-10". Characters a file name cannot hold
// become "_"; "Export" when nothing is left.
QString ExportFileBase(const QString& compte, const QDate& first, const QDate& last);

// Removes the temporary files that an export stopped midway (the program
// killed, the machine off) left in `folder`: the hidden ".<name>.<ext>.XXXXXX"
// files of the exports and the "<name>.<ext>.XXXXXX" of the text formats.
// Returns how many were removed.
int RemoveExportLeftovers(const QString& folder);

// Writes the source to fileName; on failure *error holds a French message.
TExportResult WriteExport(TExportFormat format, const TExportSource& source, const QString& fileName,
                          const TExportOptions& options, QString* error = nullptr);

// A column title made an XML element name: spaces become "_", "." "(" ")"
// go, "+" becomes "P", "-" "M", "€" "E"; accents are dropped and anything
// else that a name cannot hold becomes "_" (a leading digit gets "_" before it).
QString XmlColumnName(const QString& title);

// One delimited value appended to `line`, quoted (quotes doubled) when it holds the separator,
// a quote or a line break.
void AppendCsvField(QString& line, const QString& value, const QString& separator);
// A text cell of delimited text made harmless for spreadsheets, which would
// run a value starting with "=", "+", "-" or "@" as a formula: such a value
// gets a leading apostrophe (a spreadsheet's "this is text" mark). Signed
// numbers and one-character values ("+", "-") stay as they are.
QString CsvText(const QString& text);
// Amounts in machine form: "-1234.5" style with a point, no grouping.
QString AmountNumber(TMoney amount);
// Amounts of delimited text: rounded to the cent, always two decimals after
// `mark`, no grouping ("-1820,00").
QString AmountCents(TMoney amount, const QString& mark);

// Amounts as shown (FormatFloat2) for long exports: the locale's marks are
// read once instead of once per amount. Falls back to FormatFloat2 if the
// locale groups digits otherwise than by three.
class TShownAmount {
public:
    TShownAmount();
    QString operator()(TMoney amount) const;
    QString operator()(const TExportCell& cell) const;

private:
    QString Fast(TMoney amount) const;
    QString FDecimal, FGroup, FMinus;
    bool FFast = false;
};

// The row loop of every writer: `row` writes row r (false: a write failed,
// the loop stops there); the progress is told every 256 rows and at the end.
// Cancelled when it said stop, Failed when a row did, else Done.
TExportResult ExportRows(const TExportSource& source, const TExportProgress& progress, const std::function<bool(int r)>& row);

// The clipboard's texts: delimited lines (header first) and an HTML table.
// Empty when the progress callback stopped.
QString ExportDelimitedText(const TExportSource& source, const QString& separator, const TExportProgress& progress = {});
QString ExportHtmlFragment(const TExportSource& source);

// "Impossible d'écrire le fichier NAME : WHY".
QString ExportWriteError(const QString& fileName, const QString& why);
// A temporary file beside the target (for writers that want a file name),
// then renamed over the target once complete.
bool ReserveExportTemp(const QString& target, QString& temp, QString* error);
TExportResult CommitExportTemp(const QString& temp, const QString& target, QString* error);

// Writers per format (used by WriteExport).
TExportResult WriteDelimited(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error);
TExportResult WriteHtml(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error);
TExportResult WriteXml(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error);
TExportResult WriteXlsx(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error);
TExportResult WriteOdt(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error);
