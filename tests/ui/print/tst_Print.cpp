/*
 * Tests the report path from operations to printed pages. TTables fills the month table, and
 * TDataBaseCompil copies rows into the compiled or search snapshots. ReadReportLines turns those
 * into TReportData groups and totals, which MakeBands and Paginate cut into bands and pages.
 * WriteReportPdf and TFormPreview render the pages, and pdfPages or PdfText read the PDF back as
 * text so headings, totals and page numbers can be matched. Other tests cover how column widths
 * adapt to their content and the filter text BuildSearchFilter makes from search criteria.
 */
#include "VeskTest.h"

#include "dmDataBase.h"
#include "dmDataBaseCompil.h"
#include "print/dmFreeReport.h"
#include "print/frmPreview.h"
#include "print/unReportPainter.h"
#include "unReport.h"
#include "unDefinitionCompte.h"
#include "unSchemas.h"
#include "unSearchFilter.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

// Needed so TSearchCriteria can be a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(TSearchCriteria)

namespace {
// The four tables are children of Owner. Members start in declaration order, so Mois must come
// before the snapshots built from it and Compilation after all four; reordering them would pass
// unset pointers.
struct TTables {
    QObject Owner;
    TMyClientDataSet* Mois = CreateTaMois(&Owner);
    TMyClientDataSet* Compil = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Compil"), Mois);
    TMyClientDataSet* Search = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Search"), Mois);
    TMyClientDataSet* Tableau = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Tableau"), Mois);
    TDataBaseCompil Compilation{*Mois, *Compil, *Search, *Tableau};

    // Only the month table gets its rows here; the snapshots are filled by the compilation calls.
    TTables() { Mois->CreateDataSet(); }

    // Appends one posted row. rd is "+" for a credit and "-" for a debit.
    void Add(const QDate& date, const QString& pointe, const QString& rub, const QString& lib, const QString& trans,
             double montant, const QString& rd)
    {
        TMyClientDataSet& t = *Mois;
        t.Append();
        t.FieldByName(QStringLiteral("Date"))->SetAsDate(date);
        t.FieldByName(QStringLiteral("Pointe"))->SetAsString(pointe);
        t.FieldByName(QStringLiteral("Rubrique"))->SetAsString(rub);
        t.FieldByName(QStringLiteral("Libellé"))->SetAsString(lib);
        t.FieldByName(QStringLiteral("Transaction"))->SetAsString(trans);
        t.FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
        t.FieldByName(QStringLiteral("RD"))->SetAsString(rd);
        t.Post();
    }
};

} // namespace

class tst_Print : public QObject {
    Q_OBJECT
private slots:
    void groupsAndTotals();
    void paginationRepeatsHeaders();
    void moisPdf();
    void oneMonthHasNoMonthTotals();
    void ribPdf();
    void columnWidths_data();
    void columnWidths();
    void scheduleNumbersWhole_data();
    void scheduleNumbersWhole();
    void listPdf_data();
    void listPdf();
    void preview();
    void searchFilter_data();
    void searchFilter();
};

void tst_Print::groupsAndTotals()
{
    TTestEnv env;
    TTables t;
    t.Add(QDate(2010, 1, 5), QString(), QStringLiteral("Maison"), QStringLiteral("Loyer"), QStringLiteral("Chèque"), 500, QStringLiteral("-"));
    t.Add(QDate(2011, 1, 7), QStringLiteral("P"), QStringLiteral("Salaire"), QStringLiteral("Paie"), QStringLiteral("Virement"), 1234.56, QStringLiteral("+"));
    // Marked "X" with no kind, this is the comment the test expects to count in no total.
    t.Add(QDate(2011, 1, 9), QStringLiteral("X"), QStringLiteral("Note"), QStringLiteral("Memo"), QString(), 99, QStringLiteral("-"));
    // The period runs from January 2010 to January 2011, and every month between is empty.
    t.Compilation.MakeCompil(QDate(2010, 1, 1), QDate(2011, 1, 31), true, true);
    TReportData d;
    ReadReportLines(*t.Compil, true, d);
    // January of two years with nothing between: two groups, each its own year
    QCOMPARE(int(d.Groups.size()), 2);
    QCOMPARE(d.Groups[0].Annee, 2010);
    QCOMPARE(d.Groups[1].Annee, 2011);
    // The two 2011 lines are the salary and the comment.
    QCOMPARE(d.Groups[1].Lines.size(), size_t(2));
    // the comment counts in no total
    QCOMPARE(d.Groups[1].TotalD, TMoney());
    QCOMPARE(d.TotalC2, TMoney::FromCents(123456));
    // The 2010 debit still counts in the overall balance: 123456 − 50000 = 73456 cents.
    QCOMPARE(d.Solde2(), TMoney::FromCents(123456 - 50000));
}

// 53 empty lines over two groups, cut into pages 1000 units high.
void tst_Print::paginationRepeatsHeaders()
{
    TReportData d;
    d.Groups.resize(2);
    d.Groups[0].Lines.resize(50);
    d.Groups[1].Lines.resize(3);
    const auto pages = Paginate(MakeBands(d, true), 1000);
    int details = 0;
    for (const TReportPage& p : pages) {
        // The bands on a page must fit its height.
        int used = 0;
        for (const TBand& b : p.Bands)
            used += b.Height;
        QVERIFY(used <= 1000);
        // a page holding lines starts with (or has) their column titles first
        bool seenHeader = false;
        for (const TBand& b : p.Bands) {
            if (b.Kind == TBandKind::ColumnHeader)
                seenHeader = true;
            if (b.Kind == TBandKind::Detail) {
                QVERIFY(seenHeader);
                ++details;
            }
            // A group footer ends the group, so the next group's lines need their own column
            // header.
            if (b.Kind == TBandKind::GroupFooter)
                seenHeader = false;
        }
        // no month bar alone at the end of a page
        QVERIFY(p.Bands.back().Kind != TBandKind::GroupHeader);
    }
    // Every detail line appears exactly once across the pages.
    QCOMPARE(details, 53);
    QCOMPARE(pages.back().Bands.back().Kind, TBandKind::Summary);
}

void tst_Print::moisPdf()
{
    TTestEnv env;
    TTables t;
    // Rows 0 to 39 fall in March (days 1 to 28) and rows 40 to 59 in May, all debits of 1000.50
    // with a label too long for its column.
    for (int i = 0; i < 60; ++i)
        t.Add(QDate(2011, 3 + (i >= 40 ? 2 : 0), 1 + i % 28), QString(), QStringLiteral("Courses"),
              QStringLiteral("Un libellé très long qui ne tient pas dans sa colonne %1").arg(i), QStringLiteral("Carte"),
              1000.5, QStringLiteral("-"));
    t.Add(QDate(2011, 5, 2), QString(), QStringLiteral("Salaire"), QStringLiteral("Paie"), QStringLiteral("Virement"), 2500, QStringLiteral("+"));
    // Months 3 to 5, so April must show no group.
    t.Compilation.MakeCompil(2011, 3, 5, true, false);
    TReportDocument doc;
    doc.Data.NomCompte = QStringLiteral("Compte courant");
    doc.Data.Monnaie = QStringLiteral("€");
    doc.Data.SoldeEnCours = TMoney::FromCents(-123456);
    ReadReportLines(*t.Compil, true, doc.Data);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mois.pdf"));
    QVERIFY(WriteReportPdf(doc, file));
    const QStringList pages = pdfPages(file);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The PDF holds as many pages as Layout gives for an A4 high-resolution printer.
    QCOMPARE(pages.size(), int(doc.Layout(printer).size()));
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(QStringLiteral("Transaction")) && pages[i].contains(QStringLiteral("Rubrique")),
                 qPrintable(QStringLiteral("page %1").arg(i + 1)));
        // Each page's text ends with its own page number.
        QVERIFY(pages[i].contains(QRegularExpression(QStringLiteral("\\n\\s*%1\\s*$").arg(i + 1))));
    }
    const QString all = pages.join(QLatin1Char('\n'));
    // March to May with nothing in April: two month groups
    QVERIFY(all.contains(QStringLiteral("Mois de Mars 2011")) || all.contains(QStringLiteral("Mois de mars 2011")));
    QVERIFY(!all.contains(QStringLiteral("avril"), Qt::CaseInsensitive));
    QVERIFY(all.contains(QStringLiteral("1 000,50")) || all.contains(QStringLiteral("1 000,50")));
    // 40 × 1 000,50 in March; overall 60 × 1 000,50 = 60 030,00 debit, 2 500,00 credit
    const QString noSpace = QString(all).remove(QChar(0x202F)).remove(QChar(0xA0)).remove(QLatin1Char(' '));
    // March: 40 × 1000.50 = 40020.00.
    QVERIFY(noSpace.contains(QStringLiteral("40020,00")));
    QVERIFY(noSpace.contains(QStringLiteral("60030,00")));
    // Balance: 2500.00 − 60030.00 = −57530.00.
    QVERIFY(noSpace.contains(QStringLiteral("-57530,00")));
    QVERIFY(noSpace.contains(QStringLiteral("Soldeencours")));
    QVERIFY(noSpace.contains(QStringLiteral("-1234,56")));
    // a long label is cut, never spread over the next column
    QVERIFY(!all.contains(QStringLiteral("dans sa colonne")));
}

void tst_Print::oneMonthHasNoMonthTotals()
{
    TReportData d;
    // With a single month, group footers are left out, but the summary still closes the report.
    d.OneMonth = true;
    d.Groups.resize(1);
    d.Groups[0].Lines.resize(2);
    const auto bands = MakeBands(d, true);
    for (const TBand& b : bands)
        QVERIFY(b.Kind != TBandKind::GroupFooter);
    QCOMPARE(bands.back().Kind, TBandKind::Summary);
}

void tst_Print::ribPdf()
{
    TTestEnv env;
    TdtmVesk store;
    TRIB r;
    r.Genre = QStringLiteral("M");
    r.Titulaire = QStringLiteral("Jean Dupont");
    r.AdresseTitulaire = QStringLiteral("12 rue des Lilas");
    r.CPTitulaire = QStringLiteral("44000");
    r.VilleTitulaire = QStringLiteral("Nantes");
    r.Nom = QStringLiteral("Banque du Port");
    r.AdresseBanque = QStringLiteral("1 quai de la Fosse");
    r.CPBanque = QStringLiteral("44000");
    r.VilleBanque = QStringLiteral("Nantes");
    r.TelBanque = QStringLiteral("02 40 00 00 00");
    // The IBAN checked below is built from these parts: FR76 + 30006 + 00001 + 12345678901 + 89,
    // grouped by four as "FR76 3000 6000 0112 3456 7890 189".
    r.Iban = QStringLiteral("FR76");
    r.Banque = QStringLiteral("30006");
    r.Agence = QStringLiteral("00001");
    r.Compte = QStringLiteral("12345678901");
    r.Cle = QStringLiteral("89");
    r.BIC = QStringLiteral("AGRIFRPP");
    store.FillRIB(r);
    TDM_Report report(store);
    const TReportDocument doc = report.MakeDocument(QStringLiteral("RIB"));
    QCOMPARE(doc.Kind, TReportKind::RIB);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rib.pdf"));
    QVERIFY(WriteReportPdf(doc, file));
    const QStringList pages = pdfPages(file);
    // three identical copies on one page, to be cut apart
    QCOMPARE(pages.size(), 1);
    const QString& page = pages[0];
    // Each string appears once per copy, so three times on the page.
    for (const QString& s : {QStringLiteral("FR76 3000 6000 0112 3456 7890 189"), QStringLiteral("RELEVÉ D'IDENTITÉ BANCAIRE"),
                             QStringLiteral("M Jean Dupont"), QStringLiteral("AGRIFRPP"), QStringLiteral("Banque du Port"),
                             QStringLiteral("Titulaire du Compte"), QStringLiteral("12 rue des Lilas"),
                             QStringLiteral("Tél. : 02 40 00 00 00")})
        QVERIFY2(page.count(s) == 3, qPrintable(s + QStringLiteral(" : %1 fois\n").arg(page.count(s)) + page));
    // each copy is whole: its heading comes before its IBAN
    const QStringList copies = page.split(QStringLiteral("RELEVÉ D'IDENTITÉ BANCAIRE"));
    // Splitting on the heading gives the text before the first copy plus one piece per copy.
    QCOMPARE(copies.size(), 4);
    for (int i = 1; i < 4; ++i)
        QVERIFY(copies[i].contains(QStringLiteral("FR76 3000")) && copies[i].contains(QStringLiteral("AGRIFRPP")));
    // the preview shows the same single page
    TFormPreview w(doc);
    w.resize(1000, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.Preview->pageCount(), 1);
    // Screenshots are saved only when VESK_GRAB_DIR is set.
    const QByteArray grab = qgetenv("VESK_GRAB_DIR");
    if (!grab.isEmpty())
        w.grab().save(QString::fromLocal8Bit(grab) + QStringLiteral("/preview-rib.png"));
}

void tst_Print::columnWidths_data()
{
    QTest::addColumn<QString>("pointe");
    QTest::addColumn<qint64>("cents");
    // Indexes of the columns expected to be wider than the plain widths.
    QTest::addColumn<QList<int>>("wider"); // columns wider than the template's
    QTest::newRow("liste ordinaire") << QStringLiteral("P") << qint64(123456) << QList<int>{};
    QTest::newRow("période 12") << QStringLiteral("12") << qint64(70000) << QList<int>{0};
    QTest::newRow("période 120") << QStringLiteral("120") << qint64(70000) << QList<int>{0};
    // 123456789012 cents is too wide for the amount columns 5 and 6.
    QTest::newRow("montant de milliards") << QStringLiteral("1") << qint64(123456789012) << QList<int>{5, 6};
}

void tst_Print::columnWidths()
{
    QFETCH(QString, pointe);
    QFETCH(qint64, cents);
    QFETCH(QList<int>, wider);
    TTestEnv env;
    // The template widths, which add up to 668.
    const std::vector<int> plain = {16, 80, 128, 192, 92, 80, 80};
    TReportData d;
    d.Groups.resize(1);
    TReportLine l;
    l.Pointe = pointe;
    l.Date = QDate(2011, 12, 28);
    l.Libelle = QStringLiteral("Assurance habitation");
    l.Debit = TMoney::FromCents(cents);
    // One debit line and one credit line, so both amount columns hold the amount.
    d.Groups[0].Lines.push_back(l);
    l.Debit = TMoney();
    l.Credit = TMoney::FromCents(cents);
    d.Groups[0].Lines.push_back(l);
    const std::vector<int> w = ReportColumnWidths(d);
    // the table keeps the page's width; the text columns give the room
    QCOMPARE(std::accumulate(w.begin(), w.end(), 0), std::accumulate(plain.begin(), plain.end(), 0));
    for (int i : {0, 1, 5, 6})
        QCOMPARE(w[size_t(i)] > plain[size_t(i)], wider.contains(i));
    if (wider.isEmpty())
        QCOMPARE(w, plain);
    for (int i : {2, 3, 4})
        QVERIFY(w[size_t(i)] <= plain[size_t(i)]);
}

void tst_Print::scheduleNumbersWhole_data()
{
    QTest::addColumn<int>("periode");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("line"); // the printed line, read back
    // Each pattern matches one printed line: the period, date, category, and the amount at the
    // end.
    QTest::newRow("annuelle") << 12 << qint64(45000) << QStringLiteral("^\\s*12\\s+01/01/2011\\s+Assurance\\b.*\\s450,00\\s*$");
    QTest::newRow("mensuelle") << 1 << qint64(45000) << QStringLiteral("^\\s*1\\s+01/01/2011\\s+Assurance\\b.*\\s450,00\\s*$");
    QTest::newRow("unique") << 0 << qint64(45000) << QStringLiteral("^\\s*0\\s+01/01/2011\\s+Assurance\\b.*\\s450,00\\s*$");
    // 9876543210 cents prints as 98 765 432,10, a whole number even though it is long.
    QTest::newRow("tous les 24 mois, gros montant")
        << 24 << qint64(9876543210) << QStringLiteral("^\\s*24\\s+01/01/2011\\s+Assurance\\b.*\\s98 765 432,10\\s*$");
}

void tst_Print::scheduleNumbersWhole()
{
    QFETCH(int, periode);
    QFETCH(qint64, cents);
    QFETCH(QString, line);
    TTestEnv env;
    TTables t;
    TMyClientDataSet* ech = CreateTaEcheance(&t.Owner, t.Mois);
    ech->CreateDataSet();
    ech->Append();
    ech->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 1, 1));
    ech->FieldByName(QStringLiteral("Periode"))->SetAsInteger(periode);
    ech->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Assurance"));
    ech->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Habitation, contrat multirisque de la maison"));
    ech->FieldByName(QStringLiteral("Transaction"))->SetAsString(QStringLiteral("Prélèvement"));
    // The field takes units, so cents are divided by 100.
    ech->FieldByName(QStringLiteral("Montant"))->SetAsFloat(double(cents) / 100);
    ech->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
    ech->Post();
    TReportDocument doc;
    doc.Kind = TReportKind::Echeancier;
    doc.Data.NomCompte = QStringLiteral("Courant - Echéancier");
    // "Periode" is passed as the extra column read for each line.
    ReadReportLines(*ech, false, doc.Data, QStringLiteral("Periode"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("echeancier.pdf"));
    QVERIFY(WriteReportPdf(doc, file));
    // group separators of any kind read as plain blanks
    QString text = PdfText(file);
    // Turns both kinds of no-break space into plain blanks so the patterns' \s matches them.
    text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0xA0), QLatin1Char(' '));
    const QRegularExpression re(line, QRegularExpression::MultilineOption);
    QVERIFY2(text.contains(re), qPrintable(text));
    // numbers are never cut; a long label still is
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d…"))), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("de la maison")));
}

void tst_Print::listPdf_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("footer"); // page footer of page 1 as a pattern
    // A search report ends page 1 with a bare page number; a schedule report prints "Page 1 de N".
    QTest::newRow("Recherche") << int(TReportKind::Recherche) << QStringLiteral("Impression de la recherche") << QStringLiteral("\\n\\s*1\\s*$");
    QTest::newRow("Echeancier") << int(TReportKind::Echeancier) << QStringLiteral("Montants en Euro") << QStringLiteral("Page 1 de \\d+");
}

void tst_Print::listPdf()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, footer);
    TTestEnv env;
    TTables t;
    TMyClientDataSet* ech = CreateTaEcheance(&t.Owner, t.Mois);
    ech->CreateDataSet();
    // 70 rows go into both tables, cycling through the twelve months.
    for (int i = 0; i < 70; ++i) {
        t.Add(QDate(2011, 1 + i % 12, 1 + i % 28), QString(), QStringLiteral("Courses"), QStringLiteral("Achat %1").arg(i),
              QStringLiteral("Carte"), 12.34, QStringLiteral("-"));
        ech->Append();
        ech->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2011, 1 + i % 12, 1));
        ech->FieldByName(QStringLiteral("Periode"))->SetAsInteger(1);
        ech->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Loyer"));
        ech->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Echéance %1").arg(i));
        ech->FieldByName(QStringLiteral("Montant"))->SetAsFloat(700);
        ech->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
        ech->Post();
    }
    TReportDocument doc;
    doc.Kind = TReportKind(kind);
    doc.Data.NomCompte = QStringLiteral("Courant - X");
    if (doc.Kind == TReportKind::Recherche) {
        // With an empty filter every row reaches the search table, as the count of 70 below
        // requires.
        t.Compilation.FillcdsCompil(QString(), *t.Search);
        ReadReportLines(*t.Search, false, doc.Data);
    } else {
        ReadReportLines(*ech, false, doc.Data, QStringLiteral("Periode"));
    }
    QCOMPARE(doc.Data.LineCount(), 70);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(WriteReportPdf(doc, file));
    const QStringList pages = pdfPages(file);
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QVERIFY(pages[0].contains(caption));
    QVERIFY2(pages[0].contains(QRegularExpression(footer)), qPrintable(pages[0].right(80)));
    for (const QString& p : pages)
        QVERIFY(p.contains(QStringLiteral("Transaction")) && p.contains(QStringLiteral("Crédit")));
    const QString all = pages.join(QLatin1Char('\n'));
    QVERIFY(all.contains(doc.Kind == TReportKind::Recherche ? QStringLiteral("Achat 69") : QStringLiteral("Echéance 69")));
    if (doc.Kind == TReportKind::Echeancier)
        QVERIFY(pages.last().contains(QStringLiteral("Page %1 de %1").arg(pages.size())));
}

void tst_Print::preview()
{
    TTestEnv env;
    TTables t;
    // 15 rows per month from March to May. Every third row is marked "P", every seventh is a
    // credit, and amounts run 10, 13.5, 17 and so on.
    for (int i = 0; i < 45; ++i)
        t.Add(QDate(2011, 3 + i / 15, 1 + i % 28), i % 3 ? QString() : QStringLiteral("P"), QStringLiteral("Alimentation"),
              QStringLiteral("Courses %1").arg(i), QStringLiteral("Carte"), 10 + i * 3.5, i % 7 ? QStringLiteral("-") : QStringLiteral("+"));
    t.Compilation.MakeCompil(2011, 3, 5, true, false);
    TReportDocument doc;
    doc.Data.NomCompte = QStringLiteral("Courant");
    doc.Data.Monnaie = QStringLiteral("€");
    doc.Data.SoldeEnCours = TMoney::FromCents(152030);
    ReadReportLines(*t.Compil, true, doc.Data);
    TFormPreview w(doc);
    w.resize(1000, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The preview shows as many pages as Layout gives for A4.
    QCOMPARE(w.Preview->pageCount(), int(doc.Layout(printer).size()));
    w.TBLast->trigger();
    QCOMPARE(w.Preview->currentPage(), w.Preview->pageCount());
    w.TBFirst->trigger();
    // First then Next must land on page 2.
    w.TBNext->trigger();
    QCOMPARE(w.Preview->currentPage(), 2);
    w.TBZoomWidth->trigger();
    QCOMPARE(w.Preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    w.TBFirst->trigger();
    QTemporaryDir dir;
    // Saving from the preview gives a PDF with the same page count.
    QVERIFY(w.SaveAsPdf(dir.filePath(QStringLiteral("p.pdf"))));
    QCOMPARE(pdfPages(dir.filePath(QStringLiteral("p.pdf"))).size(), w.Preview->pageCount());
    const QByteArray grab = qgetenv("VESK_GRAB_DIR");
    if (!grab.isEmpty())
        w.grab().save(QString::fromLocal8Bit(grab) + QStringLiteral("/preview-mois.png"));
}

void tst_Print::searchFilter_data()
{
    QTest::addColumn<TSearchCriteria>("criteria");
    QTest::addColumn<QString>("filter");
    // Labels expected, in date order.
    QTest::addColumn<QStringList>("found"); // labels found, in date order
    TSearchCriteria all;
    all.DateFirst = QDate(2011, 1, 1);
    all.DateLast = QDate(2011, 12, 31);
    // Dates are written as dd/MM/yyyy in quotes.
    const QString dates = QStringLiteral("Date>='01/01/2011' and Date<='31/12/2011'");
    QTest::newRow("toutes") << all << dates << QStringList{"Loyer", "Paie", "Pain", "O'Brien"};
    TSearchCriteria c = all;
    c.OP = TSearchCriteria::opPointe;
    // The pointed clause comes before the dates; RD and amount clauses come after, as the later
    // rows show.
    QTest::newRow("pointées") << c << "Pointe='P' and " + dates << QStringList{"Paie"};
    c = all;
    c.OP = TSearchCriteria::opNonPointe;
    QTest::newRow("non pointées") << c << "Pointe<>'P' and " + dates << QStringList{"Loyer", "Pain", "O'Brien"};
    c = all;
    c.DateFirst = QDate(2011, 2, 1);
    c.DateLast = QDate(2011, 2, 10);
    QTest::newRow("dates incluses") << c << QStringLiteral("Date>='01/02/2011' and Date<='10/02/2011'") << QStringList{"Paie", "Pain"};
    c = all;
    c.Sens = TSearchCriteria::sensCredit;
    QTest::newRow("crédits") << c << dates + " and RD='+'" << QStringList{"Paie"};
    c = all;
    c.Sens = TSearchCriteria::sensDebit;
    c.MontantMin = c.MontantMax = TMoney::FromCents(1000);
    QTest::newRow("débits de 10") << c << dates + " and RD='-' and Montant>=10.00 and Montant<=10.00" << QStringList{"Pain"};
    c = all;
    c.MontantMin = TMoney::FromCents(1000);
    // MontantMax is left at zero, so the filter keeps "Montant<=0.00" and finds nothing.
    QTest::newRow("max 0 ne trouve rien") << c << dates + " and Montant>=10.00 and Montant<=0.00" << QStringList{};
    c = all;
    c.UseLibelle = true;
    c.Libelle = QStringLiteral("Pain");
    QTest::newRow("libellé seul") << c << "[Libellé]='Pain' and " + dates << QStringList{"Pain"};
    c = all;
    c.UseRubrique = true;
    c.Rubrique = QStringLiteral("Chez l'ami");
    // The apostrophe in the category is doubled inside the quotes.
    QTest::newRow("apostrophe doublée") << c << "Rubrique='Chez l''ami' and " + dates << QStringList{"O'Brien"};
    c = all;
    c.UseRubrique = true;
    c.Rubrique = QStringLiteral("x' or '1'='1");
    // Every quote in the value is doubled, so the whole text stays one string and matches no
    // category.
    QTest::newRow("injection") << c << "Rubrique='x'' or ''1''=''1' and " + dates << QStringList{};
    c = all;
    c.UseTransaction = true;
    c.Transaction = QStringLiteral("Carte");
    c.UseRubrique = true;
    c.Rubrique = QStringLiteral("Courses");
    c.UseLibelle = true;
    c.Libelle = QStringLiteral("Pain");
    c.OP = TSearchCriteria::opNonPointe;
    c.Sens = TSearchCriteria::sensDebit;
    // The clause order when everything is combined: kind, category, label, pointed state, dates,
    // then direction.
    QTest::newRow("tout combiné") << c
                                  << "Transaction='Carte' and Rubrique='Courses' and [Libellé]='Pain' and Pointe<>'P' and " + dates
            + " and RD='-'"
                                  << QStringList{"Pain"};
}

void tst_Print::searchFilter()
{
    QFETCH(TSearchCriteria, criteria);
    QFETCH(QString, filter);
    QFETCH(QStringList, found);
    TTestEnv env;
    TTables t;
    t.Add(QDate(2011, 1, 3), QString(), QStringLiteral("Maison"), QStringLiteral("Loyer"), QStringLiteral("Chèque"), 500, QStringLiteral("-"));
    t.Add(QDate(2011, 2, 1), QStringLiteral("P"), QStringLiteral("Salaire"), QStringLiteral("Paie"), QStringLiteral("Virement"), 10, QStringLiteral("+"));
    t.Add(QDate(2011, 2, 10), QString(), QStringLiteral("Courses"), QStringLiteral("Pain"), QStringLiteral("Carte"), 10, QStringLiteral("-"));
    t.Add(QDate(2011, 2, 11), QString(), QStringLiteral("Chez l'ami"), QStringLiteral("O'Brien"), QStringLiteral("Carte"), 42, QStringLiteral("-"));
    // This 2012 row lies outside every date range, so "Pain" is found only once.
    t.Add(QDate(2012, 1, 1), QString(), QStringLiteral("Courses"), QStringLiteral("Pain"), QStringLiteral("Carte"), 10, QStringLiteral("-"));
    const TSearchFilter f = BuildSearchFilter(criteria);
    QCOMPARE(f.Filter(), filter);
    // The built filter is run on the rows, and the search table is read in order.
    t.Compilation.FillcdsCompil(f.Filter(), *t.Search);
    QStringList labels;
    for (t.Search->First(); !t.Search->Eof(); t.Search->Next())
        labels << t.Search->FieldByName(QStringLiteral("Libellé"))->AsString();
    QCOMPARE(labels, found);
}

QTEST_MAIN(tst_Print)
#include "tst_Print.moc"
