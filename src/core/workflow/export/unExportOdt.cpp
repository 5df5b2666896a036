// The word-processor document: one table, amounts right-aligned as shown,
// written as OpenDocument text.
#include "unExportWriters.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

TExportResult WriteOdt(const TExportSource& source, const QString& fileName, const TExportOptions& options, QString* error)
{
    QSaveFile file(fileName);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(fileName, why);
        return TExportResult::Failed;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const int total = source.RowCount();
    const int columns = source.ColumnCount();
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextTableFormat tf;
    tf.setHeaderRowCount(1);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    QTextTable* table = cursor.insertTable(total + 1, qMax(1, columns), tf);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int c = 0; c < columns; ++c) {
        QTextCursor cc = table->cellAt(0, c).firstCursorPosition();
        cc.insertText(source.Title(c), bold);
    }
    for (int r = 0; r < total; ++r) {
        if (options.Progress && r % 256 == 0 && !options.Progress(r, total)) {
            file.cancelWriting();
            return TExportResult::Cancelled;
        }
        for (int c = 0; c < columns; ++c) {
            const TExportCell cell = source.Cell(r, c);
            QTextCursor cc = table->cellAt(r + 1, c).firstCursorPosition();
            if (cell.Kind == TExportKind::Amount)
                cc.setBlockFormat(right);
            cc.insertText(cell.Text);
        }
    }
    if (options.Progress && !options.Progress(total, total)) {
        file.cancelWriting();
        return TExportResult::Cancelled;
    }
    // The zip writer closes its device, which a QSaveFile forbids: the
    // document is made in memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (!writer.write(&doc) || file.write(buffer.data()) != buffer.data().size()) {
        file.cancelWriting();
        return fail(QStringLiteral("le document ne peut être écrit"));
    }
    if (!file.commit())
        return fail(file.errorString());
    return TExportResult::Done;
}
