// The date field as people type in it: every short form, the separators,
// the day keys, and the refused dates that keep the focus.
#include "ControlsTest.h"
#include "VeskTest.h"

#include "controls/DateEdit.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
// A date field followed by another field, in a window not shown yet.
struct TDateWindow {
    QWidget Window;
    TDateEdit* Edit = new TDateEdit(QDate(2026, 12, 13), &Window);
    QLineEdit* Next = new QLineEdit(&Window);
    TDateWindow()
    {
        auto* layout = new QVBoxLayout(&Window);
        layout->addWidget(Edit);
        layout->addWidget(Next);
    }
};
} // namespace

class TestDateEdit : public QObject {
    Q_OBJECT
private slots:
    void typedForms_data();
    void typedForms();
    void refusedForms_data();
    void refusedForms();
    void clickThenType_data();
    void clickThenType();
    void dayKeys();
    void enterTakesTheDate();
    void escapeGivesBack();
    void calendar();
    void tabLeavesTheDate();
};

void TestDateEdit::typedForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("5/11/2026") << "5/11/2026" << QDate(2026, 11, 5);
    QTest::newRow("05/11/26") << "05/11/26" << QDate(2026, 11, 5);
    QTest::newRow("5/11: year shown") << "5/11" << QDate(2026, 11, 5);
    QTest::newRow("5: month shown") << "5" << QDate(2026, 12, 5);
    QTest::newRow("05112026") << "05112026" << QDate(2026, 11, 5);
    QTest::newRow("dots") << "5.11.2026" << QDate(2026, 11, 5);
    QTest::newRow("dashes") << "5-11-2026" << QDate(2026, 11, 5);
    QTest::newRow("dashes, short year") << "05-11-26" << QDate(2026, 11, 5);
}

// Typed from the keyboard after Tab; the date is taken when Tab leaves.
void TestDateEdit::typedForms()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    TTestEnv env;
    TDateWindow w;
    QSignalSpy changed(w.Edit, &TDateEdit::dateChanged);
    FocusTo(w.Edit);
    typeText(QApplication::focusWidget(), typed);
    // Every separator stayed in the field.
    QCOMPARE(QApplication::focusWidget(), w.Edit);
    QCOMPARE(w.Edit->text(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Next);
    QCOMPARE(w.Edit->date(), expected);
    QCOMPARE(w.Edit->text(), expected.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(changed.last().first().toDate(), expected);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestDateEdit::refusedForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("31/02") << "31/02" << "Le 31 février 2026 n'existe pas : ce mois a 28 jours.";
    QTest::newRow("31/11") << "31/11" << "Le 31 novembre 2026 n'existe pas : ce mois a 30 jours.";
    QTest::newRow("00/05") << "00/05" << "Le jour 00 n'existe pas.";
    QTest::newRow("5/13") << "5/13" << "Le mois 13 n'existe pas.";
}

// An impossible date is refused with its message, by Tab and by Enter; the
// focus stays, the text stays to be corrected, the date is not moved.
void TestDateEdit::refusedForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TTestEnv env;
    TDateWindow w;
    QSignalSpy entered(w.Edit, &QLineEdit::returnPressed);
    FocusTo(w.Edit);
    typeText(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Edit);
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(env.Prompt.Requests.last().kind, TPromptRequest::Warning);
    QCOMPARE(env.Prompt.Requests.last().text, message);
    QCOMPARE(w.Edit->date(), QDate(2026, 12, 13));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.Edit);
    QCOMPARE(env.Prompt.Requests.size(), 2);
    QCOMPARE(entered.count(), 0);
    // Corrected, it goes.
    typeText(QApplication::focusWidget(), QStringLiteral("28/02"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Next);
    QCOMPARE(w.Edit->date(), QDate(2026, 2, 28));
}

void TestDateEdit::clickThenType_data()
{
    QTest::addColumn<int>("at"); // character of "13/12/2026" clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("in the day, whole date") << 1 << "05/11/2026" << QDate(2026, 11, 5);
    QTest::newRow("in the month, digits") << 4 << "02122025" << QDate(2025, 12, 2);
    QTest::newRow("in the year, day and month") << 8 << "3/1" << QDate(2026, 1, 3);
}

// A click anywhere in the date selects it: what is typed next replaces it,
// separators included, and the focus stays until Tab.
void TestDateEdit::clickThenType()
{
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    TTestEnv env;
    TDateWindow w;
    TDateEdit* edit = w.Edit;
    w.Window.show();
    QApplication::setActiveWindow(&w.Window);
    QVERIFY(QTest::qWaitForWindowActive(&w.Window));

    const QFontMetrics fm(edit->font());
    const QString text = edit->text();
    const QPoint p(4 + fm.horizontalAdvance(text.left(at)) + fm.horizontalAdvance(text.mid(at, 1)) / 2,
                   edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, p);
    QCOMPARE(QApplication::focusWidget(), edit);
    typeText(QApplication::focusWidget(), typed);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->date(), expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Next);
    QCOMPARE(edit->date(), expected);
}

// "+" and "-" on a whole date, Up and Down move one day; Page Up and Page
// Down one month; a "-" inside the typing is a separator.
void TestDateEdit::dayKeys()
{
    TTestEnv env;
    TDateWindow w;
    FocusTo(w.Edit);
    QWidget* f = QApplication::focusWidget();
    typeText(f, QStringLiteral("+"));
    QCOMPARE(w.Edit->date(), QDate(2026, 12, 14));
    typeText(f, QStringLiteral("-"));
    typeText(f, QStringLiteral("-"));
    QCOMPARE(w.Edit->date(), QDate(2026, 12, 12));
    QTest::keyClick(f, Qt::Key_Up);
    QCOMPARE(w.Edit->date(), QDate(2026, 12, 13));
    QTest::keyClick(f, Qt::Key_Down);
    QCOMPARE(w.Edit->date(), QDate(2026, 12, 12));
    QTest::keyClick(f, Qt::Key_PageUp);
    QCOMPARE(w.Edit->date(), QDate(2027, 1, 12));
    QTest::keyClick(f, Qt::Key_PageDown);
    QTest::keyClick(f, Qt::Key_PageDown);
    QCOMPARE(w.Edit->date(), QDate(2026, 11, 12));
    // The day key after a whole typed date, the separator inside one.
    typeText(f, QStringLiteral("1-12-2026-"));
    QCOMPARE(w.Edit->text(), QStringLiteral("30/11/2026"));
    QCOMPARE(QApplication::focusWidget(), w.Edit);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

// Enter takes a good date and tells the window; the focus does not move.
void TestDateEdit::enterTakesTheDate()
{
    TTestEnv env;
    TDateWindow w;
    QSignalSpy entered(w.Edit, &QLineEdit::returnPressed);
    QSignalSpy changed(w.Edit, &TDateEdit::dateChanged);
    FocusTo(w.Edit);
    typeText(QApplication::focusWidget(), QStringLiteral("7/1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(changed.last().first().toDate(), QDate(2026, 1, 7));
    QCOMPARE(w.Edit->text(), QStringLiteral("07/01/2026"));
    QCOMPARE(QApplication::focusWidget(), w.Edit);
}

void TestDateEdit::escapeGivesBack()
{
    TTestEnv env;
    TDateWindow w;
    FocusTo(w.Edit);
    typeText(QApplication::focusWidget(), QStringLiteral("31/0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(w.Edit->text(), QStringLiteral("13/12/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Next);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

// Alt+Down opens the calendar on the date; Enter there picks the day.
void TestDateEdit::calendar()
{
    TTestEnv env;
    TDateWindow w;
    FocusTo(w.Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* c = w.Edit->calendarWidget();
    QTRY_VERIFY(c->isVisible());
    QCOMPARE(c->selectedDate(), QDate(2026, 12, 13));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!c->isVisible());
    QCOMPARE(w.Edit->date(), QDate(2026, 12, 14));
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit);
}

// Tab from the date goes to the next field, as from any field.
void TestDateEdit::tabLeavesTheDate()
{
    TDateWindow w;
    FocusTo(w.Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Next);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.Edit);
}

QTEST_MAIN(TestDateEdit)
#include "tst_DateEdit.moc"
