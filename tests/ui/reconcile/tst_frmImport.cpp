// "Fichier / Importer un relevé…" in the real main window: the overlapping
// pair of statements of one bank imported one after the other, as a person
// goes through the review grid: marks, a rule and then the history filling
// the categories, a probable duplicate linked, Ctrl+Z taking a whole import
// back, a file dropped on the window.
#include "../entry/SaisieScreen.h"

#include "reconcile/frmImport.h"
#include "unImportRules.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTableWidget>
#include <QUrl>

namespace {
QString BankCsv(const char* name) { return QStringLiteral(VESK_BANK_CSV_FIXTURES "/") + QString::fromLatin1(name); }

const QDateTime KNow(QDate(2024, 4, 20), QTime(10, 0));

int Count(TMyClientDataSet* t)
{
    const bool filtered = t->Filtered();
    t->SetFiltered(false);
    const int n = t->RecordCount() - 1; // the opening balance aside
    t->SetFiltered(filtered);
    return n;
}

int CountOf(TMyClientDataSet* t, const QDate& d, double montant)
{
    const bool filtered = t->Filtered();
    t->SetFiltered(false);
    int n = 0;
    for (int row = 0; row < t->RecordCount(); ++row)
        n += t->ValueAt(row, t->FieldIndex(QStringLiteral("Date"))).toDate() == d
                     && TMoney::FromDouble(t->ValueAt(row, t->FieldIndex(QStringLiteral("Montant"))).toDouble()).SameCents(Eur(montant))
                 ? 1
                 : 0;
    t->SetFiltered(filtered);
    return n;
}

QString Cell(QTableWidget* g, int row, int col) { return g->item(row, col) ? g->item(row, col)->text() : QString(); }

// Rows whose bank label contains `text` (and whose mark is `mark` when given).
QList<int> Rows(QTableWidget* g, const QString& text, const QString& mark = {})
{
    QList<int> rows;
    for (int r = 0; r < g->rowCount(); ++r)
        if (Cell(g, r, TFormImport::ColBanque).contains(text) && (mark.isEmpty() || Cell(g, r, TFormImport::ColMarque) == mark))
            rows << r;
    return rows;
}

int MarkCount(QTableWidget* g, const QString& mark)
{
    int n = 0;
    for (int r = 0; r < g->rowCount(); ++r)
        n += Cell(g, r, TFormImport::ColMarque) == mark ? 1 : 0;
    return n;
}

void ClickCell(QTableWidget* g, int row, int col)
{
    g->scrollToItem(g->item(row, col));
    QCoreApplication::processEvents();
    const QRect rect = g->visualItemRect(g->item(row, col));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(g->currentRow(), row);
    QCOMPARE(g->currentColumn(), col);
}

// A cell typed into as a person does: a click, F2, the text, Enter.
// A review left open by a failed check is closed, so that the test ends.
struct TCloseOnFailure {
    QDialog* D;
    ~TCloseOnFailure()
    {
        if (D && D->isVisible())
            D->reject();
    }
};

void TypeCell(QTableWidget* g, int row, int col, const QString& text)
{
    ClickCell(g, row, col);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != g);
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(Cell(g, row, col), text);
}
} // namespace

class TestFrmImport : public QObject {
    Q_OBJECT
private slots:
    void overlappingFiles();
    void droppedFile();
};

void TestFrmImport::overlappingFiles()
{
    TSaisieScreen s(KNow);
    // The train ticket typed by hand the day before the bank's line.
    s.MakeAccount(QDate(2024, 1, 1), {{QDate(2024, 3, 27), 65.61, false, QStringLiteral("Logement"), QStringLiteral("Train"),
                                        QStringLiteral("Visa")}});
    TImportRules rules;
    rules.SetRules({TImportRule{TRuleMode::Contient, QStringLiteral("carrefour"), QStringLiteral("Alimentation"),
                                QStringLiteral("Courses"), QStringLiteral("CB")}});
    QVERIFY(rules.Save(TImportRules::FileName(1)));
    QVERIFY(s.Open("import"));
    QAction* command = s.Form->findChild<QAction*>(QStringLiteral("MI_Import"));
    QVERIFY(command && command->isEnabled());
    QCOMPARE(command->text(), QStringLiteral("Importer un &relevé…"));
    TMyClientDataSet* t = s.Mois();
    QCOMPARE(Count(t), 1);

    int added = -1;
    answerModal([&] { added = s.Form->ImportReleve(BankCsv("sg-releve-2024-03.csv")); }, [&](QWidget* w) {
        auto* form = qobject_cast<TFormImport*>(w);
        QVERIFY(form);
        const TCloseOnFailure close{form};
        QTableWidget* g = form->GridImport;
        QCOMPARE(g->rowCount(), 37);
        QCOMPARE(MarkCount(g, QStringLiteral("Nouveau")), 36);
        const QList<int> train = Rows(g, QStringLiteral("SNCF"));
        QCOMPARE(train.size(), 1);
        QCOMPARE(Cell(g, train.first(), TFormImport::ColMarque), QStringLiteral("Doublon probable"));
        // The rule fills the supermarket's lines.
        for (int r : Rows(g, QStringLiteral("CARREFOUR CITY"))) {
            QCOMPARE(Cell(g, r, TFormImport::ColRubrique), QStringLiteral("Alimentation"));
            QCOMPARE(Cell(g, r, TFormImport::ColTransaction), QStringLiteral("CB"));
        }
        // The baker's line gets its category from the user.
        const QList<int> bread = Rows(g, QStringLiteral("05/03 BOULANGERIE"));
        QCOMPARE(bread.size(), 1);
        TypeCell(g, bread.first(), TFormImport::ColRubrique, QStringLiteral("Alimentation"));
        TypeCell(g, bread.first(), TFormImport::ColLibelle, QStringLiteral("Pain"));
        // The train typed by hand is linked, not imported a second time.
        ClickCell(g, train.first(), TFormImport::ColBanque);
        QVERIFY(form->ButtonLier->isEnabled());
        QTest::mouseClick(form->ButtonLier, Qt::LeftButton);
        QCOMPARE(Cell(g, train.first(), TFormImport::ColMarque), QStringLiteral("Lié"));
        QTest::mouseClick(form->ButtonImporter, Qt::LeftButton);
    });
    QCOMPARE(added, 36);
    QCOMPARE(Count(t), 37);
    QCOMPARE(CountOf(t, QDate(2024, 3, 20), 2.30), 2); // the twins
    QCOMPARE(CountOf(t, QDate(2024, 3, 7), 1.20), 2);
    TOperationMois train;
    QVERIFY(s.Store.ReadOperation(2, train));
    QCOMPARE(train.Libelle, QStringLiteral("Train"));
    QCOMPARE(train.BanqueDate, QDate(2024, 3, 28));
    QAction* annuler = s.Form->findChild<QAction*>(QStringLiteral("MI_Annuler"));
    QCOMPARE(annuler->text(), QStringLiteral("Annuler l'importation de « sg-releve-2024-03.csv » (36 opérations)"));

    // The same file again is announced before any grid.
    s.Env.Prompt.Answer(false);
    QCOMPARE(s.Form->ImportReleve(BankCsv("sg-releve-2024-03.csv")), 0);
    QVERIFY(s.Env.Prompt.Texts().last().contains(QStringLiteral("déjà été importé en entier")));
    QCOMPARE(Count(t), 37);

    // The overlapping file: only its new lines, the history and the rule
    // suggesting.
    int fresh = 0;
    answerModal([&] { added = s.Form->ImportReleve(BankCsv("sg-releve-2024-03-15_2024-04-15.csv")); }, [&](QWidget* w) {
        auto* form = qobject_cast<TFormImport*>(w);
        QVERIFY(form);
        const TCloseOnFailure close{form};
        QTableWidget* g = form->GridImport;
        fresh = MarkCount(g, QStringLiteral("Nouveau"));
        QCOMPARE(fresh, 20);
        QCOMPARE(MarkCount(g, QStringLiteral("Doublon probable")), 0);
        QCOMPARE(MarkCount(g, QStringLiteral("Déjà présent")), g->rowCount() - 20);
        const QList<int> bread = Rows(g, QStringLiteral("BOULANGERIE"), QStringLiteral("Nouveau"));
        QCOMPARE(bread.size(), 1);
        QCOMPARE(Cell(g, bread.first(), TFormImport::ColRubrique), QStringLiteral("Alimentation"));
        QCOMPARE(Cell(g, bread.first(), TFormImport::ColLibelle), QStringLiteral("Pain"));
        const QList<int> carrefour = Rows(g, QStringLiteral("CARREFOUR CITY"), QStringLiteral("Nouveau"));
        QCOMPARE(carrefour.size(), 3);
        for (int r : carrefour)
            QCOMPARE(Cell(g, r, TFormImport::ColLibelle), QStringLiteral("Courses"));
        QCOMPARE(Rows(g, QStringLiteral("08/04 FRANPRIX"), QStringLiteral("Nouveau")).size(), 2);
        QTest::mouseClick(form->ButtonImporter, Qt::LeftButton);
    });
    QCOMPARE(added, 20);
    QCOMPARE(Count(t), 57);
    QCOMPARE(CountOf(t, QDate(2024, 4, 9), 3.50), 2);
    QCOMPARE(CountOf(t, QDate(2024, 3, 20), 2.30), 2);

    // Ctrl+Z takes the whole second import back, and only it.
    QVERIFY(s.Frame());
    s.Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.Form.get()));
    ClickRow(s.Frame()->MoisGrid, 0);
    QCOMPARE(annuler->text(), QStringLiteral("Annuler l'importation de « sg-releve-2024-03-15_2024-04-15.csv » (20 opérations)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(Count(t), 37);
    QCOMPARE(CountOf(t, QDate(2024, 4, 9), 3.50), 0);
    QCOMPARE(CountOf(t, QDate(2024, 3, 20), 2.30), 2);
}

void TestFrmImport::droppedFile()
{
    TSaisieScreen s(KNow);
    s.MakeAccount(QDate(2024, 1, 1));
    QVERIFY(s.Open("drop"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(BankCsv("sg-releve-2024-03.csv"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.Form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    bool shown = false;
    answerModal([&] {
        QApplication::sendEvent(s.Form.get(), &drop);
        QTest::qWait(50);
    }, [&](QWidget* w) {
        auto* form = qobject_cast<TFormImport*>(w);
        QVERIFY(form);
        shown = form->GridImport->rowCount() == 37;
        QTest::mouseClick(form->ButtonAnnuler, Qt::LeftButton);
    });
    QVERIFY(shown);
    QCOMPARE(Count(s.Mois()), 0);
}

QTEST_MAIN(TestFrmImport)
#include "tst_frmImport.moc"
