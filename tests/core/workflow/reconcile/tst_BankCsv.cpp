// Bank CSV statements: every file of the bank CSV folder is read from its
// content alone and gives what a person expects (its .expected.tsv), plus
// the account, period and balance the file carries; the text rules below
// them (amounts, dates, encodings, quoting, labels, numbers).
#include "VeskTest.h"

#include "dmPointage.h"
#include "unCsvLayout.h"
#include "unCsvMapping.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The folder of the bank CSV files; VESK_BANK_CSV_DIR runs another one.
QString BankCsvDir()
{
    // An empty value counts as unset, so the folder compiled in as VESK_BANK_CSV_FIXTURES is used;
    // any non-empty value replaces it entirely.
    const QByteArray env = qgetenv("VESK_BANK_CSV_DIR");
    return env.isEmpty() ? QStringLiteral(VESK_BANK_CSV_FIXTURES) : QString::fromLocal8Bit(env);
}

// A file that cannot be opened gives an empty array rather than an error, so a missing manifest or
// expected file shows up in the callers' size checks.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Loads raw bytes through TdtmPointage::LoadReleve, which is given the path as well as the
// content. TTestEnv must exist before the load so that any prompt texts raised while reading are
// captured and can be returned. A failed load gives a default TStatementFile, which callers see as
// zero statements.
TStatementFile ReadStatement(const QString& path, QStringList* messages = nullptr)
{
    TTestEnv env;
    TdtmPointage dm;
    const bool ok = dm.LoadReleve(ReadBytes(path), path);
    // Prompt texts are copied only when the caller passed a list.
    if (messages)
        *messages = env.Prompt.Texts();
    return ok ? dm.Statements() : TStatementFile{};
}

} // namespace

// Each *_data slot fills a table whose rows QtTest feeds one by one to the slot of the same name
// without the suffix.
class tst_BankCsv : public QObject {
    Q_OBJECT
private slots:
    void everyFileAsExpected_data();
    void everyFileAsExpected();
    void statementFacts_data();
    void statementFacts();
    void amounts_data();
    void amounts();
    void dates_data();
    void dates();
    void encodings_data();
    void encodings();
    void quotedFieldsOverLines();
    void labels_data();
    void labels();
    void numbers_data();
    void numbers();
    void mappingRemembered();
    void headerBeyondRecords();
    void plainColumnNames_data();
    void plainColumnNames();
};

// The manifest's first line is a header and is skipped. Each later line's first tab-separated
// field names one CSV file, and lines with a blank name (such as the one after a final newline)
// add no row. QVERIFY2 prints the folder when the manifest is missing or holds only its header.
void tst_BankCsv::everyFileAsExpected_data()
{
    QTest::addColumn<QString>("file");
    const QString dir = BankCsvDir();
    const QStringList lines = QString::fromUtf8(ReadBytes(dir + QStringLiteral("/MANIFEST.tsv"))).split(QLatin1Char('\n'));
    QVERIFY2(lines.size() > 1, qPrintable(dir));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char('\t'), 0, 0).trimmed();
        if (!name.isEmpty())
            QTest::newRow(qPrintable(name)) << name;
    }
}

void tst_BankCsv::everyFileAsExpected()
{
    QFETCH(QString, file);
    const QString dir = BankCsvDir() + QLatin1Char('/');
    QStringList messages;
    const TStatementFile read = ReadStatement(dir + file, &messages);
    // A file must load without prompting anything; if it does prompt, every prompt text is shown,
    // joined with '|'.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(read.Format, QStringLiteral("CSV"));
    QVERIFY(!read.Layout.isEmpty());
    // Each bank CSV file yields exactly one statement.
    QCOMPARE(read.Statements.size(), 1);
    const QList<TStatementOperation>& ops = read.Statements.first().Operations;

    // chop(4) drops a four-character extension, so "sg-releve-2024-03.csv" is compared with
    // "sg-releve-2024-03.expected.tsv" in the same folder.
    QString base = file;
    base.chop(4);
    // The expected file has a header line and then one line per operation, in file order, with
    // four tab-separated columns: ISO date, signed amount in cents, cleaned label, and "1" when
    // the operation is included.
    const QStringList expected = QString::fromUtf8(ReadBytes(dir + base + QStringLiteral(".expected.tsv")))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(expected.size() > 1);
    // One operation is read for each expected line after the header.
    QCOMPARE(ops.size(), expected.size() - 1);
    for (qsizetype i = 1; i < expected.size(); ++i) {
        const QStringList e = expected[i].split(QLatin1Char('\t'));
        QCOMPARE(e.size(), 4);
        const TStatementOperation& op = ops[i - 1];
        const QString where = QStringLiteral("line %1 of the expected file").arg(i + 1);
        QVERIFY2(op.Date == QDate::fromString(e[0], Qt::ISODate), qPrintable(where + QStringLiteral(": date ") + op.Date.toString(Qt::ISODate)));
        // For example, the cents value "-627" must equal the TMoney of -6,27.
        QVERIFY2(op.Amount == TMoney::FromCents(e[1].toLongLong()), qPrintable(where + QStringLiteral(": amount ") + MoneyText(op.Amount)));
        QVERIFY2(op.Text() == e[2], qPrintable(where + QStringLiteral(": label [") + op.Text() + QStringLiteral("]")));
        // Any value other than "1" in the fourth column expects Real to be false.
        QVERIFY2(op.Real == (e[3] == QLatin1String("1")), qPrintable(where + QStringLiteral(": included")));
    }
}

void tst_BankCsv::statementFacts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // -1 marks a statement that carries no closing balance; any balance given is 0 or more in
    // these rows.
    QTest::addColumn<qint64>("balance"); // cents, -1 for none
    QTest::addColumn<QDate>("balanceDate");
    QTest::addColumn<QDate>("end");
    // The null date stands for a period or balance date the file does not give; an empty account
    // string means the file gives no number.
    const QDate none;
    QTest::newRow("sg") << "sg-releve-2024-03.csv" << "Société Générale" << "00012345678" << QDate(2024, 3, 1)
                        << QDate(2024, 3, 31) << qint64(-1) << none << QDate(2024, 3, 31);
    QTest::newRow("sg variant") << "sg-variante-2024-02.csv" << "Société Générale" << "00098765432" << QDate(2024, 2, 1)
                                << QDate(2024, 2, 29) << qint64(-1) << none << QDate(2024, 2, 29);
    QTest::newRow("ca preamble") << "ca-releve-2024-03.csv" << "Crédit Agricole" << "98765432101" << QDate(2024, 3, 1)
                                 << QDate(2024, 3, 31) << qint64(591193) << QDate(2024, 3, 31) << QDate(2024, 3, 31);
    QTest::newRow("lbp preamble") << "lbp-releve-2024-03.csv" << "La Banque Postale" << "1234567X020" << none << none
                                  << qint64(186228) << QDate(2024, 3, 31) << QDate(2024, 3, 31);
    QTest::newRow("bnp account line") << "bnp-2024-03.csv" << "BNP Paribas" << "****0987" << none << none
                                      << qint64(277669) << QDate(2024, 3, 31) << QDate(2024, 3, 31);
    QTest::newRow("lcl footer") << "lcl-2024-03.csv" << "LCL" << "" << none << none << qint64(229184)
                                << QDate(2024, 3, 31) << QDate(2024, 3, 31);
    QTest::newRow("cm running balance") << "creditmutuel-2024-03.csv" << "Crédit Mutuel" << "" << none << none
                                        << qint64(293239) << QDate(2024, 3, 31) << QDate(2024, 3, 31);
    QTest::newRow("revolut: pending has no balance") << "revolut-2024-03.csv" << "Revolut" << "" << none << none
                                                     << qint64(22811) << QDate(2024, 3, 28) << QDate(2024, 3, 28);
    QTest::newRow("bourso value dates") << "boursobank-2024-03.csv" << "BoursoBank" << "00040123456" << none << none
                                        << qint64(339074) << QDate(2024, 3, 28) << QDate(2024, 3, 28);
    // Here EndDate() is 29 March, although no balance date exists, so the end date must come from
    // something other than BalanceDate.
    QTest::newRow("qonto: end from operations") << "qonto-2024-03.csv" << "Qonto" << "" << none << none << qint64(-1)
                                                << none << QDate(2024, 3, 29);
    QTest::newRow("fortuneo") << "fortuneo-2024-03.csv" << "Fortuneo" << "" << none << none << qint64(-1) << none
                              << QDate(2024, 3, 31);
}

void tst_BankCsv::statementFacts()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(QString, account);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(qint64, balance);
    QFETCH(QDate, balanceDate);
    QFETCH(QDate, end);
    const TStatementFile read = ReadStatement(BankCsvDir() + QLatin1Char('/') + file);
    QCOMPARE(read.Layout, layout);
    QCOMPARE(read.Statements.size(), 1);
    const TStatement& st = read.Statements.first();
    QCOMPARE(st.Number, account);
    QCOMPARE(st.PeriodStart, from);
    QCOMPARE(st.PeriodEnd, to);
    // Row -1 requires no closing balance at all; any other row requires one.
    QCOMPARE(st.ClosingBalance.has_value(), balance >= 0);
    if (balance >= 0)
        QCOMPARE(MoneyText(*st.ClosingBalance), MoneyText(TMoney::FromCents(balance)));
    QCOMPARE(st.BalanceDate, balanceDate);
    // EndDate() is checked on its own: in the Qonto and Fortuneo rows, PeriodEnd and BalanceDate
    // are both null, yet an end date is still expected.
    QCOMPARE(st.EndDate(), end);
}

void tst_BankCsv::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<bool>("ok");
    // From the rows, a unit is one ten-thousandth, so "-6,27" gives -62700. The "0,123456" row
    // gives 1234.56 units, which rounds to 1235.
    QTest::addColumn<qint64>("units");
    // A one-character decimal column names the decimal mark. An empty one passes a null QChar, so
    // the mark is worked out from the text: in "1.234,56" the last mark is the decimal one, giving
    // 12345600.
    QTest::newRow("comma") << "-6,27" << "," << true << qint64(-62700);
    QTest::newRow("space thousands") << "2 875,00" << "," << true << qint64(28750000);
    QTest::newRow("no-break thousands, euro") << QString::fromUtf8("1\u00A0234,56 €") << "," << true << qint64(12345600);
    QTest::newRow("point") << "-2000.00" << "." << true << qint64(-20000000);
    QTest::newRow("auto: both marks") << "1.234,56" << "" << true << qint64(12345600);
    QTest::newRow("auto: grouping twice") << "1,234,567" << "" << true << qint64(12345670000);
    QTest::newRow("plus sign") << "+15,00" << "," << true << qint64(150000);
    QTest::newRow("trailing minus") << "12,50-" << "," << true << qint64(-125000);
    QTest::newRow("zero") << "0.00" << "." << true << qint64(0);
    QTest::newRow("rounded at the ten-thousandth") << "0,123456" << "," << true << qint64(1235);
    QTest::newRow("never a double: 0.1+0.2 exact") << "0.30" << "." << true << qint64(3000);
    // Eighteen digits scaled by 10000 would go past the range of qint64, so the parse must fail.
    QTest::newRow("huge refused") << "123456789012345678" << "," << false << qint64(0);
    QTest::newRow("empty") << "" << "," << false << qint64(0);
    QTest::newRow("text") << "CARTE" << "," << false << qint64(0);
    QTest::newRow("two signs") << "--5" << "," << false << qint64(0);
    QTest::newRow("two decimal marks") << "1,2,3" << "," << false << qint64(0);
}

void tst_BankCsv::amounts()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    TMoney m;
    // An empty decimal string passes QChar(), which asks for the decimal mark to be detected.
    QCOMPARE(ReadCsvMoney(text, decimal.isEmpty() ? QChar() : decimal[0], m), ok);
    // On failure only the return value is checked; what m then holds is not checked.
    if (ok)
        QCOMPARE(m.Units(), units);
}

void tst_BankCsv::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("order");
    QTest::addColumn<QDate>("date");
    // Every row uses automatic order except the month-first one. Expected dates that are null are
    // texts that must be refused.
    const int a = int(TCsvDateOrder::Auto);
    QTest::newRow("dd/mm/yyyy") << "31/03/2024" << a << QDate(2024, 3, 31);
    QTest::newRow("leap day") << "29/02/2024" << a << QDate(2024, 2, 29);
    QTest::newRow("iso") << "2024-03-04" << a << QDate(2024, 3, 4);
    QTest::newRow("timestamp") << "2024-03-31 12:37:56" << a << QDate(2024, 3, 31);
    // A two-digit year of 24 becomes 2024, and with automatic order the day comes first.
    QTest::newRow("two-digit year") << "05.01.24" << a << QDate(2024, 1, 5);
    QTest::newRow("month first") << "03/31/2024" << int(TCsvDateOrder::MonthDayYear) << QDate(2024, 3, 31);
    QTest::newRow("no 30 February") << "30/02/2024" << a << QDate();
    QTest::newRow("amount is no date") << "-12,50" << a << QDate();
    // One extra year digit makes the whole text invalid instead of being cut off.
    QTest::newRow("more digits") << "31/03/20245" << a << QDate();
    QTest::newRow("empty") << "" << a << QDate();
}

void tst_BankCsv::dates()
{
    QFETCH(QString, text);
    QFETCH(int, order);
    QFETCH(QDate, date);
    QCOMPARE(ReadCsvDate(text, TCsvDateOrder(order)), date);
}

void tst_BankCsv::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // DecodeCsvBytes gets only the bytes, with no encoding named, so each row checks that the
    // right decoding is picked from the bytes alone.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << QString::fromUtf8("café");
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9") << QString::fromUtf8("café");
    QTest::newRow("windows-1252 euro and OE") << QByteArray("8,00 \x80 B\x8C" "UF") << QString::fromUtf8("8,00 € BŒUF");
    QTest::newRow("iso-8859-15 euro and OE") << QByteArray("8,00 \xA4 B\xBC" "UF \xE9") << QString::fromUtf8("8,00 € BŒUF é");
    QTest::newRow("latin-1 guillemets") << QByteArray("\xAB LA PAGE \xBB") << QString::fromUtf8("« LA PAGE »");
}

void tst_BankCsv::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeCsvBytes(bytes), text);
}

void tst_BankCsv::quotedFieldsOverLines()
{
    // The first record keeps the CRLF inside its quoted field. The blank line between records
    // gives no record. A doubled quote becomes one quote, and a quoted separator stays text. The
    // unclosed quote before "open" is kept as a literal character, and the line break still ends
    // that record, so "end" forms a third record.
    const QString text = QStringLiteral("a;\"b \r\nsuite\";c\r\n\r\n\"x\"\"y\";\"z;w\";\"open\r\nend");
    const QList<TCsvRecord> r = SplitCsv(text, QLatin1Char(';'));
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].Fields, (QStringList{"a", "b \r\nsuite", "c"}));
    QCOMPARE(r[1].Fields, (QStringList{"x\"y", "z;w", "\"open"}));
    QCOMPARE(r[2].Fields, QStringList{"end"});
    // In the second sample, the commas sit inside decimal amounts, so the tab has to win over the
    // comma.
    QCOMPARE(DetectCsvSeparator(QStringLiteral("a,b,c\n1,2,3\n")), QChar(u','));
    QCOMPARE(DetectCsvSeparator(QStringLiteral("d\t-1,5\tx\nd\t2,5\ty\n")), QChar(u'\t'));
}

void tst_BankCsv::labels_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("label");
    // Entities are decoded over and over until none are left, so the three nested "amp;" collapse
    // to a single "&". A named entity without its semicolon, or a bare "&", is left alone. Runs of
    // spaces, tabs and newlines shrink to one space, and the ends are trimmed.
    QTest::newRow("three times escaped") << "B&amp;amp;amp;B" << "B&B";
    QTest::newRow("named and numeric") << "L&amp;#039;&amp;Eacute;GLISE B&OElig;UF" << QString::fromUtf8("L'ÉGLISE BŒUF");
    QTest::newRow("lone ampersand") << "A & B &copy" << "A & B &copy";
    QTest::newRow("lines and spaces") << "CARTE X1234   \n FRANPRIX\tPARIS " << "CARTE X1234 FRANPRIX PARIS";
}

void tst_BankCsv::labels()
{
    QFETCH(QString, raw);
    QFETCH(QString, label);
    QCOMPARE(CleanLabel(raw), label);
}

void tst_BankCsv::numbers_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // Spaces and dashes are ignored, and masked characters (X or *) match any digit. Three shown
    // digits are too few to count as a match, while the four shown in "****0987" are enough. Two
    // empty numbers never match.
    QTest::newRow("typed with spaces") << "4970 1234 5678 1234" << "4970123456781234" << true;
    QTest::newRow("dashes") << "4970-1234-5678-1234" << "4970123456781234" << true;
    QTest::newRow("masked") << "XXXX XXXX XXXX 1234" << "4970123456781234" << true;
    QTest::newRow("masked middle") << "4974XXXXXXXX1234" << "4974 5555 6666 1234" << true;
    QTest::newRow("masked, other card") << "XXXX XXXX XXXX 1234" << "4970123456785678" << false;
    QTest::newRow("account masked") << "****0987" << "12345670987" << true;
    QTest::newRow("other account") << "00012345678" << "00012345679" << false;
    QTest::newRow("too few digits shown") << "XXX987" << "12345987" << false;
    QTest::newRow("empty never") << "" << "" << false;
}

void tst_BankCsv::numbers()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Both argument orders are checked, so SameNumber must give the same answer whichever side is
    // masked.
    QCOMPARE(SameNumber(a, b), same);
    QCOMPARE(SameNumber(b, a), same);
}

// A file of no known layout is read with the mapping the user gave once for
// its signature, without asking again.
void tst_BankCsv::mappingRemembered()
{
    // TTestEnv provides the root folder for the mapping file and records any prompts.
    TTestEnv env;
    // No known layout matches: a preamble line comes before the header "Jour;Texte;Somme", and a
    // quoted label runs over two lines. The amount "1 500,00" must give 150000 cents.
    const QByteArray data = "Export;Banque Exemple\r\n"
                            "Jour;Texte;Somme\r\n"
                            "02/03/2024;BOULANGERIE;-1,20\r\n"
                            "05/03/2024;\"SALAIRE\r\nMARS\";1 500,00\r\n";
    // The mapping store lives across both passes. Each pass builds a fresh TdtmPointage, so the
    // stored mapping is the only thing that can carry the first answer into the second pass.
    const TCsvMappings mappings(env.Root() + QStringLiteral("ReleveCsv1.ini"));
    int asked = 0;
    for (int pass = 0; pass < 2; ++pass) {
        TdtmPointage dm;
        dm.SetCsvMappings(&mappings);
        // The callback stands in for the user. It counts each call and accepts the layout only
        // when the guess put the date in column 0 and the amount in column 2.
        dm.OnCsvMapping = [&](const TCsvFile&, TCsvLayout& layout) {
            ++asked;
            // The guess from the header names is right here.
            return layout.IndexOf(TCsvRole::Date) == 0 && layout.IndexOf(TCsvRole::Amount) == 2;
        };
        QVERIFY(dm.LoadReleve(data, QStringLiteral("export.csv")));
        const TStatementFile f = dm.Statements();
        QCOMPARE(f.Statements.size(), 1);
        const QList<TStatementOperation>& ops = f.Statements.first().Operations;
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[1].Amount, TMoney::FromCents(150000));
        // The CRLF inside the quoted label comes out as a single space.
        QCOMPARE(ops[1].Text(), QStringLiteral("SALAIRE MARS"));
    }
    // The first pass asks and stores the answer. The second reads the stored mapping, so the
    // callback runs only once and no other prompt is raised.
    QCOMPARE(asked, 1);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

// A header record the file does not hold reads as no header (found by the fuzzer).
void tst_BankCsv::headerBeyondRecords()
{
    TCsvFile file;
    // The loaded file holds only one record, the header line.
    QVERIFY(LoadCsvFile("Date;Libelle;Montant\n", file));
    for (const TCsvLayout& l : KnownCsvLayouts())
        QVERIFY(ReadCsvStatement(file, l, int(file.Records.size()) + 3).Operations.isEmpty());
}

// A bank missing from the table whose columns say plainly what they hold is
// read at once; columns that leave a doubt still go to the user.
void tst_BankCsv::plainColumnNames_data()
{
    QTest::addColumn<QByteArray>("data");
    // Amounts are signed cents. A value in the debit column becomes negative, so "4,20" gives
    // -420, and a value in the credit column stays positive, so "2 345,67" gives 234567.
    QTest::addColumn<QList<qint64>>("cents");
    QTest::addColumn<bool>("asked");
    QTest::newRow("debit and credit, preamble, Windows-1252")
        << QByteArray("Compte courant n\xb0 12345678901;;;\r\nDate;Libell\xe9;D\xe9" "bit euros;Cr\xe9" "dit euros\r\n"
                      "03/11/2026;\"CARTE X4521 BOULANGERIE 02/11\";4,20;\r\n"
                      "04/11/2026;VIREMENT SALAIRE;;2 345,67\r\n05/11/2026;PRLV SEPA EDF;87,12;\r\n")
        << QList<qint64>{-420, 234567, -8712} << false;
    // Two identical lines stay two operations rather than being merged.
    QTest::newRow("one amount, decimal point, twins")
        << QByteArray("date,description,amount\n2026-11-03,Coffee,-3.50\n2026-11-03,Coffee,-3.50\n2026-11-04,Refund,12.00\n")
        << QList<qint64>{-350, -350, 1200} << false;
    // Two columns that could both be the amount leave a doubt, so the callback is asked. Its
    // mapping reads column 2, giving -150.
    QTest::newRow("two amount columns: asked")
        << QByteArray("Date;Libell\xc3\xa9;Montant;Montant en francs\n03/11/2026;CAFE;-1,50;-9,84\n")
        << QList<qint64>{-150} << true;
}

void tst_BankCsv::plainColumnNames()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<qint64>, cents);
    QFETCH(bool, asked);
    TTestEnv env;
    TdtmPointage dm;
    bool wasAsked = false;
    // The callback records that it ran, then accepts a fixed mapping of date, detail and amount in
    // columns 0, 1 and 2.
    dm.OnCsvMapping = [&](const TCsvFile&, TCsvLayout& layout) {
        wasAsked = true;
        // Each column entry gives a role, an empty name and a zero-based column index.
        layout.Columns = {{TCsvRole::Date, QString(), 0}, {TCsvRole::Detail, QString(), 1}, {TCsvRole::Amount, QString(), 2}};
        return true;
    };
    QVERIFY(dm.LoadReleve(data, QStringLiteral("releve.csv")));
    QCOMPARE(wasAsked, asked);
    const TStatementFile f = dm.Statements();
    QCOMPARE(f.Statements.size(), 1);
    QList<qint64> read;
    for (const TStatementOperation& op : f.Statements.first().Operations)
        read << op.Amount.Cents();
    QCOMPARE(read, cents);
}

QTEST_GUILESS_MAIN(tst_BankCsv)
#include "tst_BankCsv.moc"
