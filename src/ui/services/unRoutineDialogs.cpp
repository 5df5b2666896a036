/*
 * Builds the shared modal input dialogs on TInputDialog, which places each widget at a fixed
 * position in font-based dialog units instead of using a layout. Each function sets up its widgets
 * and runs exec. It writes its out-parameters only when the user confirms. The password dialogs
 * re-run the same dialog after a wrong answer and report it through Prompt().
 */
#include "unRoutineDialogs.h"

#include "controls/DateEdit.h"
#include "TPrompt.h"
#include "unRoutine.h"
#include "controls/dmIcones.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// A dialog laid out in dialog units like the platform's standard input box:
// horizontal unit = average width of A-Z a-z / 4, vertical unit = height / 8.
class TInputDialog : public QDialog {
public:
    TInputDialog(const QString& objectName, const QString& caption)
    {
        setObjectName(objectName);
        setWindowTitle(caption);
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
        const QFontMetrics fm(font());
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The 52 letters give the average letter width. With an average of 6 and a height of 16
        // pixels, X(50) is 75 and Y(14) is 28 pixels.
        FUnitX = fm.horizontalAdvance(letters) / 52.0;
        FUnitY = fm.height();
    }
    int X(double units) const { return qRound(units * FUnitX / 4.0); }
    int Y(double units) const { return qRound(units * FUnitY / 8.0); }

    // left and top are already pixels; the label then sizes itself to its text.
    QLabel* AddLabel(const QString& name, const QString& text, int left, int top)
    {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(left, top);
        l->adjustSize();
        return l;
    }
    // top is in pixels, while okLeft and cancelLeft are in dialog units; both buttons are 50 by 14
    // units.
    void AddButtons(int top, int okLeft, int cancelLeft)
    {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ButtonOK"));
        ok->setDefault(true);
        ok->setGeometry(X(okLeft), top, X(50), Y(14));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
        cancel->setObjectName(QStringLiteral("ButtonCancel"));
        cancel->setGeometry(X(cancelLeft), top, X(50), Y(14));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        DialogButtonIcons(this);
    }
    // w and h are dialog units; the fixed-size window is centred on the primary screen's available
    // area.
    void SetClientSize(int w, int h)
    {
        setFixedSize(X(w), Y(h));
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }

private:
    // Overwritten in the constructor from the dialog's font.
    double FUnitX = 6;
    double FUnitY = 16;
};

QLineEdit* AddPasswordEdit(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setGeometry(geometry);
    return e;
}
}

bool InputCombo(const QString& caption, const QString& prompt, const QStringList& choices, int& index,
                QString& text)
{
    TInputDialog d(QStringLiteral("InputCombo"), caption);
    QLabel* label = d.AddLabel(QStringLiteral("Label"), prompt, d.X(8), d.Y(8));
    auto* combo = new QComboBox(&d);
    combo->setObjectName(QStringLiteral("Combo"));
    combo->setEditable(true);
    // NoInsert keeps typed text out of the list, so the box's rows stay aligned with `choices`.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(3);
    combo->addItems(choices);
    // An out-of-range index leaves the box empty with no item chosen.
    combo->setCurrentIndex(index >= 0 && index < choices.size() ? index : -1);
    combo->setGeometry(label->x(), d.Y(19), d.X(164), combo->sizeHint().height());
    // The editable box keeps Enter for itself (it accepts its completion):
    // Enter in it confirms the dialog like its default button.
    QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, &d, &QDialog::accept);
    d.AddButtons(d.Y(41), 38, 92);
    d.SetClientSize(180, 63);
    combo->setFocus();
    if (d.exec() != QDialog::Accepted)
        return false;
    // Typed text that is not in the list gives -1, and a repeated choice gives its first index.
    text = combo->currentText();
    index = int(choices.indexOf(text));
    return true;
}

bool InputDate(const QString& caption, const QString& prompt, QDate& date)
{
    TInputDialog d(QStringLiteral("InputDate"), caption);
    QLabel* label = d.AddLabel(QStringLiteral("Label"), prompt, d.X(8), d.Y(8));
    auto* edit = new TDateEdit(&d);
    edit->setObjectName(QStringLiteral("DateEdit"));
    // An invalid or null date starts on Today(); `date` itself changes only on OK.
    edit->setDate(date.isValid() ? date : Today());
    edit->setGeometry(label->x(), label->y() + label->height() + 5, d.X(164), edit->sizeHint().height());
    d.AddButtons(d.Y(41) + 4, 38, 92);
    d.SetClientSize(180, 63);
    edit->setFocus();
    if (d.exec() != QDialog::Accepted)
        return false;
    date = edit->date();
    return true;
}

bool InputNewPassWord(const QString& caption, const QString& prompt1, const QString& prompt2, QString& password)
{
    TInputDialog d(QStringLiteral("InputNewPassWord"), caption);
    QLabel* label1 = d.AddLabel(QStringLiteral("Label"), prompt1, d.X(8), d.Y(8));
    // Each edit sits 10 pixels to the right of its label and 8 units below it. The second label
    // starts 8 units plus 10 pixels below the first edit's top.
    QLineEdit* edit1 = AddPasswordEdit(&d, QStringLiteral("Edit"),
                                       QRect(label1->x() + 10, label1->y() + d.Y(8), d.X(120), d.Y(12)));
    QLabel* label2 = d.AddLabel(QStringLiteral("Label2"), prompt2, d.X(8), edit1->y() + d.Y(8) + 10);
    QLineEdit* edit2 = AddPasswordEdit(&d, QStringLiteral("Edit2"),
                                       QRect(label2->x() + 10, label2->y() + d.Y(8), d.X(120), d.Y(12)));
    d.AddButtons(d.Y(55), 38, 92);
    d.SetClientSize(180, 72);
    // Both fields start with the current password, so OK without typing keeps it.
    edit1->setText(password);
    edit2->setText(password);
    // The same dialog is shown again after a mismatch; the fields keep their text and the first is
    // selected for retyping.
    for (;;) {
        edit1->setFocus();
        edit1->selectAll();
        if (d.exec() != QDialog::Accepted)
            return false;
        // Two empty fields also match, in which case an empty password is returned.
        if (edit1->text() == edit2->text())
            break;
        Prompt().Error(QStringLiteral("Mauvaise confirmation !"));
    }
    password = edit1->text();
    return true;
}

bool InputPassWord(const QString& caption, const QString& prompt, const QString& stored)
{
    TInputDialog d(QStringLiteral("InputPassWord"), caption);
    QLabel* label = d.AddLabel(QStringLiteral("Label"), prompt, d.X(12), d.Y(8));
    QLineEdit* edit = AddPasswordEdit(&d, QStringLiteral("Edit"),
                                      QRect(label->x() + label->width() + 10, label->y() - 4, d.X(70), d.Y(12)));
    d.AddButtons(d.Y(26), 54, 158);
    d.SetClientSize(262, 50);
    const int attempts = 3;
    // A wrong password on attempts 1 and 2 shows an error and clears the field. A wrong one on
    // attempt 3 shows the information message and returns false. Cancel at any attempt returns
    // false with no message.
    for (int attempt = 1;; ++attempt) {
        edit->setFocus();
        if (d.exec() != QDialog::Accepted)
            return false;
        if (CheckPassWord(edit->text(), stored))
            return true;
        if (attempt < attempts)
            Prompt().Error(QStringLiteral("Mauvais mot de passe, recommencez !"));
        else
            Prompt().Information(QStringLiteral("Nombre d'essais épuisés ..."));
        edit->clear();
        if (attempt == attempts)
            return false;
    }
}
