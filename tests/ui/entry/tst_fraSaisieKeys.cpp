// The entry line at the keyboard alone, everything typed into the focused
// widget: dates in every form (and the refused ones), categories and kinds
// by their first letters, Enter from every field, Tab order, amounts
// refused without a box, the labels remembered, the period in words.
#include "SaisieScreen.h"

#include "entry/fraLibellePrefix.h"
#include "unListLibelle.h"
#include "unSaisieLine.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace {
QWidget* Focus() { return QApplication::focusWidget(); }

// Tab from the date to the field wanted.
void TabFromDate(TFrameSaisie* f, int tabs)
{
    f->MaskEditDate->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(Focus(), Qt::Key_Tab);
}

int Rows(TFrameSaisie* f) { return f->MoisGrid->model()->rowCount(); }

QString Cell(TFrameSaisie* f, const QString& field)
{
    return f->DS_Mois->FieldValue(f->MoisGrid->currentIndex().row(), field).toString();
}

QDate CellDate(TFrameSaisie* f) { return f->DS_Mois->FieldValue(f->MoisGrid->currentIndex().row(), QStringLiteral("Date")).toDate(); }
} // namespace

class TestFrameSaisieKeys : public QObject {
    Q_OBJECT
private slots:
    void tabOrder();
    void datesTyped_data();
    void datesTyped();
    void datesRefused_data();
    void datesRefused();
    void categoriesByLetters();
    void kindByLettersAndCheque();
    void enterFromEveryField_data();
    void enterFromEveryField();
    void enterGoesToTheNextEmptyField();
    void amountRefusals();
    void labelsRemembered();
    void periodInWords();
    void periodOfAnEmptyMonth();
    void narrowWindowWidths();
    void entryLineShares();
    void screenshots();
};

// Date, category, label, kind, amount, then "&Valider".
void TestFrameSaisieKeys::tabOrder()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    TFrameSaisie* f = s.Open("tab");
    QVERIFY(f);
    const QList<QWidget*> order = {f->MaskEditDate, f->FrameLibelle->ComboBoxCodeRef, f->FrameLibelle->ComboBoxCodeLibel,
                                   f->FrameLibelle->ComboBoxCodeTrans, f->EditNMontant->Edit(), f->ButtonValidation};
    f->MaskEditDate->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCOMPARE(Focus(), order[i]);
    }
    for (int i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focus(), order[i]);
    }
}

void TestFrameSaisieKeys::datesTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    // The field shows today, 15 March 2011 (months up to December 2010 are
    // archived).
    QTest::newRow("5/3/2011") << "5/3/2011" << QDate(2011, 3, 5);
    QTest::newRow("05/03/11") << "05/03/11" << QDate(2011, 3, 5);
    QTest::newRow("6/3 (year shown)") << "6/3" << QDate(2011, 3, 6);
    QTest::newRow("5 (month shown)") << "5" << QDate(2011, 3, 5);
    QTest::newRow("05032011") << "05032011" << QDate(2011, 3, 5);
    QTest::newRow("dots") << "7.3.2011" << QDate(2011, 3, 7);
    QTest::newRow("dashes") << "8-3-11" << QDate(2011, 3, 8);
    QTest::newRow("+") << "+" << QDate(2011, 3, 16);
    QTest::newRow("-") << "-" << QDate(2011, 3, 14);
}

// Typed into the date of the entry line, taken by Tab; the focus then is on
// the category and nothing was typed anywhere else.
void TestFrameSaisieKeys::datesTyped()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("dates");
    QVERIFY(f);
    const QString rubrique = f->FrameLibelle->Rubrique();
    TabFromDate(f, 0);
    typeText(Focus(), typed);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->MaskEditDate));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->FrameLibelle->ComboBoxCodeRef));
    QCOMPARE(f->MaskEditDate->date(), expected);
    QCOMPARE(f->FrameLibelle->Rubrique(), rubrique);
    QVERIFY(s.Env.Prompt.Requests.isEmpty());
    // Recorded on that day.
    TabFromDate(f, 4);
    TypeAmountEnter(QStringLiteral("12"));
    QCOMPARE(CellDate(f), expected);
}

void TestFrameSaisieKeys::datesRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("31/02") << "31/02" << "Le 31 février 2011 n'existe pas : ce mois a 28 jours.";
    QTest::newRow("31/11") << "31/11" << "Le 31 novembre 2011 n'existe pas : ce mois a 30 jours.";
    QTest::newRow("00/05") << "00/05" << "Le jour 00 n'existe pas.";
    QTest::newRow("29/02/2011") << "29/02/2011" << "Le 29 février 2011 n'existe pas : ce mois a 28 jours.";
}

// An impossible date is refused by Tab, by Enter and by "&Valider": one
// short message each time, the focus stays, nothing is recorded.
void TestFrameSaisieKeys::datesRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("refused");
    QVERIFY(f);
    f->EditNMontant->SetValue(TMoney::FromDouble(10));
    TabFromDate(f, 0);
    typeText(Focus(), typed);
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->MaskEditDate));
    QCOMPARE(s.Env.Prompt.Texts(), QStringList{message});
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->MaskEditDate));
    QCOMPARE(s.Env.Prompt.Requests.size(), 2);
    QCOMPARE(s.Env.Prompt.LastText(), message);
    QCOMPARE(Rows(f), 1);
    QCOMPARE(f->MaskEditDate->date(), QDate(2011, 3, 15)); // never another day
}

// "Lo" shows Logement, "Loi" Loisirs; Backspace shortens; Enter chooses
// and goes on to the next empty field, the amount.
void TestFrameSaisieKeys::categoriesByLetters()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("letters");
    QVERIFY(f);
    TFrameLibelle* fl = f->FrameLibelle;
    fl->SetRubrique(QStringLiteral("Loisirs")); // a fifth name after Logement
    fl->SetRubrique(QStringLiteral("Notes"));
    TabFromDate(f, 1);
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeRef));
    typeText(Focus(), QStringLiteral("lo"));
    QCOMPARE(fl->Rubrique(), QStringLiteral("Logement"));
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeRef));
    typeText(Focus(), QStringLiteral("i"));
    QCOMPARE(fl->Rubrique(), QStringLiteral("Loisirs"));
    QCOMPARE(fl->SearchRef->Prefix(), QStringLiteral("loi"));
    QTest::keyClick(Focus(), Qt::Key_Backspace);
    QCOMPARE(fl->Rubrique(), QStringLiteral("Logement"));
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeRef));
    // A letter no name continues is refused; the prefix stays.
    typeText(Focus(), QStringLiteral("x"));
    QCOMPARE(fl->SearchRef->Prefix(), QStringLiteral("lo"));
    s.Env.Prompt.Answer(QVariant()); // Loyer's kind is the chequebook: no cheque this time
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(fl->Rubrique(), QStringLiteral("Logement"));
    QCOMPARE(fl->Libelle(), QStringLiteral("Loyer"));
    QCOMPARE(Focus(), static_cast<QWidget*>(f->EditNMontant->Edit()));

    // "Alim": the name alone from "A", the rest of the letters are not lost
    // in the label; Tab goes on.
    TabFromDate(f, 1);
    typeText(Focus(), QStringLiteral("Alim"));
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeRef));
    QCOMPARE(fl->Rubrique(), QStringLiteral("Alimentation"));
    QCOMPARE(fl->Libelle(), QStringLiteral("Courses"));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeLibel));
    QCOMPARE(fl->Libelle(), QStringLiteral("Courses"));

    // The whole name typed moves on by itself; Esc gives the choice back.
    TabFromDate(f, 1);
    typeText(Focus(), QStringLiteral("salaire"));
    QCOMPARE(fl->Rubrique(), QStringLiteral("Salaire"));
    QVERIFY(fl->Credit());
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeLibel));
    TabFromDate(f, 1);
    typeText(Focus(), QStringLiteral("no"));
    QCOMPARE(fl->Rubrique(), QStringLiteral("Notes"));
    QTest::keyClick(Focus(), Qt::Key_Escape);
    QCOMPARE(fl->Rubrique(), QStringLiteral("Salaire"));
    QCOMPARE(fl->Libelle(), QStringLiteral("Paie"));
    QCOMPARE(s.Env.Prompt.Texts(), QStringList{QStringLiteral("Numéro du chèque :")});
}

// The kind by its letters; the cheque question answered, the focus is on
// the amount and what is typed there is recorded.
void TestFrameSaisieKeys::kindByLettersAndCheque()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("kind");
    QVERIFY(f);
    TFrameLibelle* fl = f->FrameLibelle;
    TabFromDate(f, 3);
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeTrans));
    typeText(Focus(), QStringLiteral("es"));
    QCOMPARE(fl->Trans(), QStringLiteral("Espèces"));
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeTrans));
    s.Env.Prompt.Answer(QStringLiteral("1234"));
    QTest::keyClick(Focus(), Qt::Key_Backspace);
    QTest::keyClick(Focus(), Qt::Key_Backspace);
    typeText(Focus(), QStringLiteral("chè"));
    QCOMPARE(fl->Trans(), QStringLiteral("1234"));
    QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Numéro du chèque :"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    TypeAmountEnter(QStringLiteral("75"));
    QCOMPARE(Rows(f), 2);
    QCOMPARE(Cell(f, QStringLiteral("Transaction")), QStringLiteral("1234"));
    QCOMPARE(Cell(f, QStringLiteral("Montant")).toDouble(), 75.0);
}

void TestFrameSaisieKeys::enterFromEveryField_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("date") << int(sfDate);
    QTest::newRow("category") << int(sfRubrique);
    QTest::newRow("label") << int(sfLibelle);
    QTest::newRow("kind") << int(sfTrans);
    QTest::newRow("amount") << int(sfMontant);
}

// A complete line is recorded by Enter in any of its fields, with what was
// typed in that field; the date then waits for the next line.
void TestFrameSaisieKeys::enterFromEveryField()
{
    QFETCH(int, field);
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("enter");
    QVERIFY(f);
    TabFromDate(f, 4);
    typeText(Focus(), QStringLiteral("42,5"));
    TabFromDate(f, field);
    switch (field) {
    case sfDate:
        typeText(Focus(), QStringLiteral("7/3"));
        break;
    case sfLibelle:
        QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
        typeText(Focus(), QStringLiteral("Épicerie"));
        break;
    case sfTrans:
        typeText(Focus(), QStringLiteral("v"));
        break;
    default:
        break;
    }
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Rows(f), 2);
    QCOMPARE(Cell(f, QStringLiteral("Montant")).toDouble(), 42.5);
    QCOMPARE(CellDate(f), field == sfDate ? QDate(2011, 3, 7) : QDate(2011, 3, 15));
    QCOMPARE(Cell(f, QStringLiteral("Libellé")), field == sfLibelle ? QStringLiteral("Épicerie") : QStringLiteral("Courses"));
    QCOMPARE(Cell(f, QStringLiteral("Transaction")), field == sfTrans ? QStringLiteral("Virement") : QStringLiteral("CB"));
    QCOMPARE(Focus(), static_cast<QWidget*>(f->MaskEditDate));
    QCOMPARE(f->EditNMontant->Value().ToDouble(), 0.0);
    QVERIFY(s.Env.Prompt.Requests.isEmpty());
}

// An incomplete line: Enter goes to its next empty field, never records.
void TestFrameSaisieKeys::enterGoesToTheNextEmptyField()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("next");
    QVERIFY(f);
    TabFromDate(f, 0);
    typeText(Focus(), QStringLiteral("3"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->EditNMontant->Edit())); // the amount is still 0
    QCOMPARE(f->MaskEditDate->date(), QDate(2011, 3, 3));
    // The label emptied: from the category Enter goes to it first.
    TabFromDate(f, 2);
    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Focus(), Qt::Key_Delete);
    TabFromDate(f, 1);
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->FrameLibelle->ComboBoxCodeLibel));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    QCOMPARE(Rows(f), 1);
    // Enter on "&Valider" presses it.
    typeText(Focus(), QStringLiteral("8"));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(f->ButtonValidation));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Rows(f), 2);
    QCOMPARE(Cell(f, QStringLiteral("Libellé")), QString());
    QVERIFY(s.Env.Prompt.Requests.isEmpty());
}

// Letters in an amount: the frame and the tooltip say so, no box. An
// amount beyond 999 999 999,99 cannot be typed.
void TestFrameSaisieKeys::amountRefusals()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4));
    TFrameSaisie* f = s.Open("amount");
    QVERIFY(f);
    TMathEdit* e = f->EditNMontant->Edit();
    TabFromDate(f, 4);
    typeText(Focus(), QStringLiteral("12a"));
    QCOMPARE(e->text(), QStringLiteral("12"));
    QVERIFY(e->Refused());
    QVERIFY(e->toolTip().contains(QStringLiteral("« a » refusé")));
    typeText(Focus(), QStringLiteral("3"));
    QVERIFY(!e->Refused());
    QCOMPARE(e->text(), QStringLiteral("123"));

    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    typeText(Focus(), QStringLiteral("99999999999999999"));
    QCOMPARE(e->text(), QStringLiteral("999999999"));
    QVERIFY(e->Refused());
    QCOMPARE(e->toolTip(), QStringLiteral("Montant trop grand : au plus 999\u202F999\u202F999,99."));
    typeText(Focus(), QStringLiteral(",99"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Rows(f), 2);
    QCOMPARE(Cell(f, QStringLiteral("Montant")).toDouble(), 999999999.99);
    QVERIFY(s.Env.Prompt.Requests.isEmpty());
}

// The labels used in a category are offered as their beginning is typed,
// the most recent first; choosing one proposes its last amount and kind.
void TestFrameSaisieKeys::labelsRemembered()
{
    TSaisieScreen s;
    const QString a = QStringLiteral("Alimentation");
    s.MakeAccount(QDate(2010, 1, 4),
                  {{QDate(2011, 1, 10), 31.2, false, a, QStringLiteral("Boulangerie"), QStringLiteral("Espèces")},
                   {QDate(2011, 2, 10), 64.9, false, a, QStringLiteral("Boucherie"), QStringLiteral("CB")},
                   {QDate(2011, 3, 1), 12.3, false, QStringLiteral("Logement"), QStringLiteral("Bougies"),
                    QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("labels");
    QVERIFY(f);
    TFrameLibelle* fl = f->FrameLibelle;
    TabFromDate(f, 1);
    typeText(Focus(), QStringLiteral("a"));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(fl->ComboBoxCodeLibel));
    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    typeText(Focus(), QStringLiteral("bou"));
    QCompleter* c = fl->CompleterLibel;
    QTRY_VERIFY(c->popup()->isVisible());
    QStringList offered;
    for (int i = 0; i < c->completionModel()->rowCount(); ++i)
        offered << c->completionModel()->index(i, 0).data().toString();
    QCOMPARE(offered, (QStringList{QStringLiteral("Boucherie"), QStringLiteral("Boulangerie")}));
    // Down to the second, Enter: its kind and amount, the amount selected.
    QTest::keyClick(c->popup(), Qt::Key_Down);
    QTest::keyClick(c->popup(), Qt::Key_Down);
    QTest::keyClick(c->popup(), Qt::Key_Return);
    QTRY_COMPARE(Focus(), static_cast<QWidget*>(f->EditNMontant->Edit()));
    QCOMPARE(fl->Libelle(), QStringLiteral("Boulangerie"));
    QCOMPARE(fl->Trans(), QStringLiteral("Espèces"));
    QCOMPARE(f->EditNMontant->Edit()->selectedText(), f->EditNMontant->Edit()->text());
    QCOMPARE(f->EditNMontant->Value().ToDouble(), 31.2);
    typeText(Focus(), QStringLiteral("33"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Cell(f, QStringLiteral("Libellé")), QStringLiteral("Boulangerie"));
    QCOMPARE(Cell(f, QStringLiteral("Montant")).toDouble(), 33.0);
    // Now the most recent.
    QCOMPARE(static_cast<QStringListModel*>(c->model())->stringList().first(), QStringLiteral("Boulangerie"));
}

// Which months are shown, in words, also when they hold nothing.
void TestFrameSaisieKeys::periodInWords()
{
    TSaisieScreen s;
    const QString a = QStringLiteral("Alimentation");
    const QString c = QStringLiteral("Courses");
    s.MakeAccount(QDate(2010, 1, 4), {{QDate(2011, 1, 10), 10, false, a, c, QStringLiteral("CB")},
                                      {QDate(2011, 3, 2), 20, false, a, c, QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("period");
    QVERIFY(f);
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Mars 2011"));
    QVERIFY(f->LabelPeriode->isVisible());
    QTest::mouseClick(f->BGauche, Qt::LeftButton);
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Février 2011"));
    QCOMPARE(Rows(f), 0);
    QCOMPARE(PeriodText({QDate(2026, 9, 1), QDate(2026, 12, 1)}, 3), QStringLiteral("Septembre – Novembre 2026"));
    QCOMPARE(PeriodText({QDate(2026, 11, 1), QDate(2027, 2, 1)}, 3), QStringLiteral("Novembre 2026 – Janvier 2027"));
}

// Nothing recorded this month yet (the next operation is in April): the
// month is not shown, and the title names what the grid holds instead.
void TestFrameSaisieKeys::periodOfAnEmptyMonth()
{
    TSaisieScreen s;
    const QString a = QStringLiteral("Alimentation");
    const QString c = QStringLiteral("Courses");
    s.MakeAccount(QDate(2010, 1, 4), {{QDate(2011, 1, 10), 10, false, a, c, QStringLiteral("CB")},
                                      {QDate(2011, 4, 2), 20, false, a, c, QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("emptymonth");
    QVERIFY(f);
    QCOMPARE(Rows(f), 3);
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Janvier 2010 – Avril 2011"));
    // Totals and balances redrawn (a status change) keep it.
    f->ShowStoreChange();
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Janvier 2010 – Avril 2011"));
    // The first operation of March joins the operations shown.
    TabFromDate(f, 4);
    typeText(Focus(), QStringLiteral("12"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    QCOMPARE(Rows(f), 4);
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Janvier 2010 – Avril 2011"));
    // Back one month: February, empty, named.
    QTest::mouseClick(f->BGauche, Qt::LeftButton);
    QCOMPARE(Rows(f), 0);
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Février 2011"));
}

// A 700-pixel window and a long category created while the account is
// open: the label field keeps a usable width, the category's name is whole
// in its drop-down list and in the grid's column.
void TestFrameSaisieKeys::narrowWindowWidths()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4), {{QDate(2011, 3, 2), 20, false, QStringLiteral("Alimentation"),
                                       QStringLiteral("Courses"), QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("narrow");
    QVERIFY(f);
    s.Form->resize(700, s.Form->height());
    const QString longName = QStringLiteral("Télécommunications");
    s.Session.ListRefLib().Add(longName, std::make_unique<TListLibelle>());
    f->FrameLibelle->UpDateList(); // as after the reference code editor
    QApplication::processEvents();
    TFrameLibelle* fl = f->FrameLibelle;
    QTRY_VERIFY(fl->width() > 0);
    QVERIFY2(fl->ComboBoxCodeLibel->width() >= 120, qPrintable(QString::number(fl->ComboBoxCodeLibel->width())));
    QVERIFY(fl->ComboBoxCodeRef->view()->minimumWidth() > fl->fontMetrics().horizontalAdvance(longName));
    int column = -1;
    for (int i = 0; i < f->DS_Mois->columnCount(); ++i)
        if (f->DS_Mois->ColumnAt(i).FieldName == QLatin1String("Rubrique"))
            column = i;
    QVERIFY(f->MoisGrid->columnWidth(column) > f->MoisGrid->fontMetrics().horizontalAdvance(longName));
    // Wider again: the category field takes its room back.
    s.Form->resize(1100, s.Form->height());
    QTRY_VERIFY(fl->ComboBoxCodeRef->width() > fl->fontMetrics().horizontalAdvance(longName));
}

// As in the real window: the screen laid out wide first, a category panel
// width kept from a wide session, then the window back at its default
// width. The label still gets its room and its whole text; wide again,
// no field is cut.
void TestFrameSaisieKeys::entryLineShares()
{
    TSaisieScreen s;
    const QString label = QStringLiteral("Supermarché");
    s.MakeAccount(QDate(2010, 1, 4), {{QDate(2011, 3, 2), 20, false, QStringLiteral("Alimentation"), label,
                                       QStringLiteral("Carte")}});
    TFrameSaisie* f = s.Open("shares");
    QVERIFY(f);
    TFrameLibelle* fl = f->FrameLibelle;
    fl->SetRubrique(QStringLiteral("Alimentation"));
    fl->SetLibelle(label);
    const auto whole = [](QComboBox* c) {
        return c->width() >= c->fontMetrics().horizontalAdvance(c->currentText()) + 20;
    };
    s.Form->resize(1400, s.Form->height());
    fl->SetLeftWidth(320);
    QTRY_COMPARE(fl->LeftWidth(), 320);
    s.Form->resize(694, s.Form->height());
    QTRY_VERIFY2(fl->ComboBoxCodeLibel->width() >= 120, qPrintable(QString::number(fl->ComboBoxCodeLibel->width())));
    QVERIFY2(whole(fl->ComboBoxCodeLibel), qPrintable(QString::number(fl->ComboBoxCodeLibel->width())));
    QVERIFY(fl->ComboBoxCodeRef->width() >= 60);
    QVERIFY(fl->ComboBoxCodeTrans->width() >= 60);
    // Every field of the line inside the window.
    QVERIFY(f->EditNMontant->geometry().right() < f->PanelSaisie->width());
    s.Form->resize(1400, s.Form->height());
    QTRY_VERIFY(whole(fl->ComboBoxCodeRef));
    QVERIFY(whole(fl->ComboBoxCodeLibel));
    QVERIFY(whole(fl->ComboBoxCodeTrans));
}

// The pictures of the README, when VESK_GRAB_DIR names a folder: the
// period title over an empty month, and a maximised window after the
// schedule was docked and the entry screen came back.
void TestFrameSaisieKeys::screenshots()
{
    const QString dir = qEnvironmentVariable("VESK_GRAB_DIR");
    if (dir.isEmpty())
        QSKIP("VESK_GRAB_DIR not set");
    TSaisieScreen s;
    const QString a = QStringLiteral("Alimentation");
    const QString l = QStringLiteral("Logement");
    s.MakeAccount(QDate(2010, 1, 4),
                  {{QDate(2011, 1, 5), 750, false, l, QStringLiteral("Loyer"), QStringLiteral("Virement")},
                   {QDate(2011, 1, 12), 64.9, false, a, QStringLiteral("Boucherie"), QStringLiteral("CB")},
                   {QDate(2011, 2, 5), 750, false, l, QStringLiteral("Loyer"), QStringLiteral("Virement")},
                   {QDate(2011, 2, 25), 2400, true, QStringLiteral("Salaire"), QStringLiteral("Paie"),
                    QStringLiteral("Virement")},
                   {QDate(2011, 3, 2), 31.2, false, a, QStringLiteral("Boulangerie"), QStringLiteral("Espèces")}},
                  3);
    TFrameSaisie* f = s.Open("grab");
    QVERIFY(f);
    s.Form->showMaximized();
    QTRY_VERIFY(s.Form->isMaximized());
    s.Form->MI_EcheancierClick();
    QCoreApplication::postEvent(s.Form.get(), new TCloseSaisieEvent(TCloseSaisieEvent::FrameEcheancier));
    QTRY_VERIFY(s.Form->FrameSaisie);
    f = s.Frame();
    QVERIFY(s.Form->isMaximized());
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Janvier – Mars 2011"));
    QTest::qWait(50);
    QVERIFY(s.Form->grab().save(dir + QStringLiteral("/saisie-maximisee.png")));
    // Back one window: nothing recorded then, the title still says when.
    QTest::mouseClick(f->BGauche, Qt::LeftButton);
    QCOMPARE(f->LabelPeriode->text(), QStringLiteral("Octobre – Décembre 2010"));
    QTRY_VERIFY(f->LabelPeriode->width() >= f->LabelPeriode->sizeHint().width()); // laid out uncut
    QVERIFY(f->grab(QRect(0, f->Panel8->y() - 60, qMin(f->width(), 900), 60 + f->Panel8->height() + 4))
                .save(dir + QStringLiteral("/saisie-periode.png")));
}

QTEST_MAIN(TestFrameSaisieKeys)
#include "tst_fraSaisieKeys.moc"
