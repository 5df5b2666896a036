// Each format written from a small table of hostile labels and read back by
// a real reader: the cells come back unchanged and typed.
#include "VeskTest.h"

#include "unExportWriters.h"
#include "unSchemas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace {

// Each label mixes markup, a separator, quotes, a line break, a character outside the Basic
// Multilingual Plane, or a CDATA end marker. Every format must give each one back unchanged.
const QStringList KHostile = {
    QStringLiteral("<script>alert(1)</script> & \"tout\""),
    QStringLiteral("Loyer; charges, \"appart\""),
    QStringLiteral("Ligne 1\nLigne 2"),
    QStringLiteral("Café crème 🍰 à Noël"),
    QStringLiteral("]]> <![CDATA[ x"),
};

// Owner is declared before Mois because Mois's initializer passes Owner's address. The constructor
// fills five rows: dates on 5–9 January 2026, Montant 1234.5 + i and Solde -10.25 × i.
struct TFixture {
    QObject Owner;
    TMyClientDataSet* Mois = CreateTaMois(&Owner);
    TFixture()
    {
        Mois->CreateDataSet();
        for (int i = 0; i < KHostile.size(); ++i) {
            Mois->Append();
            Mois->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2026, 1, 5 + i));
            Mois->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Rubr. & <b>"));
            Mois->FieldByName(QStringLiteral("Libellé"))->SetAsString(KHostile[i]);
            Mois->FieldByName(QStringLiteral("Montant"))->SetAsFloat(1234.5 + i);
            Mois->FieldByName(QStringLiteral("RD"))->SetAsString(i % 2 ? QStringLiteral("+") : QStringLiteral("-"));
            Mois->FieldByName(QStringLiteral("Solde"))->SetAsFloat(-10.25 * i);
            Mois->Post();
        }
    }
    // Shown order differs from the table's: Libellé first.
    QList<TExportColumn> Columns() const
    {
        // The Date column has an empty title, and the outputs below show "Date" there, the field's
        // own name.
        return {{QStringLiteral("Libellé"), QStringLiteral("Libellé")},
                {QStringLiteral("Date"), QString()},
                {QStringLiteral("Montant"), QStringLiteral("Montant (€)")},
                {QStringLiteral("Solde"), QStringLiteral("Solde (€)")}};
    }
};

// The expected amount texts go through the same money conversions as the writer, so rounding
// cannot make them differ.
QString Montant(int i) { return AmountNumber(TMoney::FromDouble(1234.5 + i)); }
QString Solde(int i) { return AmountNumber(TMoney::FromDouble(-10.25 * i)); }
// Delimited text writes amounts with the French decimal mark and two decimals.
QString Fr(const QString& number) { return AmountCents(TMoney::FromDouble(number.toDouble()), QStringLiteral(",")); }
// The three bytes of the UTF-8 mark that a CSV file must start with.
const QByteArray KBom("\xEF\xBB\xBF");

// RFC 4180 reading.
QList<QStringList> ParseCsv(const QString& text, QChar sep)
{
    // Only quoting and CRLF are treated specially. A lone LF stays inside the field, so a label
    // with a line break must still come back as one cell.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote yields one quote character.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last row without a final CRLF is kept. After a final CRLF nothing extra is added, because
    // both field and row are empty.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// The texts of a workbook's shared strings, by index.
QStringList SharedStrings(const QString& xlsx)
{
    QStringList strings;
    QXmlStreamReader r(unzipMember(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("si"))
            strings << r.readElementText(QXmlStreamReader::IncludeChildElements);
    return strings;
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void yesNoFieldInFrench();
    void csv_data();
    void csv();
    void csvAmounts_data();
    void csvAmounts();
    void fileBase_data();
    void fileBase();
    void leftovers_data();
    void leftovers();
    void xml();
    void html();
    void xlsx();
    void odt();
    void xmlNames_data();
    void xmlNames();
    void cancelledOrFailedLeavesTargetAlone_data();
    void cancelledOrFailedLeavesTargetAlone();
    void clipboardTexts();
    void formulaLookingLabels_data();
    void formulaLookingLabels();
    void shownAmountsAsFormatFloat2_data();
    void shownAmountsAsFormatFloat2();
};

void TestExport::csv_data()
{
    QTest::addColumn<QString>("sep");
    QTest::newRow("tab") << QStringLiteral("\t");
    QTest::newRow("semicolon") << QStringLiteral(";");
    QTest::newRow("comma") << QStringLiteral(",");
    QTest::newRow("pipe") << QStringLiteral("|");
}

void TestExport::csv()
{
    QFETCH(QString, sep);
    TTestEnv env;
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    const QString file = env.Root() + QStringLiteral("out.csv");
    TExportOptions o;
    o.Separator = sep;
    QString error;
    // The options carry only the separator under test; every other setting is left at its default.
    QCOMPARE(WriteExport(TExportFormat::Csv, source, file, o, &error), TExportResult::Done);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray raw = f.readAll();
    QVERIFY(raw.startsWith(KBom));
    raw.remove(0, KBom.size());
    // Decoding and re-encoding reproduces the bytes only if they were valid UTF-8, because invalid
    // sequences turn into replacement characters.
    QCOMPARE(QString::fromUtf8(raw).toUtf8(), raw); // valid UTF-8
    // There is one header row plus one row per label, so no embedded separator or line break may
    // split a row.
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(raw), sep[0]);
    QCOMPARE(rows.size(), KHostile.size() + 1);
    QCOMPARE(rows[0], (QStringList{QStringLiteral("Libellé"), QStringLiteral("Date"), QStringLiteral("Montant (€)"),
                                   QStringLiteral("Solde (€)")}));
    for (int i = 0; i < KHostile.size(); ++i)
        QCOMPARE(rows[i + 1], (QStringList{KHostile[i], QDate(2026, 1, 5 + i).toString(QStringLiteral("dd/MM/yyyy")),
                                           Fr(Montant(i)), Fr(Solde(i))}));
}

void TestExport::csvAmounts_data()
{
    // Units are ten-thousandths, rounded to cents with halves going away from zero. 874000 is
    // 87.4000 → "87,40", 6559570 is 655.9570 → "655,96", 40 is 0.0040 → "0,00", and -50 is -0.0050
    // → "-0,01".
    QTest::addColumn<qint64>("units"); // ten-thousandths
    QTest::addColumn<QString>("text");
    QTest::newRow("tenths") << qint64(874000) << QStringLiteral("87,40");
    QTest::newRow("whole") << qint64(18200000) << QStringLiteral("1820,00");
    QTest::newRow("debit") << qint64(-125000) << QStringLiteral("-12,50");
    QTest::newRow("converted") << qint64(6559570) << QStringLiteral("655,96");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0,00");
    QTest::newRow("below a cent") << qint64(40) << QStringLiteral("0,00");
    QTest::newRow("half cent debit") << qint64(-50) << QStringLiteral("-0,01");
    QTest::newRow("large") << qint64(123456789012300) << QStringLiteral("12345678901,23");
}

// Amounts of delimited text have two decimals, as in the other formats, and
// the file starts with the UTF-8 mark that spreadsheets look for; the
// clipboard's text has no mark.
void TestExport::csvAmounts()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    TTestEnv env;
    TListExportSource source;
    source.AddColumn(QStringLiteral("Débit"), TExportKind::Amount);
    source.AddRow({TExportCell::OfAmount(TMoney::FromUnits(units))});
    const QString file = env.Root() + QStringLiteral("m.csv");
    TExportOptions o;
    o.Separator = QStringLiteral(";");
    QCOMPARE(WriteExport(TExportFormat::Csv, source, file, o), TExportResult::Done);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The whole file is compared byte for byte: the mark, the header, CRLF, the value, CRLF.
    QCOMPARE(f.readAll(), KBom + QStringLiteral("Débit\r\n%1\r\n").arg(text).toUtf8());
    QCOMPARE(ExportDelimitedText(source, QStringLiteral(";")), QStringLiteral("Débit\r\n%1\r\n").arg(text));
}

// A whole month gives yyyy-MM, several whole months give "à", a whole year gives yyyy, and other
// ranges give full dates with "au". Null dates leave the name alone. '/', ':' and '"' each become
// '_', leading dots are dropped, and an empty name becomes "Export".
void TestExport::fileBase_data()
{
    QTest::addColumn<QString>("compte");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("base");
    QTest::newRow("one month") << "Courant" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "Courant 2026-03";
    QTest::newRow("months") << "Courant" << QDate(2026, 1, 1) << QDate(2026, 3, 31) << "Courant 2026-01 à 2026-03";
    QTest::newRow("year") << "Courant" << QDate(2026, 1, 1) << QDate(2026, 12, 31) << "Courant 2026";
    QTest::newRow("across years") << "Courant" << QDate(2025, 11, 1) << QDate(2026, 2, 28) << "Courant 2025-11 à 2026-02";
    QTest::newRow("free dates") << "Courant" << QDate(2026, 1, 5) << QDate(2026, 2, 10) << "Courant 2026-01-05 au 2026-02-10";
    QTest::newRow("one day") << "Courant" << QDate(2026, 1, 5) << QDate(2026, 1, 5) << "Courant 2026-01-05";
    QTest::newRow("no period") << "Courant - Recherche" << QDate() << QDate() << "Courant - Recherche";
    QTest::newRow("slashes and colons") << "Joint M/Mme: \"A\"" << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                                        << "Joint M_Mme_ _A_ 2026-03";
    QTest::newRow("hidden") << "..Courant" << QDate() << QDate() << "Courant";
    QTest::newRow("no name") << "" << QDate() << QDate() << "Export";
}

void TestExport::fileBase()
{
    QFETCH(QString, compte);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, base);
    QCOMPARE(ExportFileBase(compte, first, last), base);
}

// Temporaries are the target name followed by a dot and six characters. The hidden ones start with
// a dot. A visible one is removed only when its own file lies beside it, and anything else in the
// folder is kept.
void TestExport::leftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("beside"); // the export's own file is there
    QTest::addColumn<bool>("removed");
    QTest::newRow("hidden text export") << ".export.csv.AbC123" << false << true;
    QTest::newRow("hidden spreadsheet") << ".Courant 2026-03.xlsx.Zz9Yy8" << false << true;
    QTest::newRow("hidden document") << ".export.odt.q1w2e3" << true << true;
    QTest::newRow("text format, file beside") << "export.html.AbC123" << true << true;
    QTest::newRow("text format, alone") << "notes.csv.AbC123" << false << false;
    QTest::newRow("hidden, no random part") << ".export.csv" << false << false;
    QTest::newRow("other extension") << ".rapport.pdf.AbC123" << false << false;
    QTest::newRow("user's hidden file") << ".bashrc" << false << false;
    QTest::newRow("export itself") << "export.csv" << false << false;
}

// A stopped export leaves its temporary file: the next export or start
// removes it, and nothing else of the folder.
void TestExport::leftovers()
{
    QFETCH(QString, name);
    QFETCH(bool, beside);
    QFETCH(bool, removed);
    TTestEnv env;
    const QString folder = env.Root() + QStringLiteral("out/");
    QVERIFY(QDir().mkpath(folder));
    auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    QVERIFY(touch(folder + name));
    // The leading dot is dropped, then chop(7) removes the dot and six random characters:
    // "export.html.AbC123" gives "export.html". Rows with beside false never use this name.
    QString own = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name;
    own.chop(7);
    if (beside)
        QVERIFY(touch(folder + own));
    // The return value is the count of files removed, so at most one per row.
    QCOMPARE(RemoveExportLeftovers(folder), removed ? 1 : 0);
    QCOMPARE(QFile::exists(folder + name), !removed);
    if (beside)
        QVERIFY(QFile::exists(folder + own));
}

void TestExport::xml()
{
    TTestEnv env;
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    const QString file = env.Root() + QStringLiteral("out.xml");
    // {} passes default options.
    QCOMPARE(WriteExport(TExportFormat::Xml, source, file, {}), TExportResult::Done);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&f);
    QList<QStringList> rows;
    QStringList names;
    while (!r.atEnd()) {
        r.readNext();
        // Each Ligne element starts a row. Any other element except the root Export is a cell, and
        // readElementText consumes it whole.
        if (r.isStartElement() && r.name() == QLatin1String("Ligne"))
            rows << QStringList();
        else if (r.isStartElement() && r.name() != QLatin1String("Export")) {
            // Element names are collected from the first row only, so they are not repeated once
            // per row.
            if (rows.size() == 1)
                names << r.name().toString();
            rows.last() << r.readElementText();
        }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    // The XML names come from the titles (see XmlColumnName). Amounts here use AmountNumber, not
    // the French comma of delimited text.
    QCOMPARE(names, (QStringList{QStringLiteral("Libelle"), QStringLiteral("Date"), QStringLiteral("Montant_E"),
                                 QStringLiteral("Solde_E")}));
    QCOMPARE(rows.size(), KHostile.size());
    for (int i = 0; i < KHostile.size(); ++i)
        QCOMPARE(rows[i], (QStringList{KHostile[i], QDate(2026, 1, 5 + i).toString(QStringLiteral("dd/MM/yyyy")),
                                       Montant(i), Solde(i)}));
}

void TestExport::html()
{
    TTestEnv env;
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    const QString file = env.Root() + QStringLiteral("out.html");
    QCOMPARE(WriteExport(TExportFormat::Html, source, file, {}), TExportResult::Done);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    QCOMPARE(QString::fromUtf8(raw).toUtf8(), raw);
    // libxml2's HTML parser is lenient and quiet, with no network access. Any markup left
    // unescaped in a label would therefore show up as an element.
    htmlDocPtr doc = htmlReadMemory(raw.constData(), int(raw.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    QVERIFY(doc);
    // Every cell's text, in document order; no element but the table's own.
    QStringList cells;
    QStringList elements;
    // The walk visits each sibling and then its children depth-first, so cells arrive in document
    // order.
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr n) {
        for (; n; n = n->next) {
            if (n->type == XML_ELEMENT_NODE) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(n->name));
                elements << name;
                if (name == QLatin1String("td") || name == QLatin1String("th")) {
                    // xmlNodeGetContent returns an allocated copy, which is freed once converted.
                    xmlChar* t = xmlNodeGetContent(n);
                    cells << QString::fromUtf8(reinterpret_cast<const char*>(t));
                    xmlFree(t);
                }
            }
            walk(n->children);
        }
    };
    walk(xmlDocGetRootElement(doc));
    // The document is freed only after the walk, because every node belongs to it.
    xmlFreeDoc(doc);
    QVERIFY(!elements.contains(QStringLiteral("script")));
    QVERIFY(!elements.contains(QStringLiteral("b")));
    // There are four columns for the header and each of the five rows. The label is column 0 and
    // the amount column 2 of row i + 1.
    QCOMPARE(cells.size(), 4 * (KHostile.size() + 1));
    for (int i = 0; i < KHostile.size(); ++i) {
        QString label = KHostile[i];
        label.remove(QLatin1Char('\n')); // a line break is shown as <br>
        QCOMPARE(cells[4 * (i + 1)], label);
        QCOMPARE(cells[4 * (i + 1) + 2], FormatFloat2(TMoney::FromDouble(1234.5 + i)));
    }
}

void TestExport::xlsx()
{
    TTestEnv env;
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    const QString file = env.Root() + QStringLiteral("out.xlsx");
    QString error;
    QCOMPARE(WriteExport(TExportFormat::Excel, source, file, {}, &error), TExportResult::Done);
    const QByteArray sheet = unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(!sheet.isEmpty());
    const QStringList strings = SharedStrings(file);
    // Cell reference -> (type attribute, value or text).
    QMap<QString, QPair<QString, QString>> cells;
    QXmlStreamReader r(sheet);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("c"))
            continue;
        const QString ref = r.attributes().value(QStringLiteral("r")).toString();
        const QString type = r.attributes().value(QStringLiteral("t")).toString();
        QString value;
        // The inner loop reads to the cell's end tag and takes text from <v> or from an inline
        // string's <t>.
        while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")))
                value += r.readElementText();
        }
        if (type == QLatin1String("s"))
            value = strings.value(value.toInt());
        cells[ref] = {type, value};
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    for (int i = 0; i < KHostile.size(); ++i) {
        // Row 1 holds the titles, so label i is on row i + 2.
        const QString row = QString::number(i + 2);
        QVERIFY(cells[QStringLiteral("A") + row].first == QLatin1String("s")
                || cells[QStringLiteral("A") + row].first == QLatin1String("inlineStr"));
        QCOMPARE(cells[QStringLiteral("A") + row].second, KHostile[i]);
        // Dates and amounts are numbers: no type attribute (or "n").
        QVERIFY(cells[QStringLiteral("B") + row].first.isEmpty() || cells[QStringLiteral("B") + row].first == QLatin1String("n"));
        // Dates are spreadsheet serial numbers: days since 30 December 1899, so 5 January 2026 is
        // that many days on.
        QCOMPARE(cells[QStringLiteral("B") + row].second.toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 5 + i))));
        QVERIFY(cells[QStringLiteral("C") + row].first.isEmpty());
        QCOMPARE(cells[QStringLiteral("C") + row].second.toDouble(), 1234.5 + i);
        QCOMPARE(cells[QStringLiteral("D") + row].second.toDouble(), -10.25 * i);
    }
}

void TestExport::odt()
{
    TTestEnv env;
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    const QString file = env.Root() + QStringLiteral("out.odt");
    QCOMPARE(WriteExport(TExportFormat::Word, source, file, {}), TExportResult::Done);
    QCOMPARE(unzipMember(file, QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
    {
        // Readers find the media type as the first member, stored as is.
        QProcess p;
        // This relies on the unzip tool being on the PATH. -Zv prints the verbose zipinfo listing,
        // one block per central directory entry.
        p.start(QStringLiteral("unzip"), {QStringLiteral("-Zv"), file});
        QVERIFY(p.waitForFinished(30000));
        const QString listing = QString::fromUtf8(p.readAllStandardOutput());
        const qsizetype first = listing.indexOf(QStringLiteral("Central directory entry #1:"));
        QVERIFY(first >= 0);
        // If there is no second entry, indexOf gives -1, the length goes negative, and mid returns
        // the rest of the listing.
        const QString entry = listing.mid(first, listing.indexOf(QStringLiteral("Central directory entry #2:")) - first);
        QVERIFY2(entry.contains(QStringLiteral("mimetype")), qPrintable(entry));
        // The spacing must match unzip's listing exactly.
        QVERIFY2(entry.contains(QStringLiteral("compression method:                             none (stored)")), qPrintable(entry));
    }
    const QByteArray content = unzipMember(file, QStringLiteral("content.xml"));
    QXmlStreamReader r(content);
    QString text;
    // All character data is concatenated, so escaped markup in the content is read back as plain
    // text.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::Characters)
            text += r.text();
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QVERIFY(text.contains(QStringLiteral("<script>alert(1)</script> & \"tout\"")));
    QVERIFY(text.contains(QStringLiteral("Café crème 🍰 à Noël")));
    QVERIFY(text.contains(FormatFloat2(TMoney::FromDouble(1234.5))));
}

// Each title maps to an XML name. '€' becomes E, "+-" becomes PM, punctuation becomes '_' and
// accents are dropped. A leading digit or "Xml" gets '_' in front, and an empty title becomes
// "Colonne".
void TestExport::xmlNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("euro") << QStringLiteral("Montant (€)") << QStringLiteral("Montant_E");
    QTest::newRow("plus-minus") << QStringLiteral("+-") << QStringLiteral("PM");
    QTest::newRow("dot") << QStringLiteral("B. Pointage") << QStringLiteral("B_Pointage");
    QTest::newRow("accent") << QStringLiteral("Crédit") << QStringLiteral("Credit");
    QTest::newRow("digit first") << QStringLiteral("1er") << QStringLiteral("_1er");
    QTest::newRow("markup") << QStringLiteral("<a&b>") << QStringLiteral("_a_b_");
    QTest::newRow("empty") << QString() << QStringLiteral("Colonne");
    QTest::newRow("xml prefix") << QStringLiteral("XmlData") << QStringLiteral("_XmlData");
}

void TestExport::xmlNames()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(XmlColumnName(title), name);
}

void TestExport::cancelledOrFailedLeavesTargetAlone_data()
{
    QTest::addColumn<int>("format");
    // The five formats, 0 to 4, are named by their extension so that a failing row is identified.
    for (int f = 0; f <= 4; ++f)
        QTest::newRow(qPrintable(ExportExtension(TExportFormat(f)))) << f;
}

void TestExport::cancelledOrFailedLeavesTargetAlone()
{
    QFETCH(int, format);
    TTestEnv env;
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    const QString file = env.Root() + QStringLiteral("keep.") + ExportExtension(TExportFormat(format));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("ancien");
    old.close();
    TExportOptions o;
    // A progress callback that returns false asks for cancellation at its first call.
    o.Progress = [](int, int) { return false; };
    QCOMPARE(WriteExport(TExportFormat(format), source, file, o), TExportResult::Cancelled);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("ancien"));
    old.close();
    // Only keep.* may remain in the folder, hidden files included.
    QCOMPARE(QDir(env.Root()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
    // Unwritable targets: a missing folder, a name that is a folder. A
    // French message, and nothing left behind.
    QVERIFY(QDir(env.Root()).mkdir(QStringLiteral("dossier")));
    // One target has a missing parent folder; the other is the name of an existing folder.
    for (const QString& target : {env.Root() + QStringLiteral("absent/x"), env.Root() + QStringLiteral("dossier")}) {
        QString error;
        QCOMPARE(WriteExport(TExportFormat(format), source, target, {}, &error), TExportResult::Failed);
        QVERIFY2(error.startsWith(QStringLiteral("Impossible d'écrire le fichier ")), qPrintable(error));
        // The system's reason is said in French too.
        QVERIFY2(error.endsWith(QStringLiteral("fichier ou dossier introuvable"))
                     || error.endsWith(QStringLiteral("un dossier ou un fichier occupe déjà cet emplacement")),
                 qPrintable(error));
        QCOMPARE(QDir(env.Root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Writing to the folder's name must not create anything inside it.
        QVERIFY(QDir(env.Root() + QStringLiteral("dossier")).isEmpty());
    }
}

// "Banque pointage" is a yes/no field: the file says it in French, and an
// empty value stays empty.
void TestExport::yesNoFieldInFrench()
{
    TFixture fx;
    fx.Mois->First();
    // The first two rows get true and false, and the third is never edited. Its field stays null
    // and must be reported as Null, not as "Non".
    for (bool value : {true, false}) {
        fx.Mois->Edit();
        fx.Mois->FieldByName(QStringLiteral("Banque pointage"))->SetAsBoolean(value);
        fx.Mois->Post();
        fx.Mois->Next();
    }
    TDataSetExportSource source(*fx.Mois, {{QStringLiteral("Banque pointage"), QString()}});
    QCOMPARE(source.Cell(0, 0).Text, QStringLiteral("Oui"));
    QCOMPARE(source.Cell(1, 0).Text, QStringLiteral("Non"));
    QVERIFY(source.Cell(2, 0).Null);
}

void TestExport::clipboardTexts()
{
    TFixture fx;
    TDataSetExportSource source(*fx.Mois, fx.Columns());
    // The tab-separated clipboard text is read as CSV. rows[3] is the third label, the one with a
    // line break, and it must stay a single cell.
    const QList<QStringList> rows = ParseCsv(ExportDelimitedText(source, QStringLiteral("\t")), QLatin1Char('\t'));
    QCOMPARE(rows.size(), KHostile.size() + 1);
    QCOMPARE(rows[3][0], KHostile[2]);
    const QString html = ExportHtmlFragment(source);
    // The HTML fragment must hold the escaped form, never the raw tag.
    QVERIFY(html.contains(QStringLiteral("&lt;script&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<script>")));
}

// Leading '=', '@', tab, '+' or '-' before text get an apostrophe, so "-50% soldes" is prefixed. A
// phone number, a signed amount, a sign alone and '=' inside the text are kept as typed.
void TestExport::formulaLookingLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("csv"); // the cell read back from delimited text
    QTest::newRow("equals") << QStringLiteral("=1+2") << QStringLiteral("'=1+2");
    QTest::newRow("command") << QStringLiteral("=cmd|' /C calc'!A0") << QStringLiteral("'=cmd|' /C calc'!A0");
    QTest::newRow("at") << QStringLiteral("@SOMME(A1:A9)") << QStringLiteral("'@SOMME(A1:A9)");
    QTest::newRow("plus word") << QStringLiteral("+HYPERLIEN(\"x\")") << QStringLiteral("'+HYPERLIEN(\"x\")");
    QTest::newRow("minus word") << QStringLiteral("-50% soldes") << QStringLiteral("'-50% soldes");
    QTest::newRow("leading tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
    QTest::newRow("phone") << QStringLiteral("+33 6 12 34 56 78") << QStringLiteral("+33 6 12 34 56 78");
    QTest::newRow("signed number") << QStringLiteral("-12,50") << QStringLiteral("-12,50");
    QTest::newRow("sign alone") << QStringLiteral("-") << QStringLiteral("-");
    QTest::newRow("plus alone") << QStringLiteral("+") << QStringLiteral("+");
    QTest::newRow("inside") << QStringLiteral("a=b+c") << QStringLiteral("a=b+c");
}

// Delimited text is opened by spreadsheets, which run "=..." as a formula:
// such labels get the apostrophe that marks text. The typed formats keep them.
void TestExport::formulaLookingLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, csv);
    TTestEnv env;
    TListExportSource source;
    source.AddColumn(QStringLiteral("Libellé"), TExportKind::Text);
    source.AddColumn(QStringLiteral("Montant"), TExportKind::Amount);
    source.AddRow({TExportCell::OfText(label), TExportCell::OfAmount(Eur(-12.5))});
    const QString file = env.Root() + QStringLiteral("f.csv");
    TExportOptions o;
    o.Separator = QStringLiteral(";");
    QCOMPARE(WriteExport(TExportFormat::Csv, source, file, o), TExportResult::Done);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(f.readAll()), QLatin1Char(';'));
    QCOMPARE(rows.size(), 2);
    // The amount column starts with '-' as well, yet it is written as a number with no apostrophe.
    QCOMPARE(rows[1], (QStringList{csv, QStringLiteral("-12,50")})); // amounts stay numbers
    // The clipboard text follows the same rule as the file.
    QCOMPARE(ParseCsv(ExportDelimitedText(source, QStringLiteral("\t")), QLatin1Char('\t')).value(1).value(0), csv);

    // The spreadsheet holds it as a string cell, never a formula.
    const QString xlsx = env.Root() + QStringLiteral("f.xlsx");
    QCOMPARE(WriteExport(TExportFormat::Excel, source, xlsx, {}), TExportResult::Done);
    const QByteArray sheet = unzipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // No cell of the sheet may contain a formula element.
    QVERIFY(!sheet.contains("<f>"));
    // A2 is a string cell, either shared (its <v> indexes sharedStrings.xml) or inline (<is><t>).
    QXmlStreamReader r(sheet);
    QString type;
    QString value;
    bool found = false;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("c")
            && r.attributes().value(QStringLiteral("r")) == QLatin1String("A2")) {
            found = true;
            type = r.attributes().value(QStringLiteral("t")).toString();
            while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement
                    && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")))
                    value += r.readElementText();
        }
    QVERIFY(found);
    // The writer may store the string shared or inline, and either form must hold the label
    // exactly, with no apostrophe.
    if (type == QLatin1String("s")) {
        bool isIndex = false;
        const int idx = value.toInt(&isIndex);
        const QStringList strings = SharedStrings(xlsx);
        QVERIFY2(isIndex && idx >= 0 && idx < strings.size(), qPrintable(value));
        QCOMPARE(strings[idx], label);
    } else {
        QCOMPARE(type, QStringLiteral("inlineStr"));
        QCOMPARE(value, label);
    }
}

void TestExport::shownAmountsAsFormatFloat2_data()
{
    QTest::addColumn<qint64>("cents");
    // The values cover zero, one cent each way, the thousands boundaries and very large amounts of
    // both signs.
    for (qint64 c : {0LL, 1LL, -1LL, 99LL, 100LL, -100LL, 99999LL, 100000LL, -123456LL, 100000000LL, 123456789012345LL,
                     -999999999999LL})
        QTest::newRow(qPrintable(QString::number(c))) << c;
}

// The long-export formatter writes exactly what the grids show.
void TestExport::shownAmountsAsFormatFloat2()
{
    QFETCH(qint64, cents);
    TTestEnv env;
    const TShownAmount shown;
    // TShownAmount is called like a function, and its text must equal FormatFloat2 for the same
    // number of cents.
    QCOMPARE(shown(TMoney::FromCents(cents)), FormatFloat2(TMoney::FromCents(cents)));
}

QTEST_MAIN(TestExport)
#include "tst_dmExport.moc"
