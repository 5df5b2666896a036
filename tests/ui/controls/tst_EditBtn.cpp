/*
 * Drives the button-edit controls through real key presses, clicks and focus moves. TEditBtn wraps
 * an inner TMathEdit, found as child "FEdit", and a tool button, found as "FButton".
 * TEditBtnCurrency adds a two-money view that the button switches. Each test first builds a
 * TTestEnv, whose Prompt.Requests records the messages the controls raise, so a test can assert
 * that none or a given one was shown. TCurrencyForm gives the amount the settings the program's
 * forms use and parks the focus on the field after it, so focus-in and focus-out on the amount can
 * be driven and checked one at a time.
 */
#include "ControlsTest.h"
#include "VeskTest.h"

#include "controls/EditBtn.h"
#include "controls/EditBtnMath.h"

#include "ui_frmAmountSample.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

// A window as the program's forms set the amount edits up.
struct TCurrencyForm {
    QWidget window;
    TEditBtnCurrency* amount;
    QLineEdit* next;
    TCurrencyForm()
    {
        auto* layout = new QVBoxLayout(&window);
        amount = new TEditBtnCurrency(&window);
        amount->setObjectName(QStringLiteral("EditNMontant"));
        next = new QLineEdit(&window);
        layout->addWidget(amount);
        layout->addWidget(next);
        amount->SetAutoSelect(true);
        amount->SetBeepOnError(false);
        // The conversion ratio: 100 F becomes 100 / 6.55957 = 15.2449, the value
        // conversionKeepsUnroundedValue expects in euros.
        amount->SetRatio(6.55957);
        amount->SetPrimaryMoney(QStringLiteral("F"));
        // LocalMoney off means the amount is shown in euros, and the button caption reads "€".
        amount->SetLocalMoney(false);
        window.show();
        QApplication::setActiveWindow(&window);
        // The focus starts on the next field, so the first FocusTo(amount) is a real focus-in that
        // switches the amount to its raw typing text.
        FocusTo(next);
    }
    // Both helpers find the children by object name, so they depend on the control naming them
    // "FButton" and "FEdit".
    QToolButton* Button() const { return amount->findChild<QToolButton*>(QStringLiteral("FButton")); }
    TMathEdit* Edit() const { return amount->findChild<TMathEdit*>(QStringLiteral("FEdit")); }
};

class TestEditBtn : public QObject {
    Q_OBJECT
private slots:
    void clickOnEnter();
    void buttonWidthAndGlyph();
    void forwardedProperties();
    void conversionKeepsUnroundedValue();
    void typingIntoZeroAmount();
    void localMoneyConvertsWithoutClickEvent();
    void valExactAndCurrencyValues();
    void typedAmountInLocalMoney();
    void escapeInAmount();
    void designerForm();
    void reachedByClickAndTab();
    void disabledLooksDisabled();
    void escapeStaysInDialog_data();
    void escapeStaysInDialog();
    void negativeShownRed();
};

void TestEditBtn::designerForm()
{
    TTestEnv env;
    QWidget form;
    Ui::frmAmountSample ui;
    // The form comes from a uic-generated class, so what the designer file stores must reach the
    // controls through their properties: primary money F, local money off, caption €, and an
    // integer Ed_Mois showing 0.
    ui.setupUi(&form);
    auto* amount = form.findChild<TEditBtnCurrency*>(QStringLiteral("EditNMontant"));
    QVERIFY(amount);
    QCOMPARE(amount->PrimaryMoney(), QStringLiteral("F"));
    QVERIFY(!amount->LocalMoney());
    QCOMPARE(amount->ButtonCaption(), QStringLiteral("€"));
    auto* mois = form.findChild<TMathEdit*>(QStringLiteral("Ed_Mois"));
    QCOMPARE(mois->EditType(), etInteger);
    QCOMPARE(mois->text(), QStringLiteral("0"));
}

void TestEditBtn::clickOnEnter()
{
    TTestEnv env;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TEditBtn(&window);
    layout->addWidget(edit);
    window.show();
    FocusTo(edit);
    TMathEdit* inner = edit->findChild<TMathEdit*>(QStringLiteral("FEdit"));
    QVERIFY(inner->hasFocus());
    // 0 means Return is not turned into a move to the next field, so the key reaches OnKeyPress
    // instead.
    QCOMPARE(inner->EditKeyByTab(), 0);

    int clicks = 0;
    QList<int> keys;
    QList<QWidget*> senders;
    connect(edit, &TEditBtn::OnButtonClick, this, [&] { ++clicks; });
    // The key is passed by reference, so a handler can change or clear it.
    connect(edit, &TEditBtn::OnKeyPress, this, [&](QWidget* sender, QChar& key) {
        keys << key.unicode();
        senders << sender;
    });

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks, 0);
    QCOMPARE(keys, QList<int>{13});
    edit->SetClickOnEnter(true);
    // With ClickOnEnter on, Return raises OnButtonClick, and the key reaches OnKeyPress as 0, the
    // cleared form of a swallowed key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QCOMPARE(keys, (QList<int>{13, 0}));
    // The sender is the inner edit, not the TEditBtn around it.
    QCOMPARE(senders.last(), inner);
    // After a Return, ordinary keys still reach both the handler and the edit's value.
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(keys.last(), int('7'));
    QCOMPARE(edit->ValInt(), 7);
}

void TestEditBtn::buttonWidthAndGlyph()
{
    TTestEnv env;
    TEditBtn edit;
    edit.resize(150, 21);
    QToolButton* button = edit.findChild<QToolButton*>(QStringLiteral("FButton"));
    QCOMPARE(button->width(), 17); // the panel's height minus 4
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    edit.SetButtonCaption(QStringLiteral("Calcul"));
    edit.SetButtonAutoSize(true);
    // With auto size on, the button width follows the caption: its text advance plus 8.
    QCOMPARE(button->width(), button->fontMetrics().horizontalAdvance(QStringLiteral("Calcul")) + 8);

    QPixmap twoStates(32, 16);
    twoStates.fill(Qt::green);
    edit.SetButtonCaption(QString());
    edit.SetButtonGlyph(twoStates);
    // A 32 by 16 glyph is twice as wide as high, so it is split into two 16 by 16 pictures, and
    // the icon is one of them.
    QCOMPARE(button->iconSize(), QSize(16, 16));
    QPixmap strip(100, 16); // ratio 6: one picture
    strip.fill(Qt::blue);
    edit.SetButtonGlyph(strip);
    QCOMPARE(button->iconSize(), QSize(100, 16));
}

void TestEditBtn::forwardedProperties()
{
    TTestEnv env;
    TEditBtn edit;
    TMathEdit* inner = edit.Edit();
    edit.SetEditType(etInteger);
    QCOMPARE(inner->EditType(), etInteger);
    edit.SetValFloat(41.7);
    // The integer edit truncates, so 41.7 shows as 41, not 42.
    QCOMPARE(edit.Text(), QStringLiteral("41"));
    QCOMPARE(edit.ValInt(), 41);
    edit.SetColorOnEdit(Qt::cyan);
    QCOMPARE(inner->ColorOnEdit(), QColor(Qt::cyan));
    // setProperty returns true only for a declared Qt property, so EditPrecision and EditType can
    // be reached by name on TEditBtn itself, the way designer forms set them.
    QVERIFY(edit.setProperty("EditPrecision", 10));
    QCOMPARE(inner->EditPrecision(), 10);
    QVERIFY(edit.setProperty("EditType", int(etCurrency)));
    // Changing the type resets the text to that type's empty form, here a currency zero.
    QCOMPARE(edit.Text(), QStringLiteral("0,00"));

    QSignalSpy changes(&edit, &TEditBtn::OnChange);
    edit.SetText(QStringLiteral("8,25"));
    // SetText from the program raises OnChange once, just as typing does.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(edit.ValFloat(), 8.25);
    edit.SetSelStart(1);
    edit.SetSelLength(2);
    // Selection offsets count characters in the shown "8,25": two characters starting at 1 give
    // ",2".
    QCOMPARE(edit.SelText(), QStringLiteral(",2"));

    // A button click re-formats the edit.
    int clicks = 0;
    connect(&edit, &TEditBtn::OnButtonClick, this, [&] { ++clicks; });
    // The qualified call runs QLineEdit's own setText, which leaves the text unformatted, so any
    // reformat seen below comes from the click.
    inner->QLineEdit::setText(QStringLiteral("8,3")); // as typed
    edit.Button()->click();
    QCOMPARE(clicks, 1);
    QCOMPARE(edit.Text(), QStringLiteral("8,30"));
}

void TestEditBtn::conversionKeepsUnroundedValue()
{
    TTestEnv env;
    TCurrencyForm f;
    // The caption names the money currently shown, which is € while LocalMoney is off.
    QCOMPARE(f.Button()->text(), QStringLiteral("€"));
    f.Button()->click(); // to francs
    QCOMPARE(f.Button()->text(), QStringLiteral("F"));
    FocusTo(f.amount);
    // AutoSelect is on, so the typed 100 replaces whatever the field held.
    QTest::keyClicks(QApplication::focusWidget(), "100");
    FocusTo(f.next);
    QCOMPARE(f.amount->Text(), QStringLiteral("100,00"));

    QSignalSpy buttonClicks(f.amount, &TEditBtn::OnButtonClick);
    QSignalSpy changes(f.amount, &TEditBtn::OnChange);
    f.Button()->click();
    // 100 F / 6.55957 = 15.2449 euros, shown to the cent as 15,24.
    QCOMPARE(f.amount->Text(), QStringLiteral("15,24"));
    QCOMPARE(f.Button()->text(), QStringLiteral("€"));
    QVERIFY(!f.amount->LocalMoney());
    QCOMPARE(f.amount->Value(), TMoney::FromUnits(152449)); // 100 F in euros, to the ten-thousandth
    QCOMPARE(f.amount->SecondaryValue(), TMoney::FromUnits(152449));
    // Converting back starts from the held 15.2449, not the shown 15,24. Starting from 15.24 ×
    // 6.55957 = 99.9678 would show 99,97.
    f.Button()->click();
    QCOMPARE(f.amount->Text(), QStringLiteral("100,00"));
    QCOMPARE(f.Button()->text(), QStringLiteral("F"));
    QCOMPARE(f.amount->Value(), TMoney::FromCents(10000)); // back to what was typed
    QCOMPARE(buttonClicks.size(), 2);
    QCOMPARE(changes.size(), 0); // the control's own redisplays

    // A visit without typing keeps the exact value too.
    f.Button()->click();
    // Focusing in and out without a key must not read the shown 15,24 back into the value, or the
    // next click would give 99,97 F.
    FocusTo(f.amount);
    FocusTo(f.next);
    f.Button()->click();
    QCOMPARE(f.amount->Text(), QStringLiteral("100,00"));
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestEditBtn::typingIntoZeroAmount()
{
    TTestEnv env;
    TCurrencyForm f;
    QCOMPARE(f.amount->Text(), QStringLiteral("0,00"));
    QSignalSpy changes(f.amount, &TEditBtn::OnChange);
    FocusTo(f.amount);
    QCOMPARE(f.Edit()->palette().color(QPalette::Text), QColor(Qt::red));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    // Each typed key updates Value at once, before focus leaves, and SecondaryValue is expected to
    // hold the same 500 cents.
    QCOMPARE(f.amount->Value(), TMoney::FromCents(500));
    QCOMPARE(f.amount->SecondaryValue(), TMoney::FromCents(500));
    QCOMPARE(changes.size(), 1);
    FocusTo(f.next);
    // Leaving formats the raw 5 with two decimals.
    QCOMPARE(f.amount->Text(), QStringLiteral("5,00"));
    QCOMPARE(f.amount->Value(), TMoney::FromCents(500));
}

void TestEditBtn::localMoneyConvertsWithoutClickEvent()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetValue(TMoney::FromCents(1000));
    QSignalSpy buttonClicks(f.amount, &TEditBtn::OnButtonClick);
    // Switching through SetLocalMoney converts just as the button does, but raises no
    // OnButtonClick.
    f.amount->SetLocalMoney(true);
    QCOMPARE(buttonClicks.size(), 0);
    QCOMPARE(f.Button()->text(), QStringLiteral("F"));
    // 10,00 € × 6.55957 = 65.5957 F. It is held as 655957 ten-thousandths and shown as 65,60,
    // while the euro value stays 1000 cents.
    QCOMPARE(f.amount->Text(), QStringLiteral("65,60"));
    QCOMPARE(f.amount->PrimaryValue(), TMoney::FromUnits(655957));
    QCOMPARE(f.amount->SecondaryValue(), TMoney::FromCents(1000));
    f.amount->SetLocalMoney(true); // same state: nothing
    QCOMPARE(f.amount->Text(), QStringLiteral("65,60"));
    // Changing the primary money renames the caption at once while that money is shown.
    f.amount->SetPrimaryMoney(QStringLiteral("FB"));
    QCOMPARE(f.Button()->text(), QStringLiteral("FB"));
}

void TestEditBtn::valExactAndCurrencyValues()
{
    TTestEnv env;
    TCurrencyForm f;
    QSignalSpy changes(f.amount, &TEditBtn::OnChange);
    // SetValue keeps the four-decimal amount exactly and raises no OnChange; only the text is
    // rounded.
    f.amount->SetValue(TMoney::FromUnits(152449));
    QCOMPARE(f.amount->Text(), QStringLiteral("15,24"));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f.amount->Value(), TMoney::FromUnits(152449));
    // 15.2449 × 6.55957 = 99.99998867, which rounds to 10000 cents of francs.
    QCOMPARE(f.amount->PrimaryValue().Cents(), qint64(10000));
    // Setting the shown value holds it too.
    f.amount->SetValFloat(3.5);
    QCOMPARE(f.amount->Value(), TMoney::FromCents(350));
    // A text set by the program is a change like a typed one.
    f.amount->SetText(QStringLiteral("7,125"));
    // 7,125 is kept to the ten-thousandth as 71250 units, not rounded to 7,13.
    QCOMPARE(f.amount->Value(), TMoney::FromUnits(71250));
    QCOMPARE(changes.size(), 1);
}

void TestEditBtn::typedAmountInLocalMoney()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetLocalMoney(true);
    FocusTo(f.amount);
    QTest::keyClicks(QApplication::focusWidget(), "655.957");
    // While the field has focus, the text keeps every typed decimal, with the point turned into a
    // comma.
    QCOMPARE(f.amount->Text(), QStringLiteral("655,957"));
    QCOMPARE(f.amount->PrimaryValue().ToDouble(), 655.957);
    QVERIFY(qAbs(f.amount->SecondaryValue().ToDouble() - 100.0) < 1e-12);
    FocusTo(f.next);
    // Leaving rounds only the shown text to cents.
    QCOMPARE(f.amount->Text(), QStringLiteral("655,96"));
}

void TestEditBtn::escapeInAmount()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetValue(TMoney::FromDouble(42));
    FocusTo(f.amount);
    // With focus, the amount shows its raw value without decimals.
    QCOMPARE(f.amount->Text(), QStringLiteral("42"));
    QTest::keyClicks(QApplication::focusWidget(), "13");
    QCOMPARE(f.amount->Value().ToDouble(), 13.0);
    // Esc brings back both the text and the Value from before the typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(f.amount->Text(), QStringLiteral("42,00"));
    QCOMPARE(f.amount->Value().ToDouble(), 42.0);
}

// A person reaches an amount by clicking it or with Tab in the order of the
// form, and the keys then go to it.
void TestEditBtn::reachedByClickAndTab()
{
    TTestEnv env;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* amount = new TEditBtnCurrency(&window);
    auto* plain = new TEditBtn(&window);
    auto* after = new QLineEdit(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{before, amount, plain, after})
        layout->addWidget(w);
    window.show();
    FocusTo(before, Qt::MouseFocusReason);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab lands on the inner edit, not the wrapper, so keys go straight to the TMathEdit.
    QCOMPARE(QApplication::focusWidget(), amount->Edit());
    QTest::keyClicks(QApplication::focusWidget(), "12,5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plain->Edit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    // Two Backtabs go from the last field, through the plain TEditBtn, back to the amount's inner
    // edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), amount->Edit());
    QCOMPARE(amount->Value().ToDouble(), 12.5);
    QVERIFY(before->text().isEmpty()); // nothing typed went elsewhere

    // A click anywhere in the field, the button's side excepted.
    QTest::mouseClick(after, Qt::LeftButton);
    // A click on the wrapper itself, 10 pixels in, must end with the inner edit focused and taking
    // keys.
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(10, amount->height() / 2));
    QCOMPARE(QApplication::focusWidget(), amount->Edit());
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(amount->Value().ToDouble(), 7.0);
    QTest::mouseClick(plain->Edit(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), plain->Edit());
}

// Disabled, an amount is greyed like its label, whatever colours the form set.
void TestEditBtn::disabledLooksDisabled()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetColorOnVisu(Qt::white);
    f.amount->SetFontColorVisu(Qt::black);
    f.amount->setEnabled(false);
    const QPalette app = QApplication::palette(f.Edit());
    const QPalette pal = f.Edit()->palette();
    // The disabled roles match the application palette, so the visu colours the form set above
    // must not leak into them.
    QCOMPARE(pal.color(QPalette::Disabled, QPalette::Text), app.color(QPalette::Disabled, QPalette::Text));
    QCOMPARE(pal.color(QPalette::Disabled, QPalette::Base), app.color(QPalette::Disabled, QPalette::Base));
    QVERIFY(pal.color(QPalette::Disabled, QPalette::Text) != QColor(Qt::black));
    // What is drawn: the field's background is not the enabled white.
    const QImage shot = f.amount->grab().toImage();
    QVERIFY(QColor(shot.pixel(6, shot.height() / 2)) != QColor(Qt::white));
    f.amount->setEnabled(true);
    // Once enabled again, the form's black visu text comes back.
    QCOMPARE(f.Edit()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
}

void TestEditBtn::escapeStaysInDialog_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("typeFirst");
    // The rows mix types and whether a key was typed, so Esc is tried both with something to undo
    // and with nothing.
    QTest::newRow("rate, nothing typed") << int(etFloat) << false;
    QTest::newRow("rate, typed") << int(etFloat) << true;
    QTest::newRow("number, nothing typed") << int(etInteger) << false;
    QTest::newRow("text, typed") << int(etString) << true;
}

// Esc in an edit undoes that edit and never closes the dialog around it.
void TestEditBtn::escapeStaysInDialog()
{
    QFETCH(int, type);
    QFETCH(bool, typeFirst);
    TTestEnv env;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new TMathEdit(&dialog);
    edit->SetEditType(TEditTypes(type));
    // Numeric types get a comma value and the string type gets plain text.
    edit->setText(type == etString ? QStringLiteral("abc") : QStringLiteral("6,55957"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    dialog.show();
    FocusTo(edit, Qt::MouseFocusReason);
    const QString before = edit->text();
    if (typeFirst)
        QTest::keyClicks(QApplication::focusWidget(), "2");
    // The first Esc undoes the typing, or leaves the text as it is when nothing was typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(edit->text(), before);
    // The second Esc has nothing left to undo, yet the edit must still consume it, because QDialog
    // rejects and hides on an Escape it receives.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    // 0 is QDialog::Rejected and also the result before any close, so the visibility check above
    // is the one that tells.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestEditBtn::negativeShownRed()
{
    TTestEnv env;
    TCurrencyForm f;
    FocusTo(f.amount);
    QTest::keyClicks(QApplication::focusWidget(), "-25,5");
    FocusTo(f.next);
    QCOMPARE(f.amount->Text(), QStringLiteral("-25,50"));
    // A negative amount is shown in red once formatted, and SetValue with a positive amount turns
    // it back to black.
    QCOMPARE(f.Edit()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    f.amount->SetValue(TMoney::FromDouble(3));
    QCOMPARE(f.Edit()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
}

QTEST_MAIN(TestEditBtn)
#include "tst_EditBtn.moc"
