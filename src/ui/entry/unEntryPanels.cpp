// The pieces the operation and schedule screens share beside the entry line.
#include "unEntryPanels.h"

#include "controls/DataSetModel.h"
#include "unContrast.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QTableView>

// The fixed 66 × 64 matches the size ShowAccountLook scales the logo to.
QLabel* MakeLogoLabel(QWidget* parent)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("I_Banque"));
    logo->setFixedSize(66, 64);
    logo->setAlignment(Qt::AlignCenter);
    return logo;
}

// The logo changes only when the path is set, expands from the program's folder and loads;
// otherwise the label keeps what it showed. The image keeps its proportions within 66 × 64.
void ShowAccountLook(const TCompte& compte, QTableView* grid, QLabel* logo)
{
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, ReadableBackground(ColorToQColor(compte.ColorFond),
                                                  QGuiApplication::palette().color(QPalette::Base)));
    grid->setPalette(p);
    QString path = compte.RIB.Image;
    QPixmap pixmap;
    if (!path.isEmpty() && ExpandTildePath(DirProgram, path) && pixmap.load(path))
        logo->setPixmap(pixmap.scaled(66, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TCommentMemo::TCommentMemo(const QString& accessibleName, QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("DBMemo"));
    setAccessibleName(accessibleName);
    setFixedHeight(64);
    // Tab leaves the comment (and so writes it) like any other field.
    setTabChangesFocus(true);
}

void TCommentMemo::ShowComment(const QString& text, bool editable)
{
    FShown = text;
    setPlainText(text);
    setReadOnly(!editable);
}

// FShown takes the new text before the handler runs, so a Commit reached again meanwhile finds
// nothing changed; on failure the old text returns, so the typed text still differs and the next
// leave tries again.
void TCommentMemo::Commit()
{
    const QString text = toPlainText();
    if (isReadOnly() || text == FShown || !OnCommit)
        return;
    const QString before = FShown;
    FShown = text;
    if (!OnCommit(text))
        FShown = before;
}

void TCommentMemo::focusOutEvent(QFocusEvent* e)
{
    // A popup or another window taking the focus is not leaving the memo.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        Commit();
    QPlainTextEdit::focusOutEvent(e);
}

// FSyncing breaks the loop between the two sides: a move started by the model reaches the grid's
// signal while the flag is set and is ignored, and a move started in the grid reaches Select the
// same way.
TGridCursor::TGridCursor(QTableView* grid, TDataSetModel* model, std::function<void()> shown)
    : QObject(grid)
    , FGrid(grid)
    , FModel(model)
    , FShown(std::move(shown))
{
    connect(model, &TDataSetModel::CurrentRowChanged, this, [this](int) { Select(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Select(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (FSyncing || !current.isValid())
                    return;
                FSyncing = true;
                FModel->SetCurrentRow(current.row());
                FSyncing = false;
                FShown();
            });
}

void TGridCursor::Select()
{
    if (FSyncing)
        return;
    FSyncing = true;
    const int row = FModel->CurrentRow();
    QItemSelectionModel* sel = FGrid->selectionModel();
    if (row >= 0 && row < FModel->rowCount()) {
        // The grid's current column is kept; with no current index the column is -1, taken as 0.
        const QModelIndex index = FModel->index(row, qMax(0, FGrid->currentIndex().column()));
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FGrid->scrollTo(index);
    } else {
        // A row out of range, such as -1 on an empty table, clears the selection; `shown` still
        // runs.
        sel->clear();
    }
    FSyncing = false;
    FShown();
}
