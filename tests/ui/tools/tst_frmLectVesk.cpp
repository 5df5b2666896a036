// The direct table viewer: a table file opened, edited in the grid and the
// memo, written back with its ".bak"; other files refused untouched.
#include "VeskTest.h"

#include "controls/DataSetModel.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "tools/frmLectVesk.h"
#include "unLectVesk.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
using FT = TFieldType;

// A small table as older versions wrote it: "Pointe" and "RD" Boolean.
void WriteTable(const QString& path)
{
    // Three rows out of date order (days 20, 3, 11), so the IXDate sort shows, each with a comment
    // "note <day>".
    TMyClientDataSet t;
    t.AddFieldDef(QStringLiteral("IdData"), FT::ftAutoInc);
    t.AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    t.AddFieldDef(QStringLiteral("Libellé"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Pointe"), FT::ftBoolean);
    t.AddFieldDef(QStringLiteral("RD"), FT::ftBoolean);
    t.AddFieldDef(QStringLiteral("Montant"), FT::ftFloat);
    t.AddFieldDef(QStringLiteral("Comment"), FT::ftMemo);
    t.AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date"));
    t.CreateDataSet();
    const struct {
        int Day;
        const char* Libelle;
        bool Pointe, Rd;
        double Montant;
    } rows[] = {{20, "Loyer", false, false, 500}, {3, "Salaire", true, true, 2100.5}, {11, "Épicerie", false, true, 43.2}};
    for (const auto& r : rows) {
        t.Append();
        t.FieldByName("Date")->SetAsDate(QDate(2011, 3, r.Day));
        t.FieldByName("Libellé")->SetAsString(QString::fromUtf8(r.Libelle));
        t.FieldByName("Pointe")->SetAsBoolean(r.Pointe);
        t.FieldByName("RD")->SetAsBoolean(r.Rd);
        t.FieldByName("Montant")->SetAsFloat(r.Montant);
        t.FieldByName("Comment")->SetAsString(QStringLiteral("note %1").arg(r.Day));
        t.Post();
    }
    t.SaveToFile(path);
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Click(QWidget* w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types the file name into the edit as a person does, then "Ouvrir".
void Open(TFormLecture& form, const QString& path)
{
    Click(form.FilenameEdit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), path);
    // The name is only taken into account by B_Ouvrir after it has been typed in the edit.
    Click(form.B_Ouvrir);
}

// Columns are looked up by field name, without relying on their order in the grid; -1 when no
// column has that field.
int Column(TFormLecture& form, const QString& field)
{
    for (int c = 0; c < form.Model()->columnCount(); ++c)
        if (form.Model()->ColumnAt(c).FieldName == field)
            return c;
    return -1;
}
} // namespace

class TestFrmLectVesk : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void answerNoWritesNothing();
    void emptyNameDoesNothing();
    void notATableFileRefusedUntouched_data();
    void notATableFileRefusedUntouched();
    void cellColours();
    void navigatorInsertDelete();
};

void TestFrmLectVesk::roundTrip()
{
    TTestEnv env;
    TdtmVesk store;
    const QString path = DirData + QStringLiteral("Compte7.cds");
    WriteTable(path);
    const QByteArray original = Bytes(path);
    TFormLecture form(store);
    ShowActive(form);
    Open(form, path);
    // On failure the last prompt's text is printed.
    QVERIFY2(env.Prompt.Requests.isEmpty(), qPrintable(env.Prompt.LastText()));
    QCOMPARE(form.Model()->rowCount(), 3);
    // Sorted by "Date" at first.
    QCOMPARE(form.Model()->FieldValue(0, QStringLiteral("Libellé")).toString(), QStringLiteral("Salaire"));
    QVERIFY(form.DBMemo1->isEnabled());
    QCOMPARE(form.DBMemo1->toPlainText(), QStringLiteral("note 3"));

    // A cell edited in the grid: click, type, Enter.
    const int lib = Column(form, QStringLiteral("Libellé"));
    QTableView* grid = form.DBGrid1;
    // Row 1 after sorting is "Épicerie", day 11.
    const QRect cell = grid->visualRect(form.Model()->index(1, lib));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // F2 opens the cell's editor on the clicked cell.
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QStringLiteral("Épicerie fine"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The delegate commits on its next turn of the loop.
    QTRY_COMPARE(form.Model()->FieldValue(1, QStringLiteral("Libellé")).toString(), QStringLiteral("Épicerie fine"));
    // The memo follows the current row, so it shows the comment of day 11.
    QCOMPARE(form.DBMemo1->toPlainText(), QStringLiteral("note 11"));

    // The memo edits the row's comment when it is left.
    Click(form.DBMemo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QStringLiteral(" à revoir"));
    // Moving focus to the file name edit makes the memo leave, which writes its text into the
    // field.
    Click(form.FilenameEdit1);
    QCOMPARE(form.Model()->FieldValue(1, QStringLiteral("Comment")).toString(), QStringLiteral("note 11 à revoir"));

    // Queues a yes for the overwrite question asked by B_Sauver.
    env.Prompt.Answer(true);
    Click(form.B_Sauver);
    QCOMPARE(env.Prompt.LastText(), QStringLiteral("On écrase le fichier ?"));
    // The previous file is the ".bak"; the new one reads back with the change.
    QCOMPARE(Bytes(DirData + QStringLiteral("Compte7.bak")), original);
    TMyClientDataSet back;
    back.LoadFromFile(true, path);
    QCOMPARE(back.RecordCount(), 3);
    QVERIFY(back.Locate(QStringLiteral("Libellé"), QStringLiteral("Épicerie fine")));
    QCOMPARE(back.FieldByName("Comment")->AsString(), QStringLiteral("note 11 à revoir"));
    // Fields not edited read back unchanged.
    QCOMPARE(back.FieldByName("Montant")->AsFloat(), 43.2);
}

void TestFrmLectVesk::answerNoWritesNothing()
{
    TTestEnv env;
    TdtmVesk store;
    const QString path = DirData + QStringLiteral("Echeance2.cds");
    WriteTable(path);
    const QByteArray original = Bytes(path);
    TFormLecture form(store);
    ShowActive(form);
    Open(form, path);
    // With a no, the file stays byte-identical and no ".bak" is made.
    env.Prompt.Answer(false);
    Click(form.B_Sauver);
    QCOMPARE(Bytes(path), original);
    QVERIFY(!QFileInfo::exists(DirData + QStringLiteral("Echeance2.bak")));

    // "Sauver" under another name writes even without a change.
    const QString other = DirData + QStringLiteral("Copie.cds");
    // A new name in the edit makes B_Sauver write to it, asked with a yes queued.
    Click(form.FilenameEdit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), other);
    env.Prompt.Answer(true);
    Click(form.B_Sauver);
    TMyClientDataSet copy;
    copy.LoadFromFile(true, other);
    QCOMPARE(copy.RecordCount(), 3);
}

void TestFrmLectVesk::emptyNameDoesNothing()
{
    TTestEnv env;
    TdtmVesk store;
    TFormLecture form(store);
    ShowActive(form);
    Click(form.B_Ouvrir);
    Click(form.B_Sauver);
    QVERIFY(env.Prompt.Requests.isEmpty());
    QCOMPARE(form.Model()->rowCount(), 0);
}

void TestFrmLectVesk::notATableFileRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("Bonjour, ceci n'est pas une table.\n");
    QTest::newRow("empty") << QByteArray();
    // The explicit length of 19 keeps the bytes after the embedded zero.
    QTest::newRow("sqlite header, cut") << QByteArray("SQLite format 3\0\x10\0", 19);
}

void TestFrmLectVesk::notATableFileRefusedUntouched()
{
    QFETCH(QByteArray, content);
    TTestEnv env;
    TdtmVesk store;
    // A good table as its ".bak": the engine's own recovery would put it in
    // place of the file; the viewer must not.
    const QString path = DirData + QStringLiteral("Notes.cds");
    const QString bak = DirData + QStringLiteral("Notes.bak");
    // A good table is written as the ".bak" next to the bad file.
    WriteTable(bak);
    const QByteArray bakBytes = Bytes(bak);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    TFormLecture form(store);
    ShowActive(form);
    Open(form, path);
    // Exactly one prompt, an error naming the file.
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(env.Prompt.Requests.first().kind, TPromptRequest::Error);
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("Le fichier <Notes.cds> n'est pas un fichier de données")));
    // Neither the bad file nor the ".bak" was rewritten.
    QCOMPARE(Bytes(path), content);
    QCOMPARE(Bytes(bak), bakBytes);
    // The table stays closed and the grid empty.
    QVERIFY(!store.Ta_Lecture->Active());
    QCOMPARE(form.Model()->rowCount(), 0);
    // Nothing to save afterwards.
    Click(form.B_Sauver);
    QCOMPARE(env.Prompt.Requests.size(), 1);
}

void TestFrmLectVesk::cellColours()
{
    TTestEnv env;
    TdtmVesk store;
    const QString path = DirData + QStringLiteral("Compte1.cds");
    WriteTable(path);
    TFormLecture form(store);
    ShowActive(form);
    Open(form, path);
    TDataSetModel* m = form.Model();
    const int date = Column(form, QStringLiteral("Date"));
    const int lib = Column(form, QStringLiteral("Libellé"));
    // Row 0 "Salaire": Pointe and RD true; row 2 "Loyer": both false.
    QCOMPARE(m->data(m->index(0, date), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(m->data(m->index(0, lib), Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    QVERIFY(m->data(m->index(0, lib), Qt::FontRole).value<QFont>().bold());
    // An invalid value means no background is set, so the view's default applies.
    QVERIFY(!m->data(m->index(2, lib), Qt::BackgroundRole).isValid());
    QVERIFY(!m->data(m->index(2, lib), Qt::FontRole).value<QFont>().bold());
}

void TestFrmLectVesk::navigatorInsertDelete()
{
    TTestEnv env;
    TdtmVesk store;
    const QString path = DirData + QStringLiteral("Compte3.cds");
    WriteTable(path);
    TFormLecture form(store);
    ShowActive(form);
    Open(form, path);
    // The navigator's buttons are found by their object names.
    auto* insert = form.DBNavigator1->findChild<QToolButton*>(QStringLiteral("nbInsert"));
    auto* del = form.DBNavigator1->findChild<QToolButton*>(QStringLiteral("nbDelete"));
    auto* last = form.DBNavigator1->findChild<QToolButton*>(QStringLiteral("nbLast"));
    QCOMPARE(last->toolTip(), QStringLiteral("Dernier enregistrement"));
    Click(insert);
    // Insert adds a fourth row.
    QCOMPARE(form.Model()->rowCount(), 4);
    // Delete asks first. A no keeps all 4 rows, a yes removes one.
    env.Prompt.Answer(false);
    Click(del);
    QCOMPARE(form.Model()->rowCount(), 4);
    env.Prompt.Answer(true);
    Click(del);
    QCOMPARE(form.Model()->rowCount(), 3);
    Click(last);
    // Last moves to row 2, the last of the 3 rows left.
    QCOMPARE(form.Model()->CurrentRow(), 2);
}

QTEST_MAIN(TestFrmLectVesk)
#include "tst_frmLectVesk.moc"
