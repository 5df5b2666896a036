// The entry screen driven as a person drives it: the chooser, the amount and
// Enter, the grid with its Delete key and popup menu, the arrows and the
// filtering modes, the cheque number, bad input, and a restart.
#include "SaisieScreen.h"
#include "ProgramSession.h"

#include "entry/frmSaisieMois.h"

#include <QAction>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {
// Drives the whole entry screen through TSaisieScreen, which builds an account from an opening
// balance and a list of operations, opens the entry frame docked in the main form, and holds the
// scripted prompt in Env. Each test queues answers with Env.Prompt.Answer before the action that
// will ask. Afterwards it reads LastText, Texts, Requests or Pending to see what was asked and
// whether any queued answer was left over. RowOf finds an operation in the grid by IdData: the
// opening balance is 1 and the given operations follow in the order given. Balances are checked
// both on the session's current account (Solde, SoldeI, SoldeR, card totals) and in the labels.
const QString Alimentation = QStringLiteral("Alimentation");
const QString Salaire = QStringLiteral("Salaire");

// Reads the real balance of the session's current account, so it always follows the account the
// screen opened.
TMoney Solde() { return ProgramSession().CurrentCompte()->Solde; }

// Formats an amount through FormatMontant with fixed arguments, so label checks compare against
// text built the same way instead of a hand-typed string.
QString Montant(double v) { return FormatMontant(true, true, QStringLiteral("F"), 1.0, Eur(v)); }

// Records one operation from the entry line: category, then amount and Enter.
void Record(TFrameSaisie* f, const QString& rubrique, const QString& amount)
{
    // This only works for categories whose default transaction sends focus straight to the amount,
    // as Alimentation and Salaire do here. A chequebook default prompts first, as chequeNumber
    // shows.
    Choose(f->FrameLibelle->ComboBoxCodeRef, rubrique);
    // The label's default transaction hands the focus to the amount.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    TypeAmountEnter(amount);
}

// Five debits, one a month from November 2010 to March 2011, each 10 more than the last: 10
// through 50, which is 150 in all.
QList<TOp> SeveralMonths()
{
    const QString r = QStringLiteral("Alimentation");
    const QString l = QStringLiteral("Courses");
    const QString cb = QStringLiteral("CB");
    return {{QDate(2010, 11, 20), 10, false, r, l, cb}, {QDate(2010, 12, 5), 20, false, r, l, cb},
            {QDate(2011, 1, 10), 30, false, r, l, cb},  {QDate(2011, 2, 14), 40, false, r, l, cb},
            {QDate(2011, 3, 2), 50, false, r, l, cb}};
}
} // namespace

class TestFrameSaisie : public QObject {
    Q_OBJECT
private slots:
    void entryScreenDocked();
    void recordDebitAndCredit();
    void correctAmountAndDate();
    void deleteWithDeleteKey();
    void statusChangesFromPopup();
    void browseFilteringModes_data();
    void browseFilteringModes();
    void pairsOfMonthsInMay();
    void chequeNumber();
    void badInput_data();
    void badInput();
    void commentMemo();
    void scheduleAndBankData();
    void sortByTitle();
    void columnChooser();
    void readMonth();
    void monthDialog();
    void restartFindsEverything();
    void screenshotEntryScreen();
};

void TestFrameSaisie::entryScreenDocked()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    TFrameSaisie* f = s.Open("dock");
    QVERIFY(f);
    QCOMPARE(s.Form->centralWidget(), static_cast<QWidget*>(f));
    QVERIFY(!s.Form->pCompte->isVisible());
    QCOMPARE(s.Form->windowTitle(), QStringLiteral("Suivi de compte : Courant - Saisie"));
    QVERIFY(s.Form->MI_ReadMonth->isEnabled());
    QVERIFY(s.Form->MI_Export->isEnabled());
    QVERIFY(f->MoisGrid->hasFocus());
    QCOMPARE(f->MoisGrid->model()->rowCount(), 1); // the opening balance
    QCOMPARE(f->GB_Solde->title(), QStringLiteral("Solde réel (€)"));
    // This is the opening balance made by MakeAccount, shown with a narrow no-break space as the
    // thousands separator.
    QCOMPARE(f->LabelSolde->text(), QStringLiteral("1\u202F000,00"));
    QVERIFY(f->ComboBoxCarte->isVisible());
    QCOMPARE(f->ComboBoxCarte->count(), 3);
    QCOMPARE(f->LabelSoldeInst->text(), Montant(1000) + QStringLiteral(" diff = "));
    QVERIFY(!f->pRubrique->isVisible()); // the account has categories
    QVERIFY(f->LabelTotal->text().contains(QStringLiteral("Crédit = ")));
    QVERIFY(!f->BGauche->isEnabled());
    QVERIFY(!f->BDroit->isEnabled());
    // Ten columns are visible by default. columnChooser starts from this count.
    QCOMPARE(f->MoisGrid->horizontalHeader()->count(), 10);
    QCOMPARE(f->DS_Mois->headerData(0, Qt::Horizontal).toString(), QStringLiteral("P"));
    QCOMPARE(f->MoisGrid->columnWidth(1), 88);

    // "&Fermer" gives the summary back.
    QTest::mouseClick(f->ButtonQuitter, Qt::LeftButton);
    // QTRY_VERIFY polls until the form has cleared its entry window pointer after the close button
    // is clicked.
    QTRY_VERIFY(!s.Form->WindowSaisie);
    QVERIFY(!s.Form->FrameSaisie);
    QVERIFY(s.Form->pCompte->isVisible());
    QVERIFY(!s.Form->MI_ReadMonth->isEnabled());
}

void TestFrameSaisie::recordDebitAndCredit()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    TFrameSaisie* f = s.Open("record");
    QVERIFY(f);

    // A debit with the card of immediate debit: counted at once.
    Record(f, Alimentation, QStringLiteral("12,50"));
    QVERIFY(s.Env.Prompt.Requests.isEmpty());
    QCOMPARE(f->MoisGrid->model()->rowCount(), 2);
    // The 1000 opening balance minus 12,50 gives 987,50. An immediate-debit card lowers SoldeI by
    // the same amount.
    QCOMPARE(Solde(), Eur(987.5));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, Eur(987.5));
    QCOMPARE(f->LabelSolde->text(), QStringLiteral("987,50"));
    QVERIFY(f->LabelTotal->text().contains(QStringLiteral("Débit = <font color=\"green\">") + Montant(12.5)));
    // Recorded by Enter: the date waits for the next operation.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->MaskEditDate));
    QCOMPARE(f->EditNMontant->Value().ToDouble(), 0.0);
    int row = f->MoisGrid->currentIndex().row();
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Rubrique")).toString(), Alimentation);
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Libellé")).toString(), QStringLiteral("Courses"));
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Transaction")).toString(), QStringLiteral("CB"));
    // An operation on the immediate card starts in state C, counted but not ticked.
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Pointe")).toString(), QStringLiteral("C"));
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Solde")).toDouble(), 987.5);

    // A credit: the category gives the direction.
    Record(f, Salaire, QStringLiteral("2000"));
    QCOMPARE(f->MoisGrid->model()->rowCount(), 3);
    QCOMPARE(Solde(), Eur(2987.5));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, Eur(2987.5));
    row = f->MoisGrid->currentIndex().row();
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("RD")).toString(), QStringLiteral("+"));
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Transaction")).toString(), QStringLiteral("Virement"));
    // The credit total includes the 1000 opening balance: 1000 + 2000 = 3000. The difference
    // checked next is 3000 - 12,50.
    QVERIFY(f->LabelTotal->text().contains(QStringLiteral("Crédit = <font color=\"blue\">") + Montant(3000)));
    QVERIFY(f->LabelTotal->text().contains(Montant(3000 - 12.5)));

    // A deferred card payment: the card's total moves, not the instantaneous balance.
    Choose(f->FrameLibelle->ComboBoxCodeRef, Alimentation);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); // back to the transaction
    // The deferred card is picked here instead of the label's default transaction.
    Choose(f->FrameLibelle->ComboBoxCodeTrans, QStringLiteral("Visa"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    TypeAmountEnter(QStringLiteral("30"));
    // The real balance drops to 2987,50 - 30 = 2957,50, but SoldeI stays at 2987,50. The 30 goes
    // into the first card's next-settlement total instead, because the payment falls after the
    // card's switch date.
    QCOMPARE(Solde(), Eur(2957.5));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, Eur(2987.5));
    QCOMPARE(ProgramSession().CurrentCompte()->Carte[0]->DebitMoisPlus, Eur(30.0)); // after the switch date: next settlement
    QVERIFY(f->ComboBoxCarte->itemText(1).endsWith(Montant(30)));
    QCOMPARE(f->LabelSoldeDiff->text(), Montant(2987.5));
    QVERIFY(s.Env.Prompt.Requests.isEmpty());

    // Every ten minutes the operations reach the disk; the grid keeps its row.
    QCOMPARE(f->Timer->interval(), 600000);
    QVERIFY(f->Timer->isActive());
    const int current = s.Mois()->FieldByName(QStringLiteral("IdData"))->AsInteger();
    // Restarting at 5 ms makes the timer fire within the 100 ms wait. It is then put back to ten
    // minutes.
    f->Timer->start(5); // the timer itself, sooner
    QTest::qWait(100);
    f->Timer->start(600000);
    // The periodic save must not move the dataset's current record.
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("IdData"))->AsInteger(), current);
    TMyClientDataSet saved;
    saved.LoadFromFile(true, DirData + QStringLiteral("Compte1.cds"));
    // The file holds the opening balance plus the three operations.
    QCOMPARE(saved.RecordCount(), 4);
}

void TestFrameSaisie::correctAmountAndDate()
{
    TSaisieScreen s;
    // The account opens on 1 January 2011 with a single 25 debit on 4 March, giving a balance of
    // 975.
    s.MakeAccount(QDate(2011, 1, 1), {{QDate(2011, 3, 4), 25, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("correct");
    QVERIFY(f);
    QCOMPARE(Solde(), Eur(975.0));
    // IdData 2 is the single operation, since IdData 1 is the opening balance.
    const int row = RowOf(f, 2);
    QVERIFY(row >= 0);
    ClickRow(f->MoisGrid, row);
    QTest::mouseClick(f->ButtonCorrection, Qt::LeftButton);
    // The operation is taken back into the entry line.
    QCOMPARE(RowOf(f, 2), -1);
    // Taking the operation back into the entry line removes it from the grid and restores the
    // balance to 1000.
    QCOMPARE(Solde(), Eur(1000.0));
    QCOMPARE(f->MaskEditDate->date(), QDate(2011, 3, 4));
    QCOMPARE(f->FrameLibelle->Rubrique(), Alimentation);
    QCOMPARE(f->FrameLibelle->Trans(), QStringLiteral("CB"));
    QCOMPARE(f->EditNMontant->Value().ToDouble(), 25.0);

    // Another date, in February, and another amount.
    TypeDate(f->MaskEditDate, QDate(2011, 2, 10));
    QTest::mouseClick(f->EditNMontant->Edit(), Qt::LeftButton);
    TypeAmountEnter(QStringLiteral("27,30"));
    QVERIFY(s.Env.Prompt.Requests.isEmpty());
    // 1000 - 27,30 = 972,70.
    QCOMPARE(Solde(), Eur(972.7));
    // The grid shows February now, with the corrected operation.
    QCOMPARE(f->FFilterMin, QDate(2011, 2, 1));
    // s.Mois() sits on the record just written. Its IdData is then looked up in the February grid.
    const int id = s.Mois()->FieldByName(QStringLiteral("IdData"))->AsInteger();
    QVERIFY(RowOf(f, id) >= 0);
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Date"))->AsDate(), QDate(2011, 2, 10));
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Montant"))->AsFloat(), 27.3);
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Solde"))->AsFloat(), 972.7);
}

void TestFrameSaisie::deleteWithDeleteKey()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 25, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")},
                                      {QDate(2011, 3, 5), 5, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("delete");
    QVERIFY(f);
    // The grid shows the opening balance plus two operations, and the balance is 1000 - 25 - 5 =
    // 970.
    QCOMPARE(f->MoisGrid->model()->rowCount(), 3);
    ClickRow(f->MoisGrid, RowOf(f, 2));

    // Declined: nothing changes.
    s.Env.Prompt.Answer(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Suppression de l'enregistrement : Alimentation - Courses ?"));
    QCOMPARE(f->MoisGrid->model()->rowCount(), 3);
    QCOMPARE(Solde(), Eur(970.0));

    s.Env.Prompt.Answer(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(f->MoisGrid->model()->rowCount(), 2);
    QCOMPARE(RowOf(f, 2), -1);
    // Removing the 25 leaves 1000 - 5 = 995. The running balance of the remaining operation,
    // IdData 3, is recomputed to 995.
    QCOMPARE(Solde(), Eur(995.0));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, Eur(995.0));
    QCOMPARE(f->DS_Mois->FieldValue(RowOf(f, 3), QStringLiteral("Solde")).toDouble(), 995.0);
    QVERIFY(f->LabelTotal->text().contains(Montant(5)));

    // The opening balance cannot go.
    s.Env.Prompt.Reset();
    ClickRow(f->MoisGrid, RowOf(f, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(s.Env.Prompt.Texts(), QStringList({QStringLiteral(
                                       "On ne peut supprimer le premier enregistrement qui correspond au solde initial du compte")}));
    QCOMPARE(f->MoisGrid->model()->rowCount(), 2);
}

void TestFrameSaisie::statusChangesFromPopup()
{
    TSaisieScreen s;
    // Visa: switch on 10 March, settlement on 31 March. On 5 March a
    // payment is "M", on 12 March "D".
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 5), 40, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("Visa")},
                                      {QDate(2011, 3, 12), 15, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("Visa")},
                                      {QDate(2011, 3, 8), 7, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("popup");
    QVERIFY(f);
    // The first card is the deferred one. The 40 of 5 March is in this month's total and the 15 of
    // 12 March is in the next.
    TCarte& visa = *ProgramSession().CurrentCompte()->Carte[0];
    QCOMPARE(visa.DebitMois, Eur(40.0));
    QCOMPARE(visa.DebitMoisPlus, Eur(15.0));
    auto letter = [&](int id) { return f->DS_Mois->FieldValue(RowOf(f, id), QStringLiteral("Pointe")).toString(); };
    QCOMPARE(letter(2), QStringLiteral("M"));
    QCOMPARE(letter(3), QStringLiteral("D"));

    // M -> D.
    s.Env.Prompt.Answer(true);
    PopupItem(f, RowOf(f, 2), f->PMI_MD);
    QCOMPARE(letter(2), QStringLiteral("D"));
    // Moving from M to D shifts the 40 from this month's total to the next: 0, and 40 + 15 = 55.
    QCOMPARE(visa.DebitMois, Eur(0.0));
    QCOMPARE(visa.DebitMoisPlus, Eur(55.0));

    // D -> M, then M -> C: the amount joins the instantaneous balance.
    s.Env.Prompt.Answer(true);
    PopupItem(f, RowOf(f, 2), f->PMI_DM);
    QCOMPARE(letter(2), QStringLiteral("M"));
    QCOMPARE(visa.DebitMoisPlus, Eur(15.0));
    QCOMPARE(visa.DebitMois, Eur(40.0));
    // The previous settlement was 28 February: an operation after it can go to D.
    s.Env.Prompt.Answer(true);
    PopupItem(f, RowOf(f, 2), f->PMI_MD);
    s.Env.Prompt.Answer(true);
    PopupItem(f, RowOf(f, 2), f->PMI_DM);
    QCOMPARE(letter(2), QStringLiteral("M"));
    // Once the operation is back at M, the direct move from M to C is not offered.
    QVERIFY(!f->PMI_MC->isEnabled());

    // Tick a counted operation, answering No to the statement question, then untick it.
    const TMoney soldeI = ProgramSession().CurrentCompte()->SoldeI;
    const TMoney soldeR = ProgramSession().CurrentCompte()->SoldeR;
    // Ticking takes two answers: the confirmation, then the three-way statement question.
    s.Env.Prompt.Answer(true);
    s.Env.Prompt.Answer(int(TPrompt::No));
    PopupItem(f, RowOf(f, 4), f->PMI_Pointe);
    QCOMPARE(letter(4), QStringLiteral("P"));
    // Ticking the immediate-card 7 from C to P with No changes neither SoldeI nor SoldeR.
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, soldeI);
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeR, soldeR);
    s.Env.Prompt.Answer(true);
    s.Env.Prompt.Answer(int(TPrompt::Yes));
    PopupItem(f, RowOf(f, 4), f->PMI_DePointe);
    QCOMPARE(letter(4), QStringLiteral("C"));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeR, soldeR + Eur(7)); // a debit no longer on the statement

    // Ticking a card payment moves it into the instantaneous balance.
    s.Env.Prompt.Answer(true);
    s.Env.Prompt.Answer(int(TPrompt::Cancel));
    // Cancel on the statement question leaves the deferred 15 at D.
    PopupItem(f, RowOf(f, 3), f->PMI_Pointe);
    QCOMPARE(letter(3), QStringLiteral("D")); // cancelled
    s.Env.Prompt.Answer(true);
    s.Env.Prompt.Answer(int(TPrompt::No));
    PopupItem(f, RowOf(f, 3), f->PMI_Pointe);
    QCOMPARE(letter(3), QStringLiteral("P"));
    // Ticking moves the 15 out of the next-settlement total and takes it off SoldeI.
    QCOMPARE(visa.DebitMoisPlus, Eur(0.0));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, soldeI - Eur(15));
    QCOMPARE(f->LabelSoldeInst->text(), Montant((soldeI - Eur(15)).ToDouble()) + QStringLiteral(" diff = "));
    // No queued answer is left over, so no prompt was skipped.
    QCOMPARE(s.Env.Prompt.Pending(), 0);
}

void TestFrameSaisie::browseFilteringModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("firstMin"); // window shown first (today 15 March 2011)
    QTest::addColumn<QDate>("firstMax");
    QTest::addColumn<int>("backSteps"); // left arrow clicks until it is disabled
    // Today is 15 March 2011 and the account opens on 1 November 2010. By month, the first window
    // is March, and four steps back reach November. By two months, the windows go February–March,
    // December–January, October–November, which is two steps. By three months, one step reaches
    // October. By six months, October 2010 already covers the start, so there are no steps. By
    // year, one step goes back to 2010.
    QTest::newRow("Par mois") << 1 << QDate(2011, 3, 1) << QDate(2011, 4, 1) << 4;
    QTest::newRow("Par 2 mois") << 2 << QDate(2011, 2, 1) << QDate(2011, 4, 1) << 2;
    QTest::newRow("Par 3 mois") << 3 << QDate(2011, 1, 1) << QDate(2011, 4, 1) << 1;
    QTest::newRow("Par 6 mois") << 6 << QDate(2010, 10, 1) << QDate(2011, 4, 1) << 0;
    QTest::newRow("Par année") << 12 << QDate(2011, 1, 1) << QDate(2012, 1, 1) << 1;
}

void TestFrameSaisie::browseFilteringModes()
{
    QFETCH(int, mode);
    QFETCH(QDate, firstMin);
    QFETCH(QDate, firstMax);
    QFETCH(int, backSteps);
    TSaisieScreen s;
    // The trailing 0 starts the account without month filtering, as the next checks show. The six
    // rows are the opening balance and the five operations.
    s.MakeAccount(QDate(2010, 11, 1), SeveralMonths(), 0);
    TFrameSaisie* f = s.Open("browse");
    QVERIFY(f);
    // Without filtering: everything, no arrows.
    QCOMPARE(f->MoisGrid->model()->rowCount(), 6);
    QVERIFY(!f->BGauche->isEnabled() && !f->BDroit->isEnabled());

    // The mode actions are found by object name: PMI_Mois followed by the month count.
    QAction* item = f->findChild<QAction*>(QStringLiteral("PMI_Mois%1").arg(mode));
    QVERIFY(item);
    PopupItem(f, 0, item);
    QVERIFY(item->isChecked());
    QCOMPARE(ProgramSession().CurrentCompte()->FilterMois, mode);
    QCOMPARE(f->FFilterMin, firstMin);
    QCOMPARE(f->FFilterMax, firstMax);
    QVERIFY(!f->BDroit->isEnabled());
    QCOMPARE(f->BGauche->isEnabled(), backSteps > 0);
    // Counts the SeveralMonths operations inside the half-open window [FFilterMin, FFilterMax),
    // plus the opening balance of 1 November 2010 if it falls inside, and compares that with the
    // grid's rows.
    auto shownOk = [&] {
        // Every operation of the window is shown, nothing else.
        int expected = 0;
        for (const TOp& op : SeveralMonths())
            expected += op.Date >= f->FFilterMin && op.Date < f->FFilterMax;
        expected += QDate(2010, 11, 1) >= f->FFilterMin && QDate(2010, 11, 1) < f->FFilterMax;
        return f->MoisGrid->model()->rowCount() == expected;
    };
    QVERIFY(shownOk());
    const QString totalFirst = f->LabelTotal->text();

    for (int i = 0; i < backSteps; ++i) {
        QTest::mouseClick(f->BGauche, Qt::LeftButton);
        QVERIFY(shownOk());
        QVERIFY(f->BDroit->isEnabled());
        QVERIFY(f->MoisGrid->hasFocus());
    }
    QVERIFY(!f->BGauche->isEnabled());
    QVERIFY(f->FFilterMin <= QDate(2010, 11, 1));
    // One month a window: November 2010 is archived, and says so.
    QCOMPARE(f->LabelArchive->text().contains(QStringLiteral("Mois archivé")), mode == 1);
    for (int i = 0; i < backSteps; ++i)
        QTest::mouseClick(f->BDroit, Qt::LeftButton);
    QCOMPARE(f->FFilterMin, firstMin);
    QVERIFY(!f->BDroit->isEnabled());
    // Coming back to the first window must give the same totals text as before the round trip.
    QCOMPARE(f->LabelTotal->text(), totalFirst);
    QVERIFY(f->LabelArchive->text().isEmpty());

    // The mode is the account's and stays after a reopening.
    QTest::mouseClick(f->ButtonQuitter, Qt::LeftButton);
    QTRY_VERIFY(!s.Form->WindowSaisie);
    // Reopens the first account after closing, to check that the mode is kept on the account.
    s.Form->OpenCompte(0);
    QCOMPARE(ProgramSession().CurrentCompte()->FilterMois, mode);
    QVERIFY(s.Form->FrameSaisie->findChild<QAction*>(QStringLiteral("PMI_Mois%1").arg(mode))->isChecked());
}

void TestFrameSaisie::pairsOfMonthsInMay()
{
    // Today is 15 May 2011 and the mode is two months, so the windows are April–May,
    // February–March, December–January and October–November.
    TSaisieScreen s(QDateTime(QDate(2011, 5, 15), QTime(9, 0)));
    QList<TOp> ops = SeveralMonths();
    // An April operation is added so that the first window is not empty.
    ops << TOp{QDate(2011, 4, 3), 60, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")};
    s.MakeAccount(QDate(2010, 11, 1), ops, 2);
    TFrameSaisie* f = s.Open("may");
    QVERIFY(f);
    QCOMPARE(f->FFilterMin, QDate(2011, 4, 1));
    QCOMPARE(f->FFilterMax, QDate(2011, 6, 1));
    // Only the 60 of 3 April falls in April–May.
    QCOMPARE(f->MoisGrid->model()->rowCount(), 1);
    // Equal totals would be red; one debit is red too.
    QVERIFY(f->LabelTotal->text().contains(QStringLiteral("color=\"red\"")));
    QTest::mouseClick(f->BGauche, Qt::LeftButton);
    QCOMPARE(f->FFilterMin, QDate(2011, 2, 1));
    QCOMPARE(f->FFilterMax, QDate(2011, 4, 1));
    // The operations of 14 February and 2 March.
    QCOMPARE(f->MoisGrid->model()->rowCount(), 2);
    QTest::mouseClick(f->BGauche, Qt::LeftButton);
    QCOMPARE(f->FFilterMin, QDate(2010, 12, 1));
    QTest::mouseClick(f->BGauche, Qt::LeftButton);
    QCOMPARE(f->FFilterMin, QDate(2010, 10, 1));
    // October–November holds the opening balance, so there is no earlier window.
    QVERIFY(!f->BGauche->isEnabled());
    QVERIFY(f->BDroit->isEnabled());
}

void TestFrameSaisie::chequeNumber()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    TFrameSaisie* f = s.Open("cheque");
    QVERIFY(f);
    // The account's first chequebook. The proposed value shows that its number starts at 1234.
    TCheque& cheque = *ProgramSession().CurrentCompte()->Cheque[0];
    TFrameLibelle* l = f->FrameLibelle;

    // The label's default transaction is the chequebook: its next number is proposed.
    s.Env.Prompt.Answer(QStringLiteral("1234"));
    Choose(l->ComboBoxCodeRef, QStringLiteral("Logement"));
    QCOMPARE(s.Env.Prompt.Requests.last().text, QStringLiteral("Numéro du chèque :"));
    QCOMPARE(s.Env.Prompt.Requests.last().value.toString(), QStringLiteral("1234"));
    QCOMPARE(cheque.Numero, 1235);
    QCOMPARE(l->Trans(), QStringLiteral("1234"));

    // Another transaction right after gives the number back.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    Choose(l->ComboBoxCodeTrans, QStringLiteral("Espèces"));
    // Leaving the cheque transaction gives the number back and drops the 1234 entry from the list.
    QCOMPARE(cheque.Numero, 1234);
    QCOMPARE(l->ComboBoxCodeTrans->findText(QStringLiteral("1234")), -1);

    // Chosen again, and recorded: the chequebook keeps the advanced number.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    s.Env.Prompt.Answer(QStringLiteral("1234"));
    Choose(l->ComboBoxCodeTrans, QStringLiteral("Chèque BNP"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    // 1000 - 650 = 350 once the cheque is recorded.
    TypeAmountEnter(QStringLiteral("650"));
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Transaction"))->AsString(), QStringLiteral("1234"));
    QCOMPARE(cheque.Numero, 1235);
    QCOMPARE(l->ComboBoxCodeTrans->findText(QStringLiteral("1234")), -1);
    QCOMPARE(l->Trans(), QStringLiteral("Virement"));
    QCOMPARE(Solde(), Eur(350.0));

    // A number already written is asked about; No takes none.
    s.Env.Prompt.Answer(QStringLiteral("1234"));
    // The first answer goes to the number prompt and the second, No, to the already-recorded
    // question. The chequebook stays at 1235 and no number is used.
    s.Env.Prompt.Answer(false);
    Choose(l->ComboBoxCodeRef, QStringLiteral("Logement"));
    QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Le chèque n° 1234 est déjà enregistré. On l'utilise quand même ?"));
    QCOMPARE(cheque.Numero, 1235);
    QCOMPARE(l->Trans(), QStringLiteral("Virement"));
    QCOMPARE(s.Env.Prompt.Pending(), 0);
}

void TestFrameSaisie::badInput_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QString>("message");
    // Each row gives the date typed, the amount typed (empty when the date alone is refused), the
    // answers queued for each prompt, and the expected last message.
    QTest::newRow("mois suivant") << QDate(2011, 4, 2) << QString() << QVariantList()
                                  << QStringLiteral("Pour entrer une donnée comptant pour le(s) mois suivant(s),\r"
                                                    "utilisez une échéance de période 0. Cette donnée sera ainsi\r"
                                                    "automatiquement insérée lors de la création du mois");
    QTest::newRow("avant le solde initial") << QDate(2010, 10, 31) << QString() << QVariantList()
                                            << QStringLiteral("Vous ne pouvez pas choisir une date antérieure à la date du solde initial.");
    // December 2010 is an archived month of the account. Answering false declines recording there.
    QTest::newRow("mois archivé, annulé") << QDate(2010, 12, 24) << QString() << QVariantList({false})
                                          << QStringLiteral("Le mois \"Décembre 2010\" est archivé.\rL'opération sera enregistrée comme déjà pointée.");
    QTest::newRow("montant nul") << QDate(2011, 3, 10) << QStringLiteral("0") << QVariantList({false})
                                 << QStringLiteral("Le montant de l'opération est nul. On l'enregistre quand même ?");
    QTest::newRow("lettres") << QDate(2011, 3, 10) << QStringLiteral("abc") << QVariantList({false})
                             << QStringLiteral("Le montant de l'opération est nul. On l'enregistre quand même ?");
    // 2 March 2011 for 50 repeats the last operation of SeveralMonths, with the same category,
    // label and transaction.
    QTest::newRow("doublon") << QDate(2011, 3, 2) << QStringLiteral("50") << QVariantList({false})
                             << QStringLiteral("Il semble que cette donnée existe déjà. On l'enregistre quand même ?");
}

void TestFrameSaisie::badInput()
{
    QFETCH(QDate, date);
    QFETCH(QString, amount);
    QFETCH(QVariantList, answers);
    QFETCH(QString, message);
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 11, 1), SeveralMonths());
    TFrameSaisie* f = s.Open("bad");
    QVERIFY(f);
    const TMoney solde = Solde();
    const TMoney soldeI = ProgramSession().CurrentCompte()->SoldeI;
    const int count = s.Mois()->RecordCount();
    // Answers are queued once before typing. In the date branch, the same answers are queued again
    // for the second ask raised by the Valider click.
    for (const QVariant& a : answers)
        s.Env.Prompt.Answer(a);

    Choose(f->FrameLibelle->ComboBoxCodeRef, Alimentation);
    TypeDate(f->MaskEditDate, date);
    QTest::mouseClick(f->EditNMontant->Edit(), Qt::LeftButton);
    if (amount.isEmpty()) {
        // A refused date keeps the focus; "&Valider" does nothing.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->MaskEditDate));
        QCOMPARE(s.Env.Prompt.LastText(), message);
        for (const QVariant& a : answers)
            s.Env.Prompt.Answer(a);
        QTest::mouseClick(f->ButtonValidation, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->MaskEditDate));
    } else {
        TypeAmountEnter(amount);
    }
    QCOMPARE(s.Env.Prompt.LastText(), message);
    QCOMPARE(s.Env.Prompt.Pending(), 0);
    // Nothing was written: the balances and the visible record count are unchanged.
    QCOMPARE(Solde(), solde);
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, soldeI);
    QCOMPARE(s.Mois()->RecordCount(), count);
    // Without the filter, the table still holds just the opening balance and the five operations.
    s.Mois()->SetFiltered(false);
    QCOMPARE(s.Mois()->RecordCount(), 6);
}

void TestFrameSaisie::commentMemo()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 25, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("memo");
    QVERIFY(f);
    ClickRow(f->MoisGrid, RowOf(f, 2));
    QVERIFY(f->DBMemo->toPlainText().startsWith(QStringLiteral("Soit "))); // the amount in francs
    QTest::mouseClick(f->DBMemo->viewport(), Qt::LeftButton);
    // Ctrl+A selects the generated text so that the typed comment replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QStringLiteral("Pâques"));
    // Moving to another row and back shows that the comment was stored in the Comment field.
    ClickRow(f->MoisGrid, RowOf(f, 1));
    QVERIFY(f->DBMemo->toPlainText().startsWith(QStringLiteral("Solde de départ")));
    ClickRow(f->MoisGrid, RowOf(f, 2));
    QCOMPARE(f->DBMemo->toPlainText(), QStringLiteral("Pâques"));
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Comment"))->AsString(), QStringLiteral("Pâques"));
    // Editing a comment leaves the balance at 1000 - 25 = 975.
    QCOMPARE(Solde(), Eur(975.0));
}

void TestFrameSaisie::scheduleAndBankData()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 25, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("echeance");
    QVERIFY(f);
    // Disabled while no schedule exists, and enabled once one is created below.
    QVERIFY(!f->ButtonEcheance->isEnabled());
    const int row = RowOf(f, 2);

    // A periodicity below 1 is refused; 3 makes a schedule, saved at once.
    s.Env.Prompt.Answer(QStringLiteral("0"));
    PopupItem(f, row, f->PMI_Echeance);
    QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("La périodicité doit être supérieure ou égale à 1"));
    QCOMPARE(s.Store.Ta_Echeance->RecordCount(), 0);
    s.Env.Prompt.Answer(QStringLiteral("3"));
    PopupItem(f, row, f->PMI_Echeance);
    QCOMPARE(s.Store.Ta_Echeance->RecordCount(), 1);
    QCOMPARE(s.Store.Ta_Echeance->FieldByName(QStringLiteral("Periode"))->AsInteger(), 3);
    QCOMPARE(s.Store.Ta_Echeance->FieldByName(QStringLiteral("Montant"))->AsFloat(), 25.0);
    // The new schedule has been written to its file at once.
    QVERIFY(QFile::exists(DirData + QStringLiteral("Echeance1.cds")));
    QVERIFY(f->ButtonEcheance->isEnabled());

    // The institution's own date and label; balances untouched.
    s.Env.Prompt.Answer(QDate(2011, 3, 6));
    PopupItem(f, row, f->PMI_VeskDate);
    // The date prompt proposes the operation's own date, 4 March.
    QCOMPARE(s.Env.Prompt.Requests.last().value.toDate(), QDate(2011, 3, 4));
    s.Env.Prompt.Answer(QStringLiteral("CARTE 04/03 SUPERMARCHE"));
    PopupItem(f, row, f->PMI_VeskLibelle);
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Banque date")).toDate(), QDate(2011, 3, 6));
    QCOMPARE(f->DS_Mois->FieldValue(row, QStringLiteral("Banque libellé")).toString(), QStringLiteral("CARTE 04/03 SUPERMARCHE"));
    QCOMPARE(Solde(), Eur(975.0));
}

void TestFrameSaisie::sortByTitle()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 11, 1), SeveralMonths(), 0);
    TFrameSaisie* f = s.Open("sort");
    QVERIFY(f);
    s.Form->resize(1100, 600); // every title in sight
    QHeaderView* header = f->MoisGrid->horizontalHeader();
    auto clickTitle = [&](const QString& field) {
        for (int i = 0; i < f->DS_Mois->columnCount(); ++i)
            if (f->DS_Mois->ColumnAt(i).FieldName == field) {
                // Clicks apart, not a double click.
                QTest::qWait(QApplication::doubleClickInterval() + 20);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(i) + header->sectionSize(i) / 2, header->height() / 2));
                return;
            }
        QFAIL("colonne absente");
    };
    auto amounts = [&] {
        QList<double> a;
        for (int row = 0; row < f->MoisGrid->model()->rowCount(); ++row)
            a << f->DS_Mois->FieldValue(row, QStringLiteral("Montant")).toDouble();
        return a;
    };
    clickTitle(QStringLiteral("Montant"));
    QCOMPARE(s.Mois()->IndexName(), QStringLiteral("IXMontant"));
    // The 1000 opening balance sorts among the operations.
    QCOMPARE(amounts(), QList<double>({10, 20, 30, 40, 50, 1000}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(QStringLiteral("Montant")); // again: the other way
    QCOMPARE(amounts(), QList<double>({1000, 50, 40, 30, 20, 10}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(QStringLiteral("Débit"));
    // The Débit title sorts on the combined credit/debit index, and FSortedField keeps the clicked
    // title.
    QCOMPARE(s.Mois()->IndexName(), QStringLiteral("IXCreditDebit"));
    QCOMPARE(f->FSortedField, QStringLiteral("Débit"));
    clickTitle(QStringLiteral("Date"));
    QCOMPARE(s.Mois()->IndexName(), QStringLiteral("IXDate"));
    // Deleting under another order keeps the running balances right.
    clickTitle(QStringLiteral("Montant"));
    ClickRow(f->MoisGrid, RowOf(f, 3));
    s.Env.Prompt.Answer(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // 1000 - 150 + 20 = 870, after deleting the 20 of 5 December.
    QCOMPARE(Solde(), Eur(870.0));
    // IdData 6, the 50 of 2 March, is last by date and carries the final balance, even though the
    // grid is sorted by amount.
    QCOMPARE(f->DS_Mois->FieldValue(RowOf(f, 6), QStringLiteral("Solde")).toDouble(), 870.0);
}

void TestFrameSaisie::columnChooser()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    TFrameSaisie* f = s.Open("columns");
    QVERIFY(f);
    s.Form->resize(1100, 600);
    QHeaderView* header = f->MoisGrid->horizontalHeader();
    // A right click on the titles lists every column; "Libellé B." is shown.
    QVERIFY(ChooseColumn(f->MoisGrid, QStringLiteral("Libellé B.")));
    QCOMPARE(header->count(), 11);
    // Choosing a column that is shown hides it: Solde goes, which brings the count back to ten.
    QVERIFY(ChooseColumn(f->MoisGrid, QStringLiteral("Solde (€)")));
    QCOMPARE(header->count(), 10);
    // A width different from the default 88, so that restoring it can be seen.
    f->MoisGrid->setColumnWidth(1, 120);

    // Kept with the window's placement: the next opening shows the same columns.
    QTest::mouseClick(f->ButtonQuitter, Qt::LeftButton);
    QTRY_VERIFY(!s.Form->WindowSaisie);
    s.Form->OpenCompte(0);
    f = s.Form->FrameSaisie;
    QCOMPARE(f->MoisGrid->horizontalHeader()->count(), 10);
    QCOMPARE(f->MoisGrid->columnWidth(1), 120);
    bool libelleB = false;
    // Banque libellé is the field behind the Libellé B. column, so finding it confirms that the
    // column is still shown.
    for (int i = 0; i < f->DS_Mois->columnCount(); ++i)
        libelleB |= f->DS_Mois->ColumnAt(i).FieldName == QStringLiteral("Banque libellé");
    QVERIFY(libelleB);
}

void TestFrameSaisie::readMonth()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 11, 1), SeveralMonths());
    TFrameSaisie* f = s.Open("read");
    QVERIFY(f);
    // Triggers the menu action and fills in the modal dialog. The month combo is zero-based with
    // January first, hence month - 1.
    auto read = [&](int month, int year) {
        answerModal([&] { s.Form->MI_ReadMonth->trigger(); },
                    [&](QWidget* d) {
                        auto* dialog = qobject_cast<TFormSaisieMois*>(d);
                        QVERIFY(dialog);
                        dialog->CB_Mois->setCurrentIndex(month - 1);
                        dialog->SpinEdit2->setValue(year);
                        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
                    });
    };
    read(1, 2011);
    QCOMPARE(f->FFilterMin, QDate(2011, 1, 1));
    // January 2011 holds only the 30 of 10 January.
    QCOMPARE(f->MoisGrid->model()->rowCount(), 1);
    // A month without operations asks first; No changes nothing.
    s.Env.Prompt.Answer(false);
    // September 2010 comes before the account's opening month and has no operations.
    read(9, 2010);
    QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Ce mois n'est pas chiffré ! On le crée ?"));
    QCOMPARE(f->FFilterMin, QDate(2011, 1, 1));
}

void TestFrameSaisie::monthDialog()
{
    // Today is 20 January 2012, so the dialog opens on Janvier and 2012.
    TTestEnv env(QDateTime(QDate(2012, 1, 20), QTime(8, 0)));
    TFormSaisieMois d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Lecture d'un mois"));
    QCOMPARE(d.CB_Mois->currentText(), QStringLiteral("Janvier"));
    QCOMPARE(d.CB_Mois->count(), 12);
    QCOMPARE(d.SpinEdit2->value(), 2012);
    QCOMPARE(d.SpinEdit2->minimum(), 1990);
    QCOMPARE(d.SpinEdit2->maximum(), 2100);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.SpinEdit2, Qt::LeftButton);
    // Return in the year field moves focus to OK instead of closing the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.ButtonOK));
    QVERIFY(d.isVisible());
    // Mois() gives the month counted from 1.
    QCOMPARE(d.Mois(), 1);
}

void TestFrameSaisie::restartFindsEverything()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    {
        TFrameSaisie* f = s.Open("restart1");
        QVERIFY(f);
        Record(f, Alimentation, QStringLiteral("12,50"));
        Record(f, Salaire, QStringLiteral("100"));
        // Destroying the form leaves the session with no current account, which is checked next.
        s.Form->close();
        s.Form.reset();
    }
    QVERIFY(!s.Session.CurrentCompte());
    TFrameSaisie* f = s.Open("restart2");
    QVERIFY(f);
    QCOMPARE(f->MoisGrid->model()->rowCount(), 3);
    // 1000 - 12,50 + 100 = 1087,50.
    QCOMPARE(Solde(), Eur(1087.5));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, Eur(1087.5));
    QCOMPARE(f->LabelSolde->text(), QStringLiteral("1\u202F087,50"));
    QCOMPARE(f->FFilterMin, QDate(2011, 3, 1));
    // Row 2 is the last of the three rows and carries the final running balance.
    QCOMPARE(f->DS_Mois->FieldValue(2, QStringLiteral("Solde")).toDouble(), 1087.5);
    // The credit total is 1000 + 100 = 1100.
    QVERIFY(f->LabelTotal->text().contains(Montant(1100)));
}

void TestFrameSaisie::screenshotEntryScreen()
{
    // Run with VESK_GRAB_SAISIE=<file.png> to picture the entry screen.
    const QByteArray grab = qgetenv("VESK_GRAB_SAISIE");
    if (grab.isEmpty())
        QSKIP("VESK_GRAB_SAISIE not set");
    TSaisieScreen s;
    // Copies the images the screen shows into the program's resource folder.
    QDir().mkpath(DirProgram + QStringLiteral("Ressources"));
    for (const QString& name : {QStringLiteral("vesk.png"), QStringLiteral("Banque Exemple.png")})
        QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/resources/Ressources/") + name, DirProgram + QStringLiteral("Ressources/") + name);
    const QString A = Alimentation;
    const QString L = QStringLiteral("Logement");
    QList<TOp> ops;
    // Three months, January to March 2011, each with a salary, rent paid by cheque 1227, and card
    // and cash shopping at fixed day offsets from the first of the month.
    for (int k = 2; k >= 0; --k) {
        const QDate b = QDate(2011, 3, 1).addMonths(-k);
        ops << TOp{b, 2150, true, Salaire, QStringLiteral("Paie"), QStringLiteral("Virement")}
            << TOp{b.addDays(1), 640, false, L, QStringLiteral("Loyer"), QStringLiteral("1227")}
            << TOp{b.addDays(2), 84.3, false, A, QStringLiteral("Courses"), QStringLiteral("CB")}
            << TOp{b.addDays(4), 23.9, false, A, QStringLiteral("Marché"), QStringLiteral("Espèces")}
            << TOp{b.addDays(6), 112.45, false, A, QStringLiteral("Courses"), QStringLiteral("CB")}
            << TOp{b.addDays(8), 45, false, A, QStringLiteral("Courses"), QStringLiteral("Visa")}
            << TOp{b.addDays(11), 64.8, false, A, QStringLiteral("Courses"), QStringLiteral("Visa")};
    }
    // A comment entry and a cash payment in mid-March.
    ops << TOp{QDate(2011, 3, 14), 5, false, QStringLiteral("Notes"), QStringLiteral("Mémo"), QStringLiteral("Commentaire")}
        << TOp{QDate(2011, 3, 15), 31.5, false, A, QStringLiteral("Marché"), QStringLiteral("Espèces")};
    s.MakeAccount(QDate(2011, 1, 1), ops);
    {
        // The institution's logo of the account.
        TListCompte list;
        list.LoadFromFile();
        // Points the account's RIB image at the copied file and saves the list, so the screen
        // opened next can show it.
        list.Compte(0)->RIB.Image = QStringLiteral("~/Ressources/Banque Exemple.png");
        list.SaveToFile(true, true);
    }
    TFrameSaisie* f = s.Open("grab");
    QVERIFY(f);
    s.Env.Prompt.Answer(true);
    s.Env.Prompt.Answer(int(TPrompt::No));
    // Ticks grid row 1, after a confirmation and then No, so that the picture shows a P state.
    PopupItem(f, 1, f->PMI_Pointe);
    s.Form->resize(1000, 620);
    ClickRow(f->MoisGrid, 4);
    QTest::qWait(200);
    // Saves the grabbed form to the file named by the environment variable, and fails if the save
    // fails.
    QVERIFY(s.Form->grab().save(QString::fromLocal8Bit(grab)));
}

QTEST_MAIN(TestFrameSaisie)
#include "tst_fraSaisie.moc"
