/*
 * Tests the modal input helpers for a password, a new password with confirmation, a choice in a
 * combo box and a date. Each test calls the helper through answerModal or answerModals, which
 * answer the dialogs as they appear. The answers find widgets by object name (Edit, Edit2, Label,
 * Label2, Combo, DateEdit, ButtonOK, ButtonCancel). The tests then check the returned flag, the
 * values passed by reference and the messages recorded in the environment's Prompt. Wrong password
 * entries reopen the dialog until the tries run out.
 */
#include "VeskTest.h"

#include "unRoutine.h"
#include "services/unRoutineDialogs.h"

#include <QApplication>
#include <QComboBox>
#include "controls/DateEdit.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Finds a push button by object name and clicks it. If the dialog has no such button, QVERIFY
// fails the test.
void Click(QWidget* dialog, const char* button)
{
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The field is cleared first so the text replaces a preset value, such as "ancien" in the
// new-password dialog.
void Type(QWidget* dialog, const char* edit, const QString& text)
{
    auto* e = dialog->findChild<QLineEdit*>(QString::fromLatin1(edit));
    QVERIFY(e);
    e->clear();
    typeText(e, text);
}

// These are the exact texts the password helper must show after a wrong entry and when the tries
// run out.
const QString WrongAgain = QStringLiteral("Mauvais mot de passe, recommencez !");
const QString Exhausted = QStringLiteral("Nombre d'essais épuisés ...");
}

class TestUnRoutineDialogs : public QObject {
    Q_OBJECT
private slots:
    void passWordThreeWrongAttempts();
    void passWordRightAtSecondAttempt();
    void passWordOldScrambledForm();
    void passWordCancel();
    void newPassWordConfirmation();
    void newPassWordCancel();
    void comboChoice_data();
    void comboChoice();
    void comboCancel();
    void comboEnterConfirms_data();
    void comboEnterConfirms();
    void dateChoice();
};

void TestUnRoutineDialogs::passWordThreeWrongAttempts()
{
    TTestEnv env;
    // "épargne" differs from the stored "Épargne" only in the case of its first letter, so all
    // three attempts must fail.
    const QString stored = EncodePassWord(QStringLiteral("Épargne"));
    bool ok = true;
    QStringList seenInField;
    // The same callback answers up to three dialogs. The second argument is the zero-based order
    // of the dialog, and the call returns how many dialogs appeared.
    const int shown = answerModals(
        [&] { ok = InputPassWord(QStringLiteral("Mot de passe pour le compte : Courant"),
                                 QStringLiteral("Entrez le mot de passe"), stored); },
        [&](QWidget* d, int) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Mot de passe pour le compte : Courant"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label"))->text(), QStringLiteral("Entrez le mot de passe"));
            auto* e = d->findChild<QLineEdit*>(QStringLiteral("Edit"));
            QCOMPARE(e->echoMode(), QLineEdit::Password);
            seenInField << e->text();
            Type(d, "Edit", QStringLiteral("épargne"));
            Click(d, "ButtonOK");
        },
        3);
    QCOMPARE(shown, 3);
    QVERIFY(!ok);
    // The first two failures give an error and reopen the dialog. The third gives an information
    // message and the helper returns false.
    QCOMPARE(env.Prompt.Texts(), QStringList({WrongAgain, WrongAgain, Exhausted}));
    QCOMPARE(env.Prompt.Requests.at(0).kind, TPromptRequest::Error);
    QCOMPARE(env.Prompt.Requests.at(2).kind, TPromptRequest::Information);
    // The field is empty each time the dialog opens, so an earlier entry never carries over.
    QCOMPARE(seenInField, QStringList({QString(), QString(), QString()})); // cleared after each attempt
}

void TestUnRoutineDialogs::passWordRightAtSecondAttempt()
{
    TTestEnv env;
    const QString stored = EncodePassWord(QStringLiteral("Épargne"));
    bool ok = false;
    answerModals([&] { ok = InputPassWord(QStringLiteral("c"), QStringLiteral("p"), stored); },
                 [&](QWidget* d, int rank) {
                     // A wrong entry first, then the right one: one error message, and the helper
                     // returns true.
                     Type(d, "Edit", rank == 0 ? QStringLiteral("faux") : QStringLiteral("Épargne"));
                     Click(d, "ButtonOK");
                 },
                 2);
    QVERIFY(ok);
    QCOMPARE(env.Prompt.Texts(), QStringList({WrongAgain}));
}

void TestUnRoutineDialogs::passWordOldScrambledForm()
{
    TTestEnv env;
    bool ok = false;
    // The stored value here is not made by EncodePassWord. The test expects "abc" to be accepted
    // against it without any message.
    answerModal([&] { ok = InputPassWord(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("bdf")); },
                [&](QWidget* d) {
                    Type(d, "Edit", QStringLiteral("abc"));
                    Click(d, "ButtonOK");
                });
    QVERIFY(ok);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestUnRoutineDialogs::passWordCancel()
{
    TTestEnv env;
    bool ok = true;
    // Cancel returns false without checking the typed text, so no message is shown.
    answerModal([&] { ok = InputPassWord(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("bdf")); },
                [&](QWidget* d) {
                    Type(d, "Edit", QStringLiteral("faux"));
                    Click(d, "ButtonCancel");
                });
    QVERIFY(!ok);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestUnRoutineDialogs::newPassWordConfirmation()
{
    TTestEnv env;
    QString pass = QStringLiteral("ancien");
    bool ok = false;
    answerModals(
        [&] { ok = InputNewPassWord(QStringLiteral("Mot de passe pour le compte"), QStringLiteral("Entrez le mot de passe"),
                                    QStringLiteral("Confirmation"), pass); },
        [&](QWidget* d, int rank) {
            // The first dialog shows the current password in both fields. Confirmations "nouveau"
            // and "nouveaU" differ only in case, which gives "Mauvaise confirmation !" and a
            // second dialog. There only the confirmation is retyped, and pass ends as "nouveau".
            if (rank == 0) {
                QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("Edit"))->text(), QStringLiteral("ancien"));
                QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("ancien"));
                QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Confirmation"));
                Type(d, "Edit", QStringLiteral("nouveau"));
                Type(d, "Edit2", QStringLiteral("nouveaU"));
            } else {
                Type(d, "Edit2", QStringLiteral("nouveau"));
            }
            Click(d, "ButtonOK");
        },
        2);
    QVERIFY(ok);
    QCOMPARE(pass, QStringLiteral("nouveau"));
    QCOMPARE(env.Prompt.Texts(), QStringList({QStringLiteral("Mauvaise confirmation !")}));
}

void TestUnRoutineDialogs::newPassWordCancel()
{
    TTestEnv env;
    QString pass = QStringLiteral("ancien");
    bool ok = true;
    answerModal([&] { ok = InputNewPassWord(QStringLiteral("c"), QStringLiteral("p1"), QStringLiteral("p2"), pass); },
                [&](QWidget* d) {
                    Type(d, "Edit", QStringLiteral("x"));
                    Click(d, "ButtonCancel");
                });
    QVERIFY(!ok);
    // Cancel returns false and leaves pass as it came in.
    QCOMPARE(pass, QStringLiteral("ancien"));
}

void TestUnRoutineDialogs::comboChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    // Starting from index 1 ("Joint"): keeping it gives 1, typing "Épargne" gives its index 2, and
    // typing "Livret", which is not in the list, gives -1 while still returning true.
    QTest::newRow("kept preset") << QString() << 1;
    QTest::newRow("other choice typed") << QStringLiteral("Épargne") << 2;
    QTest::newRow("not a choice") << QStringLiteral("Livret") << -1;
}

void TestUnRoutineDialogs::comboChoice()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    TTestEnv env;
    const QStringList choices = {QStringLiteral("Courant"), QStringLiteral("Joint"), QStringLiteral("Épargne")};
    int idx = 1;
    QString text;
    bool ok = false;
    answerModal([&] { ok = InputCombo(QStringLiteral("Compte"), QStringLiteral("Choisissez"), choices, idx, text); },
                [&](QWidget* d) {
                    auto* combo = d->findChild<QComboBox*>(QStringLiteral("Combo"));
                    QVERIFY(combo);
                    QCOMPARE(combo->count(), 3);
                    QCOMPARE(combo->currentText(), QStringLiteral("Joint"));
                    // The combo is editable, so typing replaces the preset text instead of only
                    // picking from the list.
                    if (!typed.isEmpty()) {
                        combo->lineEdit()->clear();
                        typeText(combo->lineEdit(), typed);
                    }
                    Click(d, "ButtonOK");
                });
    QVERIFY(ok);
    QCOMPARE(idx, index);
    // The text returned is what was typed, or the preset's text "Joint" when nothing was typed.
    QCOMPARE(text, typed.isEmpty() ? QStringLiteral("Joint") : typed);
}

void TestUnRoutineDialogs::comboCancel()
{
    TTestEnv env;
    int idx = 0;
    QString text = QStringLiteral("inchangé");
    bool ok = true;
    answerModal([&] { ok = InputCombo(QStringLiteral("c"), QStringLiteral("p"), {QStringLiteral("a")}, idx, text); },
                [&](QWidget* d) { Click(d, "ButtonCancel"); });
    QVERIFY(!ok);
    // Cancel leaves both the index and the text as they were passed in.
    QCOMPARE(idx, 0);
    QCOMPARE(text, QStringLiteral("inchangé"));
}

void TestUnRoutineDialogs::comboEnterConfirms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::newRow("preset kept") << QString() << 1;
    QTest::newRow("name typed") << QStringLiteral("Épargne") << 2;
}

// Enter confirms the box like a click on OK, as in every dialog.
void TestUnRoutineDialogs::comboEnterConfirms()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    TTestEnv env;
    const QStringList choices = {QStringLiteral("Courant"), QStringLiteral("Joint"), QStringLiteral("Épargne")};
    int idx = 1;
    QString text;
    bool ok = false;
    answerModal(
        [&] { ok = InputCombo(QStringLiteral("Ouverture compte"), QStringLiteral("Nom du compte"), choices, idx, text); },
        [&](QWidget* d) {
            // The focused widget must be inside the dialog so the keys reach it. Ctrl+A selects
            // "Joint" so that typing replaces it.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QCOMPARE(focus->window(), d);
            if (!typed.isEmpty()) {
                QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                typeText(focus, typed);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // If Return did not close the dialog, Cancel closes it so answerModal can return. The
            // check on ok below then fails.
            if (d->isVisible()) // not confirmed: close it so that the test ends
                Click(d, "ButtonCancel");
        });
    QVERIFY(ok);
    QCOMPARE(idx, index);
}

void TestUnRoutineDialogs::dateChoice()
{
    TTestEnv env;
    // The dialog must show 2011-02-28. It is changed to 2011-03-01 and confirmed.
    QDate date(2011, 2, 28);
    bool ok = false;
    answerModal([&] { ok = InputDate(QStringLiteral("Date"), QStringLiteral("Nouvelle date"), date); },
                [&](QWidget* d) {
                    auto* edit = d->findChild<TDateEdit*>(QStringLiteral("DateEdit"));
                    QVERIFY(edit);
                    QCOMPARE(edit->date(), QDate(2011, 2, 28));
                    QVERIFY(edit->calendarWidget()); // a calendar is offered
                    edit->setDate(QDate(2011, 3, 1));
                    Click(d, "ButtonOK");
                });
    QVERIFY(ok);
    QCOMPARE(date, QDate(2011, 3, 1));

    // Cancelling a second call returns false and keeps the date set by the first call.
    answerModal([&] { ok = InputDate(QStringLiteral("Date"), QStringLiteral("p"), date); },
                [&](QWidget* d) { Click(d, "ButtonCancel"); });
    QVERIFY(!ok);
    QCOMPARE(date, QDate(2011, 3, 1));
}

QTEST_MAIN(TestUnRoutineDialogs)
#include "tst_unRoutineDialogs.moc"
