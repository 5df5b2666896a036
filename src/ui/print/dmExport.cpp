/*
 * Runs the export of a grid's rows, or of any given source, to one of six formats numbered 0 to 5
 * in the popup menu's order. Each menu action carries its tag in data(). DoPopupClick passes that
 * tag to Export(int), which builds a source from the bound grid's visible columns and hands it to
 * Export(int, source). That overload asks for the file name (except for the clipboard), sets up a
 * progress window whose callback also pumps events and reports a cancel, writes through
 * WriteExport and shows the result. FNomFichier and FSeparator are read at each export, and
 * FLastFile changes only when an export succeeds.
 */
#include "print/dmExport.h"

#include "controls/DataSetModel.h"
#include "TPrompt.h"
#include "unGlobals.h"
#include "unStartUp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QTableView>

TdtmExport::TdtmExport(QWidget* parent) : QObject(parent), FParent(parent) {}

TdtmExport::~TdtmExport() { delete FMenu; }

void TdtmExport::SetGrid(QTableView* grid) { FGrid = grid; }

QMenu* TdtmExport::GetPopupMenu()
{
    // The menu is built on the first call and reused afterwards; the destructor deletes it, so
    // callers keep the pointer but must not delete it.
    if (FMenu)
        return FMenu;
    FMenu = new QMenu(FParent);
    FMenu->setObjectName(QStringLiteral("pmExport"));
    const char* items[] = {"Exporter vers Word", "Exporter vers Excel", "Exporter vers HTML", "Exporter vers XML",
                           "Exporter vers CSV (texte)", "Exporter vers le Presse-papiers"};
    // Index i becomes the action's data and so its tag, which Export later casts to TExportFormat;
    // the items' order therefore fixes which format each entry runs.
    for (int i = 0; i < 6; ++i) {
        QAction* a = FMenu->addAction(QString::fromUtf8(items[i]));
        a->setData(i);
        // The lambda captures the action itself, so DoPopupClick does not need sender() to know
        // which entry was clicked.
        connect(a, &QAction::triggered, this, [this, a] { DoPopupClick(a); });
    }
    return FMenu;
}

void TdtmExport::DoPopupClick(QObject* sender)
{
    auto* a = qobject_cast<QAction*>(sender);
    if (a)
        Export(a->data().toInt());
}

std::unique_ptr<TExportSource> TdtmExport::GridSource() const
{
    // The result is null when no grid is bound or its model is not a TDataSetModel with a table;
    // Export(int) then returns Failed without showing any message.
    auto* model = FGrid ? qobject_cast<TDataSetModel*>(FGrid->model()) : nullptr;
    if (!model || !model->Table())
        return nullptr;
    QList<TExportColumn> columns;
    const QHeaderView* header = FGrid->horizontalHeader();
    // The loop walks visual positions, so the export follows the column order on screen after the
    // user drags columns around. Each position is mapped back to its logical index to get the
    // field name and header text. For example, if logical column 3 was dragged to the front, v = 0
    // yields column 3 first.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        // A column is skipped if it is hidden either in the header or in the view.
        if (logical < 0 || header->isSectionHidden(logical) || FGrid->isColumnHidden(logical))
            continue;
        columns << TExportColumn{model->ColumnAt(logical).FieldName,
                                 model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()};
    }
    return std::make_unique<TDataSetExportSource>(*model->Table(), columns);
}

TExportResult TdtmExport::Export(int tag)
{
    const std::unique_ptr<TExportSource> source = GridSource();
    if (!source)
        return TExportResult::Failed;
    return Export(tag, *source);
}

TExportResult TdtmExport::Export(int tag, const TExportSource& source)
{
    // A tag outside 0..5 has no format, so nothing is asked or written.
    if (tag < 0 || tag > 5)
        return TExportResult::Failed;
    const auto format = TExportFormat(tag);
    const QString caption = ExportCaption(format);
    QString file;
    if (format != TExportFormat::Clipboard) {
        // The save dialog opens in the application's export folder, and leftovers there are
        // removed before the name is asked.
        const QString folder = DirAppli + DirNameExport() + QLatin1Char('/');
        RemoveExportLeftovers(folder);
        // With no preset name, ExportFileBase called with an empty account and no dates gives the
        // proposed base name.
        const QString base = FNomFichier.isEmpty() ? ExportFileBase(QString(), {}, {}) : FNomFichier;
        file = Prompt().SaveFile(caption, folder + base + QLatin1Char('.') + ExportExtension(format), ExportFilter(format));
        // An empty name means the user cancelled the save dialog.
        if (file.isEmpty())
            return TExportResult::Cancelled;
        // A name typed without a suffix gets the format's extension appended before anything is
        // written.
        if (QFileInfo(file).suffix().isEmpty()) {
            file += QLatin1Char('.') + ExportExtension(format);
            // The file dialog asked about the name as typed, not this one.
            if (QFileInfo::exists(file)
                && !Prompt().YesNo(QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer ?").arg(QFileInfo(file).fileName()),
                                   caption))
                return TExportResult::Cancelled;
        }
    }

    // Made only now: a progress window shows itself once its delay is over,
    // and must not come up over the file dialog.
    QProgressDialog progress(FParent);
    progress.setWindowTitle(caption);
    progress.setCancelButtonText(QStringLiteral("Annuler"));
    // With a 500 ms delay, exports that finish quickly never show the window.
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    // Auto-close and auto-reset are both off, so reaching the maximum neither hides the window nor
    // clears wasCanceled before the result is read below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    TExportOptions options;
    // An empty separator falls back to a tab.
    options.Separator = FSeparator.isEmpty() ? QStringLiteral("\t") : FSeparator;
    // The writers call this at each step, and a false return stops them. For example, current 250
    // of total 1000 shows 25 %; a total of 0 sets the maximum to 1 and shows 100 %.
    options.Progress = [&progress](int current, int total) {
        progress.setMaximum(qMax(total, 1));
        progress.setValue(current);
        const int percent = total > 0 ? qRound(current * 100.0 / total) : 100;
        progress.setLabelText(QStringLiteral("Export en cours ... (%1% terminé)").arg(percent));
        // processEvents lets the Cancel button and repaints work while the export runs
        // synchronously on this thread.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };

    // The clipboard gets both delimited plain text and an HTML fragment, and the pasting
    // application picks the flavour it reads. Only the text part reports progress and can be
    // cancelled.
    if (format == TExportFormat::Clipboard) {
        const QString text = ExportDelimitedText(source, options.Separator, options.Progress);
        const bool cancelled = progress.wasCanceled();
        progress.hide(); // closing it would count as a cancel
        if (cancelled)
            return TExportResult::Cancelled;
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setText(text);
        mime->setHtml(ExportHtmlFragment(source));
        QApplication::clipboard()->setMimeData(mime);
        return TExportResult::Done;
    }

    // Without a preset name, the document title stays unset.
    if (!FNomFichier.isEmpty())
        options.Title = FNomFichier;
    // A stopped export of another day may have left its temporary file there.
    RemoveExportLeftovers(QFileInfo(file).absolutePath());
    QString error;
    // The writer fills error only on failure. A Cancelled result shows no message and leaves
    // FLastFile unchanged.
    const TExportResult r = WriteExport(format, source, file, options, &error);
    progress.hide();
    if (r == TExportResult::Failed)
        Prompt().Error(error, caption);
    else if (r == TExportResult::Done) {
        FLastFile = file;
        Prompt().Information(QStringLiteral("Export terminé : les opérations ont été écrites dans le fichier\n%1")
                                 .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())),
                             caption);
    }
    return r;
}
