// "Édition / Annuler" (Ctrl+Z) and "Rétablir" (Ctrl+Maj+Z) on the entry
// screen: after recording, correcting, deleting and ticking an operation, as
// a person uses them, with the balances and the grid following.
#include "SaisieScreen.h"
#include "ProgramSession.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {
const QString Alimentation = QStringLiteral("Alimentation");

// Balance of the account the program session has open, read again on each call so every check sees
// the state left by the last key or click.
TMoney Solde() { return ProgramSession().CurrentCompte()->Solde; }

// Records one operation as a user does: picks the rubrique, waits until the focus reaches the
// amount editor, then types the amount and Enter.
void Record(TFrameSaisie* f, const QString& rubrique, const QString& amount)
{
    Choose(f->FrameLibelle->ComboBoxCodeRef, rubrique);
    // QTRY_COMPARE polls, so the focus may move after the choice returns; digits typed before it
    // arrives would go to the combo instead of the amount.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    TypeAmountEnter(amount);
}

// Ctrl+Z, or Ctrl+Maj+Z, pressed where the focus is.
void Undo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier); }
void Redo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

// Finds a menu action by object name in the screen's form; the result is null when no action has
// that name, which menuCommands checks before using both.
QAction* Command(TSaisieScreen& s, const char* name) { return s.Form->findChild<QAction*>(QString::fromLatin1(name)); }

// Two operations of 4 and 5 March 2011, 25 and 4.2 euros, both under Alimentation. From the
// opening 1000 they leave 1000 − 25 − 4.2 = 970.80, the figure most checks come back to.
QList<TOp> TwoOps()
{
    return {{QDate(2011, 3, 4), 25, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")},
            {QDate(2011, 3, 5), 4.2, false, Alimentation, QStringLiteral("Marché"), QStringLiteral("CB")}};
}
} // namespace

// Each private slot is one Qt Test case and builds its own screen and account, so no state is
// carried from one case to the next.
class TestFraSaisieUndo : public QObject {
    Q_OBJECT
private slots:
    void menuCommands();
    void undoRecord();
    void undoCorrect();
    void undoDelete();
    void undoTick();
    void undoComment();
};

// The two commands sit in "Édition" with their shortcuts, disabled while
// there is nothing to take back.
void TestFraSaisieUndo::menuCommands()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    QVERIFY(s.Open("menu"));
    QAction* annuler = Command(s, "MI_Annuler");
    QAction* retablir = Command(s, "MI_Retablir");
    QVERIFY(annuler && retablir);
    QCOMPARE(annuler->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(retablir->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // A freshly opened account has no step to take back or redo, so both actions start disabled.
    QVERIFY(!annuler->isEnabled());
    QVERIFY(!retablir->isEnabled());
    QMenu* edition = s.Form->findChild<QMenu*>(QStringLiteral("MI_Edition"));
    QVERIFY(edition);
    // The "&" marks the mnemonic letter, so the menu reads "Édition" with its d as the Alt key.
    QCOMPARE(edition->title(), QStringLiteral("É&dition"));
}

void TestFraSaisieUndo::undoRecord()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), TwoOps());
    TFrameSaisie* f = s.Open("record");
    QVERIFY(f);
    // The seeded operations carry ids 2 and 3 (RowOf maps an id to its grid row, −1 when absent),
    // so the one recorded next is id 4.
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2));
    Record(f, Alimentation, QStringLiteral("12,5"));
    // Recording adds exactly one row: three before, four after.
    QCOMPARE(f->MoisGrid->model()->rowCount(), 4);
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2 - 12.5));
    // The caption names the operation by libellé and amount in French format, 12.5 shown as "12,50
    // €".
    QCOMPARE(Command(s, "MI_Annuler")->text(), QStringLiteral("Annuler l'enregistrement de « Courses 12,50 € »"));

    Undo();
    QCOMPARE(f->MoisGrid->model()->rowCount(), 3);
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2));
    // Undo restores SoldeI as well as Solde, not only the balance shown.
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeI, Eur(1000 - 25 - 4.2));
    // 1000 − 25 − 4.2 = 970.8, shown with a comma and two decimals.
    QVERIFY(f->LabelSolde->text().contains(QStringLiteral("970,80")));
    QCOMPARE(Command(s, "MI_Retablir")->text(), QStringLiteral("Rétablir l'enregistrement de « Courses 12,50 € »"));

    Redo();
    QCOMPARE(f->MoisGrid->model()->rowCount(), 4);
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2 - 12.5));
    // After the redo, the running balance on the row of id 4 is 970.8 − 12.5 = 958.3, so the
    // restored row is counted after the two seeded ones.
    QCOMPARE(f->DS_Mois->FieldValue(RowOf(f, 4), QStringLiteral("Solde")).toDouble(), 958.3);
}

void TestFraSaisieUndo::undoCorrect()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), TwoOps());
    TFrameSaisie* f = s.Open("correct");
    QVERIFY(f);
    ClickRow(f->MoisGrid, RowOf(f, 2));
    // The correction takes the operation out of the grid (its row is −1) and its 25 out of the
    // balance, leaving 1000 − 4.2.
    QTest::mouseClick(f->ButtonCorrection, Qt::LeftButton);
    QCOMPARE(RowOf(f, 2), -1);
    QCOMPARE(Solde(), Eur(1000 - 4.2));
    // Back in the grid, the correction is taken back: the operation returns.
    ClickRow(f->MoisGrid, 0);
    QCOMPARE(Command(s, "MI_Annuler")->text(), QStringLiteral("Annuler la correction de « Courses 25,00 € »"));
    Undo();
    QVERIFY(RowOf(f, 2) >= 0);
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2));
    // The running balance on Marché's row (id 3) is again 970.8, so the restored Courses row is
    // counted before it.
    QCOMPARE(f->DS_Mois->FieldValue(RowOf(f, 3), QStringLiteral("Solde")).toDouble(), 970.8);
}

void TestFraSaisieUndo::undoDelete()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), TwoOps());
    TFrameSaisie* f = s.Open("delete");
    QVERIFY(f);
    ClickRow(f->MoisGrid, RowOf(f, 3));
    // Queues the "yes" for the confirmation that the Delete key raises; without it the deletion
    // would not go through.
    s.Env.Prompt.Answer(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(RowOf(f, 3), -1);
    // Only Courses remains: 1000 − 25 = 975.
    QCOMPARE(Solde(), Eur(975));
    QCOMPARE(Command(s, "MI_Annuler")->text(), QStringLiteral("Annuler la suppression de « Marché 4,20 € »"));
    Undo();
    QVERIFY(RowOf(f, 3) >= 0);
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2));
    QCOMPARE(f->DS_Mois->FieldValue(RowOf(f, 3), QStringLiteral("Solde")).toDouble(), 970.8);
    // The month total is again 25 + 4.2 = 29.20.
    QVERIFY(f->LabelTotal->text().contains(QStringLiteral("29,20")));
    Redo();
    QCOMPARE(RowOf(f, 3), -1);
    QCOMPARE(Solde(), Eur(975));
}

void TestFraSaisieUndo::undoTick()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), TwoOps());
    TFrameSaisie* f = s.Open("tick");
    QVERIFY(f);
    // Reads the Pointe letter of the operation with the given id, finding its row again on each
    // call since rows can move.
    auto letter = [&](int id) { return f->DS_Mois->FieldValue(RowOf(f, id), QStringLiteral("Pointe")).toString(); };
    const TMoney soldeR = ProgramSession().CurrentCompte()->SoldeR;
    // Two answers are queued in order, a bool and then TPrompt::Yes, for the prompts that ticking
    // raises.
    s.Env.Prompt.Answer(true);
    s.Env.Prompt.Answer(int(TPrompt::Yes));
    // Ticks Courses through the row's context menu: its letter becomes "P" and SoldeR falls by its
    // 25.
    PopupItem(f, RowOf(f, 2), f->PMI_Pointe);
    QCOMPARE(letter(2), QStringLiteral("P"));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeR, soldeR - Eur(25));
    ClickRow(f->MoisGrid, RowOf(f, 2));
    QCOMPARE(Command(s, "MI_Annuler")->text(), QStringLiteral("Annuler le pointage de « Courses 25,00 € »"));
    Undo();
    // Undo puts the letter back to "C" and SoldeR back to its value before the tick, while Solde
    // is unchanged throughout.
    QCOMPARE(letter(2), QStringLiteral("C"));
    QCOMPARE(ProgramSession().CurrentCompte()->SoldeR, soldeR);
    QCOMPARE(Solde(), Eur(1000 - 25 - 4.2));
}

// A comment typed and left is one step named after its operation, not one
// per key; Ctrl+Z puts the old comment back in the table and the memo.
void TestFraSaisieUndo::undoComment()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), TwoOps());
    TFrameSaisie* f = s.Open("comment");
    QVERIFY(f);
    // Selects the last row, which is Marché, as the caption checked after typing shows.
    ClickRow(f->MoisGrid, f->MoisGrid->model()->rowCount() - 1);
    const QString before = f->DBMemo->toPlainText();
    QAction* annuler = Command(s, "MI_Annuler");
    // The caption before typing; it must still be the caption after the undo for the comment to
    // have been a single step.
    const QString last = annuler->text();
    QTest::mouseClick(f->DBMemo->viewport(), Qt::LeftButton);
    // Ctrl+End puts the caret at the end of the memo, so the typed text is appended to the
    // existing comment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QStringLiteral(" Pâques"));
    QCOMPARE(annuler->text(), last); // nothing written while typing
    // Clicking the grid takes the focus from the memo; that is when the comment is written to the
    // table and becomes one step.
    ClickRow(f->MoisGrid, f->MoisGrid->model()->rowCount() - 1);
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Comment"))->AsString(), before + QStringLiteral(" Pâques"));
    QCOMPARE(annuler->text(), QStringLiteral("Annuler le commentaire de « Marché 4,20 € »"));

    Undo();
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Comment"))->AsString(), before);
    QCOMPARE(f->DBMemo->toPlainText(), before);
    QCOMPARE(annuler->text(), last);
    // Redo brings back the whole appended text, not one key of it.
    Redo();
    QCOMPARE(f->DBMemo->toPlainText(), before + QStringLiteral(" Pâques"));

    // Tab leaves the comment as a click elsewhere does: it is written.
    QTest::mouseClick(f->DBMemo->viewport(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QStringLiteral(" lundi"));
    // Tab alone moves the focus out of the memo; the check that follows makes sure the text was
    // written without a click elsewhere.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != f->DBMemo);
    QCOMPARE(s.Mois()->FieldByName(QStringLiteral("Comment"))->AsString(), before + QStringLiteral(" Pâques lundi"));
}

QTEST_MAIN(TestFraSaisieUndo)
#include "tst_fraSaisieUndo.moc"
