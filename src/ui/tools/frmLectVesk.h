#pragma once
// "Lecture data directe": a maintenance window that opens any table file of
// the program into the store's spare table Ta_Lecture, shows and edits its
// rows, and writes it back.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TDataSetModel;
class TMyClientDataSet;
class TdtmVesk;

class TFormLecture : public QDialog {
    Q_OBJECT
public:
    explicit TFormLecture(TdtmVesk& store, QWidget* parent = nullptr);
    ~TFormLecture() override;

    TMyClientDataSet* Table() const { return FTable; }
    TDataSetModel* Model() const { return FModel; }

    void B_OuvrirClick();
    void B_SauverClick();
    void FilenameEdit1ButtonClick();

    QLineEdit* FilenameEdit1 = nullptr;
    QToolButton* FilenameEdit1Button = nullptr;
    QPushButton* B_Ouvrir = nullptr;
    QPushButton* B_Sauver = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QWidget* DBNavigator1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildNavigator();
    void ShowColumns();
    void ShowMemo();
    void MemoEdited();
    void Navigate(const QString& button);
    void ShowError(const QString& text);

    TMyClientDataSet* FTable;
    TDataSetModel* FModel = nullptr;
    bool FMemoBound = false;
    bool FMemoLoading = false;
    int FLastColumn = 0;
};
