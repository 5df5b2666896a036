// Statement reading: the choice of reader, both conversions, the tree and
// the values read from it.
#include "VeskTest.h"

#include "dmPointage.h"

#include <QFile>
#include <QTest>

namespace {

const QString XmlDecl = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1' ?>\r\n");

// Builds an SGML OFX 1.02 statement for one bank account, with ACCTID 0123456 and a period from
// DTSTART 20110301 to DTEND 20110331. It has a header block, a blank line, then tags that are not
// closed. The transactions go inside BANKTRANLIST and extra goes after it, still within STMTRS.
// Any test that needs exactly one account node starts from this.
QByteArray Ofx(const QByteArray& transactions, const QByteArray& extra = {})
{
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n"
           "<STMTTRNRS>\r\n<TRNUID>1\r\n<STMTRS>\r\n<CURDEF>EUR\r\n<BANKACCTFROM>\r\n<ACCTID>0123456\r\n"
           "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20110301\r\n<DTEND>20110331120000[+1:CET]\r\n"
           + transactions + "</BANKTRANLIST>\r\n" + extra + "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// Builds one STMTTRN whose leaf tags are not closed. Date and amount are raw text, so tests can
// pass malformed or empty values. A NAME tag is always emitted, even for an empty name.
QByteArray Trn(const QByteArray& date, const QByteArray& amount, const QByteArray& name = "X")
{
    return "<STMTTRN>\r\n<TRNTYPE>OTHER\r\n<DTPOSTED>" + date + "\r\n<TRNAMT>" + amount + "\r\n<NAME>" + name
           + "\r\n</STMTTRN>\r\n";
}

// GetListOperation both fills the list for the selected account (compte true) or card (false) and
// returns its count; GetOperation then reads by index. A SetIDCurrentCompte or SetIDCurrentCarte
// call must come first, or the count is 0 (see selectionAndStatementFields).
QList<TOperation> Operations(TdtmPointage& dm, bool compte = true)
{
    QList<TOperation> ops;
    const int n = dm.GetListOperation(compte);
    for (int i = 0; i < n; ++i)
        ops.append(dm.GetOperation(i));
    return ops;
}

} // namespace

class TestDmPointage : public QObject {
    Q_OBJECT
private slots:
    void readerByExtension_data();
    void readerByExtension();
    void unreadableFile();
    void ofxConversion_data();
    void ofxConversion();
    void lowerCaseTagsNotRead();
    void sgmlWithoutLeaf();
    void qifIdentifierFromFileName_data();
    void qifIdentifierFromFileName();
    void qifAccountBlocks();
    void qifAmounts_data();
    void qifAmounts();
    void qifRecordsDoNotLeak();
    void qifListSectionsIgnored();
    void qifDates_data();
    void qifDates();
    void ofxDate_data();
    void ofxDate();
    void ofxAmount_data();
    void ofxAmount();
    void operationsSortedAndRead();
    void operationsWithoutDateOrAmountSkipped();
    void selectionAndStatementFields();
    void closedXmlAndMarkupInValues();
    void encodings();
    void hostileInputsStayLinear_data();
    void hostileInputsStayLinear();
};

// Every row writes the same OFX content. So the name's case, its extension, a double extension or
// no extension must not change the outcome.
void TestDmPointage::readerByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("RELEVE.Ofx") << "RELEVE.Ofx" << true;
    QTest::newRow("releve.OFX") << "releve.OFX" << true;
    QTest::newRow("releve.qfx") << "releve.qfx" << true;
    QTest::newRow("releve.Qif") << "releve.Qif" << true;
    // The content says OFX, whatever the name.
    QTest::newRow("releve.xml") << "releve.xml" << true;
    QTest::newRow("releve") << "releve" << true;
    QTest::newRow("releve.ofx.sgml") << "releve.ofx.sgml" << true;
}

void TestDmPointage::readerByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // TTestEnv gives a scratch root folder and records every prompt request, so the file is
    // written there and read back from disk.
    TTestEnv env;
    const QString path = env.Root() + name;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Ofx(Trn("20110303", "-12.50")));
    f.close();
    TdtmPointage dm;
    QCOMPARE(dm.CheckReleveFile(path), accepted);
    if (accepted) {
        // An accepted file must load without raising any message.
        QVERIFY(env.Prompt.Requests.isEmpty());
    } else {
        QCOMPARE(env.Prompt.Texts(), QStringList{QStringLiteral("Format du fichier relevé non pris en charge")});
        QCOMPARE(dm.GetListNodeCompte(), 0);
    }
}

void TestDmPointage::unreadableFile()
{
    TTestEnv env;
    TdtmPointage dm;
    // A missing file is refused with exactly one message. Only the start of its text is checked,
    // because the rest may carry the path or a system reason.
    QVERIFY(!dm.CheckReleveFile(env.Root() + QStringLiteral("absent.ofx")));
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("Impossible de lire le fichier relevé")));
}

void TestDmPointage::ofxConversion_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("xml");
    // Aggregates with no value pass through on their own line. Only the leaves CODE and SEVERITY
    // get end tags, each followed by CRLF.
    QTest::newRow("status") << QStringList{"<STATUS>", "<CODE>0", "<SEVERITY>INFO", "</STATUS>"}
                            << XmlDecl + "<STATUS>\r\n<CODE>0</CODE>\r\n<SEVERITY>INFO</SEVERITY>\r\n</STATUS>\r\n";
    // Spaces around the value are trimmed, including the inner run before CARTE, but the spaces
    // inside the value are kept.
    QTest::newRow("trimmed value") << QStringList{"<NAME>  CARTE X  "} << XmlDecl + "<NAME>CARTE X</NAME>\r\n";
    QTest::newRow("lower case") << QStringList{"<name>abc"} << XmlDecl + "<name>abc</name>\r\n";
    // Several tags on one line are split. B and C are each closed before the next tag starts, and
    // each element ends on its own line.
    QTest::newRow("several per line") << QStringList{"<A><B>1<C>2</A>"} << XmlDecl + "<A><B>1</B>\r\n<C>2</C>\r\n</A>\r\n";
    // The line holding the dotted tag is copied unchanged, while the following line is still
    // converted.
    QTest::newRow("dotted tag untouched") << QStringList{"<X.Y>1", "<Z>2"} << XmlDecl + "<X.Y>1\r\n<Z>2</Z>\r\n";
    // A value on the line after its tag becomes that tag's value. The explicit </NAME> is still
    // copied, so the output has a doubled end tag.
    QTest::newRow("value across lines") << QStringList{"<NAME>", "  A B", "</NAME>"}
                                        << XmlDecl + "<NAME>A B</NAME>\r\n</NAME>\r\n";
    // Input with no leaf value gives an empty string, not even the declaration. The no match and
    // empty rows behave the same way.
    QTest::newRow("no leaf") << QStringList{"<OFX>", "<STMTRS>", "</STMTRS>", "</OFX>"} << QString();
    QTest::newRow("no match") << QStringList{"<OFX></OFX>"} << QString();
    QTest::newRow("empty") << QStringList{} << QString();
}

void TestDmPointage::ofxConversion()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, xml);
    QCOMPARE(ConvertOfxToXml(lines), xml);
}

void TestDmPointage::lowerCaseTagsNotRead()
{
    TTestEnv env;
    TdtmPointage dm;
    // The conversion keeps lower-case tags (see the lower case row of ofxConversion). The record
    // still becomes an operation, but the lower-case name is not taken as its label.
    QVERIFY(dm.LoadReleve(Ofx("<STMTTRN>\r\n<DTPOSTED>20110303\r\n<TRNAMT>-1\r\n<name>lower\r\n</STMTTRN>\r\n"),
                          QStringLiteral("r.ofx")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    const QList<TOperation> ops = Operations(dm);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].Libelle, QString());
}

void TestDmPointage::sgmlWithoutLeaf()
{
    TTestEnv env;
    TdtmPointage dm;
    // A well-formed OFX with no leaf converts to an empty string. Loading must still succeed, with
    // no account, no card and no message.
    QVERIFY(dm.LoadReleve("OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n</STMTRS>\r\n"
                          "</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n",
                          QStringLiteral("vide.ofx")));
    QCOMPARE(dm.GetListNodeCompte(), 0);
    QCOMPARE(dm.GetListNodeCarte(), 0);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestDmPointage::qifIdentifierFromFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("acctid");
    // The account number comes from the base name's part before the first underscore. It must be
    // all digits and fit a signed 32-bit int: 2147483647 is kept, while 2147483648 gives an empty
    // number. The folder 99_x in the last row is not looked at.
    QTest::newRow("32-bit") << "12345678_releve.qif" << "12345678";
    QTest::newRow("max int") << "2147483647_r.qif" << "2147483647";
    QTest::newRow("beyond 32 bits") << "12345678901_releve.qif" << "";
    QTest::newRow("just beyond") << "2147483648_r.qif" << "";
    QTest::newRow("no underscore") << "releve.qif" << "";
    QTest::newRow("not a number") << "releve_janvier.qif" << "";
    QTest::newRow("in a folder") << "/tmp/99_x/4321_r.qif" << "4321";
}

void TestDmPointage::qifIdentifierFromFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, acctid);
    TTestEnv env;
    TdtmPointage dm;
    // A QIF with no !Account block still gives one account node holding its single record.
    QVERIFY(dm.LoadReleve("!Type:Bank\r\nD05/01/2011\r\nT-1\r\nPX\r\n^\r\n", name));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    QCOMPARE(dm.GetListNodeCarte(), 0);
    dm.SetIDCurrentCompte(0);
    QCOMPARE(dm.CompteNumber(), acctid);
    QCOMPARE(dm.GetListOperation(true), 1);
}

void TestDmPointage::qifAccountBlocks()
{
    TTestEnv env;
    TdtmPointage dm;
    // Each !Account block gives the number and kind for the !Type section after it. TCCard leads
    // to a card node and TBank to an account node.
    const QByteArray qif = "!Account\nN1234567890123456\nTCCard\nDma carte\n^\n!Type:CCard\nD02/03/2011\nT-10\nPA\n^\n"
                           "!Account\nN12345\nTBank\n^\n!Type:Bank\nD03/03/2011\nT20\nPB\n^\nD04/03/2011\nT-5\nPC\n^\n";
    // The file name starts with 99, but the block's N line gives the account number 12345, so the
    // name is not used here.
    QVERIFY(dm.LoadReleve(qif, QStringLiteral("99_releve.qif")));
    QCOMPARE(dm.GetListNodeCarte(), 1);
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCarte(0);
    dm.SetIDCurrentCompte(0);
    QCOMPARE(dm.CarteNumber(), QStringLiteral("1234567890123456"));
    QCOMPARE(dm.CompteNumber(), QStringLiteral("12345"));
    const QList<TOperation> card = Operations(dm, false);
    QCOMPARE(card.size(), 1); // the account block's description is no operation
    QCOMPARE(card[0].Libelle, QStringLiteral("A"));
    QCOMPARE(Operations(dm, true).size(), 2);
}

void TestDmPointage::qifAmounts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("type");
    // In each row the last . or , is the decimal mark and any other mark is dropped. For example,
    // T1.234,56 keeps 1234 and 56, giving 1234.56. The sign picks DEBIT or CREDIT.
    QTest::newRow("T-1234,56") << QByteArray("T-1234,56") << -1234.56 << "DEBIT";
    QTest::newRow("T1234.56") << QByteArray("T1234.56") << 1234.56 << "CREDIT";
    QTest::newRow("T-1,000.00") << QByteArray("T-1,000.00") << -1000.0 << "DEBIT";
    QTest::newRow("T1.234,56") << QByteArray("T1.234,56") << 1234.56 << "CREDIT";
    // Two commas: the last one is the decimal mark, never a silent 0.
    QTest::newRow("T1,234,56") << QByteArray("T1,234,56") << 1234.56 << "CREDIT";
    QTest::newRow("padded") << QByteArray("T     30.00") << 30.0 << "CREDIT";
}

void TestDmPointage::qifAmounts()
{
    QFETCH(QByteArray, line);
    QFETCH(double, amount);
    QFETCH(QString, type);
    // The QIF conversion is checked on its own first: the expected TRNTYPE must appear in the XML,
    // and the whole XML is printed on failure.
    const QString xml = ConvertQifToXml(SplitStatementLines(QString::fromLatin1("D05/01/11\n" + line + "\n^\n")),
                                        QStringLiteral("r.qif"));
    QVERIFY2(xml.contains("<TRNTYPE>" + type + "</TRNTYPE>"), qPrintable(xml));
    TTestEnv env;
    TdtmPointage dm;
    QVERIFY(dm.LoadReleve("D05/01/11\n" + line + "\n^\n", QStringLiteral("r.qif")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    const QList<TOperation> ops = Operations(dm);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].DateOp, QDate(2011, 1, 5)); // two-digit year
    // Montant holds no sign and Credit carries the direction, so the signed value is rebuilt
    // before it is compared with the row.
    QCOMPARE(ops[0].Credit ? ops[0].Montant : -ops[0].Montant, Eur(amount));
}

void TestDmPointage::qifRecordsDoNotLeak()
{
    TTestEnv env;
    TdtmPointage dm;
    // Each ^ ends a record, and its fields must not carry over. Record 2 has no P or M, so its
    // label and Transaction stay empty instead of taking Payee 1 and Memo 1.
    QVERIFY(dm.LoadReleve("!Type:Bank\r\nD01/03/2011\r\nT-1\r\nPPayee 1\r\nMMemo 1\r\n^\r\n"
                          "D02/03/2011\r\nT-2\r\n^\r\nD03/03/2011\r\nPPayee 3\r\n^\r\nT-4\r\nMMemo 4\r\n^\r\n",
                          QStringLiteral("r.qif")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    const QList<TOperation> ops = Operations(dm);
    // Without a date or an amount a record is no operation: 3 and 4 are left out.
    QCOMPARE(ops.size(), 2);
    QCOMPARE(dm.NbIgnored(), 2);
    // ops[1] is record 2 because operations are listed by date: 1 March comes before 2 March.
    QCOMPARE(ops[1].DateOp, QDate(2011, 3, 2));
    QCOMPARE(ops[1].Libelle, QString());
    QCOMPARE(ops[1].Transaction, QString());
    QCOMPARE(ops[1].Montant, Eur(2.0));
}

void TestDmPointage::qifDates_data()
{
    QTest::addColumn<QByteArray>("qif");
    QTest::addColumn<QList<QDate>>("dates"); // in list order (by date)
    const auto rec = [](const char* d) { return QByteArray("D") + d + "\r\nT-1\r\n^\r\n"; };
    // 13/03 can only be day first, so every date in the row is read that way.
    QTest::newRow("day first, runs of one date")
        << rec("02/03/2011") + rec("02/03/2011") + rec("13/03/2011")
        << QList<QDate>{{2011, 3, 2}, {2011, 3, 2}, {2011, 3, 13}};
    // One date past the 12th in second place makes the whole file month first,
    // the runs read before it included; full and compact forms stay as written.
    QTest::newRow("month first, found late")
        << rec("02/03/2011") + rec("02/03/2011") + rec("2011-04-01") + rec("20110405") + rec("12/31'2010")
        << QList<QDate>{{2010, 12, 31}, {2011, 2, 3}, {2011, 2, 3}, {2011, 4, 1}, {2011, 4, 5}};
    // Nothing here is above 12, so day first holds. The two digits after the apostrophe give 2020.
    QTest::newRow("apostrophe year") << rec("2/10'20") << QList<QDate>{{2020, 10, 2}};
    // 13/01 forces day first and 01/13 forces month first, and day first wins. 01/13/2011 then has
    // month 13, so that record is dropped and two operations remain.
    QTest::newRow("both seen: day first") << rec("13/01/2011") + rec("01/13/2011") + rec("05/01/2011")
                                          << QList<QDate>{{2011, 1, 5}, {2011, 1, 13}};
    // Bare LF line ends are accepted. The final record, which has no closing ^, is not kept.
    QTest::newRow("LF, last ^ missing") << QByteArray("D05/01/11\nT-1\n^\nD06/01/11\nT-2")
                                        << QList<QDate>{{2011, 1, 5}};
}

void TestDmPointage::qifDates()
{
    QFETCH(QByteArray, qif);
    QFETCH(QList<QDate>, dates);
    TTestEnv env;
    TdtmPointage dm;
    QVERIFY(dm.LoadReleve(qif, QStringLiteral("r.qif")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    QList<QDate> got;
    for (const TOperation& op : Operations(dm))
        got.append(op.DateOp);
    QCOMPARE(got, dates);
}

void TestDmPointage::qifListSectionsIgnored()
{
    TTestEnv env;
    TdtmPointage dm;
    // List sections such as !Type:Cat and !Type:Class hold no transactions. Their N and D lines
    // are neither read as records nor counted as ignored.
    QVERIFY(dm.LoadReleve("!Type:Cat\nNAlimentation\nDCourses\n^\n!Type:Bank\nD02/03/2011\nT-10\nPA\n^\n"
                          "!Type:Class\nNPerso\nDClasse\n^\n",
                          QStringLiteral("r.qif")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    QCOMPARE(dm.GetListOperation(true), 1);
    QCOMPARE(dm.NbIgnored(), 0);

    // An empty file and a file of blanks give no statement.
    QVERIFY(dm.LoadReleve({}, QStringLiteral("r.qif")));
    QCOMPARE(dm.GetListNodeCompte(), 0);
    // An empty QIF still converts to the declaration and an empty OFX element. An empty OFX line
    // list, by contrast, converts to an empty string.
    QCOMPARE(ConvertQifToXml({}, QStringLiteral("r.qif")), XmlDecl + "<OFX>\r\n</OFX>\r\n");
}

void TestDmPointage::ofxDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("ok");
    QTest::newRow("8 digits") << "20110305" << QDate(2011, 3, 5) << true;
    QTest::newRow("time zone") << "20110305120000.000[-5:EST]" << QDate(2011, 3, 5) << true;
    QTest::newRow("gmt") << "20200101000000[0:GMT]" << QDate(2020, 1, 1) << true;
    // Six digits are read as a two-digit year: 110105 gives 5 January 2011.
    QTest::newRow("6 digits") << "110105" << QDate(2011, 1, 5) << true;
    // Empty text is not an error: the date is null but ok stays true. The calendar check below
    // rejects 31 February and all zeros.
    QTest::newRow("empty") << "" << QDate() << true;
    QTest::newRow("31 February") << "20120231" << QDate() << false;
    QTest::newRow("zeros") << "00000000" << QDate() << false;
    QTest::newRow("short") << "2011030" << QDate() << false;
    QTest::newRow("letters") << "2011MA05" << QDate() << false;
}

void TestDmPointage::ofxDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(bool, ok);
    // good starts as the opposite of the expected flag, so the test fails if ReadOfxDate leaves
    // the flag unset.
    bool good = !ok;
    QCOMPARE(ReadOfxDate(text, &good), date);
    QCOMPARE(good, ok);
}

void TestDmPointage::ofxAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "-12.50" << -12.5 << true;
    QTest::newRow("plus") << "+500.00" << 500.0 << true;
    QTest::newRow("leading spaces") << "  7" << 7.0 << true;
    QTest::newRow("exponent") << "1.5E2" << 150.0 << true;
    // Either mark can be the decimal one, as long as the whole text is consumed. A unit after the
    // number, a second dot or a lone sign gives 0 with ok false.
    QTest::newRow("comma decimal") << "-130,00" << -130.0 << true;
    QTest::newRow("comma and dot") << "1.234,56" << 1234.56 << true;
    QTest::newRow("dot and comma") << "-1,234.56" << -1234.56 << true;
    QTest::newRow("minus zero") << "-0" << 0.0 << true;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("word") << "abc" << 0.0 << false;
    QTest::newRow("trailing junk") << "12 EUR" << 0.0 << false;
    QTest::newRow("two dots") << "1.2.3" << 0.0 << false;
    QTest::newRow("sign only") << "-" << 0.0 << false;
}

void TestDmPointage::ofxAmount()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, ok);
    // Starts opposite to the expected flag for the same reason as in ofxDate.
    bool good = !ok;
    QCOMPARE(ReadOfxAmount(text, &good), value);
    QCOMPARE(good, ok);
}

void TestDmPointage::operationsSortedAndRead()
{
    TTestEnv env;
    TdtmPointage dm;
    // This checks the date order, where the time and zone are dropped, the comma decimal in 2,50,
    // a zero amount, and the &amp; entity in a value.
    QVERIFY(dm.LoadReleve(Ofx(Trn("20110303", "-1.00", "A") + Trn("20110303120000[+1:CET]", "2,50", "B")
                              + Trn("20110301", "0.00", "C") + Trn("20110302", "-4", "D &amp; E")),
                          QStringLiteral("r.ofx")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    const QList<TOperation> ops = Operations(dm);
    QCOMPARE(ops.size(), 4);
    QCOMPARE(ops[0].DateOp, QDate(2011, 3, 1));
    QVERIFY(ops[0].Credit); // a zero amount is a credit of 0
    QCOMPARE(ops[0].Montant, Eur(0.0));
    QCOMPARE(ops[1].Libelle, QStringLiteral("D & E"));
    QVERIFY(!ops[1].Credit);
    // A and B share 3 March and keep their file order, A then B: ops[3] is B's 2.50.
    QCOMPARE(ops[2].DateOp, QDate(2011, 3, 3));
    QCOMPARE(ops[3].DateOp, QDate(2011, 3, 3));
    QCOMPARE(ops[3].Montant, Eur(2.5));
    QVERIFY(ops[3].Credit);
    // Operations read from a statement start out not pointed.
    QVERIFY(!ops[0].Pointed);
}

void TestDmPointage::operationsWithoutDateOrAmountSkipped()
{
    TTestEnv env;
    TdtmPointage dm;
    // There are five bad records: no DTPOSTED, no TRNAMT, an empty DTPOSTED, 30 February, and an
    // empty TRNAMT. Each is dropped and counted in NbIgnored, silently. An empty date reads
    // without error but still leaves the record with no date.
    QVERIFY(dm.LoadReleve(Ofx("<STMTTRN>\r\n<TRNAMT>-1\r\n</STMTTRN>\r\n"
                              "<STMTTRN>\r\n<DTPOSTED>20110304\r\n</STMTTRN>\r\n"
                              "<STMTTRN>\r\n<DTPOSTED>\r\n<TRNAMT>-3\r\n</STMTTRN>\r\n"
                              + Trn("20110230", "-4") + Trn("20110305", "")
                              + Trn("20110306", "-6", "ok")),
                          QStringLiteral("r.ofx")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    const QList<TOperation> ops = Operations(dm);
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].Libelle, QStringLiteral("ok"));
    QCOMPARE(dm.NbIgnored(), 5);
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestDmPointage::selectionAndStatementFields()
{
    TTestEnv env;
    TdtmPointage dm;
    QVERIFY(dm.LoadReleve(Ofx(Trn("20110303", "-1")), QStringLiteral("r.ofx")));
    // Before any selection the index is -1, and every reader returns empty, null or zero.
    QCOMPARE(dm.IDCurrentCompte(), -1);
    QCOMPARE(dm.CompteNumber(), QString());
    QCOMPARE(dm.DateFirst(), QDate());
    QCOMPARE(dm.GetListOperation(true), 0);
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    QCOMPARE(dm.IDCurrentCompte(), 0);
    QCOMPARE(dm.CompteNumber(), QStringLiteral("0123456"));
    // DateFirst and DateLast come from DTSTART and DTEND. DTEND's time and zone part is dropped.
    QCOMPARE(dm.DateFirst(), QDate(2011, 3, 1));
    QCOMPARE(dm.DateLast(), QDate(2011, 3, 31));
    // Index 1 is out of range with a single node, so the selection falls back to -1 instead of
    // staying at 0. The card selection does the same when there is no card.
    dm.SetIDCurrentCompte(1);
    QCOMPARE(dm.IDCurrentCompte(), -1);
    QCOMPARE(dm.CompteNumber(), QString());
    dm.SetIDCurrentCarte(0);
    QCOMPARE(dm.IDCurrentCarte(), -1);
    QCOMPARE(dm.CarteNumber(), QString());
    // An index past the list gives an operation with a zero amount instead of failing.
    QCOMPARE(dm.GetOperation(5).Montant, Eur(0.0));
}

// OFX 2 files close their elements: the conversion doubles the end tags
// and the tree must not mind; "&" in values is kept, "<" does no harm.
void TestDmPointage::closedXmlAndMarkupInValues()
{
    TTestEnv env;
    TdtmPointage dm;
    // Every element is already closed, and text plus an unclosed tag follow </OFX>. Loading must
    // still succeed.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
                           "<STMTRS><BANKACCTFROM><ACCTID>42</ACCTID></BANKACCTFROM><BANKTRANLIST>"
                           "<STMTTRN><DTPOSTED>20110303</DTPOSTED><TRNAMT>-5.00</TRNAMT>"
                           "<NAME>A & B</NAME><MEMO>x<y</MEMO></STMTTRN>"
                           "<STMTTRN><DTPOSTED>20110304</DTPOSTED><TRNAMT>6</TRNAMT><NAME>C&#233;&#xE9;</NAME>"
                           "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n trailing garbage <X>";
    QVERIFY(dm.LoadReleve(xml, QStringLiteral("r.ofx")));
    QCOMPARE(dm.GetListNodeCompte(), 1);
    dm.SetIDCurrentCompte(0);
    QCOMPARE(dm.CompteNumber(), QStringLiteral("42"));
    const QList<TOperation> ops = Operations(dm);
    QCOMPARE(ops.size(), 2);
    QCOMPARE(ops[0].Libelle, QStringLiteral("A & B"));
    QCOMPARE(ops[0].Transaction, QStringLiteral("x")); // the conversion ends a value at "<"
    // TRNAMT -5.00 gives Montant 5, because the direction lives in Credit.
    QCOMPARE(ops[0].Montant, Eur(5.0));
    // Decimal and hexadecimal character references in a value are both resolved.
    QCOMPARE(ops[1].Libelle, QString::fromUtf8("Céé"));
}

void TestDmPointage::encodings()
{
    TTestEnv env;
    TdtmPointage dm;
    const QString expected = QString::fromUtf8("Prélèvement €");
    // All three bodies carry the CHARSET:1252 header, yet the UTF-8 and BOM-prefixed ones must
    // give the same label as the single-byte one. So the header alone cannot decide the decoding.
    const QList<QByteArray> files{
        Ofx(Trn("20110303", "-1", "Pr\xe9l\xe8vement \x80")),                              // Windows-1252
        Ofx(Trn("20110303", "-1", "Pr\xc3\xa9l\xc3\xa8vement \xe2\x82\xac")),              // UTF-8
        "\xEF\xBB\xBF" + Ofx(Trn("20110303", "-1", "Pr\xc3\xa9l\xc3\xa8vement \xe2\x82\xac")) // BOM
    };
    for (const QByteArray& file : files) {
        QVERIFY(dm.LoadReleve(file, QStringLiteral("r.ofx")));
        QCOMPARE(dm.GetListNodeCompte(), 1);
        // Each load replaces the previous result, so the account is selected again every time.
        dm.SetIDCurrentCompte(0);
        const QList<TOperation> ops = Operations(dm);
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].Libelle, expected);
    }
}

// Shapes that would make a naive reader quadratic; a regression shows as a
// test that never ends.
void TestDmPointage::hostileInputsStayLinear_data()
{
    QTest::addColumn<QByteArray>("data");
    // 200000 repetitions is enough to make quadratic work in the conversion or in building the
    // tree last far too long, while linear work stays quick.
    const int n = 200000;
    QTest::newRow("ampersands") << "<OFX><NAME>" + QByteArray(n, '&');
    // repeated(1) is just "<OFX>". Every following "<A" opens a quote that never closes.
    QTest::newRow("unclosed quotes") << QByteArray("<OFX>").repeated(1) + QByteArray("<A \"x").repeated(n);
    QTest::newRow("empty leaves nested") << "<OFX>\r\n" + QByteArray("<X>\r\n").repeated(n) + "</OFX>\r\n";
    // Half the input opens leaves with no value and half closes tags that were never opened,
    // followed by one real leaf.
    QTest::newRow("unmatched end tags") << "<OFX>\r\n" + QByteArray("<X>\r\n").repeated(n / 2)
                                            + QByteArray("</Y>").repeated(n / 2) + "<Z>1";
    QTest::newRow("open tags without value") << QByteArray("<ABCDEFGH").repeated(n);
}

void TestDmPointage::hostileInputsStayLinear()
{
    QFETCH(QByteArray, data);
    TTestEnv env;
    TdtmPointage dm;
    QVERIFY(dm.LoadReleve(data, QStringLiteral("r.ofx")));
    // None of these inputs holds a statement with a bank account, so each must load and give no
    // account.
    QCOMPARE(dm.GetListNodeCompte(), 0);
}

QTEST_GUILESS_MAIN(TestDmPointage)
#include "tst_dmPointage.moc"
