#include "ControlsTest.h"
#include "VeskTest.h"

#include "controls/EditBtn.h"
#include "controls/EditBtnMath.h"

#include "ui_frmAmountSample.h"

#include <QLineEdit>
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
        amount->SetRatio(6.55957);
        amount->SetPrimaryMoney(QStringLiteral("F"));
        amount->SetLocalMoney(false);
        window.show();
        QApplication::setActiveWindow(&window);
        FocusTo(next);
    }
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
};

void TestEditBtn::designerForm()
{
    TTestEnv env;
    QWidget form;
    Ui::frmAmountSample ui;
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
    QCOMPARE(inner->EditKeyByTab(), 0);

    int clicks = 0;
    QList<int> keys;
    QList<QWidget*> senders;
    connect(edit, &TEditBtn::OnButtonClick, this, [&] { ++clicks; });
    connect(edit, &TEditBtn::OnKeyPress, this, [&](QWidget* sender, QChar& key) {
        keys << key.unicode();
        senders << sender;
    });

    QTest::keyClick(inner, Qt::Key_Return);
    QCOMPARE(clicks, 0);
    QCOMPARE(keys, QList<int>{13});
    edit->SetClickOnEnter(true);
    QTest::keyClick(inner, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QCOMPARE(keys, (QList<int>{13, 0}));
    QCOMPARE(senders.last(), inner);
    QTest::keyClicks(inner, "7");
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
    QCOMPARE(button->width(), button->fontMetrics().horizontalAdvance(QStringLiteral("Calcul")) + 8);

    QPixmap twoStates(32, 16);
    twoStates.fill(Qt::green);
    edit.SetButtonCaption(QString());
    edit.SetButtonGlyph(twoStates);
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
    QCOMPARE(edit.Text(), QStringLiteral("41"));
    QCOMPARE(edit.ValInt(), 41);
    edit.SetColorOnEdit(Qt::cyan);
    QCOMPARE(inner->ColorOnEdit(), QColor(Qt::cyan));
    QVERIFY(edit.setProperty("EditPrecision", 10));
    QCOMPARE(inner->EditPrecision(), 10);
    QVERIFY(edit.setProperty("EditType", int(etCurrency)));
    QCOMPARE(edit.Text(), QStringLiteral("0,00"));

    QSignalSpy changes(&edit, &TEditBtn::OnChange);
    edit.SetText(QStringLiteral("8,25"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(edit.ValFloat(), 8.25);
    edit.SetSelStart(1);
    edit.SetSelLength(2);
    QCOMPARE(edit.SelText(), QStringLiteral(",2"));

    // A button click re-formats the edit.
    int clicks = 0;
    connect(&edit, &TEditBtn::OnButtonClick, this, [&] { ++clicks; });
    inner->QLineEdit::setText(QStringLiteral("8,3")); // as typed
    edit.Button()->click();
    QCOMPARE(clicks, 1);
    QCOMPARE(edit.Text(), QStringLiteral("8,30"));
}

void TestEditBtn::conversionKeepsUnroundedValue()
{
    TTestEnv env;
    TCurrencyForm f;
    QCOMPARE(f.Button()->text(), QStringLiteral("€"));
    f.Button()->click(); // to francs
    QCOMPARE(f.Button()->text(), QStringLiteral("F"));
    FocusTo(f.amount);
    QTest::keyClicks(f.Edit(), "100");
    FocusTo(f.next);
    QCOMPARE(f.amount->Text(), QStringLiteral("100,00"));

    QSignalSpy buttonClicks(f.amount, &TEditBtn::OnButtonClick);
    QSignalSpy changes(f.amount, &TEditBtn::OnChange);
    f.Button()->click();
    QCOMPARE(f.amount->Text(), QStringLiteral("15,24"));
    QCOMPARE(f.Button()->text(), QStringLiteral("€"));
    QVERIFY(!f.amount->LocalMoney());
    QCOMPARE(f.amount->ValExact(), 100 / 6.55957);
    QCOMPARE(f.amount->SecondaryValue(), 100 / 6.55957);
    f.Button()->click();
    QCOMPARE(f.amount->Text(), QStringLiteral("100,00"));
    QCOMPARE(f.Button()->text(), QStringLiteral("F"));
    QCOMPARE(f.amount->ValExact(), 100.0);
    QCOMPARE(buttonClicks.size(), 2);
    QCOMPARE(changes.size(), 0); // the control's own redisplays

    // A visit without typing keeps the exact value too.
    f.Button()->click();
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
    QTest::keyClicks(f.Edit(), "5");
    QCOMPARE(f.amount->ValExact(), 5.0);
    QCOMPARE(f.amount->SecondaryValue(), 5.0);
    QCOMPARE(changes.size(), 1);
    FocusTo(f.next);
    QCOMPARE(f.amount->Text(), QStringLiteral("5,00"));
    QCOMPARE(f.amount->ValExact(), 5.0);
}

void TestEditBtn::localMoneyConvertsWithoutClickEvent()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetValExact(10);
    QSignalSpy buttonClicks(f.amount, &TEditBtn::OnButtonClick);
    f.amount->SetLocalMoney(true);
    QCOMPARE(buttonClicks.size(), 0);
    QCOMPARE(f.Button()->text(), QStringLiteral("F"));
    QCOMPARE(f.amount->Text(), QStringLiteral("65,60"));
    QCOMPARE(f.amount->PrimaryValue(), 65.5957);
    QCOMPARE(f.amount->SecondaryValue(), 10.0);
    f.amount->SetLocalMoney(true); // same state: nothing
    QCOMPARE(f.amount->Text(), QStringLiteral("65,60"));
    f.amount->SetPrimaryMoney(QStringLiteral("FB"));
    QCOMPARE(f.Button()->text(), QStringLiteral("FB"));
}

void TestEditBtn::valExactAndCurrencyValues()
{
    TTestEnv env;
    TCurrencyForm f;
    QSignalSpy changes(f.amount, &TEditBtn::OnChange);
    f.amount->SetValExact(15.244901723741);
    QCOMPARE(f.amount->Text(), QStringLiteral("15,24"));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f.amount->ValExact(), 15.244901723741);
    QVERIFY(qAbs(f.amount->PrimaryValue() - 100.0) < 1e-9);
    // Setting the shown value holds it too.
    f.amount->SetValFloat(3.5);
    QCOMPARE(f.amount->ValExact(), 3.5);
    // A text set by the program is a change like a typed one.
    f.amount->SetText(QStringLiteral("7,125"));
    QCOMPARE(f.amount->ValExact(), 7.125);
    QCOMPARE(changes.size(), 1);
}

void TestEditBtn::typedAmountInLocalMoney()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetLocalMoney(true);
    FocusTo(f.amount);
    QTest::keyClicks(f.Edit(), "655.957");
    QCOMPARE(f.amount->Text(), QStringLiteral("655,957"));
    QCOMPARE(f.amount->PrimaryValue(), 655.957);
    QVERIFY(qAbs(f.amount->SecondaryValue() - 100.0) < 1e-12);
    FocusTo(f.next);
    QCOMPARE(f.amount->Text(), QStringLiteral("655,96"));
}

void TestEditBtn::escapeInAmount()
{
    TTestEnv env;
    TCurrencyForm f;
    f.amount->SetValExact(42);
    FocusTo(f.amount);
    QCOMPARE(f.amount->Text(), QStringLiteral("42"));
    QTest::keyClicks(f.Edit(), "13");
    QCOMPARE(f.amount->ValExact(), 13.0);
    QTest::keyClick(f.Edit(), Qt::Key_Escape);
    QCOMPARE(f.amount->Text(), QStringLiteral("42,00"));
    QCOMPARE(f.amount->ValExact(), 42.0);
}

QTEST_MAIN(TestEditBtn)
#include "tst_EditBtn.moc"
