#pragma once
// What the two entry screens (operations, schedules) show alike beside
// their entry line: the account's look (grid background, institution's
// logo), the comment of the current row, written once when the user leaves
// it, and the grid's current row kept with the table's cursor.
#include <QObject>
#include <QPlainTextEdit>
#include <functional>

class QLabel;
class QTableView;
class TCompte;
class TDataSetModel;

// The logo's place (66 × 64, centred).
QLabel* MakeLogoLabel(QWidget* parent);
// The grid's background in the account's colour (readable on the desktop's
// palette) and the institution's logo when its file exists.
void ShowAccountLook(const TCompte& compte, QTableView* grid, QLabel* logo);

// The comment of the current row. Typing edits the memo only; leaving it
// (or Commit) hands the new text over once, so that it is one change.
class TCommentMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    TCommentMemo(const QString& accessibleName, QWidget* parent);
    // The row's comment; read-only when there is no row.
    void ShowComment(const QString& text, bool editable);
    // The text typed, when it differs from the one shown.
    void Commit();
    // Writes the new text; false when it could not (the memo shows it again
    // as typed so that nothing is lost).
    std::function<bool(const QString& text)> OnCommit;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString FShown;
};

// The grid's current row and the table's cursor follow each other;
// `shown` runs after either moved (the comment of the new row, ...).
class TGridCursor : public QObject {
    Q_OBJECT
public:
    TGridCursor(QTableView* grid, TDataSetModel* model, std::function<void()> shown);
    // The table's current record selected in the grid (scrolled to).
    void Select();

private:
    QTableView* FGrid;
    TDataSetModel* FModel;
    std::function<void()> FShown;
    bool FSyncing = false;
};
