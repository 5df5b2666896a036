#pragma once
// Export of a grid's operations: the commands of the grids' "Exporter" menus
// and of the export dialog. Asks the file name, shows a cancellable progress
// window for long exports and writes through the engine's writers; only the
// grid's visible columns, in the order they are shown.
#include "unExportWriters.h"

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QTableView;
class QWidget;

class TdtmExport : public QObject {
    Q_OBJECT
public:
    explicit TdtmExport(QWidget* parent);
    ~TdtmExport() override;

    QString FSeparator = QStringLiteral("\t");
    // The file name proposed in the save dialog, without extension
    // (ExportFileBase: account and period), also the HTML page's title.
    QString FNomFichier;

    void SetGrid(QTableView* grid);
    // The export commands, tags 0 to 5, for a grid's context menu.
    QMenu* GetPopupMenu();
    // Runs the export whose tag is the sender's (its data()).
    void DoPopupClick(QObject* sender);
    // Export of the bound grid (tag 0 to 5).
    TExportResult Export(int tag);
    TExportResult Export(int tag, const TExportSource& source);
    // The bound grid's visible rows and columns; null without a grid.
    std::unique_ptr<TExportSource> GridSource() const;
    // The file written by the last export.
    QString LastFile() const { return FLastFile; }

private:
    QWidget* FParent;
    QTableView* FGrid = nullptr;
    QMenu* FMenu = nullptr;
    QString FLastFile;
};
