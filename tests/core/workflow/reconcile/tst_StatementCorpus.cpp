// Every statement of the corpus is either read with its operations or
// refused with a message, never a crash or a hang.
#include "VeskTest.h"

#include "dmPointage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cmath>

namespace {

// One manifest row. Path is relative to StatementsDir(), Format comes from column 5, Count is the
// expected number of operations from column 7, and Card is set by a "Y" in column 8. Negative is
// set when an optional tenth column contains NEGATIVE.
struct TManifestRow {
    QString Path;
    QString Format;
    int Count = 0;
    bool Card = false;
    bool Negative = false;
};

// The header line is skipped, and lines with fewer than nine tab-separated columns are dropped,
// including the empty one after a final newline. A manifest that cannot be opened gives an empty
// list, and corpus_data then fails on it.
QList<TManifestRow> ReadManifest(const QString& dir)
{
    QList<TManifestRow> rows;
    QFile f(dir + QStringLiteral("/MANIFEST.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char('\t'));
        if (cols.size() < 9)
            continue;
        TManifestRow r;
        r.Path = cols[0].trimmed();
        r.Format = cols[5].trimmed();
        r.Count = cols[7].trimmed().toInt();
        r.Card = cols[8].trimmed() == QLatin1String("Y");
        r.Negative = cols.size() > 9 && cols[9].contains(QLatin1String("NEGATIVE"));
        rows.append(r);
    }
    return rows;
}

// What a careful reading gives where it differs from the manifest's count of
// STMTTRN elements or QIF records: -1 for a file that is refused.
struct TExpected {
    int Read;    // operations listed, all statements together
    int Ignored; // operations left out (no readable date or amount)
};
// Keyed by the manifest path. The function-local static is built once, on first use. Paths not
// listed fall back to the manifest count with nothing ignored.
const QHash<QString, TExpected>& Overrides()
{
    static const QHash<QString, TExpected> h{
        // No posting date, an empty one, 31 February.
        {QStringLiteral("ofxparse/date_missing.ofx"), {0, 3}},
        // The investment record has no total (T line), only a transfer amount.
        {QStringLiteral("quiffen/test.qif"), {6, 1}},
    };
    return h;
}

} // namespace

class TestStatementCorpus : public QObject {
    Q_OBJECT
private slots:
    void corpus_data();
    void corpus();
    void spotChecks_data();
    void spotChecks();
};

void TestStatementCorpus::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("card");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("format");
    const QList<TManifestRow> rows = ReadManifest(StatementsDir());
    QVERIFY2(!rows.isEmpty(), qPrintable(StatementsDir()));
    for (const TManifestRow& r : rows)
        QTest::newRow(qPrintable(r.Path)) << r.Path << r.Count << r.Card << r.Negative << r.Format;
}

void TestStatementCorpus::corpus()
{
    QFETCH(QString, path);
    QFETCH(int, count);
    QFETCH(bool, card);
    QFETCH(bool, negative);
    QFETCH(QString, format);
    TTestEnv env;
    const QString file = StatementsDir() + QLatin1Char('/') + path;
    QVERIFY(QFileInfo::exists(file));

    TdtmPointage dm;
    // CheckReleveFile reads from a path. A false result means the file was refused.
    const bool loaded = dm.CheckReleveFile(file);
    const TExpected expected = Overrides().value(path, TExpected{count, 0});
    if (!loaded) {
        // A refusal passes only for a file marked NEGATIVE or given -1 as its override, and it
        // must have raised exactly one prompt with a non-empty text.
        QVERIFY2(expected.Read < 0 || negative, "refused a statement that should be read");
        QCOMPARE(env.Prompt.Requests.size(), 1);
        QVERIFY(!env.Prompt.LastText().isEmpty());
        return;
    }
    QVERIFY2(expected.Read >= 0, "read a file that should be refused");
    // A file that loads must not have prompted anything.
    QVERIFY(env.Prompt.Requests.isEmpty());

    int read = 0, ignored = 0;
    // Each statement is picked by index, as an account when compte is true or as a card otherwise,
    // and its operations are then listed. NbIgnored is read after each listing and added to the
    // running total of operations left out.
    auto readAll = [&](bool compte, int statements) {
        for (int s = 0; s < statements; ++s) {
            compte ? dm.SetIDCurrentCompte(s) : dm.SetIDCurrentCarte(s);
            const int n = dm.GetListOperation(compte);
            ignored += dm.NbIgnored();
            QDate previous;
            for (int i = 0; i < n; ++i) {
                const TOperation op = dm.GetOperation(i);
                // Every operation needs a valid date in 1990 through 2030 and an amount that is
                // not negative, since the sign is held in Credit. Within one statement, dates must
                // never go backwards.
                QVERIFY(op.DateOp.isValid());
                QVERIFY(op.DateOp.year() >= 1990 && op.DateOp.year() <= 2030);
                QVERIFY(!op.Montant.IsNegative());
                QVERIFY(!previous.isValid() || previous <= op.DateOp);
                previous = op.DateOp;
                // Setting VESK_CORPUS_DUMP prints each operation: C marks an account and K a card,
                // followed by the sign taken from Credit.
                if (qEnvironmentVariableIsSet("VESK_CORPUS_DUMP"))
                    qInfo("  %s %s %s%.2f [%s] [%s]", compte ? "C" : "K", qPrintable(op.DateOp.toString(Qt::ISODate)),
                          op.Credit ? "+" : "-", op.Montant.ToDouble(), qPrintable(op.Libelle), qPrintable(op.Transaction));
            }
            read += n;
        }
    };
    const int comptes = dm.GetListNodeCompte();
    const int cartes = dm.GetListNodeCarte();
    readAll(true, comptes);
    readAll(false, cartes);
    qInfo("%s: %d statements, %d cards, %d read, %d ignored", qPrintable(path), comptes, cartes, read, ignored);
    // A NEGATIVE file without an override has no count check; loading and listing it without a
    // crash is the whole test.
    if (negative && !Overrides().contains(path))
        return; // broken on purpose: surviving it is what counts
    QCOMPARE(read, expected.Read);
    QCOMPARE(ignored, expected.Ignored);
    // An OFX file marked as a card statement must give at least one card statement.
    if (card && format.startsWith(QLatin1String("OFX")))
        QVERIFY(cartes > 0);
}

// Values a careful reader finds: encodings, comma decimals, "&" in values,
// dates with time zones, QIF day/month order and thousands separators.
void TestStatementCorpus::spotChecks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("compte");
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("date");
    // The amount is signed, negative for a debit. The zero row counts as a credit, because 0 >= 0.
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("memo");
    const QString fr = QStringLiteral("synthetic-fr/releve_janvier_2024");
    QTest::newRow("fr ofx comma, +, &") << fr + ".ofx" << true << 1 << QDate(2024, 1, 5) << 2150.35
                                        << "VIR SEPA SALAIRE" << QString::fromUtf8("Société Dupont & Fils");
    QTest::newRow("fr ofx euro sign") << fr + ".ofx" << true << 3 << QDate(2024, 1, 31) << -3.5
                                      << "FRAIS TENUE DE COMPTE" << QString::fromUtf8("Commission mensuelle 3,50 €");
    QTest::newRow("fr ofx card") << fr + ".ofx" << false << 0 << QDate(2024, 1, 2) << -45.9
                                 << "CARREFOUR MARKET NANTES" << "Carte 0412 du 02/01";
    QTest::newRow("fr qif cp1252") << fr + ".qif" << true << 1 << QDate(2024, 1, 3) << -120.0 << "PRLV SEPA EDF"
                                   << QString::fromUtf8("Prélèvement électricité");
    QTest::newRow("latin-1 header") << "jgnash/File_with_Accents.ofx" << true << 1 << QDate(2009, 12, 2) << -45.0
                                    << QString::fromUtf8("Second Transaction (ÀàÉéÈèÊêËëÏïÙù)") << "RA";
    QTest::newRow("utf-8 despite 1252") << "ofxparse/chase_cc.qfx" << false << 0 << QDate(2020, 1, 1) << -10.0
                                        << QString::fromUtf8("SQ *ECCO UN POCO ¦ NATURA") << "";
    QTest::newRow("commas jgnash") << "jgnash/bank1-commas.ofx" << true << 3 << QDate(2007, 12, 12) << -130.0
                                   << "To Share xx" << "Withdrawal Transfer Home Banking";
    QTest::newRow("entities and raw &") << "jgnash/uglyFormat.ofx" << true << 1 << QDate(2017, 3, 15) << 1234.56
                                        << "PAYROLL~ Future & & \" ' Am'ount: 1234.56 ~ Tran: ACHDD" << "";
    QTest::newRow("closed xml, raw &") << "jgnash/test_fails.ofx" << true << 0 << QDate(2018, 9, 7) << -200.0
                                       << "Second & Name" << "Second Memo";
    QTest::newRow("qif month first") << "bank-statement-import/test_qif.qif" << true << 3 << QDate(2013, 8, 12)
                                     << -1000.0 << "Delta PC" << "";
    QTest::newRow("qif 2-digit 19xx") << "gnucash/abc.qif" << true << 3 << QDate(1997, 9, 12) << -5000.0
                                      << "move a pile of money to trading acct" << "another memo";
    QTest::newRow("qif apostrophe year") << "quiffen/test.qif" << true << 1 << QDate(2020, 2, 10) << -100.0
                                         << "Amazon.com" << "test order 1";
    QTest::newRow("zero amount -0") << "ledger-autosync/comments.ofx" << true << 1 << QDate(2016, 10, 27) << 0.0
                                    << "XXXEXTRASTUFFXXX" << "";
}

void TestStatementCorpus::spotChecks()
{
    QFETCH(QString, path);
    QFETCH(bool, compte);
    QFETCH(int, index);
    QFETCH(QDate, date);
    QFETCH(double, amount);
    QFETCH(QString, libelle);
    QFETCH(QString, memo);
    TTestEnv env;
    TdtmPointage dm;
    // Only the first account or card statement of each file is checked.
    QVERIFY(dm.CheckReleveFile(StatementsDir() + QLatin1Char('/') + path));
    if (compte) {
        QVERIFY(dm.GetListNodeCompte() > 0);
        dm.SetIDCurrentCompte(0);
    } else {
        QVERIFY(dm.GetListNodeCarte() > 0);
        dm.SetIDCurrentCarte(0);
    }
    // The statement must hold more operations than index, so that GetOperation(index) exists.
    QVERIFY(dm.GetListOperation(compte) > index);
    const TOperation op = dm.GetOperation(index);
    QCOMPARE(op.DateOp, date);
    // Montant is never negative, so it is signed from Credit before being compared with
    // Eur(amount).
    QCOMPARE(op.Credit ? op.Montant : -op.Montant, Eur(amount));
    QCOMPARE(op.Credit, amount >= 0);
    QCOMPARE(op.Libelle, libelle);
    QCOMPARE(op.Transaction, memo);
}

QTEST_GUILESS_MAIN(TestStatementCorpus)
#include "tst_StatementCorpus.moc"
