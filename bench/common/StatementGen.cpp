/*
 * Generates deterministic statement files for benchmarks. MakeOp derives each operation from its
 * index alone and Amount formats its cents. Both the OFX and QIF generators call MakeOp for i = 0
 * to n - 1, so they write the same operations in the same order.
 */
#include "StatementGen.h"

#include <QDate>
#include <QString>

namespace {

struct TGenOp {
    QDate Date;
    long long Cents;
    QByteArray Name;
    QByteArray Memo;
};

// Unsigned arithmetic wraps modulo 2^32. For i = 1, h = 2654435761 gives 2023-01-01 plus 271 days
// (29 September) and 185761 - 200000 = -14239 cents. When i is a multiple of 7 nothing is
// subtracted, so amounts run 0 to 249999 cents; otherwise they run -200000 to 49999.
TGenOp MakeOp(int i)
{
    static const char* const names[] = {"CARTE 0412 CARREFOUR MARKET", "PRLV SEPA EDF", "VIR SEPA SALAIRE",
                                        "CHEQUE 1234567", "FRAIS TENUE DE COMPTE", "RETRAIT DAB 12/01"};
    static const char* const memos[] = {"Carte bancaire", "Pr\xe9l\xe8vement \xe9lectricit\xe9",
                                        "Soci\xe9t\xe9 Dupont & Fils", "", "Commission 3,50 \x80", "Retrait"};
    // A cheap deterministic sequence, so that every run reads the same file.
    const unsigned h = unsigned(i) * 2654435761u;
    TGenOp op;
    op.Date = QDate(2023, 1, 1).addDays(int(h % 365));
    op.Cents = (long long)(h % 250000) - (i % 7 == 0 ? 0 : 200000);
    op.Name = names[i % 6];
    op.Memo = memos[(i / 6) % 6];
    return op;
}

// Writes the sign, whole units, the mark, then two digits: -14239 with ',' gives "-142,39" and 5
// gives "0,05".
QByteArray Amount(long long cents, char mark)
{
    const long long a = cents < 0 ? -cents : cents;
    return QByteArray(cents < 0 ? "-" : "") + QByteArray::number(a / 100) + mark
           + QByteArray::number(a % 100).rightJustified(2, '0');
}

} // namespace

QByteArray GenerateOfxStatement(int n)
{
    QByteArray out;
    // Reserves about 200 bytes per operation plus room for the fixed header and footer.
    out.reserve(qsizetype(n) * 200 + 2048);
    out += "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
           "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
           "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
           "<DTSERVER>20240105120000\r\n<LANGUAGE>FRA\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n"
           "<STMTTRNRS>\r\n<TRNUID>00000000\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<STMTRS>\r\n"
           "<CURDEF>EUR\r\n<BANKACCTFROM>\r\n<BANKID>20041\r\n<BRANCHID>01005\r\n<ACCTID>0123456A020\r\n"
           "<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20230101\r\n<DTEND>20231231\r\n";
    for (int i = 0; i < n; ++i) {
        const TGenOp op = MakeOp(i);
        out += "<STMTTRN>\r\n<TRNTYPE>";
        // Zero cents count as a credit.
        out += op.Cents < 0 ? "DEBIT" : "CREDIT";
        out += "\r\n<DTPOSTED>" + op.Date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        out += "\r\n<TRNAMT>" + Amount(op.Cents, ',');
        out += "\r\n<FITID>" + QByteArray::number(1000000 + i);
        out += "\r\n<NAME>" + op.Name + "\r\n";
        // One memo is empty, so operations with (i / 6) % 6 == 3 get no MEMO line.
        if (!op.Memo.isEmpty())
            out += "<MEMO>" + op.Memo + "\r\n";
        out += "</STMTTRN>\r\n";
    }
    out += "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1966,85\r\n<DTASOF>20231231\r\n</LEDGERBAL>\r\n"
           "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
    return out;
}

// Writes the same operations as QIF records: D date, T amount, P name, an optional M memo, each
// closed by ^.
QByteArray GenerateQifStatement(int n)
{
    QByteArray out;
    out.reserve(qsizetype(n) * 100 + 64);
    out += "!Type:Bank\r\n";
    for (int i = 0; i < n; ++i) {
        const TGenOp op = MakeOp(i);
        out += "D" + op.Date.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "\r\n";
        out += "T" + Amount(op.Cents, ',') + "\r\n";
        out += "P" + op.Name + "\r\n";
        if (!op.Memo.isEmpty())
            out += "M" + op.Memo + "\r\n";
        out += "^\r\n";
    }
    return out;
}
