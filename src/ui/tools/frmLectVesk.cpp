/*
 * A maintenance dialog that loads a table file into the store's Ta_Lecture dataset, shows it in an
 * editable grid with a comment memo below, and writes it back on request. Cell edits go through
 * TLectureModel, which posts each change on a queued call. The navigator buttons and the memo act
 * on the same dataset directly. The memo is bound only when the loaded table has a "Comment" field
 * (FMemoBound), and its text is written to the record when the memo loses focus, and before any
 * navigator action or save. A dataset error from any write cancels the pending change and is
 * reported through ShowError.
 */
#include "frmLectVesk.h"

#include "controls/DataSetModel.h"
#include "TPrompt.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "unLectVesk.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Name of the field the memo shows and writes. The memo is bound only when the open table has this
// field.
const QString KComment = QStringLiteral("Comment");

// The grid model with its cells editable: each change is one Edit and Post
// of the row's record.
class TLectureModel : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;
    std::function<void(const QString&)> OnError;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        // An invalid index, or a column whose name matches no field, gives -1. Such a cell keeps
        // the base flags and stays read-only. So do calculated and read-only fields.
        const int field = index.isValid() ? Table()->FieldIndex(ColumnAt(index.column()).FieldName) : -1;
        if (field >= 0 && !Table()->Fields(field)->Calculated() && !Table()->Fields(field)->ReadOnly)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // The record is written on the next turn of the loop: its Post may
    // reorder the rows (a new date), which must not happen while the view
    // is still handing over its editor.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only edits are accepted; other roles and invalid indexes report failure to the view.
        if (role != Qt::EditRole || !index.isValid())
            return false;
        const int row = index.row();
        const QString field = ColumnAt(index.column()).FieldName;
        // The row number and field name are captured by value instead of the QModelIndex, which a
        // reorder would make stale. True is returned before anything is written, so a failed write
        // shows up only later, through OnError.
        QMetaObject::invokeMethod(
            this, [this, row, field, value] { Write(row, field, value); }, Qt::QueuedConnection);
        return true;
    }

private:
    void Write(int row, const QString& field, const QVariant& value)
    {
        TMyClientDataSet* t = Table();
        // By the time the queued call runs, the table may have been closed or reloaded with fewer
        // rows. The write is then dropped without a message.
        if (!t->Active() || row >= rowCount())
            return;
        try {
            SetCurrentRow(row);
            // Edit is called only from browse state, so an append that is still pending stays an
            // insert and is posted as such.
            if (t->State() != TDataSetState::dsEdit && t->State() != TDataSetState::dsInsert)
                t->Edit();
            t->FieldByName(field)->SetValue(value);
            t->Post();
        } catch (const EDataSetError& e) {
            // Cancel drops the half-made change and returns the dataset to browse state. The
            // constructor sets OnError to ShowError, so the message reaches the user.
            t->Cancel();
            if (OnError)
                OnError(e.Message());
        }
    }
};

// Reads a field as a Boolean the way older files stored it: a Boolean
// field, or a text beginning with T/Y (true) — anything else is false.
bool ReadsTrue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed();
    // Examples: " yes" trims to "yes" and gives true; "False", "1" and an empty value give false.
    return !s.isEmpty() && QStringLiteral("TtYy").contains(s.at(0));
}
} // namespace

TFormLecture::TFormLecture(TdtmVesk& store, QWidget* parent)
    : QDialog(parent), FTable(store.Ta_Lecture)
{
    setObjectName(QStringLiteral("FormLecture"));
    setWindowTitle(QStringLiteral("Lecture data directe"));
    resize(760, 520);

    FilenameEdit1 = new QLineEdit(this);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    FilenameEdit1->setAccessibleName(QStringLiteral("Fichier de table"));
    FilenameEdit1Button = new QToolButton(this);
    FilenameEdit1Button->setObjectName(QStringLiteral("FilenameEdit1Button"));
    FilenameEdit1Button->setText(QStringLiteral("..."));
    FilenameEdit1Button->setToolTip(QStringLiteral("Choisir un fichier"));
    connect(FilenameEdit1Button, &QToolButton::clicked, this, &TFormLecture::FilenameEdit1ButtonClick);
    B_Ouvrir = new QPushButton(QStringLiteral("Ouvrir"), this);
    B_Ouvrir->setObjectName(QStringLiteral("B_Ouvrir"));
    B_Ouvrir->setAutoDefault(false);
    connect(B_Ouvrir, &QPushButton::clicked, this, &TFormLecture::B_OuvrirClick);
    B_Sauver = new QPushButton(QStringLiteral("Sauver"), this);
    B_Sauver->setObjectName(QStringLiteral("B_Sauver"));
    B_Sauver->setAutoDefault(false);
    connect(B_Sauver, &QPushButton::clicked, this, &TFormLecture::B_SauverClick);
    // Esc is "Sauver" (the window closes with its title bar).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Shortcuts are handled before the dialog's own key handling, so Esc runs the save prompt
    // instead of rejecting the dialog.
    connect(esc, &QShortcut::activated, this, &TFormLecture::B_SauverClick);

    FModel = new TLectureModel(FTable, this);
    // FModel is declared as the base model type, so the cast is needed to reach the OnError hook
    // of the model just created.
    static_cast<TLectureModel*>(FModel)->OnError = [this](const QString& text) { ShowError(text); };
    // The Date column is always yellow, whatever the row. Other cells turn green when the row's
    // Pointe field reads true. Any cell of a row whose RD field reads true is bold. The lambda
    // uses DBGrid1, which is assigned just below, so it must not be called before then.
    FModel->SetCellParams([this](int row, const TColumnDef& column, TCellStyle& style) {
        if (column.FieldName.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
            style.Background = Qt::yellow;
        else if (ReadsTrue(FModel->FieldValue(row, QStringLiteral("Pointe"))))
            style.Background = Qt::green;
        // The font is copied from the grid on every call, so bolding it changes only this cell's
        // style.
        style.Font = DBGrid1->font();
        if (ReadsTrue(FModel->FieldValue(row, QStringLiteral("RD"))))
            style.Font.setBold(true);
    });
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Contenu de la table"));
    DBGrid1->setModel(FModel);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double-click, on the edit key, or when any key is typed into a cell.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // Rows are sized from the grid's font: its text height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    // The column chooser: the title bar's menu.
    DBGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each right-click, one checkable entry per column, so its checks match
    // the columns hidden at that moment. exec blocks until the menu closes, and the local menu and
    // its actions are then destroyed.
    connect(DBGrid1->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        for (int c = 0; c < FModel->columnCount(); ++c) {
            QAction* a = menu.addAction(FModel->headerData(c, Qt::Horizontal).toString());
            a->setCheckable(true);
            a->setChecked(!DBGrid1->isColumnHidden(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) { DBGrid1->setColumnHidden(c, !on); });
        }
        menu.exec(DBGrid1->horizontalHeader()->mapToGlobal(pos));
    });
    // The grid's current cell drives the dataset's current record. The column is kept so that a
    // reload can return to it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    FLastColumn = current.column();
                    FModel->SetCurrentRow(current.row());
                }
            });
    connect(FModel, &TDataSetModel::CurrentRowChanged, this, [this](int) { ShowMemo(); });
    // After a reload the grid stays on the table's current record.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        const int row = FModel->CurrentRow();
        // The saved column is clamped to the new column count. For example, FLastColumn 7 with 5
        // columns gives column 4. With no current record or no columns, nothing is selected.
        if (row >= 0 && FModel->columnCount() > 0)
            DBGrid1->setCurrentIndex(FModel->index(row, qBound(0, FLastColumn, FModel->columnCount() - 1)));
        ShowMemo();
    });

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The memo stays disabled until a table with a Comment field is open and has a current record
    // (see ShowMemo).
    DBMemo1->setEnabled(false);
    DBMemo1->installEventFilter(this); // the comment is written when the memo is left

    BuildNavigator();

    auto* file = new QHBoxLayout;
    file->addWidget(FilenameEdit1, 1);
    file->addWidget(FilenameEdit1Button);
    file->addWidget(B_Ouvrir);
    file->addWidget(B_Sauver);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->addWidget(DBGrid1);
    split->addWidget(DBMemo1);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(DBNavigator1);
    layout->addWidget(split, 1);

    FilenameEdit1->setFocus();
}

TFormLecture::~TFormLecture()
{
    if (FTable->Active() && (FTable->State() == TDataSetState::dsEdit || FTable->State() == TDataSetState::dsInsert))
        FTable->Cancel();
}

// Builds nine navigator buttons. Each button's object name is the key that Navigate compares
// against, so a name changed here must be changed there too.
void TFormLecture::BuildNavigator()
{
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* l = new QHBoxLayout(DBNavigator1);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    const struct {
        const char* Name;
        const char* Text;
        const char* Hint;
    } buttons[] = {{"nbFirst", "|<", "Premier enregistrement"},      {"nbPrior", "<", "Enregistrement précédent"},
                   {"nbNext", ">", "Enregistrement suivant"},        {"nbLast", ">|", "Dernier enregistrement"},
                   {"nbInsert", "+", "Insérer un enregistrement"},   {"nbDelete", "-", "Supprimer l'enregistrement"},
                   {"nbEdit", "^", "Modifier l'enregistrement"},     {"nbPost", "✓", "Valider les modifications"},
                   {"nbCancel", "x", "Annuler les modifications"}};
    for (const auto& b : buttons) {
        auto* tb = new QToolButton(DBNavigator1);
        const QString name = QString::fromLatin1(b.Name);
        tb->setObjectName(name);
        tb->setText(QString::fromUtf8(b.Text));
        tb->setToolTip(QString::fromUtf8(b.Hint));
        tb->setMinimumWidth(28);
        // The name is copied into the lambda, so it remains valid after the table above goes out
        // of scope.
        connect(tb, &QToolButton::clicked, this, [this, name] { Navigate(name); });
        l->addWidget(tb);
    }
    l->addStretch();
}

void TFormLecture::Navigate(const QString& button)
{
    if (!FTable->Active())
        return;
    // The memo text is written first. Otherwise moving to another record would reload the memo and
    // lose the unsaved comment.
    MemoEdited();
    try {
        if (button == QLatin1String("nbFirst"))
            FTable->First();
        else if (button == QLatin1String("nbPrior"))
            FTable->Prior();
        else if (button == QLatin1String("nbNext"))
            FTable->Next();
        else if (button == QLatin1String("nbLast"))
            FTable->Last();
        else if (button == QLatin1String("nbInsert")) {
            // Insert appends an empty record and posts it at once. The new row exists right away
            // and is then filled through the grid's cells.
            FTable->Append();
            FTable->Post();
        } else if (button == QLatin1String("nbDelete")) {
            // Delete does nothing on an empty table and asks for confirmation first.
            if (!FTable->IsEmpty() && Prompt().YesNo(QStringLiteral("Supprimer l'enregistrement ?")))
                FTable->Delete();
        } else if (button == QLatin1String("nbEdit")) {
            const QModelIndex i = DBGrid1->currentIndex();
            // The editor opens on the grid's current cell, or else on the first column of the
            // current record (row 0 when there is none). The early return leaves the grid's
            // selection untouched.
            DBGrid1->edit(i.isValid() ? i : FModel->index(qMax(0, FModel->CurrentRow()), 0));
            return;
        } else if (button == QLatin1String("nbPost"))
            FTable->CheckBrowseMode();
        else if (button == QLatin1String("nbCancel"))
            FTable->Cancel();
    } catch (const EDataSetError& e) {
        ShowError(e.Message());
    }
    // After any action, the grid moves to the dataset's current record and keeps its column; a
    // column of -1 becomes 0.
    const int row = FModel->CurrentRow();
    if (row >= 0) {
        const int col = qMax(0, DBGrid1->currentIndex().column());
        DBGrid1->setCurrentIndex(FModel->index(row, col));
    }
}

void TFormLecture::FilenameEdit1ButtonClick()
{
    // The file chooser starts in DirData when no file name has been typed yet.
    const QString initial = FilenameEdit1->text().isEmpty() ? DirData : FilenameEdit1->text();
    const QString name = Prompt().OpenFile(QStringLiteral("Lecture data directe"), initial,
                                           QStringLiteral("Fichier cds (*.cds);;All files (*.*) (*)"));
    if (!name.isEmpty())
        FilenameEdit1->setText(name);
}

void TFormLecture::B_OuvrirClick()
{
    const QString name = FilenameEdit1->text().trimmed();
    if (name.isEmpty())
        return;
    // FMemoBound is cleared before loading. A failed load therefore leaves the memo unbound, and
    // ShowColumns lists only what the table still exposes (nothing if it is inactive).
    FMemoBound = false;
    QString error;
    if (!LoadLecture(*FTable, name, &error)) {
        ShowColumns();
        ShowError(error);
        return;
    }
    FMemoBound = FTable->FindField(KComment) != nullptr;
    ShowColumns();
    // When the file has a Date field, the grid is sorted on that column, oldest first.
    if (FTable->FindField(QStringLiteral("Date"))) {
        for (int c = 0; c < FModel->columnCount(); ++c)
            if (FModel->ColumnAt(c).FieldName == QLatin1String("Date"))
                DBGrid1->sortByColumn(c, Qt::AscendingOrder);
    }
    // The dataset and the grid are both put on the first row, so the memo shows the first record.
    FTable->First();
    if (FModel->rowCount() > 0)
        DBGrid1->setCurrentIndex(FModel->index(0, 0));
    ShowMemo();
}

void TFormLecture::B_SauverClick()
{
    const QString name = FilenameEdit1->text().trimmed();
    // Nothing is done without a file name and an open table.
    if (name.isEmpty() || !FTable->Active())
        return;
    // The memo is written before the prompt, so even a cancelled save keeps the comment in the
    // table.
    MemoEdited();
    if (!Prompt().YesNo(QStringLiteral("On écrase le fichier ?")))
        return;
    QString error;
    if (!SaveLecture(*FTable, name, &error))
        ShowError(error);
}

// Columns are rebuilt as one per field, in field order, each 90 wide with an empty title. Columns
// hidden from a previous file are shown again.
void TFormLecture::ShowColumns()
{
    QList<TColumnDef> columns;
    if (FTable->Active())
        for (int f = 0; f < FTable->FieldCount(); ++f)
            columns << TColumnDef{FTable->Fields(f)->FieldName(), {}, 90, true};
    FModel->SetColumns(columns);
    for (int c = 0; c < FModel->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, false);
}

void TFormLecture::ShowMemo()
{
    // FMemoLoading makes MemoEdited ignore any call while the memo's text is being replaced.
    FMemoLoading = true;
    const bool on = FMemoBound && FTable->Active() && !FTable->IsEmpty();
    DBMemo1->setEnabled(on);
    DBMemo1->setPlainText(on ? FTable->FieldByName(KComment)->AsString() : QString());
    FMemoLoading = false;
}

void TFormLecture::MemoEdited()
{
    if (FMemoLoading || !FMemoBound || !FTable->Active() || FTable->IsEmpty())
        return;
    const QString text = DBMemo1->toPlainText();
    // Unchanged text skips Edit and Post, so merely leaving the memo never touches the record.
    if (FTable->FieldByName(KComment)->AsString() == text)
        return;
    try {
        FTable->Edit();
        FTable->FieldByName(KComment)->SetAsString(text);
        FTable->Post();
    } catch (const EDataSetError& e) {
        FTable->Cancel();
        ShowError(e.Message());
    }
}

bool TFormLecture::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the memo by focus (clicking the grid, Tab) is when its text is written. The event is
    // still passed on to the base class.
    if (watched == DBMemo1 && e->type() == QEvent::FocusOut)
        MemoEdited();
    return QDialog::eventFilter(watched, e);
}

void TFormLecture::ShowError(const QString& text) { Prompt().Error(text, QStringLiteral("Lecture data directe")); }
