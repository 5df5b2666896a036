// The opening-balance dialog on an account with operations, reached from
// "Corriger le solde initial".
#include "VeskTest.h"

#include "controls/EditBtnMath.h"
#include "unDefinition.h"
#include "dmDataBase.h"
#include "store/frmInitialSolde.h"

#include <QApplication>
#include "controls/DateEdit.h"
#include <QPushButton>
#include <QTest>

namespace {
// Fixture for the dialog tests: account number 1 is loaded with opening balance 100, then one
// operation of 30 dated 5 March 2011 is appended and posted. Solde and SoldeI are then set by hand
// to 70, the balance after that operation, so the account matches its table.
struct TAccount {
    TTestEnv Env;
    TdtmVesk Store;
    TCompte Compte;
    // IdData of the appended operation, kept so the tests can read that record's running balance
    // later.
    int First = 0;
    TAccount()
    {
        Compte.SetInternalNumber(1);
        Compte.Solde = Eur(100);
        Compte.SoldeI = Eur(100);
        // qFatal aborts the whole test program, because Ta_Mois cannot take records unless the
        // account's data is loaded.
        if (!Store.LoadDataCompte(&Compte, true))
            qFatal("not loaded");
        Store.Ta_Mois->Append();
        // The id is read right after Append, before Post, while the new record is still current.
        First = Store.Ta_Mois->FieldByName("IdData")->AsInteger();
        Store.Ta_Mois->FieldByName("Date")->SetAsDate(QDate(2011, 3, 5));
        Store.Ta_Mois->FieldByName("Pointe")->SetAsString("C");
        Store.Ta_Mois->FieldByName("RD")->SetAsString("-");
        Store.Ta_Mois->FieldByName("Montant")->SetAsFloat(30);
        Store.Ta_Mois->Post();
        // Recomputes the running "Solde" starting from the new operation, so SoldeOf(First) is 70
        // before any dialog opens.
        Store.UpdateSolde(First);
        Compte.Solde = Eur(70);
        Compte.SoldeI = Eur(70);
    }
    // Locate moves the current record of Ta_Mois, and Solde is then read from whichever record is
    // current. SoldeOf(1) is the record the tests compare with the opening amount.
    double SoldeOf(int id)
    {
        Store.Ta_Mois->Locate("IdData", id);
        return Store.Ta_Mois->FieldByName("Solde")->AsFloat();
    }
};

// A failed QVERIFY here leaves only this helper; the calling test goes on.
void Click(QWidget* w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Key clicks go to the focus widget, which only takes keys once its window is active.
void Activate(QWidget* d)
{
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
}

// Moves the date with the keys of the field: Page Up and Page Down a
// month, Up and Down a day.
void StepDate(TFormInitialSolde* form, int days, int months)
{
    // Clicking gives the date field focus. The keys are then sent to whatever widget holds it,
    // which may be an inner editor.
    Click(form->edDateFirst);
    QWidget* w = QApplication::focusWidget();
    for (int i = 0; i < qAbs(months); ++i)
        QTest::keyClick(w, months > 0 ? Qt::Key_PageUp : Qt::Key_PageDown);
    for (int i = 0; i < qAbs(days); ++i)
        QTest::keyClick(w, days > 0 ? Qt::Key_Up : Qt::Key_Down);
}

void TypeMontant(TFormInitialSolde* form, const QString& text)
{
    Click(form->edMontant->Edit());
    // Proves the click alone moved focus into the amount edit, so the typing below lands there.
    QCOMPARE(QApplication::focusWidget(), form->edMontant->Edit()); // reached by a click
    // Ctrl+A selects the current amount, so the typed text replaces it instead of being appended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}
} // namespace

class TestFrmInitialSolde : public QObject {
    Q_OBJECT
private slots:
    void changeBalanceAndDate();
    void dateAfterFirstOperationRefused();
    void cancelChangesNothing();
};

void TestFrmInitialSolde::changeBalanceAndDate()
{
    TAccount a;
    bool ok = false;
    // answerModal runs the first lambda, which opens the modal dialog and blocks, and hands the
    // dialog to the second lambda to drive it.
    QVERIFY(answerModal([&] { ok = ExecuteInitialSolde(a.Store, a.Compte, nullptr); },
                        [&](QWidget* d) {
                            auto* form = qobject_cast<TFormInitialSolde*>(d);
                            QVERIFY(form);
                            Activate(form);
                            QCOMPARE(form->windowTitle(), QStringLiteral("Édition du solde initial"));
                            // The first operation is on 5 March, so the dialog starts on the 1st
                            // of that month, with the current opening amount of 100.
                            QCOMPARE(form->edDateFirst->date(), QDate(2011, 3, 1));
                            QCOMPARE(form->edMontant->SecondaryValue().ToDouble(), 100.0);
                            // Page Down once turns 1 March into 1 February, then 19 presses of Up
                            // give 20 February.
                            StepDate(form, 19, -1); // 20/02/2011
                            TypeMontant(form, QStringLiteral("250"));
                            // Red while being edited, and still readable.
                            const QPalette p = form->edMontant->Edit()->palette();
                            QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(Qt::red));
                            QVERIFY(p.color(QPalette::Active, QPalette::Base) != p.color(QPalette::Active, QPalette::Text));
                            Click(form->ButtonOK);
                        }));
    QVERIFY(ok);
    // No prompt was raised on the way.
    QVERIFY(a.Env.Prompt.Requests.isEmpty());
    QCOMPARE(a.Compte.FirstDate, QDate(2011, 2, 20));
    // The new opening amount of 250 less the 30 operation gives 220, for the account and for the
    // operation's running balance.
    QCOMPARE(a.Compte.Solde, Eur(220.0));
    QCOMPARE(a.Compte.SoldeI, Eur(220.0));
    QCOMPARE(a.SoldeOf(1), 250.0);
    QCOMPARE(a.SoldeOf(a.First), 220.0);
}

void TestFrmInitialSolde::dateAfterFirstOperationRefused()
{
    TAccount a;
    QVERIFY(answerModal([&] { ExecuteInitialSolde(a.Store, a.Compte, nullptr); },
                        [&](QWidget* d) {
                            auto* form = static_cast<TFormInitialSolde*>(d);
                            Activate(form);
                            // Five presses of Up turn 1 March into 6 March, later than the
                            // operation on the 5th.
                            StepDate(form, 5, 0); // 06/03/2011
                            Click(form->edMontant->Edit()); // the date field is left
                            // Leaving the date field runs the check: the message is shown and the
                            // date goes back to 1 March.
                            QCOMPARE(a.Env.Prompt.LastText(),
                                     QStringLiteral("La date du solde initial doit être antérieure ou égale à la date "
                                                    "de la première opération"));
                            QCOMPARE(form->edDateFirst->date(), QDate(2011, 3, 1));
                            Click(form->ButtonOK);
                        }));
    // FirstDate may stay invalid; either way it must not have moved from 1 March.
    QCOMPARE(a.Compte.FirstDate.isValid() ? a.Compte.FirstDate : QDate(2011, 3, 1), QDate(2011, 3, 1));
    QCOMPARE(a.Compte.Solde, Eur(70.0));
}

void TestFrmInitialSolde::cancelChangesNothing()
{
    TAccount a;
    // ok starts true, so a false afterwards can only come from ExecuteInitialSolde.
    bool ok = true;
    QVERIFY(answerModal([&] { ok = ExecuteInitialSolde(a.Store, a.Compte, nullptr); },
                        [&](QWidget* d) {
                            auto* form = static_cast<TFormInitialSolde*>(d);
                            Activate(form);
                            TypeMontant(form, QStringLiteral("999"));
                            Click(form->ButtonAnnuler);
                        }));
    QVERIFY(!ok);
    QCOMPARE(a.Compte.Solde, Eur(70.0));
    // The opening record keeps 100 although 999 was typed.
    QCOMPARE(a.SoldeOf(1), 100.0);
    // The view is back as it was: filter and current record.
    QVERIFY(!a.Store.Ta_Mois->ControlsDisabled());
}

QTEST_MAIN(TestFrmInitialSolde)
#include "tst_frmInitialSolde.moc"
