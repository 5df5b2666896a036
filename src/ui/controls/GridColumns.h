#pragma once
// Column layout of a grid bound to a TDataSetModel: the chooser shown by a
// right click on the titles ("Sélection des colonnes"), columns moved by
// dragging their title, and the layout (hidden columns, widths, order) kept
// in Display.ini under a group of the window's choice.
#include <QObject>
#include <QString>
#include <functional>

class QPoint;
class QSettings;
class QTableView;
class TDataSetModel;
struct TColumnDef;

class TGridColumns : public QObject {
    Q_OBJECT
public:
    // Binds to the grid's header; the columns are the model's definitions.
    TGridColumns(QTableView* grid, TDataSetModel* model, QObject* parent = nullptr);

    // Widths of the definitions onto the shown columns.
    void ApplyWidths();
    void Save(QSettings& settings, const QString& group) const;
    void Restore(QSettings& settings, const QString& group);
    // The chooser at a point of the header; a click on an item shows or
    // hides its column (never the last one shown).
    void ShowChooser(const QPoint& pos);
    // Called after the shown columns changed (chooser, restored layout).
    std::function<void()> OnChange;

private:
    // The definitions in the order the header shows them, with the widths
    // it shows; the hidden ones keep their places.
    void TakeHeaderLayout();
    void SetColumns(const QList<TColumnDef>& columns);
    QTableView* FGrid;
    TDataSetModel* FModel;
};
