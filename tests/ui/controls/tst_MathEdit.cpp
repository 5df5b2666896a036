/*
 * Drives TMathEdit, a QLineEdit for typed numbers and text, through real keys, clicks and focus
 * changes. Its type (etFloat, etCurrency, etInteger, etNumString, etString) decides which keys are
 * kept, what text shows with focus and what formatted text shows after, the length limit and the
 * range checks. Out-of-range or unreadable text is refused with a message recorded by the TTestEnv
 * that init creates before each test. A rejected key beeps through a static beeper hook that init
 * points at a counter. TForm puts the edit before a plain field, so Enter and Leave give a real
 * focus-in and focus-out.
 */
#include "ControlsTest.h"
#include "VeskTest.h"

#include "controls/MathEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

// A window with the edit under test and a plain edit after it.
struct TForm {
    QWidget window;
    TMathEdit* edit;
    QLineEdit* next;
    explicit TForm(TEditTypes type = etFloat)
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new TMathEdit(&window);
        edit->setObjectName(QStringLiteral("EditNombre"));
        next = new QLineEdit(&window);
        next->setObjectName(QStringLiteral("EditSuivant"));
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->SetEditType(type);
        window.show();
        QApplication::setActiveWindow(&window);
        Leave(); // the edit starts unfocused
    }
    void Enter() { FocusTo(edit); }
    void Leave() { FocusTo(next); }
};

class TestMathEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void currencyShowsRawWhileTypingFormattedAfter();
    void keyFilter_data();
    void keyFilter();
    void rejectedKeyBeepsWhenAsked();
    void programTextNotANumber();
    void integerRange();
    void floatBeyondIntegerRange();
    void realRange();
    void escapeRestoresTextAtEnter();
    void focusColoursWidthAndLength();
    void enterMovesFocus();
    void enterWithoutTabKeyReachesHandler();
    void kindResetsTextAndValue();
    void setValFloat();
    void changeEventOnlyForRealChanges();
    void clickSelectsWholeValue();

private:
    TTestEnv* env = nullptr;
    int beeps = 0;
};

void TestMathEdit::init()
{
    env = new TTestEnv;
    beeps = 0;
    // The beeper is static and shared by every TMathEdit, so each test resets the counter and
    // points the hook here.
    TMathEdit::SetBeeper([this] { ++beeps; });
}

void TestMathEdit::cleanup()
{
    // Qt runs init and cleanup around each test function, so every test gets its own prompt
    // record.
    delete env;
    env = nullptr;
}

void TestMathEdit::currencyShowsRawWhileTypingFormattedAfter()
{
    TForm f(etCurrency);
    // Without focus, a currency shows two decimals. With focus, it shows the raw value, selected
    // so that typing replaces it.
    QCOMPARE(f.edit->text(), QStringLiteral("0,00"));
    f.Enter();
    QCOMPARE(f.edit->text(), QStringLiteral("0"));
    QCOMPARE(f.edit->selectedText(), QStringLiteral("0")); // typing replaces it
    QTest::keyClicks(QApplication::focusWidget(), "12.5");
    // A typed point is kept as the decimal comma.
    QCOMPARE(f.edit->text(), QStringLiteral("12,5"));
    QCOMPARE(f.edit->ValFloat(), 12.5);
    // ValInt truncates 12.5 to 12, and IsInteger is false for this fractional value.
    QCOMPARE(f.edit->ValInt(), 12);
    QVERIFY(!f.edit->IsInteger());
    f.Leave();
    QCOMPARE(f.edit->text(), QStringLiteral("12,50"));
    QCOMPARE(f.edit->ValFloat(), 12.5);
    // Leaving also puts the caret back at the start.
    QCOMPARE(f.edit->cursorPosition(), 0);

    // Back in: the raw value again, and large amounts are grouped once left.
    f.Enter();
    QCOMPARE(f.edit->text(), QStringLiteral("12,5"));
    QTest::keyClicks(QApplication::focusWidget(), "1234567,891");
    f.Leave();
    // Digit groups are separated by U+202F, a narrow no-break space. The display rounds to 1 234
    // 567,89, while ValFloat keeps the typed 1234567.891.
    QCOMPARE(f.edit->text(), QString::fromUtf8("1\u202F234\u202F567,89"));
    QCOMPARE(f.edit->ValFloat(), 1234567.891);
    QVERIFY(env->Prompt.Requests.isEmpty());
}

void TestMathEdit::keyFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Each row gives the keys typed, the text kept and the value read. A lone minus reads as 0,
    // and an exponent is taken only in etFloat here. A minus is taken only first, and only one
    // decimal mark, with none at all in etInteger. etNumString keeps spaces and marks but not
    // letters and reads as 0, while etString takes anything.
    QTest::newRow("lone minus") << int(etFloat) << "-" << "-" << 0.0;
    QTest::newRow("1e in a float") << int(etFloat) << "1e" << "1e" << 1.0;
    QTest::newRow("exponent") << int(etFloat) << "1E3" << "1E3" << 1000.0;
    QTest::newRow("e in a currency") << int(etCurrency) << "1e" << "1" << 1.0;
    QTest::newRow("letters") << int(etFloat) << "1a2z" << "12" << 12.0;
    QTest::newRow("minus after digits") << int(etCurrency) << "12-" << "12" << 12.0;
    QTest::newRow("second decimal mark") << int(etCurrency) << "12,5," << "12,5" << 12.5;
    QTest::newRow("point becomes comma") << int(etFloat) << "0.25" << "0,25" << 0.25;
    QTest::newRow("no decimal in an integer") << int(etInteger) << "1,5.2" << "152" << 152.0;
    QTest::newRow("space in a number") << int(etCurrency) << "1 5" << "15" << 15.0;
    QTest::newRow("backspace") << int(etFloat) << "123\b" << "12" << 12.0;
    QTest::newRow("number text keeps marks") << int(etNumString) << "12 34.5,6" << "12 34.5,6" << 0.0;
    QTest::newRow("number text refuses letters") << int(etNumString) << "1x2" << "12" << 0.0;
    QTest::newRow("plain text") << int(etString) << "a b,1" << "a b,1" << 0.0;
}

void TestMathEdit::keyFilter()
{
    QFETCH(int, type);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(double, value);
    TForm f{TEditTypes(type)};
    f.Enter();
    // The field is cleared after focus-in, so the row's keys start from an empty field rather than
    // the selected raw value.
    f.edit->clear();
    for (QChar c : keys) {
        // A "\b" in the row's keys is sent as the Backspace key, not as a typed character.
        if (c == QLatin1Char('\b'))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    QCOMPARE(f.edit->text(), text);
    QCOMPARE(f.edit->ValFloat(), value);
    // Rejected keys are silent: no message, no beep unless asked.
    QCOMPARE(env->Prompt.Requests.size(), 0);
    QCOMPARE(beeps, 0);
}

void TestMathEdit::rejectedKeyBeepsWhenAsked()
{
    TForm f(etCurrency);
    f.edit->SetBeepOnError(true);
    f.Enter();
    // x is not a number key, so it is dropped with one beep.
    QTest::keyClicks(QApplication::focusWidget(), "7x");
    QCOMPARE(f.edit->text(), QStringLiteral("7"));
    QCOMPARE(beeps, 1);
    // A key that makes the text unreadable is dropped without a beep.
    QTest::keyClicks(QApplication::focusWidget(), "-");
    QCOMPARE(f.edit->text(), QStringLiteral("7"));
    // The caret stays after the 7, where the refused minus would have gone.
    QCOMPARE(f.edit->cursorPosition(), 1);
    QCOMPARE(beeps, 1);
    // Accented letters are rejected too.
    typeText(QApplication::focusWidget(), QStringLiteral("é"));
    QCOMPARE(f.edit->text(), QStringLiteral("7"));
    QCOMPARE(beeps, 2);
}

void TestMathEdit::programTextNotANumber()
{
    TForm f(etFloat);
    f.edit->setText(QStringLiteral("12,5"));
    QCOMPARE(f.edit->ValFloat(), 12.5);
    QSignalSpy changes(f.edit, &TMathEdit::OnChange);
    // Program text that does not parse is refused whole. The previous 12,5 stays, and an Error
    // names the 1-based position of the bad character, the a at 3.
    f.edit->setText(QStringLiteral("12a"));
    QCOMPARE(f.edit->text(), QStringLiteral("12,5"));
    QCOMPARE(f.edit->ValFloat(), 12.5);
    QCOMPARE(env->Prompt.Requests.size(), 1);
    QCOMPARE(env->Prompt.Requests.at(0).kind, TPromptRequest::Error);
    QCOMPARE(env->Prompt.LastText(), QStringLiteral("Erreur de syntaxe à la position 3 !"));
    QCOMPARE(changes.size(), 1); // raised for the text restored

    // Through the plain line edit (a paste from the menu takes that road):
    // reported once the change is over.
    env->Prompt.Reset();
    // The cast calls QLineEdit's setText directly, yet the text is still put back. Position 4 is
    // the second comma of "4,2,".
    static_cast<QLineEdit*>(f.edit)->setText(QStringLiteral("4,2,"));
    QCOMPARE(f.edit->text(), QStringLiteral("12,5"));
    QTRY_COMPARE(env->Prompt.Requests.size(), 1);
    QCOMPARE(env->Prompt.LastText(), QStringLiteral("Erreur de syntaxe à la position 4 !"));
}

void TestMathEdit::integerRange()
{
    TForm f(etInteger);
    f.Enter();
    // 2147483647 is the largest int and is accepted without a message.
    QTest::keyClicks(QApplication::focusWidget(), "2147483647");
    QCOMPARE(f.edit->ValInt(), 2147483647);
    QVERIFY(env->Prompt.Requests.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // Typing 8 would make 2147483648, one past the maximum, so the key is refused, the text stays
    // and the range message is shown.
    QTest::keyClicks(QApplication::focusWidget(), "8");
    QCOMPARE(f.edit->text(), QStringLiteral("214748364"));
    QCOMPARE(f.edit->ValInt(), 214748364);
    QCOMPARE(env->Prompt.LastText(), QStringLiteral("Intervalle entier : [-2147483648 <-> 2147483647]"));

    env->Prompt.Reset();
    f.edit->setText(QStringLiteral("-2147483648"));
    // -2147483647 - 1 keeps the expected value an int, while the literal 2147483648 would not be
    // one.
    QCOMPARE(f.edit->ValInt(), -2147483647 - 1);
    f.edit->setText(QStringLiteral("-2147483649"));
    // One below the minimum is refused when the program sets it too: the previous text stays and
    // exactly one message is recorded.
    QCOMPARE(f.edit->text(), QStringLiteral("-2147483648"));
    QCOMPARE(env->Prompt.Texts(), QStringList{QStringLiteral("Intervalle entier : [-2147483648 <-> 2147483647]")});
}

void TestMathEdit::floatBeyondIntegerRange()
{
    TForm f(etFloat);
    f.Enter();
    QTest::keyClicks(QApplication::focusWidget(), "3000000000,5");
    QCOMPARE(f.edit->ValFloat(), 3000000000.5);
    // 3000000000.5 is beyond int, so ValInt reads 0, and a float field reports no int range.
    QCOMPARE(f.edit->ValInt(), 0);
    QVERIFY(env->Prompt.Requests.isEmpty());
    f.Leave();
    // Unlike the currency above, the float is shown with its own decimal and no digit groups.
    QCOMPARE(f.edit->text(), QStringLiteral("3000000000,5"));
}

void TestMathEdit::realRange()
{
    TForm f(etFloat);
    f.Enter();
    QTest::keyClicks(QApplication::focusWidget(), "1e30");
    QTest::keyClicks(QApplication::focusWidget(), "9"); // 1e309: typed, still reported
    // 1e309 is beyond the largest double, so the 9 is refused and both the text and the caret stay
    // at 1e30.
    QCOMPARE(f.edit->text(), QStringLiteral("1e30"));
    QCOMPARE(f.edit->ValFloat(), 1e30);
    QCOMPARE(f.edit->cursorPosition(), 4);
    QCOMPARE(env->Prompt.Texts(), QStringList{QStringLiteral("Intervalle réel : 5.0e-324 <-> 1.7e+308")});
}

void TestMathEdit::escapeRestoresTextAtEnter()
{
    TForm f(etCurrency);
    // SetValFloat before focus gives the formatted 12,50 that Esc will bring back.
    f.edit->SetValFloat(12.5);
    QCOMPARE(f.edit->text(), QStringLiteral("12,50"));
    f.Enter();
    QTest::keyClicks(QApplication::focusWidget(), "99");
    QCOMPARE(f.edit->ValFloat(), 99.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Esc restores the text from focus-in, formatted, while the field keeps the focus, as the
    // typing just below shows.
    QCOMPARE(f.edit->text(), QStringLiteral("12,50"));
    QCOMPARE(f.edit->ValFloat(), 12.5);
    // Typing again replaces the restored amount.
    QTest::keyClicks(QApplication::focusWidget(), "7,45");
    QCOMPARE(f.edit->ValFloat(), 7.45);
    // The second Esc also returns to 12,50, the text at focus-in, not the 99 from before the first
    // Esc.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    f.Leave();
    QCOMPARE(f.edit->text(), QStringLiteral("12,50"));
    QVERIFY(env->Prompt.Requests.isEmpty());
}

void TestMathEdit::focusColoursWidthAndLength()
{
    TForm f(etCurrency);
    // ColorOnEdit and WidthEdit apply only while the field has focus; leaving puts back black text
    // and the layout width.
    f.edit->SetColorOnEdit(Qt::yellow);
    f.edit->SetWidthEdit(200);
    const int width = f.edit->width();
    QCOMPARE(f.edit->palette().color(QPalette::Text), QColor(Qt::black));
    f.Enter();
    QCOMPARE(f.edit->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(f.edit->palette().color(QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(f.edit->width(), 200);
    // The length limits with focus are 16 for a currency, 11 for an integer (the length of
    // -2147483648) and 25 for text.
    QCOMPARE(f.edit->maxLength(), 16);
    f.Leave();
    QCOMPARE(f.edit->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(f.edit->width(), width);

    TForm i(etInteger);
    i.Enter();
    QCOMPARE(i.edit->maxLength(), 11);
    TForm s(etString);
    s.Enter();
    QCOMPARE(s.edit->maxLength(), 25);
}

void TestMathEdit::enterMovesFocus()
{
    TForm f(etFloat);
    f.Enter();
    QVERIFY(f.edit->hasFocus());
    int keys = 0;
    connect(f.edit, &TMathEdit::OnKeyPress, this, [&](QWidget*, QChar&) { ++keys; });
    // By default Return acts as Tab: the focus moves on and OnKeyPress never sees the key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(f.next->hasFocus());
    QCOMPARE(keys, 0);
}

void TestMathEdit::enterWithoutTabKeyReachesHandler()
{
    TForm f(etFloat);
    // 0 turns that off, so Return reaches OnKeyPress.
    f.edit->SetEditKeyByTab(0);
    f.Enter();
    int enters = 0;
    connect(f.edit, &TMathEdit::OnKeyPress, this, [&](QWidget* sender, QChar& key) {
        QCOMPARE(sender, f.edit);
        if (key.unicode() == 13) {
            ++enters;
            // Setting the key to a null QChar consumes it, so the focus stays and nothing is
            // inserted.
            key = QChar();
        }
    });
    QTest::keyClicks(QApplication::focusWidget(), "4");
    // Key_Enter, the keypad key, also arrives as character 13.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(enters, 1);
    QVERIFY(f.edit->hasFocus());
    QCOMPARE(f.edit->text(), QStringLiteral("4"));
}

void TestMathEdit::kindResetsTextAndValue()
{
    TForm f(etFloat);
    f.edit->setText(QStringLiteral("3,5"));
    // Changing the type drops the text and value, then shows the new type's empty form with its
    // own digits and format.
    f.edit->SetEditType(etCurrency);
    QCOMPARE(f.edit->text(), QStringLiteral("0,00"));
    QCOMPARE(f.edit->ValFloat(), 0.0);
    QCOMPARE(f.edit->EditDigit(), 2);
    QCOMPARE(f.edit->EditFormat(), ffNumber);
    f.edit->SetEditType(etNumString);
    QCOMPARE(f.edit->text(), QString());
    f.edit->SetEditType(etInteger);
    QCOMPARE(f.edit->text(), QStringLiteral("0"));
    QCOMPARE(f.edit->EditFormat(), ffGeneral);
}

void TestMathEdit::setValFloat()
{
    TForm f(etInteger);
    // In an integer edit, 7.9 is cut to 7 rather than rounded to 8.
    f.edit->SetValFloat(7.9);
    QCOMPARE(f.edit->text(), QStringLiteral("7"));
    QCOMPARE(f.edit->ValInt(), 7);
    QVERIFY(!f.edit->IsInteger());
    f.edit->SetEditType(etFloat);
    f.edit->SetValFloat(5e9);
    // 5e9 does not fit an int, so ValInt gives 0, and the text is written out in full without an
    // exponent.
    QCOMPARE(f.edit->ValInt(), 0);
    QVERIFY(!f.edit->IsInteger());
    QCOMPARE(f.edit->text(), QStringLiteral("5000000000"));
    // The program's value survives a visit without typing.
    f.Enter();
    f.Leave();
    QCOMPARE(f.edit->ValFloat(), 5e9);
}

void TestMathEdit::changeEventOnlyForRealChanges()
{
    TForm f(etCurrency);
    QSignalSpy changes(f.edit, &TMathEdit::OnChange);
    // SetValFloat and a focus visit without typing raise no OnChange.
    f.edit->SetValFloat(3);
    f.Enter();
    f.Leave();
    QCOMPARE(changes.size(), 0);
    f.Enter();
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QCOMPARE(changes.size(), 1);
    f.edit->clear(); // empty text: value 0, still an event
    QCOMPARE(changes.size(), 2);
    QCOMPARE(f.edit->ValFloat(), 0.0);
}

void TestMathEdit::clickSelectsWholeValue()
{
    TForm f(etCurrency);
    f.edit->SetValFloat(0);
    // Five pixels in is inside the unfocused edit. This first click selects the whole raw value,
    // so the typed 5 replaces it.
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(5, f.edit->height() / 2));
    QVERIFY(f.edit->hasFocus());
    QCOMPARE(f.edit->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QCOMPARE(f.edit->ValFloat(), 5.0);
    // A second click inside the focused edit places the caret as usual.
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(f.edit->width() - 4, f.edit->height() / 2));
    QVERIFY(!f.edit->hasSelectedText());
}

QTEST_MAIN(TestMathEdit)
#include "tst_MathEdit.moc"
