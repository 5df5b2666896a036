/*
 * Drives the program's windows the way a person would, with QTest mouse clicks and key presses on
 * real widgets. AnswerModals runs an action while a 20 ms timer polls for new modal windows, so a
 * dialog blocking inside its own event loop is still answered from the timer. Click, ClickBox and
 * ClickType first bring forward the tab page holding the widget. TJourney owns the main form and
 * the test environment: Start creates and shows the form, and CreateAccounts, OpenCompte,
 * DefineEcheances, TypeMonth and Reconcile act on it. Answers to the program's prompts are queued
 * ahead of time in Env.Prompt and checked afterwards.
 */
#include "JourneyDriver.h"
#include "ProgramSession.h"

#include "controls/EditBtnMath.h"
#include "entry/fraEcheancier.h"
#include "entry/frmConfigRefLib.h"
#include "reconcile/frmCheckOperation.h"
#include "reconcile/frmPointage.h"
#include "shell/fraCompte.h"
#include "store/frmVirement.h"

#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// The tab page holding `field` brought to the front by a click on its tab.
void ShowPageOf(QWidget* field)
{
    // Every ancestor tab widget is visited, so nested tab pages are all switched. The switch is
    // done by clicking the tab, as a user would, instead of setting the index.
    for (QWidget* p = field->parentWidget(); p; p = p->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(p);
        if (!pages)
            continue;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(field) && pages->currentIndex() != i)
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
    }
}

} // namespace

bool AnswerModals(const std::function<void()>& action, const std::function<void(QWidget*, int)>& answer, int least,
                  int most)
{
    // A modal already showing before the action is left alone, so only windows the action opens
    // get answered.
    QPointer<QWidget> outer = QApplication::activeModalWidget();
    QList<QPointer<QWidget>> answered;
    bool busy = false;
    QTimer timer;
    timer.setInterval(20);
    // The timer also fires inside a modal's nested event loop, which is how a blocking dialog gets
    // answered while `action` has not yet returned.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        // `busy` keeps a window opened while an answer runs from being taken here. The `most`
        // limit also stops further answering.
        if (busy || !m || !m->isVisible() || m == outer || answered.size() >= most)
            return;
        // Each window is answered once; the QPointer entries become null once their widget is
        // destroyed.
        for (const QPointer<QWidget>& a : answered)
            if (a == m)
                return;
        answered << m;
        busy = true;
        // What the window manager does for a new window; offscreen and under
        // load it may come late, and a click or a key needs it.
        if (QApplication::activeWindow() != m)
            QApplication::setActiveWindow(m);
        // The rank passed to `answer` starts at 0.
        answer(m, int(answered.size()) - 1);
        busy = false;
    });
    timer.start();
    action();
    timer.stop();
    // The failure is recorded for the test, and the return value also lets callers wrap the call
    // in QVERIFY.
    if (answered.size() < least)
        QTest::qFail("Moins de fenêtres modales que prévu", __FILE__, __LINE__);
    return answered.size() >= least;
}

bool AnswerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer)
{
    // Exactly one modal window is expected.
    return AnswerModals(action, [&](QWidget* w, int) { answer(w); }, 1, 1);
}

TCloseOnFailure::~TCloseOnFailure()
{
    // Closing only after a failed check ends the dialog's event loop, so the blocked action can
    // return and the test can finish.
    if (QTest::currentTestFailed() && W && W->isVisible())
        W->close();
}

void Click(QWidget* button)
{
    ShowPageOf(button);
    // On failure the message is the button's object name.
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton);
}

void ClickBox(QCheckBox* box)
{
    ShowPageOf(box);
    // The click lands 6 px from the left edge at mid height, on the check indicator instead of the
    // label text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void ClickType(QWidget* field, const QString& text)
{
    ShowPageOf(field);
    // The window is activated first because focus, and so typing, needs an active window.
    QApplication::setActiveWindow(field->window());
    QWidget* target = field;
    // The click goes to the end of the focus-proxy chain, the widget that really takes focus, and
    // the focus is then checked to be there.
    while (target->focusProxy())
        target = target->focusProxy();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    QCOMPARE(QApplication::focusWidget(), target);
    // Ctrl+A selects the old content so the typed text replaces it.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    typeText(target, text);
}

// The environment clock starts at 9:00 on the plan's first month day.
TJourney::TJourney(const TJourneyPlan& plan) : Plan(plan), Env(QDateTime(plan.Today(1), QTime(9, 0))) {}

// The form is destroyed before the session and environment it was built on.
TJourney::~TJourney() { Form.reset(); }

void TJourney::Start(const QDateTime& now)
{
    Env.SetNow(now);
    Form = std::make_unique<TFormVesk>(Session, nullptr, instanceName("journey"));
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    // Waits up to 10 s for `First` to clear, which the header describes as the first paint and its
    // catch-up being done.
    QTRY_VERIFY_WITH_TIMEOUT(!Form->First, 10000);
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    // The last used account opens by itself (its password asked if it has one).
    if (Form->TimerAutoOpen->isActive())
        AnswerModals([&] { QVERIFY(QTest::qWaitFor([&] { return !Form->TimerAutoOpen->isActive(); }, 5000)); },
                     [&](QWidget* p, int) {
                         TCloseOnFailure guard(p);
                         ClickType(Child<QLineEdit>(p, "Edit"), Plan.LivretPassWord());
                         Click(Child<QPushButton>(p, "ButtonOK"));
                     },
                     0, 1);
}

void TJourney::Stop()
{
    QVERIFY(Form);
    Form->close();
    Form.reset();
}

QWidget* TJourney::Modal() { return QApplication::activeModalWidget(); }

void TJourney::ClickMenu(QAction* action)
{
    QVERIFY(action->isEnabled());
    // Menu shortcuts and clicks need the main form to be the active window.
    if (QApplication::activeWindow() != Form.get())
        QApplication::setActiveWindow(Form.get());
    clickMenuCommand(Form->menuBar(), action);
}

void TJourney::ClickMenuModal(QAction* action, const std::function<void(QWidget*)>& answer)
{
    QVERIFY(AnswerModal([&] { ClickMenu(action); }, answer));
}

void TJourney::CreateAccounts()
{
    QVERIFY(Form->pWelcome->isVisible());
    // Each prompted name (account, card, chequebook) is queued in Env.Prompt before the click that
    // asks for it.
    QVERIFY(AnswerModal([&] { Click(Form->B_New); }, [&](QWidget* d) {
        TCloseOnFailure guard(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Mise à jour du fichier base"));
        Env.Prompt.Answer(Plan.Courant());
        Click(Child<QPushButton>(d, "B_AddCompte"));
        ClickType(Child<QLineEdit>(d, "EditNumCompte"), Plan.NumCompte());
        ClickType(Child<TEditBtnCurrency>(d, "EditSoldeR"), Typed(Plan.SoldeCourant));
        // Tab must lead from the statement balance to EditSolde and then EditSoldeI, each set to
        // the same opening balance.
        for (const char* next : {"EditSolde", "EditSoldeI"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Child<TEditBtnCurrency>(d, next)->Edit());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            typeText(QApplication::focusWidget(), Typed(Plan.SoldeCourant));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A deferred-debit card (settled at the month's end, switching on
        // the 15th: the defaults), an immediate one, a chequebook.
        Env.Prompt.Answer(QStringLiteral("Visa"));
        Click(Child<QPushButton>(d, "B_AddCarte"));
        // A new card starts with CB_Debit ticked, so "Visa" keeps the deferred-debit default.
        QVERIFY(Child<QCheckBox>(d, "CB_Debit")->isChecked());
        ClickType(Child<QLineEdit>(d, "EditCarte"), Plan.CarteNumero());
        Env.Prompt.Answer(QStringLiteral("CB"));
        Click(Child<QPushButton>(d, "B_AddCarte"));
        // Unticking makes "CB" immediate. Its number is the plan's card number with the first four
        // digits replaced by 5132.
        ClickBox(Child<QCheckBox>(d, "CB_Debit"));
        QVERIFY(!Child<QCheckBox>(d, "CB_Debit")->isChecked());
        ClickType(Child<QLineEdit>(d, "EditCarte"), Plan.CarteNumero().replace(0, 4, QStringLiteral("5132")));
        Env.Prompt.Answer(Plan.Chequier());
        Click(Child<QPushButton>(d, "B_AddCheque"));
        ClickType(Child<QLineEdit>(d, "EditCheque"), QString::number(Plan.PremierCheque()));

        Env.Prompt.Answer(Plan.Livret());
        Click(Child<QPushButton>(d, "B_AddCompte"));
        ClickType(Child<TEditBtnCurrency>(d, "EditSoldeR"), Typed(Plan.SoldeLivret));
        // For the savings account, the two following balance fields are filled by Tab as well,
        // this time without checking where the focus lands.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            typeText(QApplication::focusWidget(), Typed(Plan.SoldeLivret));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The password is typed twice, in Edit and Edit2, before OK.
        QVERIFY(AnswerModal([&] { Click(Child<QPushButton>(d, "ButtonPassWord")); }, [&](QWidget* p) {
        TCloseOnFailure guard(p);
            ClickType(Child<QLineEdit>(p, "Edit"), Plan.LivretPassWord());
            ClickType(Child<QLineEdit>(p, "Edit2"), Plan.LivretPassWord());
            Click(Child<QPushButton>(p, "ButtonOK"));
        }));
        Click(Child<QPushButton>(d, "ButtonCancel"));
    }));
}

TFrameSaisie* TJourney::OpenCompte(int index)
{
    // Returns the open entry screen at once when account `index` is already the current one.
    if (Form->FrameSaisie && ProgramSession().CurrentCompte() == ProgramSession().ListCompte()->Compte(index))
        return Form->FrameSaisie; // already open (the accounts editor leaves its last account open)
    if (Form->FrameSaisie) {
        // Another account is open: its entry screen closed first.
        Click(Form->FrameSaisie->ButtonQuitter);
        // Returns null if the previous entry window has not gone within 5 s.
        if (!QTest::qWaitFor([&] { return !Form->WindowSaisie; }, 5000))
            return nullptr;
    }
    TFrameCompte* frame = Form->FrameOf(index);
    if (!frame || !frame->isVisible()) {
        qWarning("compte %d : pas de cadre (courant : %s)", index, ProgramSession().CurrentCompte() ? qPrintable(ProgramSession().CurrentCompte()->Nom()) : "aucun");
        return nullptr;
    }
    // Only an account with a password gets the prompt, answered with the savings password set in
    // CreateAccounts.
    if (ProgramSession().ListCompte()->Compte(index)->PassWord != NoPassWord) {
        AnswerModal([&] { QTest::mouseClick(frame->ButtonOpenCompte, Qt::LeftButton); }, [&](QWidget* p) {
        TCloseOnFailure guard(p);
            ClickType(Child<QLineEdit>(p, "Edit"), Plan.LivretPassWord());
            Click(Child<QPushButton>(p, "ButtonOK"));
        });
    } else {
        QTest::mouseClick(frame->ButtonOpenCompte, Qt::LeftButton);
    }
    // May be null if opening produced no entry screen.
    return Form->FrameSaisie;
}

void TJourney::DefineCodes(QDialog* d, const QList<TPlanCode>& codes)
{
    TCloseOnFailure guard(d);
    auto* editor = qobject_cast<TFormConfigRefLib*>(d);
    QVERIFY(editor);
    for (const TPlanCode& c : codes) {
        // Each code: choose C or D, type the category and Enter, check the list selected it, then
        // type and select the label. Its transaction kind is ticked by a click 10 px from the
        // row's left edge, waiting until the item is checked.
        Choose(editor->CBRD, c.Credit ? QStringLiteral("C") : QStringLiteral("D"));
        typeEnter(editor->EditRef, c.Rubrique);
        QCOMPARE(editor->ListBoxRef->currentItem()->text(), c.Rubrique);
        typeEnter(editor->EditLib, c.Libelle);
        clickListRow(editor->ListBoxLib, c.Libelle);
        const QList<QListWidgetItem*> kinds = editor->ListBoxTrans->findItems(c.Trans, Qt::MatchExactly);
        QVERIFY2(!kinds.isEmpty(), qPrintable(c.Trans));
        const QRect r = editor->ListBoxTrans->visualItemRect(kinds.first());
        QTest::mouseClick(editor->ListBoxTrans->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
        QTRY_COMPARE(kinds.first()->checkState(), Qt::Checked);
    }
    Click(editor->ButtonSave);
    Click(editor->ButtonQuitter);
}

void TJourney::DefineVirement()
{
    ClickMenuModal(Form->MI_Virement, [&](QWidget* w) {
        TCloseOnFailure guard(w);
        auto* form = qobject_cast<TFormVirement*>(w);
        QVERIFY(form);
        Click(form->ButtonCreer);
        // Debit category [4] is also the one the savings schedule in DefineEcheances uses.
        Choose(form->ComboRubriqueD, Plan.CodesCourant()[4].Rubrique);
        Choose(form->ComboCompteA, Plan.Livret());
        Choose(form->ComboRubriqueA, Plan.CodesLivret()[0].Rubrique);
        QCOMPARE(form->ComboLibelleA->currentText(), Plan.CodesLivret()[0].Libelle);
        Click(form->ButtonAjouter);
        QCOMPARE(form->GridVirement->rowCount(), 1);
        Click(form->ButtonFermer);
    });
}

void TJourney::DefineEcheances()
{
    QApplication::setActiveWindow(Form.get());
    // The first grid row is clicked so the grid has focus for Ctrl+E, which is expected to open
    // the schedule frame.
    ClickRow(Saisie()->MoisGrid, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(Form->FrameEcheancier);
    TFrameEcheancier* f = Form->FrameEcheancier;
    struct {
        int day;
        QString rubrique;
        TMoney montant;
    } const echeances[] = {{Plan.JourLoyer(), Plan.CodesCourant()[3].Rubrique, Plan.Loyer},
                           {Plan.JourEpargne(), Plan.CodesCourant()[4].Rubrique, Plan.Epargne}};
    // Each schedule starts on its day in January of the plan's year, with a period of 1, and the
    // amount is typed last.
    for (const auto& e : echeances) {
        Env.Prompt.Answer(true); // carried out in this month already
        TypeDate(f->MaskEditDate, QDate(Plan.Year, 1, e.day));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->SEPeriode));
        QTest::keyClick(f->SEPeriode, Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QStringLiteral("1"));
        Choose(f->FrameLibelle->ComboBoxCodeRef, e.rubrique);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
        // `asked` is the count of prompts before the amount, so the entry at that index is the
        // question this amount raises.
        const int asked = Env.Prompt.Requests.size();
        TypeAmountEnter(Typed(e.montant));
        QCOMPARE(Env.Prompt.Requests.value(asked).text, QStringLiteral("Cette échéance commence avec ce mois, on la réalise ?"));
    }
    // The savings schedule is the standing transfer: its counterpart is sent.
    QCOMPARE(Env.Prompt.LastText(), QStringLiteral("Virement sur compte \"%1\" pris en compte").arg(Plan.Livret()));
    // Both schedules must be in the schedule table before it is left.
    QCOMPARE(f->DS_Echeance->rowCount(), 2);
    Click(f->ButtonQuitter);
    QTRY_VERIFY(Form->FrameSaisie);
}

void TJourney::TypeOperation(const TPlanOp& op, TMoney montant)
{
    TFrameSaisie* f = Saisie();
    QVERIFY(f);
    if (QApplication::activeWindow() != Form.get())
        QApplication::setActiveWindow(Form.get());
    TypeDate(f->MaskEditDate, op.Date);
    // A cheque's number is queued for the prompt, and the transaction field must then show that
    // number instead of the plan's Trans.
    if (op.Cheque)
        Env.Prompt.Answer(QString::number(op.Cheque));
    Choose(f->FrameLibelle->ComboBoxCodeRef, op.Rubrique);
    QCOMPARE(f->FrameLibelle->Libelle(), op.Libelle);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    QCOMPARE(f->FrameLibelle->Trans(), op.Cheque ? QString::number(op.Cheque) : op.Trans);
    TypeAmountEnter(Typed(montant));
}

void TJourney::TypeMonth(int mois)
{
    TFrameSaisie* f = Saisie();
    QVERIFY(f);
    for (const TPlanOp& op : Plan.Month(mois)) {
        // Scheduled and BankOnly lines are typed nothing here, and Typed lines are skipped when
        // FromFile holds them. Twice, Corrected and Deleted lines each exercise the entry screen's
        // duplicate, correction and delete paths.
        switch (op.Way) {
        case TWay::Scheduled:
        case TWay::BankOnly:
            break;
        case TWay::Typed:
            if (!FromFile(op, mois))
                TypeOperation(op, op.Montant);
            break;
        case TWay::Twice: {
            TypeOperation(op, op.Montant);
            const int rows = f->DS_Mois->rowCount();
            // "No" to the duplicate question must leave the row count unchanged.
            Env.Prompt.Answer(false);
            TypeOperation(op, op.Montant);
            QCOMPARE(Env.Prompt.LastText(), QStringLiteral("Il semble que cette donnée existe déjà. On l'enregistre quand même ?"));
            QCOMPARE(f->DS_Mois->rowCount(), rows);
            // The entry line keeps what was typed; the grid takes the focus back.
            f->EditNMontant->Edit()->clear();
            ClickRow(f->MoisGrid, 0);
            break;
        }
        case TWay::Corrected: {
            // The wrong amount is saved first, checked in the grid, then corrected in place.
            TypeOperation(op, op.Wrong);
            ClickRow(f->MoisGrid, f->MoisGrid->currentIndex().row());
            QCOMPARE(f->DS_Mois->FieldValue(f->MoisGrid->currentIndex().row(), QStringLiteral("Montant")).toDouble(),
                     op.Wrong.ToDouble());
            Click(f->ButtonCorrection);
            QCOMPARE(f->FrameLibelle->Rubrique(), op.Rubrique);
            QTest::mouseClick(f->EditNMontant->Edit(), Qt::LeftButton);
            TypeAmountEnter(Typed(op.Montant));
            break;
        }
        case TWay::Deleted: {
            TypeOperation(op, op.Montant);
            const int rows = f->DS_Mois->rowCount();
            ClickRow(f->MoisGrid, f->MoisGrid->currentIndex().row());
            // "Yes" to the delete question must remove exactly one row.
            Env.Prompt.Answer(true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QCOMPARE(Env.Prompt.LastText(),
                     QStringLiteral("Suppression de l'enregistrement : %1 - %2 ?").arg(op.Rubrique, op.Libelle));
            QCOMPARE(f->DS_Mois->rowCount(), rows - 1);
            break;
        }
        }
        // Stops at the first operation that fails, logging its date and category.
        if (QTest::currentTestFailed()) {
            qWarning("%s", qPrintable(QStringLiteral("opération du %1 (%2)").arg(op.Date.toString(), op.Rubrique)));
            return;
        }
    }
    // Every queued answer must have been used by the prompts.
    QCOMPARE(Env.Prompt.Pending(), 0);
}

void TJourney::Reconcile(int mois)
{
    // The month is two digits with a leading zero, so month 3 gives releve-03.ofx.
    const QString file = Env.Root() + QStringLiteral("releve-%1.ofx").arg(mois, 2, 10, QLatin1Char('0'));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(Plan.Ofx(mois));
        out.close();
        // Downloaded on the statement's day.
        QVERIFY(out.open(QIODevice::ReadWrite));
        QVERIFY(out.setFileTime(QDateTime(Plan.Today(mois), QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    Env.Prompt.Answer(Plan.Today(mois));
    // One "yes" per month archived by this reconciliation. If Archived gives 2 for this month and
    // 1 for the previous one, one question is answered.
    const int archiveQuestions = Plan.Archived(mois) - Plan.Archived(mois - 1);
    ClickMenuModal(Form->MI_Pointage, [&](QWidget* w) {
        TCloseOnFailure guard(w);
        auto* form = qobject_cast<TFormPointage*>(w);
        QVERIFY(form);
        ClickType(form->edReleve, file);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        int inserted = 0;
        // At least two windows are expected. Each check window must report the line "introuvable"
        // and is accepted with Space, and a category window gets code [6]. Any other window fails
        // the test.
        AnswerModals([&] { Click(form->ButtonAnalyse); },
                     [&](QWidget* m, int) {
                         TCloseOnFailure guard(m);
                         if (auto* check = qobject_cast<TFormCheckOperation*>(m)) {
                             QVERIFY2(check->lFound->text().contains(QStringLiteral("introuvable")),
                                      qPrintable(check->lSearch->text() + " / " + check->lFound->text()));
                             QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(check->ButtonAccepter));
                             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                         } else if (m->objectName() == QLatin1String("FormSelectRubrique")) {
                             auto* lib = Child<TFrameLibelle>(m, "SelectLibelle");
                             Choose(lib->ComboBoxCodeRef, Plan.CodesCourant()[6].Rubrique);
                             ++inserted;
                             QVERIFY(Child<QLabel>(m, "lOperation")->text().startsWith(QStringLiteral("<b>Insertion de : </b>")));
                             Click(Child<QPushButton>(m, "ButtonOK"));
                         } else {
                             QFAIL(qPrintable(QStringLiteral("fenêtre inattendue : ") + m->windowTitle()));
                         }
                     },
                     2);
        // Exactly one statement line must have been inserted.
        QCOMPARE(inserted, 1);
        QCOMPARE(Env.Prompt.LastText(), QStringLiteral("Analyse terminée"));
        for (int i = 0; i < archiveQuestions; ++i)
            Env.Prompt.Answer(true);
        Click(form->ButtonQuitter);
    });
    QCOMPARE(Env.Prompt.Pending(), 0);
    // Waits until the entry screen is back after the window closes.
    QTRY_VERIFY(Form->FrameSaisie);
}
