#include "ControlsTest.h"
#include "VeskTest.h"

#include "controls/DateEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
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
    void clickThenType_data();
    void clickThenType();
    void tabLeavesTheDate();
};

void TestDateEdit::clickThenType_data()
{
    QTest::addColumn<int>("at"); // character of "13/12/2026" clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("inside the day") << 1 << QStringLiteral("02122025") << QDate(2025, 12, 2);
    QTest::newRow("month") << 4 << QStringLiteral("03") << QDate(2026, 3, 13);
    QTest::newRow("year") << 8 << QStringLiteral("2024") << QDate(2024, 12, 13);
}

// A person clicks somewhere in the date and types digits: they replace the
// part clicked and go on into the next parts.
void TestDateEdit::clickThenType()
{
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    TDateWindow w;
    TDateEdit* edit = w.Edit;
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    w.Window.show();
    QApplication::setActiveWindow(&w.Window);
    QVERIFY(QTest::qWaitForWindowActive(&w.Window));

    auto* line = edit->findChild<QLineEdit*>();
    QVERIFY(line);
    const QFontMetrics fm(line->font());
    const QString text = line->text();
    const QPoint p(4 + fm.horizontalAdvance(text.left(at)) + fm.horizontalAdvance(text.mid(at, 1)) / 2, line->height() / 2);
    QTest::mouseClick(line, Qt::LeftButton, {}, p);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(edit->date(), expected);
}

// Tab from any part of the date goes to the next field, as from any field.
void TestDateEdit::tabLeavesTheDate()
{
    TDateWindow w;
    FocusTo(w.Edit);
    QCOMPARE(w.Edit->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Next);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.Edit);
}

QTEST_MAIN(TestDateEdit)
#include "tst_DateEdit.moc"
