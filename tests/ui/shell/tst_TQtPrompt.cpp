// The program's message boxes: wide enough for their titles, with the
// icons of every dialog's buttons.
#include "VeskTest.h"

#include "services/TQtPrompt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

// Runs the real message boxes, not the scripted prompt, once as an information message and once as
// a yes/no question.
class TestTQtPrompt : public QObject {
    Q_OBJECT
private slots:
    void messageAsWideAsItsTitle_data();
    void messageAsWideAsItsTitle();
};

void TestTQtPrompt::messageAsWideAsItsTitle_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("information") << false;
    QTest::newRow("question") << true;
}

// The box must be at least as wide as the title measured in bold, and each button must have an
// icon. Return is sent to the focus widget, or to the box when none has focus.
void TestTQtPrompt::messageAsWideAsItsTitle()
{
    QFETCH(bool, question);
    TTestEnv env;
    TQtPrompt prompt;
    // The real prompt is installed for this case, and the scripted one is put back afterwards so
    // later code keeps using it.
    SetPrompt(&prompt);
    const QString title = QStringLiteral("La commande « Corriger le solde initial » – un titre bien plus long que son texte");
    bool answered = false;
    answerModal(
        [&] {
            if (question)
                answered = Prompt().YesNo(QStringLiteral("Oui ?"), title);
            else
                Prompt().Information(QStringLiteral("Court."), title);
        },
        [&](QWidget* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), title);
            QFont bold = box->font();
            bold.setBold(true);
            QVERIFY2(box->width() >= QFontMetrics(bold).horizontalAdvance(title),
                     qPrintable(QString::number(box->width())));
            for (QAbstractButton* b : box->buttons())
                QVERIFY(!b->icon().isNull());
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        });
    SetPrompt(&env.Prompt);
    // Return answers the question Yes. Information leaves answered false, which matches question
    // false.
    QCOMPARE(answered, question); // Enter: the default button
}

QTEST_MAIN(TestTQtPrompt)
#include "tst_TQtPrompt.moc"
