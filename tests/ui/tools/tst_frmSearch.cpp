// The search window reached from the entry screen's "&Rechercher", used with
// clicks and keys.
#include "../entry/SaisieScreen.h"

#include "print/frmPreview.h"
#include "services/frmAide.h"
#include "tools/frmSearch.h"

#include <QCheckBox>
#include <QClipboard>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {
// Libellé shared by the first and fourth operations, the two Alimentation debits paid by card.
const QString Courses = QStringLiteral("Courses");

// Four operations: Alimentation debits of 25, 10 and 12.5, and a Salaire amount of 10 whose third
// field is true. The totals checked in amountsCountAndTotals count that one as the credit.
QList<TOp> Operations()
{
    return {{QDate(2011, 3, 4), 25, false, QStringLiteral("Alimentation"), Courses, QStringLiteral("CB")},
            {QDate(2011, 3, 5), 10, false, QStringLiteral("Alimentation"), QStringLiteral("Marché"), QStringLiteral("Espèces")},
            {QDate(2011, 3, 6), 10, true, QStringLiteral("Salaire"), QStringLiteral("Paie"), QStringLiteral("Virement")},
            {QDate(2011, 3, 7), 12.5, false, QStringLiteral("Alimentation"), Courses, QStringLiteral("CB")}};
}

// Opens the search window with "&Rechercher" and runs `body` in it; the
// window is closed afterwards if the body left it open.
bool InSearch(TFrameSaisie* f, const std::function<void(TFormSearch*)>& body)
{
    // Stays false if the timer finds no TFormSearch as the active modal widget, so the caller's
    // QVERIFY fails instead of passing with an empty body.
    bool seen = false;
    // Armed before the click because the click opens the window, and mouseClick only returns once
    // the window closes. The 100 ms callback therefore runs while the window is on screen.
    QTimer::singleShot(100, [&] {
        auto* w = qobject_cast<TFormSearch*>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = true;
        body(w);
        // The body may already have closed the window with "Fermer". Otherwise reject ends it, so
        // that mouseClick can return and the test goes on.
        if (w->isVisible())
            w->reject();
    });
    QTest::mouseClick(f->ButtonRechercher, Qt::LeftButton);
    return seen;
}

// A click in an amount field, then the amount typed over what it holds.
void TypeAmount(TEditBtnCurrency* edit, const QString& amount)
{
    // The click gives focus to the inner edit, and the QCOMPARE makes sure the keys reach it.
    // Ctrl+A then selects the old text so the typed amount replaces it.
    QTest::mouseClick(edit->Edit(), Qt::LeftButton);
    QWidget* w = QApplication::focusWidget();
    QCOMPARE(w, static_cast<QWidget*>(edit->Edit()));
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    typeText(w, amount);
}

// Walks the header by visual position and maps each one to its logical column, so the titles come
// in on-screen order after a section is dragged.
QStringList ShownTitles(QTableView* grid)
{
    QStringList titles;
    const QHeaderView* h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        titles << grid->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    return titles;
}

// Returns the first row whose IdData equals id, or -1. The static_cast assumes the grid's model is
// a TDataSetModel.
int RowOfId(QTableView* grid, int id)
{
    auto* m = static_cast<TDataSetModel*>(grid->model());
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->FieldValue(r, QStringLiteral("IdData")).toInt() == id)
            return r;
    return -1;
}

// Returns the model column holding the field, or -1. This lets the same field be compared in two
// grids whose columns are ordered differently.
int ColumnOf(QTableView* grid, const QString& field)
{
    auto* m = static_cast<TDataSetModel*>(grid->model());
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->ColumnAt(c).FieldName == field)
            return c;
    return -1;
}
} // namespace

class tst_frmSearch : public QObject {
    Q_OBJECT
private slots:
    void amountsCountAndTotals();
    void rowColoursAsTheEntryGrid();
    void columnsAndPlacementKept();
    void exportPrintAndHelp();
};

void tst_frmSearch::amountsCountAndTotals()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), Operations());
    TFrameSaisie* f = s.Open("search");
    QVERIFY(f);
    QString both, single, comma, none;
    QVERIFY(InSearch(f, [&](TFormSearch* w) {
        // The window title ends with the account name of the fixture.
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" : Courant")));
        // 10 as minimum copies into the maximum: the two amounts of 10
        TypeAmount(w->edMontantMin, QStringLiteral("10"));
        // Only the minimum was typed, yet the maximum already holds 10.
        QCOMPARE(w->edMontantMax->Value().ToDouble(), 10.0);
        // The range 10..10 keeps the Marché debit and the Salaire credit, so the label reports 2
        // lines.
        QTest::mouseClick(w->ButtonChercher, Qt::LeftButton);
        both = w->LabelResultat->text();
        QVERIFY(w->ButtonImprimer->isEnabled());
        // After a search, focus moves to the result grid.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->SearchGrid));
        // debits only: one row, singular
        QTest::mouseClick(w->rbDebit, Qt::LeftButton);
        QTest::mouseClick(w->ButtonChercher, Qt::LeftButton);
        single = w->LabelResultat->text();
        // a French decimal comma, Enter in the maximum searches
        TypeAmount(w->edMontantMin, QStringLiteral("12,5"));
        QCOMPARE(w->edMontantMax->Value().ToDouble(), 12.5);
        QTest::mouseClick(w->edMontantMax->Edit(), Qt::LeftButton);
        // Return in the maximum field starts the search without "Chercher".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        comma = w->LabelResultat->text();
        QCOMPARE(w->SearchGrid->model()->rowCount(), 1);
        // maximum back to 0: nothing
        TypeAmount(w->edMontantMax, QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        none = w->LabelResultat->text();
        QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Aucun enregistrement ne répond à vos critères de recherche."));
        QVERIFY(!w->ButtonImprimer->isEnabled());
        // Closed here, so InSearch's reject is skipped.
        QTest::mouseClick(w->ButtonFermer, Qt::LeftButton);
    }));
    // "lignes" is plural at 2 lines, while 1 and 0 lines use "ligne" (see the checks that follow).
    QVERIFY2(both.startsWith(QStringLiteral("Nombre de lignes : <font color=\"red\">2</font>")), qPrintable(both));
    QVERIFY2(both.contains(QStringLiteral("Crédit = <font color=\"blue\">10,00")), qPrintable(both));
    QVERIFY2(both.contains(QStringLiteral("Débit = <font color=\"green\">10,00")), qPrintable(both));
    QVERIFY2(single.startsWith(QStringLiteral("Nombre de ligne : <font color=\"red\">1</font>")), qPrintable(single));
    // With debits only, no credit total is printed.
    QVERIFY2(!single.contains(QStringLiteral("Crédit =")), qPrintable(single));
    QVERIFY2(comma.contains(QStringLiteral("Débit = <font color=\"green\">12,50")), qPrintable(comma));
    QVERIFY2(none.startsWith(QStringLiteral("Nombre de ligne : <font color=\"red\">0</font>")), qPrintable(none));
}

void tst_frmSearch::rowColoursAsTheEntryGrid()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), Operations());
    TFrameSaisie* f = s.Open("colours");
    QVERIFY(f);
    // statuses of every kind: pointed debit and credit, locked, none
    TMyClientDataSet* t = s.Mois();
    // letters[id - 2] gives ids 2, 3, 4 and 5 the marks P, X, P and none.
    const QStringList letters = {QStringLiteral("P"), QStringLiteral("X"), QStringLiteral("P"), QString()};
    for (int id = 2; id <= 5; ++id) {
        QVERIFY(t->Locate(QStringLiteral("IdData"), id));
        t->Edit();
        t->FieldByName(QStringLiteral("Pointe"))->SetAsString(letters[id - 2]);
        t->Post();
    }
    // Distinct Libellé backgrounds. The final check needs at least two, so the rows cannot all
    // share one colour.
    QSet<QRgb> backgrounds;
    QVERIFY(InSearch(f, [&](TFormSearch* w) {
        QTest::mouseClick(w->ButtonChercher, Qt::LeftButton);
        // "Solde" shown too: its colour follows the balance
        QVERIFY(ChooseColumn(w->SearchGrid, QStringLiteral("Solde (€)")));
        for (int id = 2; id <= 5; ++id) {
            const int rs = RowOfId(w->SearchGrid, id);
            // Each id is looked up separately in both grids, because their row orders may differ.
            const int rm = RowOfId(f->MoisGrid, id);
            QVERIFY(rs >= 0 && rm >= 0);
            for (const QString& field : {QStringLiteral("Libellé"), QStringLiteral("Solde")}) {
                const QModelIndex a = w->SearchGrid->model()->index(rs, ColumnOf(w->SearchGrid, field));
                const QModelIndex b = f->MoisGrid->model()->index(rm, ColumnOf(f->MoisGrid, field));
                // Background, foreground and font must all match the entry grid, cell by cell.
                QCOMPARE(a.data(Qt::BackgroundRole), b.data(Qt::BackgroundRole));
                QCOMPARE(a.data(Qt::ForegroundRole), b.data(Qt::ForegroundRole));
                QCOMPARE(a.data(Qt::FontRole), b.data(Qt::FontRole));
                // A row without a background gives an invalid variant, so it is not counted.
                if (field == QStringLiteral("Libellé") && a.data(Qt::BackgroundRole).isValid())
                    backgrounds << a.data(Qt::BackgroundRole).value<QColor>().rgb();
            }
        }
    }));
    QVERIFY2(backgrounds.size() >= 2, "les lignes devraient avoir des couleurs différentes");
}

void tst_frmSearch::columnsAndPlacementKept()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), Operations());
    TFrameSaisie* f = s.Open("layout");
    QVERIFY(f);
    QStringList titles;
    QVERIFY(InSearch(f, [&](TFormSearch* w) {
        // The header must be at least one text line high.
        QVERIFY(w->SearchGrid->horizontalHeader()->height() >= w->SearchGrid->fontMetrics().height());
        QCOMPARE(ShownTitles(w->SearchGrid), (QStringList{QStringLiteral("P"), QStringLiteral("Date"), QStringLiteral("Rubrique"),
                                                          QStringLiteral("Libellé"), QStringLiteral("Transaction"),
                                                          QStringLiteral("Montant (€)"), QStringLiteral("RD")}));
        // Choosing a shown column ("Transaction") hides it, and choosing a hidden one ("Débit")
        // appends it at the end, as the list checked after the window closes shows.
        QVERIFY(ChooseColumn(w->SearchGrid, QStringLiteral("Transaction")));
        QVERIFY(ChooseColumn(w->SearchGrid, QStringLiteral("Débit (€)")));
        // "Libellé" dragged before "Rubrique", and wider
        QHeaderView* h = w->SearchGrid->horizontalHeader();
        // Moves visual position 3 (Libellé) to position 2, before Rubrique. logicalIndex(2) is
        // then Libellé's column, which gets the 230 width.
        h->moveSection(3, 2);
        w->SearchGrid->setColumnWidth(h->logicalIndex(2), 230);
        titles = ShownTitles(w->SearchGrid);
        // This size and the column layout must come back when the window is next opened.
        w->resize(900, 640);
        QTest::mouseClick(w->ButtonFermer, Qt::LeftButton);
    }));
    // Transaction is gone, Libellé sits before Rubrique and Débit is last.
    QCOMPARE(titles, (QStringList{QStringLiteral("P"), QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("Rubrique"),
                                  QStringLiteral("Montant (€)"), QStringLiteral("RD"), QStringLiteral("Débit (€)")}));
    // A new window restores the order, width and size left by the previous one.
    QVERIFY(InSearch(f, [&](TFormSearch* w) {
        QCOMPARE(ShownTitles(w->SearchGrid), titles);
        QCOMPARE(w->SearchGrid->columnWidth(ColumnOf(w->SearchGrid, QStringLiteral("Libellé"))), 230);
        QCOMPARE(w->size(), QSize(900, 640));
        // the columns moved by the chooser after a drag keep the drag's order
        QVERIFY(ChooseColumn(w->SearchGrid, QStringLiteral("Transaction")));
        QCOMPARE(ShownTitles(w->SearchGrid).mid(0, 4), titles.mid(0, 4));
        // hiding the last shown column is refused
        for (const QString& t : ShownTitles(w->SearchGrid))
            if (t != QLatin1String("Date"))
                QVERIFY(ChooseColumn(w->SearchGrid, t));
        QCOMPARE(ShownTitles(w->SearchGrid), QStringList{QStringLiteral("Date")});
        // The call goes through. The refusal shows only as the prompt and the unchanged single
        // "Date" title.
        QVERIFY(ChooseColumn(w->SearchGrid, QStringLiteral("Date")));
        QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Au moins une colonne doit être visible !"));
        QCOMPARE(ShownTitles(w->SearchGrid), QStringList{QStringLiteral("Date")});
    }));
    // a layout that hides everything (edited by hand) is not taken
    {
        // The scope ends the QSettings object, which writes the file before the next window reads
        // it. The key lists all thirteen fields as hidden.
        QSettings ini(DirAppli + QStringLiteral("Display.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Search/SearchGrid/Hidden"),
                     QStringLiteral("Banque pointage;Pointe;Date;Banque date;Rubrique;Libellé;Banque libellé;Transaction;"
                                    "Montant;RD;Crédit;Débit;Solde"));
    }
    // The hand-edited layout is ignored and the seven default columns return.
    QVERIFY(InSearch(f, [&](TFormSearch* w) { QCOMPARE(ShownTitles(w->SearchGrid).size(), 7); }));
}

void tst_frmSearch::exportPrintAndHelp()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), Operations());
    TFrameSaisie* f = s.Open("export");
    QVERIFY(f);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recherche.pdf"));
    QString previewTitle;
    QVERIFY(InSearch(f, [&](TFormSearch* w) {
        // The Alimentation filter keeps the three Alimentation debits.
        QTest::mouseClick(w->cbRubrique, Qt::LeftButton);
        Choose(w->cbRubriqueList, QStringLiteral("Alimentation"));
        QTest::mouseClick(w->ButtonChercher, Qt::LeftButton);
        QCOMPARE(w->SearchGrid->model()->rowCount(), 3);

        // the grid's context menu is the export menu: the clipboard gets the
        // shown columns of the rows found
        QApplication::clipboard()->clear();
        // The context event is aimed at the centre of row 0, column 1, and sent to the viewport,
        // which is where the grid receives its mouse events.
        const QRect r = w->SearchGrid->visualRect(w->SearchGrid->model()->index(0, 1));
        QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), w->SearchGrid->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(w->SearchGrid->viewport(), &e);
        auto* menu = w->findChild<QMenu*>(QStringLiteral("pmExport"));
        QVERIFY(menu);
        // QTRY_VERIFY polls because the menu may appear after the event returns.
        QTRY_VERIFY(menu->isVisible());
        QAction* clip = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Exporter vers le Presse-papiers"))
                clip = a;
        QVERIFY(clip);
        // Clicking the action's centre triggers it as a person would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(clip).center());
        const QString text = QApplication::clipboard()->text();
        QVERIFY2(text.contains(QStringLiteral("Marché")), qPrintable(text));
        // The Salaire row was filtered out. "Libellé B." must not appear either, since only shown
        // columns are exported.
        QVERIFY2(!text.contains(QStringLiteral("Paie")) && !text.contains(QStringLiteral("Libellé B.")), qPrintable(text));
        // One title line plus the three found rows.
        QCOMPARE(text.trimmed().split(QLatin1Char('\n')).size(), 4); // titles and three rows

        // "&Imprimer" asks, then previews the search's document
        s.Env.Prompt.Answer(true);
        // Armed before the click because the preview is modal. The callback saves the PDF, then
        // closes the preview so "Imprimer" returns.
        QTimer::singleShot(200, [&] {
            auto* p = qobject_cast<TFormPreview*>(QApplication::activeModalWidget());
            if (!p)
                return;
            previewTitle = p->windowTitle();
            p->SaveAsPdf(pdf);
            p->TBClose->trigger();
        });
        QTest::mouseClick(w->ButtonImprimer, Qt::LeftButton);
        // The print question asked must be the search's own question.
        QCOMPARE(s.Env.Prompt.Requests.last().text, QStringLiteral("Impression de la recherche ?"));

        // "&Aide" opens the help window
        QTest::mouseClick(w->ButtonAide, Qt::LeftButton);
        // The help window is found as a child of the search window.
        auto* aide = w->findChild<TFormAide*>();
        QVERIFY(aide);
        QVERIFY(aide->isVisible());
        aide->close();
    }));
    // Checked after the search window is closed, once the PDF has been written.
    QCOMPARE(previewTitle, QStringLiteral("Prévisualisation"));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Courant - Recherche")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Marché")) && !text.contains(QStringLiteral("Paie")), qPrintable(text));
}

QTEST_MAIN(tst_frmSearch)
#include "tst_frmSearch.moc"
