// The words of the windows, the printed sheets and the files: French, with
// its accents, and nothing left in English or from another system.
#include "VeskTest.h"

#include "dmDataBase.h"
#include "print/unReportPainter.h"
#include "shell/frmConfiguration.h"
#include "store/frmInitialSolde.h"
#include "store/frmVirement.h"
#include "unBackup.h"
#include "unDefinition.h"
#include "unExportWriters.h"
#include "unReport.h"
#include "unSchemas.h"
#include "update/frmInfo.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

namespace {

// Every text a person reads in a window: its title, labels, buttons, group
// titles and column headings.
QStringList WindowTexts(QWidget* w)
{
    QStringList texts{w->windowTitle()};
    for (const QLabel* l : w->findChildren<QLabel*>())
        texts << l->text();
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
        texts << b->text();
    for (const QGroupBox* g : w->findChildren<QGroupBox*>())
        texts << g->title();
    // Header items that were never set are null and are skipped.
    for (const QTableWidget* t : w->findChildren<QTableWidget*>())
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c))
                texts << t->horizontalHeaderItem(c)->text();
    return texts;
}

// A RIB sheet with a single row holding only a BIC, rendered to PDF and read back as the text of
// its pages. An empty result, when writing fails, fails the check in words.
QString RibSheetText(const QString& folder)
{
    QObject owner;
    TMyClientDataSet* rib = CreateTaRib(&owner);
    rib->CreateDataSet();
    rib->Append();
    rib->FieldByName(QStringLiteral("BIC"))->SetAsString(QStringLiteral("AGRIFRPP"));
    rib->Post();
    TReportDocument doc;
    doc.Kind = TReportKind::RIB;
    doc.Ribs = ReadRibSheets(*rib);
    const QString file = folder + QStringLiteral("rib.pdf");
    if (!WriteReportPdf(doc, file))
        return QString();
    return pdfPages(file).join(QLatin1Char('\n'));
}

// An HTML export with a single "Libellé" column and no rows; empty when the writer does not return
// Done.
QString HtmlExportText(const QString& folder)
{
    TListExportSource source;
    source.AddColumn(QStringLiteral("Libellé"), TExportKind::Text);
    const QString file = folder + QStringLiteral("e.html");
    if (WriteExport(TExportFormat::Html, source, file, {}) != TExportResult::Done)
        return QString();
    return fileText(file);
}

} // namespace

class TestWords : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
};

// where picks the window, sheet, file or text to read. wrong must not appear there as a whole
// word, and right must appear. The two transfer rows differ only by a leading space or a final
// colon.
void TestWords::words_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("right");
    QTest::newRow("tray icon") << "configuration" << "Tray Icon"
                               << "Mettre l'application dans la zone de notification";
    QTest::newRow("session start") << "configuration" << "Windows"
                                   << "Lancer l'application à l'ouverture de la session";
    QTest::newRow("about box") << "about" << "A propos"
                               << "À propos";
    QTest::newRow("opening balance") << "initial" << "Edition du solde initial"
                                     << "Édition du solde initial";
    QTest::newRow("transfer heading") << "transfer" << "Compte d'arrivé"
                                      << " Compte d'arrivée";
    QTest::newRow("transfer choice") << "transfer" << "Compte d'arrivé "
                                     << "Compte d'arrivée :";
    QTest::newRow("transfer column") << "transfer" << "Compte arrivé"
                                     << "Compte d'arrivée";
    QTest::newRow("restore question") << "restore" << "ont été effectué "
                                      << "ont été effectuées depuis";
    QTest::newRow("identity sheet institution") << "rib" << "Etablissement"
                                                << "Établissement";
    QTest::newRow("identity sheet bic") << "rib" << "CodeBIC"
                                        << "Code BIC";
    QTest::newRow("html title") << "html" << "Grid to HTML Export"
                                << "<title>Opérations exportées</title>";
}

void TestWords::words()
{
    QFETCH(QString, where);
    QFETCH(QString, wrong);
    QFETCH(QString, right);
    TTestEnv env;
    TdtmVesk store;
    // The list is loaded from the test environment, then gets accounts 1 and 2; Add returns the
    // position that Compte expects.
    TListCompte list;
    list.LoadFromFile();
    TCompte* compte = list.Compte(list.Add(1, QStringLiteral("Courant")));
    list.Add(2, QStringLiteral("Epargne"));
    TListRefLib refLib;
    QString text;
    if (where == QLatin1String("configuration")) {
        TVesk vesk;
        TFormConfiguration form(vesk, nullptr);
        text = WindowTexts(&form).join(QLatin1Char('\n'));
    } else if (where == QLatin1String("about")) {
        TFormInfo form;
        text = WindowTexts(&form).join(QLatin1Char('\n'));
    } else if (where == QLatin1String("initial")) {
        // The opening balance form is built only once the account's data is loaded.
        QVERIFY(store.LoadDataCompte(compte, true));
        TFormInitialSolde form(store, *compte);
        text = WindowTexts(&form).join(QLatin1Char('\n'));
    } else if (where == QLatin1String("transfer")) {
        TFormVirement form(store, list, *compte, refLib);
        text = WindowTexts(&form).join(QLatin1Char('\n'));
    } else if (where == QLatin1String("restore")) {
        text = BackupText::Ecraser;
    } else if (where == QLatin1String("rib")) {
        text = RibSheetText(env.Root());
    } else {
        text = HtmlExportText(env.Root());
    }
    QVERIFY2(!text.isEmpty(), qPrintable(where));
    // The wrong words alone, not as the start of the right ones.
    const QRegularExpression alone(QRegularExpression::escape(wrong) + QStringLiteral("(?!\\w)"),
                                   QRegularExpression::UseUnicodePropertiesOption);
    QVERIFY2(!text.contains(alone), qPrintable(text));
    QVERIFY2(text.contains(right), qPrintable(text));
}

QTEST_MAIN(TestWords)
#include "tst_Words.moc"
