// The grids' "Exporter" items and the export dialog, reached as a person
// reaches them; the files they write are read back.
#include "../entry/SaisieScreen.h"

#include "entry/frmEcheancierMois.h"
#include "print/dmExport.h"
#include "print/frmExportDialog.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

// Each private slot runs as one test, and a slot ending in _data fills the rows that its matching
// test reads with QFETCH.
class TestExportDialog : public QObject {
    Q_OBJECT
private slots:
    void gridExportFollowsShownColumns();
    void clipboardAsksNoFile();
    void separatorShownForDelimitedOnly();
    void dialogExportsCheckedColumnsOfThePeriod();
    void amountsInTheLocalCurrency_data();
    void amountsInTheLocalCurrency();
    void longExportShowsProgressAndCancels();
    void schedulePreviewExports_data();
    void schedulePreviewExports();
    void fileDialogAnswers_data();
    void fileDialogAnswers();
    void proposedNameAndPlace_data();
    void proposedNameAndPlace();
    void leftoversRemovedAtStart();
};

namespace {
// This label mixes a semicolon, double quotes, angle brackets, an ampersand and a character
// outside the Basic Multilingual Plane, so every export format must quote or escape it. Several
// tests look for its CSV form, with the whole label quoted and each inner quote doubled.
const QString KLabel = QStringLiteral("Dîner; \"chez\" <Léa> & 🍷");

// Finds the frame's export action by object name: tag 4 gives "PMI_Exporter4". The result is null
// when no such child exists.
QAction* ExportItem(TFrameSaisie* f, int tag)
{
    return f->findChild<QAction*>(QStringLiteral("PMI_Exporter%1").arg(tag));
}
} // namespace

// The grid's columns are reordered and one is hidden, then the tag-4 item exports. The header row
// of the file must follow the visual order and list only visible columns.
void TestExportDialog::gridExportFollowsShownColumns()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()}});
    TFrameSaisie* f = s.Open("gridcsv");
    QVERIFY(f);
    // Libellé moved in front, Transaction hidden.
    QHeaderView* header = f->MoisGrid->horizontalHeader();
    // These are logical column indexes in the model, found by FieldName. Either one stays -1 if
    // its field is missing, which the next check catches.
    int libelle = -1, transaction = -1;
    for (int c = 0; c < f->DS_Mois->columnCount(); ++c) {
        if (f->DS_Mois->ColumnAt(c).FieldName == QStringLiteral("Libellé"))
            libelle = c;
        if (f->DS_Mois->ColumnAt(c).FieldName == QStringLiteral("Transaction"))
            transaction = c;
    }
    QVERIFY(libelle >= 0 && transaction >= 0);
    // moveSection works on visual indexes, so the logical index is converted first. Only the
    // header's order changes, not the model's columns.
    header->moveSection(header->visualIndex(libelle), 0);
    f->MoisGrid->setColumnHidden(transaction, true);

    // The answer has no extension, and the file read afterwards is file + ".csv", so the export is
    // expected to add the extension itself.
    const QString file = s.Env.Root() + QStringLiteral("grille");
    s.Env.Prompt.Answer(file);
    // The export item is reached from the popup menu of a row; the last row of the month is used.
    const int row = f->DS_Mois->rowCount() - 1;
    PopupItem(f, row, ExportItem(f, 4));
    // Lines are split on CRLF and the header on tabs, the layout this export is expected to write.
    // SkipEmptyParts drops the empty piece after the final CRLF.
    const QStringList lines = fileText(file + QStringLiteral(".csv")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList head = lines.first().split(QLatin1Char('\t'));
    // The first cell is compared with the model's header text for that column, not its FieldName,
    // since the moved column must now lead.
    QCOMPARE(head.first(), f->DS_Mois->headerData(libelle, Qt::Horizontal).toString());
    QVERIFY(!head.contains(QStringLiteral("Transaction")));
    // There must be one header cell per visible section, that is, count minus hidden sections.
    QCOMPARE(head.size(), header->count() - header->hiddenSectionCount());
    // The label holds quotes: quoted, quotes doubled, as it was typed.
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("\"Dîner; \"\"chez\"\" <Léa> & 🍷\"")));
}

void TestExportDialog::clipboardAsksNoFile()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()}});
    TFrameSaisie* f = s.Open("clip");
    QVERIFY(f);
    // Prompt requests are counted before the action. An equal count afterwards shows the clipboard
    // item asked for no file.
    const int asked = s.Env.Prompt.Requests.size();
    PopupItem(f, f->DS_Mois->rowCount() - 1, ExportItem(f, 5));
    QCOMPARE(s.Env.Prompt.Requests.size(), asked);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->text().contains(QStringLiteral("\"Dîner; \"\"chez\"\" <Léa> & 🍷\"")));
    // The HTML form turns <, > and & into entities, while the text form keeps the raw characters
    // with CSV quoting.
    QVERIFY(mime->html().contains(QStringLiteral("&lt;Léa&gt; &amp;")));
}

void TestExportDialog::separatorShownForDelimitedOnly()
{
    TTestEnv env;
    TdtmVesk store;
    TFormExportDialog d(store);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QComboBox* sep = d.findChild<QComboBox*>(QStringLiteral("CBSeparateur"));
    QCOMPARE(d.Tag(), 1); // Excel
    QVERIFY(!sep->isVisible());
    // Tags 0 to 5 are clicked in turn, 6 pixels in from the left at mid-height, on the radio
    // indicator. Only tags 4 and 5 may show the separator combo.
    for (int tag = 0; tag < 6; ++tag) {
        auto* rb = d.findChild<QRadioButton*>(QStringLiteral("RBExport%1").arg(tag));
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
        QCOMPARE(d.Tag(), tag);
        QCOMPARE(sep->isVisible(), tag == 4 || tag == 5);
    }
    // No separator was picked during the loop, so the default tab is still returned.
    QCOMPARE(d.Separator(), QStringLiteral("\t"));
}

namespace {

// Focus is read again at each call, because clicks and Tab keep moving it.
QWidget* Focus() { return QApplication::focusWidget(); }

// Keys go to whichever widget has focus, so input follows the user's path. A failed QVERIFY here
// returns from this helper only.
void Key(Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    QVERIFY(Focus());
    QTest::keyClick(Focus(), key, mods);
}

void ClickRadio(TFormExportDialog& d, int tag)
{
    auto* rb = d.findChild<QRadioButton*>(QStringLiteral("RBExport%1").arg(tag));
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
}

// Leaves only the named columns checked, going down the list with the
// arrow key and ticking with the space bar.
void CheckOnly(TFormExportDialog& d, const QStringList& names)
{
    // The click lands near the right end of the first item, away from the check indicator, so it
    // focuses and selects row 0 without toggling it.
    QListWidget* list = d.CLBColonnes;
    const QRect first = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(first.right() - 4, first.center().y()));
    QCOMPARE(Focus(), list);
    // Each pass expects the current row to be i, so every down arrow must move exactly one row.
    // Space is pressed only when the state differs from the wanted one: a checked item not named
    // gets one press, and a named item already checked gets none.
    for (int i = 0; i < list->count(); ++i) {
        QCOMPARE(list->currentRow(), i);
        const bool want = names.contains(list->item(i)->text());
        if ((list->item(i)->checkState() == Qt::Checked) != want)
            Key(Qt::Key_Space);
        QCOMPARE(list->item(i)->checkState() == Qt::Checked, want);
        Key(Qt::Key_Down);
    }
}

// Months and year typed on the "Exportation par année" page, reached by a
// click on its tab and then Tab.
void ChooseMonths(TFormExportDialog& d, int year, const QString& month)
{
    // Clicking tab 0 shows the period page. The month text typed into each combo selects by its
    // start: "F" is later checked to land on index 1, and "Mars" is typed in full.
    QTabBar* bar = d.pcImpression->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(d.pcImpression->currentIndex(), 0);
    QVERIFY(tabTo(d.CB_MoisD));
    QTest::keyClicks(Focus(), month);
    QVERIFY(tabTo(d.CB_MoisF));
    QTest::keyClicks(Focus(), month);
    QVERIFY(tabTo(d.SE_Annee));
    // Ctrl+A selects the spin box's current text, so the typed year replaces it instead of being
    // added to it.
    Key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Focus(), QString::number(year));
}

} // namespace

void TestExportDialog::dialogExportsCheckedColumnsOfThePeriod()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), {{QDate(2011, 2, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()},
                                      {QDate(2011, 3, 4), 7, true, QStringLiteral("Salaire"), QStringLiteral("Mars"), QString()}});
    TFrameSaisie* f = s.Open("dialog");
    QVERIFY(f);
    TFormExportDialog d(s.Store, s.Form.get());
    d.show();
    // Keys go to the focus widget, and the dialog only has one once it is the active window.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.pcImpression->tabText(0), QStringLiteral("Exportation par année"));
    QCOMPARE(d.pcImpression->tabText(1), QStringLiteral("Exportation libre"));
    QVERIFY(d.CB_Comment->isVisible());
    // CSV with ";", the dates alone, February only.
    ClickRadio(d, 4);
    QVERIFY(tabTo(d.CBSeparateur));
    // One down arrow in the separator combo moves from the tab default to ";".
    Key(Qt::Key_Down);
    QCOMPARE(d.Separator(), QStringLiteral(";"));
    CheckOnly(d, {QStringLiteral("Date")});
    ChooseMonths(d, 2011, QStringLiteral("F"));
    QCOMPARE(d.CB_MoisD->currentIndex(), 1);
    QCOMPARE(d.CB_MoisF->currentIndex(), 1);
    QVERIFY(tabTo(d.findChild<QPushButton*>(QStringLiteral("ButtonOK"))));
    // Space presses the focused OK button, and Accepted shows the dialog closed through it.
    Key(Qt::Key_Space);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const QString file = s.Env.Root() + QStringLiteral("periode.csv");
    // The save answer is queued only now, because the file is asked for by Exporter, after the
    // dialog has closed.
    s.Env.Prompt.Answer(file);
    QCOMPARE(d.Exporter(1), TExportResult::Done);
    // Only the Date column of the single February row appears, since the March operation is
    // outside the chosen period. Dates are written as dd/MM/yyyy.
    QCOMPARE(fileText(file), QStringLiteral("Date\r\n04/02/2011\r\n"));
}

void TestExportDialog::amountsInTheLocalCurrency_data()
{
    QTest::addColumn<bool>("local");
    // One row keeps the amounts as stored and the other ticks the local-currency box.
    QTest::newRow("euros") << false;
    QTest::newRow("francs") << true;
}

// "Montants en ..." converts the amounts of the period at the account's rate.
void TestExportDialog::amountsInTheLocalCurrency()
{
    QFETCH(bool, local);
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), {{QDate(2011, 3, 4), 100, true, QStringLiteral("Salaire"), QStringLiteral("Mars"), QString()}});
    TFrameSaisie* f = s.Open("devise");
    QVERIFY(f);
    TFormExportDialog d(s.Store, s.Form.get());
    // SetSymbole supplies the name that appears in the check box text, giving "Montants en Franc".
    d.SetSymbole(QStringLiteral("Franc"), QStringLiteral("F"));
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.CB_Euro->text(), QStringLiteral("Montants en Franc"));
    if (local) {
        // The click toggles the box only in the "francs" row.
        QTest::mouseClick(d.CB_Euro, Qt::LeftButton, {}, QPoint(6, d.CB_Euro->height() / 2));
        QVERIFY(d.CB_Euro->isChecked());
    }
    ClickRadio(d, 4);
    CheckOnly(d, {QStringLiteral("Date"), QStringLiteral("Crédit")});
    ChooseMonths(d, 2011, QStringLiteral("Mars"));
    const QString file = s.Env.Root() + QStringLiteral("devise.csv");
    s.Env.Prompt.Answer(file);
    QCOMPARE(d.Exporter(1), TExportResult::Done);
    // 100 € × 6.55957 = 655.957 F, written to the cent.
    const QString amount = local ? QStringLiteral("655,96") : QStringLiteral("100,00");
    // Amounts use a comma decimal separator and two decimals. Fields are split by tab because no
    // separator was chosen.
    QCOMPARE(fileText(file), QStringLiteral("Date\tCrédit\r\n04/03/2011\t%1\r\n").arg(amount));
}

namespace {
// Rows that take their time, as a big account on a slow disk would.
class TSlowSource : public TExportSource {
public:
    // One text column of 100000 rows, where every 256th row sleeps 20 ms: 391 such rows (0, 256,
    // …, 99840) give about 7.8 s in all. That is long enough for the progress dialog to appear and
    // be cancelled.
    int ColumnCount() const override { return 1; }
    QString Title(int) const override { return QStringLiteral("Libellé"); }
    TExportKind Kind(int) const override { return TExportKind::Text; }
    int RowCount() const override { return 100000; }
    TExportCell Cell(int row, int) const override
    {
        if (row % 256 == 0)
            QThread::msleep(20);
        return TExportCell::OfText(QStringLiteral("ligne"));
    }
};
} // namespace

void TestExportDialog::longExportShowsProgressAndCancels()
{
    TTestEnv env;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TdtmExport exporter(&window);
    const QString file = env.Root() + QStringLiteral("long.csv");
    env.Prompt.Answer(file);
    QString title, label;
    QTimer watch;
    // The test relies on Export handling events while it writes, since it is called synchronously
    // below. The timer is stopped before the click, so only one cancel is sent.
    connect(&watch, &QTimer::timeout, &watch, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            // Waiting for a value above zero makes sure progress has been reported, so the label
            // already holds a percentage.
            if (!progress || !progress->isVisible() || progress->value() <= 0)
                continue;
            title = progress->windowTitle();
            label = progress->labelText();
            watch.stop();
            // findChild takes the first push button under the progress dialog, expected to be its
            // cancel button.
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    watch.start(50);
    TSlowSource source;
    QCOMPARE(exporter.Export(int(TExportFormat::Csv), source), TExportResult::Cancelled);
    QCOMPARE(title, QStringLiteral("Exportation vers un fichier texte"));
    // The label must read, for example, "Export en cours ... (42% terminé)". It is printed when
    // the match fails.
    QVERIFY2(QRegularExpression(QStringLiteral("^Export en cours \\.\\.\\. \\(\\d+% terminé\\)$")).match(label).hasMatch(),
             qPrintable(label));
    // After the cancel, neither the target nor any file in the folder whose name holds "long" may
    // remain, hidden files included.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(env.Root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("long")), QStringList());
}

void TestExportDialog::schedulePreviewExports_data()
{
    QTest::addColumn<int>("tag");
    // The clipboard row expects no file, so its bytes are left empty.
    QTest::addColumn<QByteArray>("start"); // what the file begins with
    // Word and Excel outputs begin with "PK", the zip signature of their containers.
    QTest::newRow("word") << 0 << QByteArray("PK");
    QTest::newRow("excel") << 1 << QByteArray("PK");
    QTest::newRow("html") << 2 << QByteArray("<!DOCTYPE html>");
    QTest::newRow("xml") << 3 << QByteArray("<?xml");
    QTest::newRow("csv") << 4 << QByteArray("\xEF\xBB\xBF" "Date\t"); // the UTF-8 mark first
    QTest::newRow("clipboard") << 5 << QByteArray();
}

// The next month's forecast: a right click on its grid offers the export
// items, which write its rows.
void TestExportDialog::schedulePreviewExports()
{
    QFETCH(int, tag);
    QFETCH(QByteArray, start);
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 25, false, QStringLiteral("Loisirs"), KLabel, QStringLiteral("CB")}});
    TFrameSaisie* f = s.Open("previsionnel");
    QVERIFY(f);
    // A monthly schedule made from the operation: it falls due in April.
    s.Env.Prompt.Answer(QStringLiteral("1"));
    PopupItem(f, f->DS_Mois->rowCount() - 1, f->PMI_Echeance);
    QVERIFY(f->ButtonEcheance->isEnabled());

    const QString file = s.Env.Root() + QStringLiteral("prevision");
    // The clipboard export asks for no file, so no answer is queued for it.
    if (tag != 5)
        s.Env.Prompt.Answer(file);
    // The clipboard is cleared so the later check cannot pass on text left by an earlier test.
    QApplication::clipboard()->clear();
    bool seen = false;
    QVERIFY(answerModal([&] { QTest::mouseClick(f->ButtonEcheance, Qt::LeftButton); },
                        [&](QWidget* w) {
                            auto* form = qobject_cast<TFormEcheancierMois*>(w);
                            QVERIFY(form);
                            QCOMPARE(form->DS_Compil->rowCount(), 1);
                            // The context menu is opened over column 2 of the single forecast row.
                            // The event goes to the viewport with both local and global positions,
                            // as a real right click would.
                            const QRect r = form->Grid->visualRect(form->DS_Compil->index(0, 2));
                            QContextMenuEvent ev(QContextMenuEvent::Mouse, r.center(),
                                                 form->Grid->viewport()->mapToGlobal(r.center()));
                            QApplication::sendEvent(form->Grid->viewport(), &ev);
                            QMenu* menu = form->FdtmExport->GetPopupMenu();
                            QTRY_VERIFY(menu->isVisible());
                            // The menu's actions are expected in tag order, so action index equals
                            // tag. value() gives null when out of range, and QVERIFY catches it.
                            QAction* item = menu->actions().value(tag);
                            QVERIFY(item);
                            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                            // Waiting for the menu to close shows the chosen action was taken.
                            QTRY_VERIFY(!menu->isVisible());
                            seen = true;
                            // Closing the forecast window ends the modal, so answerModal can
                            // return.
                            QTest::mouseClick(form->ButtonFermer, Qt::LeftButton);
                        }));
    // seen proves the handler really ran with the forecast window.
    QVERIFY(seen);
    if (tag == 5) {
        QTRY_VERIFY(QApplication::clipboard()->text().contains(QStringLiteral("\"Dîner; \"\"chez\"\" <Léa> & 🍷\"")));
        return;
    }
    // The file name is the answered path plus the extension ExportExtension gives for this tag's
    // format.
    QFile out(file + QLatin1Char('.') + ExportExtension(TExportFormat(tag)));
    QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(out.fileName()));
    const QByteArray data = out.readAll();
    QVERIFY(data.startsWith(start));
    if (tag >= 2) // the text formats hold the label, escaped as each needs
        QVERIFY(data.contains("D\xc3\xaener"));
}

void TestExportDialog::fileDialogAnswers_data()
{
    // An empty name stands for the dialog being cancelled. The replace answer is queued only when
    // that question is expected.
    QTest::addColumn<QString>("name");     // typed in the file dialog
    QTest::addColumn<QVariant>("replace"); // answer to "replace?", when asked
    QTest::addColumn<bool>("written");
    QTest::newRow("cancelled") << QString() << QVariant() << false;
    QTest::newRow("new name") << QStringLiteral("neuf") << QVariant() << true;
    QTest::newRow("existing, kept") << QStringLiteral("ancien") << QVariant(false) << false;
    QTest::newRow("existing, replaced") << QStringLiteral("ancien") << QVariant(true) << true;
}

// The extension is added after the file dialog: replacing a file of that
// name is asked then, and a cancelled dialog writes nothing.
void TestExportDialog::fileDialogAnswers()
{
    QFETCH(QString, name);
    QFETCH(QVariant, replace);
    QFETCH(bool, written);
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()}});
    TFrameSaisie* f = s.Open("fichier");
    QVERIFY(f);
    // A known "ancien.csv" is written first, so the test can tell whether it was replaced or kept.
    const QString old = s.Env.Root() + QStringLiteral("ancien.csv");
    QFile keep(old);
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("ancien");
    keep.close();
    s.Env.Prompt.Answer(name.isEmpty() ? QString() : s.Env.Root() + name);
    if (replace.isValid())
        s.Env.Prompt.Answer(replace);
    PopupItem(f, f->DS_Mois->rowCount() - 1, ExportItem(f, 4));
    // Every queued answer must be used up, so in the rows with a replace answer, the replace
    // question was really asked.
    QCOMPARE(s.Env.Prompt.Pending(), 0);
    // When cancelled there is no new name, so the old file is read and must not start with the
    // header.
    const QString target = name.isEmpty() ? old : s.Env.Root() + name + QStringLiteral(".csv");
    QVERIFY(QFile::exists(target) || !written);
    // A written export starts with the header's first column followed by a tab, while the old
    // content is "ancien".
    QCOMPARE(fileText(target).startsWith(QStringLiteral("P\t")), written);
    // The old file must keep its text unless it was the one replaced.
    if (name != QLatin1String("ancien") || !written)
        QCOMPARE(fileText(old), QStringLiteral("ancien"));
}

void TestExportDialog::proposedNameAndPlace_data()
{
    QTest::addColumn<QString>("how");    // "grid": the entry screen's menu; else the period of "&Exporter ..."
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("name");   // proposed in the file dialog
    // Grid rows name the month shown, March. Dialog rows name the chosen period: one month, the
    // whole year, or the first and last dates joined by "au".
    QTest::newRow("grid, month shown") << "grid" << 4 << "Courant 2011-03.csv";
    QTest::newRow("grid, spreadsheet") << "grid" << 1 << "Courant 2011-03.xlsx";
    QTest::newRow("dialog, one month") << "month" << 4 << "Courant 2011-02.csv";
    QTest::newRow("dialog, whole year") << "year" << 2 << "Courant 2011.html";
    QTest::newRow("dialog, free dates") << "free" << 3 << "Courant 2011-02-03 au 2011-03-10.xml";
}

// The file dialog proposes the account, the period and the extension in the
// "Export" folder; once written, the program says where the file is.
void TestExportDialog::proposedNameAndPlace()
{
    QFETCH(QString, how);
    QFETCH(int, tag);
    QFETCH(QString, name);
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), {{QDate(2011, 2, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()},
                                      {QDate(2011, 3, 4), 7, true, QStringLiteral("Salaire"), QStringLiteral("Mars"), QString()}});
    TFrameSaisie* f = s.Open("nom");
    QVERIFY(f);
    // The answer points to "ailleurs", not the proposed folder, so the final message must name the
    // place the file was really written.
    const QString written = s.Env.Root() + QStringLiteral("ailleurs/") + name;
    QVERIFY(QDir().mkpath(s.Env.Root() + QStringLiteral("ailleurs")));
    s.Env.Prompt.Answer(written);
    // mid(asked) later keeps only the requests made by this export.
    const int asked = s.Env.Prompt.Requests.size();
    if (how == QLatin1String("grid")) {
        PopupItem(f, f->DS_Mois->rowCount() - 1, ExportItem(f, tag));
    } else {
        QVERIFY(answerModal([&] { s.Form->MI_Export->trigger(); }, [&](QWidget* w) {
            auto* d = qobject_cast<TFormExportDialog*>(w);
            QVERIFY(d);
            ClickRadio(*d, tag);
            if (how == QLatin1String("month")) {
                ChooseMonths(*d, 2011, QStringLiteral("F"));
            } else if (how == QLatin1String("year")) {
                ChooseMonths(*d, 2011, QStringLiteral("Mars"));
                // Ticking CB_Annee exports the whole year, so the name carries only 2011 even
                // though March was chosen.
                QTest::mouseClick(d->CB_Annee, Qt::LeftButton, {}, QPoint(6, d->CB_Annee->height() / 2));
                QVERIFY(d->CB_Annee->isChecked());
            } else {
                QTabBar* bar = d->pcImpression->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
                // The last date is typed before the first, and the name still gives them in
                // first-then-last order.
                TypeDate(d->edDateLast, QDate(2011, 3, 10));
                TypeDate(d->edDateFirst, QDate(2011, 2, 3));
            }
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
        }));
    }
    QCOMPARE(s.Env.Prompt.Pending(), 0);
    const QList<TPromptRequest> requests = s.Env.Prompt.Requests.mid(asked);
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().kind, TPromptRequest::SaveFile);
    // The first request is the save dialog, proposing DirAppli + "Export/" + name, for example
    // "Courant 2011-02.csv".
    QCOMPARE(requests.first().value.toString(), DirAppli + QStringLiteral("Export/") + name);
    QVERIFY(QFile::exists(written));
    // The last request is the information message, and it must contain the written path.
    QCOMPARE(requests.last().kind, TPromptRequest::Information);
    QVERIFY2(requests.last().text.contains(written), qPrintable(requests.last().text));
}

// An export stopped midway left its hidden temporary file in the "Export"
// folder: the next start removes it, and keeps the exports.
void TestExportDialog::leftoversRemovedAtStart()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1));
    const QString folder = DirAppli + QStringLiteral("Export/");
    QVERIFY(QDir().mkpath(folder));
    // The first name has a leading dot and a suffix after the extension, the form of a hidden
    // temporary. The second is a finished export that must survive.
    for (const char* name : {".Courant 2011-03.csv.Ab12Cd", "Courant 2011-02.csv"}) {
        QFile file(folder + QString::fromUtf8(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Opening the entry screen is the start that must clear the temporary.
    QVERIFY(s.Open("reste"));
    QVERIFY(!QFile::exists(folder + QStringLiteral(".Courant 2011-03.csv.Ab12Cd")));
    QVERIFY(QFile::exists(folder + QStringLiteral("Courant 2011-02.csv")));
}

// QTEST_MAIN supplies main(), which builds the application and runs every slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestExportDialog)
#include "tst_frmExportDialog.moc"
