// The category, label and transaction chooser on its own, as the schedule
// frame and the statement dialog will embed it: keyboard, temporary
// categories, categories set by value, and no cheque number without
// chequebook.
#include "VeskTest.h"

#include "entry/fraLibelle.h"
#include "unDefinition.h"
#include "unListLibelle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Drives a TFrameLibelle on its own inside a small window and checks its default choices, keyboard
// handling, temporary categories, categories set by value, and that no cheque number is taken when
// cheques cannot be used. THost builds that window for each test: three categories with labels, a
// fixed list of transactions, and an amount field placed after the frame so that focus has
// somewhere to go when it leaves. Each test creates its TTestEnv first, then a TCompte, then the
// host, so the account is destroyed after the frame that points at it. The prompt's recorded
// requests show whether the frame asked the user anything.
struct THost {
    QWidget Window;
    QLineEdit* Montant = nullptr;
    TFrameLibelle* Frame = nullptr;
    TListRefLib RefLib;
    QStringList Transactions{QStringLiteral("Virement"), QStringLiteral("CB"), QStringLiteral("Espèces"),
                             QStringLiteral("Chèque BNP"), QStringLiteral("Commentaire")};

    // The categories are filled before the frame is built, because the frame receives RefLib and
    // Transactions in its constructor. The account pointer is only passed on, so the caller must
    // keep the account alive.
    explicit THost(TCompte* compte)
    {
        // Alimentation has one label whose default transaction is the card and one label with no
        // default. Its first label, Courses, is the one lists() expects to find selected when the
        // frame opens.
        auto courses = std::make_unique<TListLibelle>();
        courses->Add(QStringLiteral("Courses"), QStringLiteral("CB"));
        courses->Add(QStringLiteral("Divers"), QString());
        RefLib.Add(QStringLiteral("Alimentation"), std::move(courses));
        auto paie = std::make_unique<TListLibelle>();
        // Marks Salaire as a credit category, so selecting it makes Credit() true in lists() and
        // in temporaryCategory().
        paie->SetRD(true);
        paie->Add(QStringLiteral("Paie"), QStringLiteral("Virement"));
        RefLib.Add(QStringLiteral("Salaire"), std::move(paie));
        // The only label in Logement defaults to the transaction named after the chequebook.
        // noChequeWithoutChequebook uses it to check that no cheque number is requested.
        auto loyer = std::make_unique<TListLibelle>();
        loyer->Add(QStringLiteral("Loyer"), QStringLiteral("Chèque BNP"));
        RefLib.Add(QStringLiteral("Logement"), std::move(loyer));

        auto* v = new QVBoxLayout(&Window);
        Frame = new TFrameLibelle(compte, RefLib, Transactions, &Window);
        // The amount field comes after the frame in the layout, so Backtab from it lands back in
        // the frame. The keyboard test expects it to land on the transaction combo.
        Montant = new QLineEdit(&Window);
        Montant->setObjectName(QStringLiteral("Montant"));
        v->addWidget(Frame);
        v->addWidget(Montant);
        // Gives the frame the widget that should receive focus once a transaction is settled. The
        // keyboard test expects Return to land here.
        Frame->SetEditMontant(Montant);
        Window.resize(600, 120);
        Window.show();
        // Key and focus events need an active window. If activation fails, only a warning is
        // logged and the test goes on.
        if (!QTest::qWaitForWindowActive(&Window))
            qWarning("fenêtre non active");
    }
};
} // namespace

class TestFrameLibelle : public QObject {
    Q_OBJECT
private slots:
    void lists();
    void arrowsKeepFocusEnterMoves();
    void temporaryCategory();
    void rubriqueByValue();
    void noChequeWithoutChequebook();
};

void TestFrameLibelle::lists()
{
    TTestEnv env;
    TCompte compte;
    THost h(&compte);
    TFrameLibelle* f = h.Frame;
    // On opening, the first category, its first label and that label's default transaction are all
    // selected.
    QVERIFY(f->AsRubrique());
    QCOMPARE(f->Rubrique(), QStringLiteral("Alimentation"));
    QCOMPARE(f->Libelle(), QStringLiteral("Courses"));
    QCOMPARE(f->Trans(), QStringLiteral("CB")); // the label's default transaction
    QVERIFY(!f->Credit());
    QCOMPARE(f->ButtonRD->text(), QStringLiteral("D"));
    QCOMPARE(f->ButtonRD->toolTip(), QStringLiteral("Permet de créer une rubrique temporaire"));
    // Selecting the credit category also applies the default transaction of its label, which is
    // Virement.
    f->SetRubrique(QStringLiteral("Salaire"));
    QVERIFY(f->Credit());
    QCOMPARE(f->Trans(), QStringLiteral("Virement"));
    f->SetTrans(QStringLiteral("Commentaire"));
    QVERIFY(f->IsTransComment());
    f->SetTrans(QStringLiteral("1234")); // not in the list: nothing chosen
    QCOMPARE(f->Trans(), QString());
    QVERIFY(!f->IsTransComment());
    QVERIFY(!f->AllowCheque()); // no chequebook
    // Switching categories and transactions raised no prompt at all.
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestFrameLibelle::arrowsKeepFocusEnterMoves()
{
    TTestEnv env;
    TCompte compte;
    THost h(&compte);
    // The order of Transactions matters here: Virement, CB, Espèces, then the chequebook and
    // Commentaire. Starting from the default CB, Down gives Espèces and Up returns to CB. In the
    // open list, Up from CB gives Virement.
    QComboBox* trans = h.Frame->ComboBoxCodeTrans;
    QTest::mouseClick(h.Montant, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(trans));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(h.Frame->Trans(), QStringLiteral("Espèces"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(trans));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(h.Frame->Trans(), QStringLiteral("CB"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(trans));
    // Return on the closed combo moves focus on to the amount field given by SetEditMontant.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.Montant));

    // A pick in the open list moves on too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Opening the popup list moves focus into its view, so the next key clicks are sent there.
    QTest::mouseClick(trans, Qt::LeftButton);
    QTRY_VERIFY(trans->view()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.Montant));
    QCOMPARE(h.Frame->Trans(), QStringLiteral("Virement"));
}

void TestFrameLibelle::temporaryCategory()
{
    TTestEnv env;
    TCompte compte;
    THost h(&compte);
    TFrameLibelle* f = h.Frame;
    f->SetRubrique(QStringLiteral("Salaire"));
    env.Prompt.Answer(QStringLiteral("Cadeaux"));
    // The button asks for a code through the prompt. The scripted answer, Cadeaux, becomes the
    // current category.
    QTest::mouseClick(f->ButtonRD, Qt::LeftButton);
    QCOMPARE(env.Prompt.Requests.last().caption, QStringLiteral("Choix d'un autre code"));
    QCOMPARE(env.Prompt.Requests.last().text, QStringLiteral("Entrez le code rubrique :"));
    QCOMPARE(f->Rubrique(), QStringLiteral("Cadeaux"));
    // Three defined categories plus the temporary one. A temporary category has no labels, so the
    // label combo is empty.
    QCOMPARE(f->ComboBoxCodeRef->count(), 4);
    QCOMPARE(f->ComboBoxCodeLibel->count(), 0);
    QVERIFY(f->Credit()); // the button does not toggle credit and debit
    QCOMPARE(f->Trans(), QStringLiteral("Virement"));
    // A null QVariant answer stands for a cancelled prompt. It must add nothing, so the count
    // stays at 4.
    env.Prompt.Answer(QVariant()); // cancelled
    QTest::mouseClick(f->ButtonRD, Qt::LeftButton);
    QCOMPARE(f->ComboBoxCodeRef->count(), 4);
}

void TestFrameLibelle::rubriqueByValue()
{
    TTestEnv env;
    TCompte compte;
    THost h(&compte);
    TFrameLibelle* f = h.Frame;
    f->SetRubrique(QStringLiteral("Vacances"));
    f->SetRubrique(QStringLiteral("Vacances"));
    QCOMPARE(f->ComboBoxCodeRef->count(), 4); // added once
    // The unknown category is appended after the three defined ones, at index 3.
    QCOMPARE(f->ComboBoxCodeRef->itemText(3), QStringLiteral("Vacances"));
    QCOMPARE(f->ComboBoxCodeLibel->count(), 0);
    // A label that is not in the category's list (which is empty here) is still taken as given.
    f->SetLibelle(QStringLiteral("Hôtel"));
    QCOMPARE(f->Libelle(), QStringLiteral("Hôtel"));
    // After an update of the codes the temporary category is gone.
    f->UpDateList();
    QCOMPARE(f->ComboBoxCodeRef->count(), 3);
}

void TestFrameLibelle::noChequeWithoutChequebook()
{
    TTestEnv env;
    TCompte compte;
    THost h(&compte);
    // This account has no chequebook. Choosing Logement, whose default transaction carries the
    // chequebook's name, must leave NS empty and ask for no number.
    h.Frame->SetRubrique(QStringLiteral("Logement"));
    QCOMPARE(h.Frame->Trans(), QStringLiteral("Chèque BNP"));
    QVERIFY(h.Frame->NS.isEmpty());
    QVERIFY(env.Prompt.Requests.isEmpty());

    // With a chequebook, but cheques turned off (the schedule frame): none either.
    TCompte avec;
    avec.Cheque.push_back(std::make_unique<TCheque>());
    avec.Cheque[0]->Nom = QStringLiteral("Chèque BNP");
    avec.Cheque[0]->Numero = 10;
    // A second host, this time with an account whose chequebook has that name and stands at number
    // 10.
    THost h2(&avec);
    h2.Frame->SetAllowCheque(false);
    QComboBox* trans = h2.Frame->ComboBoxCodeTrans;
    QTest::mouseClick(trans, Qt::LeftButton);
    QTRY_VERIFY(trans->view()->isVisible());
    QWidget* list = QApplication::focusWidget();
    // Presses Down from the current index until index 3, which is the chequebook entry in
    // Transactions. From the default CB at index 1, that takes two presses.
    for (int i = trans->currentIndex(); i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(h2.Frame->Trans(), QStringLiteral("Chèque BNP"));
    QVERIFY(env.Prompt.Requests.isEmpty());
    // With cheques turned off, the chequebook number is not advanced.
    QCOMPARE(avec.Cheque[0]->Numero, 10);
}

QTEST_MAIN(TestFrameLibelle)
#include "tst_fraLibelle.moc"
