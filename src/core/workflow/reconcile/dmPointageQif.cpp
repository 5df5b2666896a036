// QIF to XML in OFX vocabulary: one statement per account block, card
// statements for 16-character identifiers.
#include "dmPointage.h"

#include <QFileInfo>

namespace {

const QLatin1String CRLF("\r\n");

// Account number taken from the file name: the part before the first "_",
// when it is a whole number within the signed 32-bit range.
QString AccountIdFromFileName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype u = name.indexOf(QLatin1Char('_'));
    if (u <= 0)
        return {};
    const QString part = name.left(u);
    bool ok = false;
    const qlonglong v = part.toLongLong(&ok, 10);
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (!(c.isDigit() && c.unicode() < 0x80) && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            ok = false;
    }
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return {};
    return part;
}

// Sections whose records are not operations (category and class lists,
// memorized payees, securities, prices).
bool IsListSection(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString type = line.mid(colon + 1).trimmed().toLower();
    static const QStringList lists{QStringLiteral("cat"), QStringLiteral("class"), QStringLiteral("memorized"),
                                   QStringLiteral("security"), QStringLiteral("prices"), QStringLiteral("template")};
    return lists.contains(type);
}

struct TQifDate {
    int F[3] = {0, 0, 0};
    int Len[3] = {0, 0, 0};
    int Count = 0;
    bool Apostrophe = false; // "2/10'20": the year is after 2000
};

TQifDate SplitDate(const QString& value)
{
    TQifDate d;
    bool inDigits = false;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') {
            if (!inDigits) {
                if (d.Count == 3) {
                    d.Count = 4; // too many parts
                    return d;
                }
                ++d.Count;
                inDigits = true;
            }
            if (d.Len[d.Count - 1] < 9) {
                d.F[d.Count - 1] = d.F[d.Count - 1] * 10 + (u - '0');
                ++d.Len[d.Count - 1];
            }
        } else {
            if (u == '\'' && d.Count == 2)
                d.Apostrophe = true;
            inDigits = false;
        }
    }
    return d;
}

// "yyyyMMdd", or an empty text when the value names no date. Day/month
// order is decided for the whole file (dayFirst).
QString QifDateText(const QString& value, bool dayFirst)
{
    const TQifDate d = SplitDate(value);
    int y = 0, m = 0, day = 0;
    if (d.Count == 1 && d.Len[0] == 8) {
        y = d.F[0] / 10000;
        m = d.F[0] / 100 % 100;
        day = d.F[0] % 100;
    } else if (d.Count == 3) {
        if (d.Len[0] == 4) {
            y = d.F[0];
            m = d.F[1];
            day = d.F[2];
        } else {
            day = dayFirst ? d.F[0] : d.F[1];
            m = dayFirst ? d.F[1] : d.F[0];
            y = d.F[2];
            if (d.Len[2] <= 2)
                y += (d.Apostrophe || y < 70) ? 2000 : 1900;
        }
    } else
        return {};
    const QDate date(y, m, day);
    if (!date.isValid() || y < 1000 || y > 9999)
        return {};
    return date.toString(QStringLiteral("yyyyMMdd"));
}

struct TQifWriter {
    QString Out;
    QString FileName;
    QString AccountId;
    bool InAccountBlock = false;
    bool InListSection = false;
    bool ListOpen = false;
    bool IsCard = false;
    bool TypeCard = false; // the last "!Type:" names a card
    bool AccountSetPending = true;
    bool CardSetPending = true;
    bool RecordHasData = false;
    bool InSplit = false; // split lines describe parts, not the operation
    QString Date, Amount, Payee, Memo;
    // Posting dates are written once the whole file is known.
    struct TSlot {
        qsizetype Pos;
        QString Value;
    };
    QList<TSlot> Dates;

    void Line(const QString& s)
    {
        Out += s;
        Out += CRLF;
    }
    void Element(const char* name, const QString& value)
    {
        Out += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + EscapeXmlText(value) + QLatin1String("</")
               + QLatin1String(name) + QLatin1Char('>') + CRLF;
    }

    void OpenStatement()
    {
        if (AccountId.isEmpty())
            AccountId = AccountIdFromFileName(FileName);
        // A "!Type:CCard" section is a card statement whatever its identifier.
        if (AccountId.size() == 16 || TypeCard) {
            IsCard = true;
            if (CardSetPending) {
                if (!AccountSetPending)
                    Line(QStringLiteral("</BANKMSGSRSV1>"));
                Line(QStringLiteral("<CREDITCARDMSGSRSV1>"));
                CardSetPending = false;
            }
            Line(QStringLiteral("<CCSTMTTRNRS>"));
            Element("TRNUID", AccountId);
            Line(QStringLiteral("<CCSTMTRS>"));
            Line(QStringLiteral("<CCACCTFROM>"));
            Element("ACCTID", AccountId);
            Line(QStringLiteral("</CCACCTFROM>"));
        } else {
            IsCard = false;
            if (AccountSetPending) {
                Line(QStringLiteral("<BANKMSGSRSV1>"));
                AccountSetPending = false;
            }
            Line(QStringLiteral("<STMTTRNRS>"));
            Element("TRNUID", AccountId);
            Line(QStringLiteral("<STMTRS>"));
            Line(QStringLiteral("<BANKACCTFROM>"));
            Element("ACCTID", AccountId);
            Line(QStringLiteral("</BANKACCTFROM>"));
        }
        Line(QStringLiteral("<BANKTRANLIST>"));
        ListOpen = true;
    }

    void CloseStatement()
    {
        Line(QStringLiteral("</BANKTRANLIST>"));
        if (IsCard) {
            Line(QStringLiteral("</CCSTMTRS>"));
            Line(QStringLiteral("</CCSTMTTRNRS>"));
        } else {
            Line(QStringLiteral("</STMTRS>"));
            Line(QStringLiteral("</STMTTRNRS>"));
        }
        ListOpen = false;
    }

    void WriteOperation()
    {
        Line(QStringLiteral("<STMTTRN>"));
        // Amounts come as "-1234,56", "-1,234.56" or "  30.00": written in
        // plain C notation when they read as a number.
        bool ok = false;
        const QString trimmed = Amount.trimmed();
        const double v = ReadOfxAmount(trimmed, &ok);
        QString amount = Amount;
        if (ok)
            amount = QString::number(v, 'g', 15);
        else {
            const qsizetype comma = amount.indexOf(QLatin1Char(','));
            if (comma >= 0)
                amount[comma] = QLatin1Char('.');
        }
        Line(Amount.contains(QLatin1Char('-')) ? QStringLiteral("<TRNTYPE>DEBIT</TRNTYPE>")
                                               : QStringLiteral("<TRNTYPE>CREDIT</TRNTYPE>"));
        Dates.append({Out.size(), Date});
        Element("TRNAMT", amount);
        Element("NAME", Payee);
        Element("MEMO", Memo);
        Line(QStringLiteral("</STMTTRN>"));
    }

    void ClearRecord()
    {
        RecordHasData = false;
        InSplit = false;
        Date.clear();
        Amount.clear();
        Payee.clear();
        Memo.clear();
    }

    void Read(const QStringList& lines)
    {
        Line(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1' ?>"));
        Line(QStringLiteral("<OFX>"));
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            const char16_t first = line[0].unicode();
            const QString value = line.mid(1);
            switch (first) {
            case '!':
                if (line.contains(QLatin1String("Account"))) {
                    InAccountBlock = true;
                    TypeCard = false;
                    if (ListOpen)
                        CloseStatement();
                } else if (line.contains(QLatin1String("Type"))) {
                    InAccountBlock = false;
                    InListSection = IsListSection(line);
                    TypeCard = line.trimmed().compare(QLatin1String("!Type:CCard"), Qt::CaseInsensitive) == 0;
                }
                break;
            case 'N':
                if (InAccountBlock) {
                    if (ListOpen)
                        CloseStatement();
                    AccountId = value;
                    OpenStatement();
                }
                break;
            case 'D':
            case 'M':
            case 'P':
                // An account block's description is no operation.
                if (InAccountBlock || InSplit)
                    break;
                (first == 'D' ? Date : first == 'M' ? Memo : Payee) = value;
                RecordHasData = true;
                break;
            case 'S':
                InSplit = true;
                break;
            case 'T':
                if (RecordHasData)
                    Amount = value;
                break;
            case '^':
                if (RecordHasData && !InListSection && !InAccountBlock) {
                    if (!ListOpen)
                        OpenStatement();
                    WriteOperation();
                }
                ClearRecord();
                break;
            default:
                break;
            }
        }
        if (ListOpen)
            CloseStatement();
        if (!AccountSetPending && CardSetPending)
            Line(QStringLiteral("</BANKMSGSRSV1>"));
        if (!CardSetPending)
            Line(QStringLiteral("</CREDITCARDMSGSRSV1>"));
        Line(QStringLiteral("</OFX>"));
    }

    // Day first unless a date of the file shows month first (a first part
    // above 12 nowhere, a second part above 12 somewhere).
    bool DayFirst() const
    {
        bool dayFirstSeen = false, monthFirstSeen = false;
        for (const TSlot& s : Dates) {
            const TQifDate d = SplitDate(s.Value);
            if (d.Count != 3 || d.Len[0] == 4)
                continue;
            if (d.F[0] > 12)
                dayFirstSeen = true;
            if (d.F[1] > 12)
                monthFirstSeen = true;
        }
        return !(monthFirstSeen && !dayFirstSeen);
    }

    QString Result() const
    {
        const bool dayFirst = DayFirst();
        QString r;
        r.reserve(Out.size() + Dates.size() * 32);
        qsizetype p = 0;
        for (const TSlot& s : Dates) {
            r.append(QStringView(Out).mid(p, s.Pos - p));
            r += QLatin1String("<DTPOSTED>") + QifDateText(s.Value, dayFirst) + QLatin1String("</DTPOSTED>") + CRLF;
            p = s.Pos;
        }
        r.append(QStringView(Out).mid(p));
        return r;
    }
};

} // namespace

QString ConvertQifToXml(const QStringList& lines, const QString& fileName)
{
    TQifWriter w;
    w.FileName = fileName;
    w.Read(lines);
    return w.Result();
}
