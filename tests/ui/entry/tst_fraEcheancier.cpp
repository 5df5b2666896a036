// The schedule screen in the real main window: a monthly schedule on the
// 31st seen in next month's forecast and written when that month comes,
// the way back to the entry screen, and a standing transfer reaching the
// other account.
#include "SaisieScreen.h"
#include "ProgramSession.h"

#include "entry/fraEcheancier.h"
#include "entry/frmEcheancesDues.h"
#include "entry/frmEcheancierMois.h"
#include "print/frmPreview.h"
#include "store/frmVirement.h"
#include "unDefinitionVirement.h"
#include "unSchemas.h"

#include <QCheckBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <QClipboard>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTableWidget>

namespace {
// The question asked when a schedule's first date falls in the current month; tests queue an
// answer to it and compare it with Prompt.LastText().
const QString KRealise = QStringLiteral("Cette échéance commence avec ce mois, on la réalise ?");

// Ctrl+E from the entry screen, as a person opens the schedule screen.
TFrameEcheancier* OpenEcheancier(TSaisieScreen& s)
{
    // The shortcut goes to whatever widget has the focus, which is why callers first give the
    // focus to the entry grid. A null return after 3 s lets the caller's QVERIFY fail instead of
    // waiting forever.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return s.Form->FrameEcheancier != nullptr; }, 3000))
        return nullptr;
    return s.Form->FrameEcheancier;
}

// A schedule of "Alimentation"/"Courses" recorded from the entry line.
void RecordEcheance(TFrameEcheancier* f, const QDate& d, int periode, const QString& amount)
{
    // The steps follow the focus: the date, Tab to the periodicity, Ctrl+A so the typed number
    // replaces the spin box value, then the category, whose choice moves the focus to the amount
    // field. "Courses" comes from being the first label WriteCodes gives "Alimentation".
    TypeDate(f->MaskEditDate, d);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->SEPeriode));
    QTest::keyClick(f->SEPeriode, Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QString::number(periode));
    QCOMPARE(f->SEPeriode->value(), periode);
    Choose(f->FrameLibelle->ComboBoxCodeRef, QStringLiteral("Alimentation"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    TypeAmountEnter(amount);
}

// A second account "Epargne" with the same reference codes.
void AddEpargne(bool codes = true)
{
    // The new account comes after "Courant" in the list, with a balance of 200; with codes false
    // it gets no reference codes file, the case transferDestinations checks.
    TListCompte list;
    list.LoadFromFile();
    const int index = list.Add(list.Vesk().FCpCompte + 1, QStringLiteral("Epargne"));
    TCompte* c = list.Compte(index);
    c->Solde = c->SoldeI = c->SoldeR = Eur(200);
    c->Euro = true;
    c->Symbole = QStringLiteral("F");
    c->Annee = Today().year();
    c->Mois = Today().month();
    c->AnneeP = 2009;
    c->MoisP = 12;
    list.SaveToFile(true, true);
    if (codes)
        TSaisieScreen::WriteCodes(c->InternalNumber());
}
// A schedule file for account n, written as the program writes it.
void WriteSchedule(int n, const QDate& first, double montant, const QString& rd, TDecalage rule)
{
    // One row is written straight to Echeance<n>.cds before the program starts: periodicity 1,
    // count 0, the bank-day rule stored as its integer value, and RD giving the sign ("+" for a
    // credit).
    std::unique_ptr<TMyClientDataSet> t(CreateTaEcheance(nullptr, nullptr));
    t->CreateDataSet();
    t->Append();
    t->FieldByName("IdCompte")->SetAsInteger(n);
    t->FieldByName("Date")->SetAsDate(first);
    t->FieldByName("Periode")->SetAsInteger(1);
    t->FieldByName("Nombre")->SetAsInteger(0);
    t->FieldByName("Decalage")->SetAsInteger(int(rule));
    t->FieldByName("Rubrique")->SetAsString("Salaire");
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString("Paie");
    t->FieldByName("Transaction")->SetAsString("Virement");
    t->FieldByName("Montant")->SetAsFloat(montant);
    t->FieldByName("RD")->SetAsString(rd);
    t->Post();
    t->SaveToFile(DirData + QStringLiteral("Echeance%1.cds").arg(n));
}

// The texts of one row of a grid of the "Échéances dues" window.
QStringList RowTexts(QTableView* grid, int row)
{
    // Reads each column's display text, so dates and amounts are compared as they are shown.
    QStringList r;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        r << grid->model()->index(row, c).data().toString();
    return r;
}

// Checks the window listing up to 15 May 2011: Epargne's pay of Sunday 17
// April on the Friday before, Courant's debit of Sunday 1 May (a holiday)
// on Monday 2 May, and the balances they lead to.
void CheckTwoMonths(TFormEcheancesDues* form, TMoney courant)
{
    // The horizon ends two months after the test clock's 15 March 2011, hence 15/05/2011.
    QCOMPARE(form->CB_Horizon->currentText(), QStringLiteral("Deux mois"));
    QCOMPARE(form->LabelPeriode->text(), QStringLiteral("Jusqu'au 15/05/2011"));
    QCOMPARE(form->EcheancesGrid->model()->rowCount(), 2);
    const QStringList first = RowTexts(form->EcheancesGrid, 0);
    // The first three columns are the date the schedule is applied, the date it is set for, and
    // the account. With the Precedent rule, Sunday 17 April becomes Friday 15 April.
    QCOMPARE(first.mid(0, 3), (QStringList{"15/04/2011", "17/04/2011", "Epargne"}));
    QCOMPARE(amountDigits(first[6]), QStringLiteral("50,00"));
    // Epargne's running balance: 200 at creation plus the 50 credit gives 250.
    QCOMPARE(amountDigits(first[7]), QStringLiteral("250,00"));
    const QStringList second = RowTexts(form->EcheancesGrid, 1);
    // With the Suivant rule, Sunday 1 May, a holiday, moves to Monday 2 May.
    QCOMPARE(second.mid(0, 5), (QStringList{"02/05/2011", "01/05/2011", "Courant", "Alimentation", "Courses"}));
    QCOMPARE(amountDigits(second[6]), QStringLiteral("-30,00"));
    QCOMPARE(form->SoldesGrid->model()->rowCount(), 2);
    const QStringList c = RowTexts(form->SoldesGrid, 0);
    QCOMPARE(c[0], QStringLiteral("Courant"));
    QCOMPARE(c[1], QStringLiteral("1"));
    // Courant's balance at the horizon is the balance read before the window opened minus the 30
    // debit; both sides go through amountDigits, so the same form is compared.
    QCOMPARE(amountDigits(c[4]), amountDigits(FormatFloat2(courant - Eur(30))));
    const QStringList e = RowTexts(form->SoldesGrid, 1);
    QCOMPARE(e[0], QStringLiteral("Epargne"));
    QCOMPARE(amountDigits(e[4]), QStringLiteral("250,00"));
}
} // namespace

class TestFrameEcheancier : public QObject {
    Q_OBJECT
private slots:
    void bankDayRuleAndEcheancesDues()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 3, 1));
        AddEpargne();
        {
            TListCompte list;
            list.LoadFromFile();
            // AddEpargne appended Epargne last, so index NbCompte()-1 finds it and gives the
            // number its schedule file is named with.
            const int epargne = list.Compte(list.NbCompte() - 1)->InternalNumber();
            WriteSchedule(epargne, QDate(2011, 4, 17), 50, "+", TDecalage::Precedent);
        }
        QVERIFY(s.Open("dues"));
        // The grid gets the focus so that OpenEcheancier's Ctrl+E reaches the entry frame.
        s.Frame()->MoisGrid->setFocus();
        TFrameEcheancier* f = OpenEcheancier(s);
        QVERIFY(f);
        QCOMPARE(f->CB_Decalage->currentText(), QStringLiteral("Aucun"));

        // Date, periodicity, then Tab to the bank-day rule, chosen with the keys.
        TypeDate(f->MaskEditDate, QDate(2011, 5, 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->SEPeriode));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->CB_Decalage));
        // Two Down presses from "Aucun" land on "Suivant", so this relies on the order of the rule
        // list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f->CB_Decalage->currentText(), QStringLiteral("Suivant"));
        Choose(f->FrameLibelle->ComboBoxCodeRef, QStringLiteral("Alimentation"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EditNMontant->Edit()));
        TypeAmountEnter(QStringLiteral("30"));
        QCOMPARE(f->DS_Echeance->rowCount(), 1);
        QCOMPARE(f->DS_Echeance->FieldValue(0, QStringLiteral("Decalage")).toInt(), int(TDecalage::Suivant));
        // The grid says it in words.
        int column = -1;
        // Finds the grid column showing the Decalage field, whose delegate turns the stored
        // integer into its word.
        for (int i = 0; i < f->DS_Echeance->columnCount(); ++i)
            if (f->DS_Echeance->ColumnAt(i).FieldName == QLatin1String("Decalage"))
                column = i;
        QVERIFY(column >= 0);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(f->EcheanceGrid->itemDelegateForColumn(column));
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(f->DS_Echeance->index(0, column).data(), QLocale()),
                 QStringLiteral("Suivant"));

        // "Corriger" gives the rule back to the entry line.
        ClickRow(f->EcheanceGrid, 0);
        QTest::mouseClick(f->ButtonCorrection, Qt::LeftButton);
        QCOMPARE(f->CB_Decalage->currentText(), QStringLiteral("Suivant"));
        QCOMPARE(f->DS_Echeance->rowCount(), 0);
        TypeAmountEnter(QStringLiteral("30"));
        QCOMPARE(f->DS_Echeance->rowCount(), 1);

        // Read before any window opens; CheckTwoMonths expects this minus 30 at the horizon.
        const TMoney courant = ProgramSession().CurrentCompte()->Solde;
        // From the schedule screen: one month, then two months chosen in the list.
        bool seen = false;
        // QVERIFY and QCOMPARE inside the handler only return from the lambda, and seen is set at
        // its end. QVERIFY(seen) afterwards therefore fails if the window never came or a check
        // inside it failed.
        QVERIFY(answerModal([&] { QTest::mouseClick(f->ButtonEcheancesDues, Qt::LeftButton); },
                            [&](QWidget* w) {
                                auto* form = qobject_cast<TFormEcheancesDues*>(w);
                                QVERIFY(form);
                                QCOMPARE(form->windowTitle(), QStringLiteral("Échéances dues"));
                                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->CB_Horizon));
                                // The default horizon is one month, so only Epargne's row (15
                                // April) is listed before "Deux mois" is chosen.
                                QCOMPARE(form->CB_Horizon->currentText(), QStringLiteral("Un mois"));
                                QCOMPARE(form->EcheancesGrid->model()->rowCount(), 1);
                                QCOMPARE(RowTexts(form->EcheancesGrid, 0)[0], QStringLiteral("15/04/2011"));
                                Choose(form->CB_Horizon, QStringLiteral("Deux mois"));
                                CheckTwoMonths(form, courant);
                                seen = true;
                                QTest::mouseClick(form->ButtonFermer, Qt::LeftButton);
                            }));
        QVERIFY(seen);

        // The account's Alsace-Moselle days, kept with the account.
        QVERIFY(!ProgramSession().CurrentCompte()->AlsaceMoselle);
        // A click on the check box changes the current account at once, with no confirmation.
        QTest::mouseClick(f->CB_AlsaceMoselle, Qt::LeftButton);
        QVERIFY(ProgramSession().CurrentCompte()->AlsaceMoselle);

        // From the main menu, with the horizon chosen last time.
        seen = false;
        // This time the horizon is not chosen: CheckTwoMonths expects "Deux mois", the choice made
        // in the first window.
        QVERIFY(answerModal([&] { clickMenuCommand(s.Form->menuBar(), s.Form->MI_EcheancesDues); },
                            [&](QWidget* w) {
                                auto* form = qobject_cast<TFormEcheancesDues*>(w);
                                QVERIFY(form);
                                CheckTwoMonths(form, courant);
                                seen = true;
                                QTest::keyClick(form, Qt::Key_Escape);
                            }));
        QVERIFY(seen);

        // Back on the entry screen, the account is saved with its option and its schedule.
        QTest::mouseClick(f->ButtonQuitter, Qt::LeftButton);
        QTRY_VERIFY(s.Form->FrameSaisie != nullptr);
        TListCompte list;
        list.LoadFromFile();
        list.Compte(0)->LoadFromFile();
        QVERIFY(list.Compte(0)->AlsaceMoselle);
    }

    void monthlyOn31stForecastAndBackOnTheMonthLeft()
    {
        TSaisieScreen s;
        // Courant opens on 3 January with a single February operation; the FilterMois passed is 0.
        s.MakeAccount(QDate(2011, 1, 3), {{QDate(2011, 2, 14), 40, false, QStringLiteral("Alimentation"),
                                           QStringLiteral("Courses"), QStringLiteral("CB")}}, 0);
        TFrameSaisie* saisie = s.Open("forecast");
        QVERIFY(saisie);
        // The entry screen is left on February: its February row is chosen.
        int february = -1;
        // The February operation is found by date and clicked, so the entry screen is on February
        // when the schedule screen opens; the end of the test checks it is back there.
        for (int row = 0; row < saisie->DS_Mois->rowCount(); ++row)
            if (saisie->DS_Mois->FieldValue(row, QStringLiteral("Date")).toDate() == QDate(2011, 2, 14))
                february = row;
        QVERIFY(february >= 0);
        ClickRow(saisie->MoisGrid, february);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(saisie->MoisGrid));
        TFrameEcheancier* f = OpenEcheancier(s);
        QVERIFY(f);
        // While the schedule screen is open its own menu command is disabled, and "Corriger" is
        // disabled while the schedule is empty.
        QVERIFY(s.Form->windowTitle().endsWith(QStringLiteral("Courant - Echéancier")));
        QVERIFY(!s.Form->MI_Echeancier->isEnabled());
        QVERIFY(!f->ButtonCorrection->isEnabled());

        s.Env.Prompt.Answer(false); // not carried out this month
        RecordEcheance(f, QDate(2011, 3, 31), 1, QStringLiteral("25"));
        // A first date of 31 March falls in the clock's month (March 2011), so the question is
        // asked and the queued No leaves it unwritten.
        QCOMPARE(s.Env.Prompt.LastText(), KRealise);
        QCOMPARE(f->DS_Echeance->rowCount(), 1);
        QVERIFY(f->ButtonCorrection->isEnabled() && f->ButtonEcheance->isEnabled());

        // April has 30 days: the forecast shows it on the 30th.
        bool seen = false;
        QVERIFY(answerModal([&] { QTest::mouseClick(f->ButtonEcheance, Qt::LeftButton); },
                            [&](QWidget* w) {
                                auto* form = qobject_cast<TFormEcheancierMois*>(w);
                                QVERIFY(form);
                                QCOMPARE(form->windowTitle(), QStringLiteral("Echéancier prévisionnel : Avril"));
                                QCOMPARE(form->DS_Compil->rowCount(), 1);
                                // A monthly schedule on the 31st lands on the month's last day
                                // when it is shorter: 30 April.
                                QCOMPARE(form->DS_Compil->FieldValue(0, QStringLiteral("Date")).toDate(), QDate(2011, 4, 30));
                                QVERIFY(form->LabelTotal->text().startsWith(QStringLiteral("Crédit = ")));
                                seen = true;
                                QTest::mouseClick(form->ButtonFermer, Qt::LeftButton);
                            }));
        QVERIFY(seen);

        // "&Fermer": the entry screen again, on February.
        QTest::mouseClick(f->ButtonQuitter, Qt::LeftButton);
        QTRY_VERIFY(s.Form->FrameSaisie != nullptr);
        QVERIFY(s.Form->FrameEcheancier == nullptr);
        QCOMPARE(s.Form->SaisieAnnee(), 2011);
        QCOMPARE(s.Form->SaisieMois(), 2);
        QVERIFY(s.Form->MI_Echeancier->isEnabled());
        QVERIFY(s.Form->windowTitle().endsWith(QStringLiteral("- Saisie")));
    }

    void deletingTheLastDisablesTheCommands()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 3, 1));
        QVERIFY(s.Open("delete"));
        s.Frame()->MoisGrid->setFocus();
        TFrameEcheancier* f = OpenEcheancier(s);
        QVERIFY(f);
        // A periodicity of 0 is typed; the grid should hold just this one schedule.
        RecordEcheance(f, QDate(2011, 6, 5), 0, QStringLiteral("80"));
        QCOMPARE(f->DS_Echeance->rowCount(), 1);
        QVERIFY(f->ButtonSuppression->isEnabled() && f->PM_Grid->isEnabled());
        // The Delete key in the grid asks first; No keeps it.
        ClickRow(f->EcheanceGrid, 0);
        s.Env.Prompt.Answer(false);
        // The Delete key on the selected row asks the question below; the queued No keeps the row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Suppression de l'échéance : Alimentation - Courses ?"));
        QCOMPARE(f->DS_Echeance->rowCount(), 1);
        s.Env.Prompt.Answer(true);
        // The button asks the same question; with Yes, the last row goes.
        QTest::mouseClick(f->ButtonSuppression, Qt::LeftButton);
        QCOMPARE(f->DS_Echeance->rowCount(), 0);
        // With no schedule left, each command that needs a row is disabled, and so is the grid's
        // popup menu.
        for (QWidget* w : {static_cast<QWidget*>(f->ButtonCorrection), static_cast<QWidget*>(f->ButtonSuppression),
                           static_cast<QWidget*>(f->ButtonImpression), static_cast<QWidget*>(f->ButtonEcheance)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!f->PM_Grid->isEnabled());
        // No answer queued above is left over.
        QCOMPARE(s.Env.Prompt.Pending(), 0);
    }

    void printAndExport()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 3, 1));
        QVERIFY(s.Open("print"));
        s.Frame()->MoisGrid->setFocus();
        TFrameEcheancier* f = OpenEcheancier(s);
        QVERIFY(f);
        RecordEcheance(f, QDate(2011, 6, 5), 0, QStringLiteral("80"));
        // The amount is typed with a comma as decimal separator; the PDF below shows it as 1
        // 234,50.
        RecordEcheance(f, QDate(2011, 7, 9), 1, QStringLiteral("1234,5"));
        QCOMPARE(f->DS_Echeance->rowCount(), 2);
        // the titles of the grid are shown
        QVERIFY(f->EcheanceGrid->horizontalHeader()->height() >= f->EcheanceGrid->fontMetrics().height());

        // "&Imprimer": No prints nothing; Yes previews the schedule's document
        s.Env.Prompt.Answer(false);
        // The queued No answers "Impression ?", so no preview window opens.
        QTest::mouseClick(f->ButtonImpression, Qt::LeftButton);
        QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Impression ?"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("echeancier.pdf"));
        s.Env.Prompt.Answer(true);
        // With Yes the preview opens as a modal window; saving it to a temporary PDF lets the text
        // be checked after it closes.
        QVERIFY(answerModal([&] { QTest::mouseClick(f->ButtonImpression, Qt::LeftButton); },
                            [&](QWidget* w) {
                                auto* preview = qobject_cast<TFormPreview*>(w);
                                QVERIFY(preview);
                                QVERIFY(preview->SaveAsPdf(pdf));
                                preview->TBClose->trigger();
                            }));
        // The last question asked is still "Impression ?", so printing asked nothing else.
        QCOMPARE(s.Env.Prompt.Requests.last().text, QStringLiteral("Impression ?"));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Courant - Echéancier")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Montants en Euro")), qPrintable(text));
        // 09/07/2011 is the second schedule's date; "Page 1 de 1" shows both rows fit on one page.
        QVERIFY2(text.contains(QStringLiteral("09/07/2011")) && text.contains(QStringLiteral("Page 1 de 1")), qPrintable(text));
        // \s? lets the thousands group be separated by any one space character, or by none.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("1\\s?234,50"))), qPrintable(text));

        // "Exporter" of the grid's menu: the clipboard gets the shown columns
        QApplication::clipboard()->clear();
        const QRect r = f->EcheanceGrid->visualRect(f->DS_Echeance->index(0, 3));
        QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), f->EcheanceGrid->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(f->EcheanceGrid->viewport(), &e);
        QTRY_VERIFY(f->PM_Grid->isVisible());
        // The popup's "Exporter" item opens a sub-menu; its sixth action (index 5) is expected to
        // be the clipboard export.
        QTest::mouseClick(f->PM_Grid, Qt::LeftButton, {}, f->PM_Grid->actionGeometry(f->PMI_Exporter->menuAction()).center());
        QTRY_VERIFY(f->PMI_Exporter->isVisible());
        QAction* clip = f->PMI_Exporter->actions().value(5);
        QVERIFY(clip);
        QCOMPARE(clip->text(), QStringLiteral("Vers Presse-papiers"));
        QTest::mouseClick(f->PMI_Exporter, Qt::LeftButton, {}, f->PMI_Exporter->actionGeometry(clip).center());
        const QStringList lines = QApplication::clipboard()->text().trimmed().split(QLatin1Char('\n'));
        // One title line plus one line per schedule: 3 lines for the two recorded.
        QCOMPARE(lines.size(), 3);
        // The titles come from the grid's shown columns, such as "Période" and "Rubrique".
        QVERIFY2(lines[0].contains(QStringLiteral("Période")) && lines[0].contains(QStringLiteral("Rubrique")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("Alimentation")), qPrintable(lines[1]));
    }

    void writtenWhenTheMonthComes_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDateTime>("later");
        QTest::addColumn<QDate>("written");
        // Each row gives a clock, a first date on the 31st, a clock a month later, and the date
        // the schedule should be written then: the last day of the shorter month (30 April, 28
        // February 2011, 29 February 2012).
        QTest::newRow("31 March to April") << QDateTime(QDate(2011, 3, 15), QTime(10, 0)) << QDate(2011, 3, 31)
                                           << QDateTime(QDate(2011, 4, 15), QTime(10, 0)) << QDate(2011, 4, 30);
        QTest::newRow("31 January to February") << QDateTime(QDate(2011, 1, 15), QTime(10, 0)) << QDate(2011, 1, 31)
                                                << QDateTime(QDate(2011, 2, 15), QTime(10, 0)) << QDate(2011, 2, 28);
        QTest::newRow("leap February") << QDateTime(QDate(2012, 1, 15), QTime(10, 0)) << QDate(2012, 1, 31)
                                       << QDateTime(QDate(2012, 2, 15), QTime(10, 0)) << QDate(2012, 2, 29);
    }
    void writtenWhenTheMonthComes()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, first);
        QFETCH(QDateTime, later);
        QFETCH(QDate, written);
        // The clock is set before MakeAccount and Open, and the account opens on the 1st of that
        // month.
        TSaisieScreen s(now);
        s.MakeAccount(QDate(now.date().year(), now.date().month(), 1));
        QVERIFY(s.Open("month"));
        s.Frame()->MoisGrid->setFocus();
        TFrameEcheancier* f = OpenEcheancier(s);
        QVERIFY(f);
        // No to "on la réalise ?" keeps the first date unwritten, so the "Courses" row found later
        // can only come from the following month.
        s.Env.Prompt.Answer(false);
        RecordEcheance(f, first, 1, QStringLiteral("25"));
        QCOMPARE(f->DS_Echeance->rowCount(), 1);
        // Closing and destroying the window means the next Open builds a new one from the files,
        // as a restart of the program would.
        s.Form->close();
        s.Form.reset();

        // The program starts again a month later.
        s.Env.SetNow(later);
        TFrameSaisie* saisie = s.Open("month-later");
        QVERIFY(saisie);
        int found = -1;
        // The last row labelled "Courses" is taken.
        for (int row = 0; row < saisie->DS_Mois->rowCount(); ++row)
            if (saisie->DS_Mois->FieldValue(row, QStringLiteral("Libellé")).toString() == QLatin1String("Courses"))
                found = row;
        QVERIFY(found >= 0);
        QCOMPARE(saisie->DS_Mois->FieldValue(found, QStringLiteral("Date")).toDate(), written);
        QCOMPARE(saisie->DS_Mois->FieldValue(found, QStringLiteral("Pointe")).toString(), QStringLiteral("U"));
    }

    void transferDestinations_data()
    {
        // When codes is false, AddEpargne writes no reference codes file for Epargne.
        QTest::addColumn<bool>("codes"); // the receiving account has its categories
        // The text the form should show; empty means the label stays hidden.
        QTest::addColumn<QString>("said");
        QTest::newRow("with categories") << true << QString();
        QTest::newRow("without categories")
            << false
            << QStringLiteral("Le compte « Epargne » n'a aucune rubrique : créez d'abord dans ce compte "
                              "la rubrique et le libellé où le virement arrivera.");
    }

    // Only the other accounts are offered as destination; one that has no
    // category to receive the transfer says so.
    void transferDestinations()
    {
        QFETCH(bool, codes);
        QFETCH(QString, said);
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 3, 1));
        AddEpargne(codes);
        QVERIFY(s.Open("destination"));
        QVERIFY(answerModal([&] { s.Form->MI_Virement->trigger(); },
                            [&](QWidget* w) {
                                auto* form = qobject_cast<TFormVirement*>(w);
                                QVERIFY(form);
                                QTest::mouseClick(form->ButtonCreer, Qt::LeftButton);
                                QStringList offered;
                                // The destination list is read whole, so any extra entry, the open
                                // account included, fails the comparison.
                                for (int i = 0; i < form->ComboCompteA->count(); ++i)
                                    offered << form->ComboCompteA->itemText(i);
                                QCOMPARE(offered, QStringList{QStringLiteral("Epargne")});
                                Choose(form->ComboCompteA, QStringLiteral("Epargne"));
                                // Epargne offers categories only when its codes file was written.
                                QCOMPARE(form->ComboRubriqueA->count() > 0, codes);
                                QCOMPARE(form->LabelRubriqueA->isVisible(), !said.isEmpty());
                                if (!said.isEmpty())
                                    QCOMPARE(form->LabelRubriqueA->text(), said);
                                QTest::mouseClick(form->ButtonFermer, Qt::LeftButton);
                            }));
    }

    void transferBetweenTwoAccounts()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 3, 1));
        AddEpargne();
        TFrameSaisie* saisie = s.Open("virement");
        QVERIFY(saisie);
        QVERIFY(s.Form->MI_Virement->isEnabled());
        QVERIFY(answerModal([&] { s.Form->MI_Virement->trigger(); },
                            [&](QWidget* w) {
                                auto* form = qobject_cast<TFormVirement*>(w);
                                QVERIFY(form);
                                QVERIFY(!form->ButtonSupprimer->isEnabled());
                                // "Créer" shows the creation panel; "Supprimer" stays disabled
                                // until a transfer exists.
                                QTest::mouseClick(form->ButtonCreer, Qt::LeftButton);
                                QVERIFY(form->PanelCreation->isVisible());
                                Choose(form->ComboRubriqueD, QStringLiteral("Alimentation"));
                                // Choosing the category fills the label with its first one,
                                // "Courses".
                                QCOMPARE(form->ComboLibelleD->currentText(), QStringLiteral("Courses"));
                                // The account itself is not offered.
                                QCOMPARE(form->ComboCompteA->findText(QStringLiteral("Courant")), -1);
                                Choose(form->ComboCompteA, QStringLiteral("Epargne"));
                                Choose(form->ComboRubriqueA, QStringLiteral("Salaire"));
                                QCOMPARE(form->ComboLibelleA->currentText(), QStringLiteral("Paie"));
                                // "Ajouter" adds the transfer to the current account, hides the
                                // panel and lists the destination in the grid's third column.
                                QTest::mouseClick(form->ButtonAjouter, Qt::LeftButton);
                                QCOMPARE(ProgramSession().CurrentCompte()->ListVirement().NbVirement(), 1);
                                QCOMPARE(form->GridVirement->item(0, 2)->text(), QStringLiteral("Epargne"));
                                QVERIFY(form->ButtonSupprimer->isEnabled());
                                QVERIFY(!form->PanelCreation->isVisible());
                                QTest::mouseClick(form->ButtonFermer, Qt::LeftButton);
                            }));
        // Written to the account's file.
        QVERIFY(!ProgramSession().CurrentCompte()->ListVirement().Change());
        // The main window is made active again after the modal form so that the click in TypeDate
        // gives the date field the focus.
        s.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.Form.get()));

        // An operation of that category and label sends the counterpart.
        TypeDate(saisie->MaskEditDate, QDate(2011, 3, 12));
        Choose(saisie->FrameLibelle->ComboBoxCodeRef, QStringLiteral("Alimentation"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(saisie->EditNMontant->Edit()));
        // An operation with the transfer's category and label (Alimentation / Courses) sends 150
        // to Epargne, and the program announces it.
        TypeAmountEnter(QStringLiteral("150"));
        QVERIFY(s.Env.Prompt.Texts().contains(QStringLiteral("Virement sur compte \"Epargne\" pris en compte")));

        // The other account finds it as a credit.
        s.Form->OpenCompte(1);
        QTRY_VERIFY(s.Form->FrameSaisie != nullptr);
        QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Epargne"));
        TFrameSaisie* other = s.Form->FrameSaisie;
        int found = -1;
        for (int row = 0; row < other->DS_Mois->rowCount(); ++row)
            if (other->DS_Mois->FieldValue(row, QStringLiteral("Transaction")).toString() == QLatin1String("Virement"))
                found = row;
        QVERIFY(found >= 0);
        QCOMPARE(other->DS_Mois->FieldValue(found, QStringLiteral("Rubrique")).toString(), QStringLiteral("Salaire"));
        QCOMPARE(other->DS_Mois->FieldValue(found, QStringLiteral("Libellé")).toString(), QStringLiteral("Paie"));
        QCOMPARE(other->DS_Mois->FieldValue(found, QStringLiteral("RD")).toString(), QStringLiteral("+"));
        QCOMPARE(TMoney::FromDouble(other->DS_Mois->FieldValue(found, QStringLiteral("Montant")).toDouble()), Eur(150));
        // Epargne's balance: 200 at creation plus the 150 transfer gives 350.
        QCOMPARE(ProgramSession().CurrentCompte()->Solde, Eur(350));
    }
};

QTEST_MAIN(TestFrameEcheancier)
#include "tst_fraEcheancier.moc"
