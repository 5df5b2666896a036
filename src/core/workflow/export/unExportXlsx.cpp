// The spreadsheet: real number cells for amounts and date cells for dates,
// written row by row (constant memory) into a temporary file beside the
// target, renamed over it once the workbook is closed.
#include "unExportWriters.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {

// Maps a libxlsxwriter error code to the reason shown to the user; any code not listed falls back
// to the library's own message, so every failure still gets a readable reason.
QString Reason(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("mémoire insuffisante");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("le fichier ne peut être créé");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("fichier temporaire impossible à écrire (disque plein ?)");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("écriture impossible (disque plein ?)");
    default:
        return QStringLiteral("erreur du classeur (%1)").arg(QString::fromUtf8(lxw_strerror(e)));
    }
}

// Excel refuses longer strings.
QByteArray CellText(const QString& text) { return text.left(32767).toUtf8(); }

} // namespace

// Reserves a temporary file beside the target and builds the workbook on it: titles in row 0, data
// from row 1. The workbook is always closed, then the temporary file is removed on cancel or
// error, or committed over the target.
TExportResult WriteXlsx(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error)
{
    QString temp;
    if (!ReserveExportTemp(fileName, temp, error))
        return TExportResult::Failed;
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook_options wo = {};
    // In constant-memory mode libxlsxwriter flushes each row once a later row is started, so cells
    // must go in increasing row order: the titles first, then the data rows in order.
    wo.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &wo);
    // The reserved temporary file is removed here because no workbook was made to fill it.
    if (!book) {
        QFile::remove(temp);
        if (error)
            *error = ExportWriteError(fileName, QStringLiteral("le classeur ne peut être créé"));
        return TExportResult::Failed;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Export");
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* text = workbook_add_format(book);
    format_set_text_wrap(text);
    worksheet_set_landscape(sheet);

    lxw_error failure = LXW_NO_ERROR;
    // Only the first error is kept, so the reason reported is the earliest write that failed.
    auto check = [&failure](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR)
            failure = e;
    };
    for (int c = 0; c < source.ColumnCount(); ++c) {
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), CellText(source.Title(c)).constData(), head));
        // Text columns get width 24 and amount or date columns 12.
        const double width = source.Kind(c) == TExportKind::Text ? 24 : 12;
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }
    const bool cancelled = ExportRows(source, options.Progress, [&](int r) {
        // Data row r goes to sheet row r + 1 because row 0 holds the titles.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < source.ColumnCount(); ++c) {
            const TExportCell cell = source.Cell(r, c);
            // A null cell is left blank rather than written as zero or empty text.
            if (cell.Null)
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (cell.Kind) {
            case TExportKind::Amount:
                check(worksheet_write_number(sheet, row, col, cell.Amount.ToDouble(), money));
                break;
            case TExportKind::Date: {
                // A date is written with time 00:00:00, so the cell holds just the day in the
                // dd/mm/yyyy format.
                lxw_datetime dt = {cell.Date.year(), cell.Date.month(), cell.Date.day(), 0, 0, 0.0};
                check(worksheet_write_datetime(sheet, row, col, &dt, date));
                break;
            }
            case TExportKind::Text:
                check(worksheet_write_string(sheet, row, col, CellText(cell.Text).constData(),
                                             cell.Text.contains(QLatin1Char('\n')) ? text : nullptr));
                break;
            }
        }
        // Once any write has failed, the callback returns false for every later row.
        return failure == LXW_NO_ERROR;
    }) == TExportResult::Cancelled;
    // The workbook is closed even after a cancel or failure; its error counts only when no write
    // failed earlier.
    const lxw_error closed = workbook_close(book);
    if (cancelled) {
        QFile::remove(temp);
        return TExportResult::Cancelled;
    }
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (error)
            *error = ExportWriteError(fileName, Reason(failure));
        return TExportResult::Failed;
    }
    // Only now does the complete temporary file replace the target.
    return CommitExportTemp(temp, fileName, error);
}
