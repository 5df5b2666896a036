// QIF read into the statement tree in OFX vocabulary: one statement per
// account block, card statements for 16-character identifiers.
#include "dmPointage.h"
#include "dmPointageText.h"

#include <QFileInfo>
#include <algorithm>

namespace {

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
bool IsListSection(QStringView line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QStringView type = line.mid(colon + 1).trimmed();
    for (const char* list : {"cat", "class", "memorized", "security", "prices", "template"})
        if (type.compare(QLatin1String(list), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct TQifDate {
    int F[3] = {0, 0, 0};
    int Len[3] = {0, 0, 0};
    int Count = 0;
    bool Apostrophe = false; // "2/10'20": the year is after 2000
};

bool SameDate(const TQifDate& a, const TQifDate& b)
{
    return a.Count == b.Count && a.Apostrophe == b.Apostrophe && std::equal(a.F, a.F + 3, b.F) &&
           std::equal(a.Len, a.Len + 3, b.Len);
}

TQifDate SplitDate(QStringView value)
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
QString QifDateText(const TQifDate& d, bool dayFirst)
{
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
    if (y < 1000 || y > 9999 || !QDate::isValid(y, m, day))
        return {};
    const char16_t text[8] = {char16_t('0' + y / 1000), char16_t('0' + y / 100 % 10), char16_t('0' + y / 10 % 10),
                              char16_t('0' + y % 10),   char16_t('0' + m / 10),        char16_t('0' + m % 10),
                              char16_t('0' + day / 10), char16_t('0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

const QString sOFX = QStringLiteral("OFX"), sBANKMSGSRSV1 = QStringLiteral("BANKMSGSRSV1"),
              sCREDITCARDMSGSRSV1 = QStringLiteral("CREDITCARDMSGSRSV1"), sSTMTTRNRS = QStringLiteral("STMTTRNRS"),
              sCCSTMTTRNRS = QStringLiteral("CCSTMTTRNRS"), sTRNUID = QStringLiteral("TRNUID"),
              sBANKACCTFROM = QStringLiteral("BANKACCTFROM"), sCCACCTFROM = QStringLiteral("CCACCTFROM"),
              sBANKTRANLIST = QStringLiteral("BANKTRANLIST"), sTRNTYPE = QStringLiteral("TRNTYPE"),
              sDEBIT = QStringLiteral("DEBIT"), sCREDIT = QStringLiteral("CREDIT");

// Reads QIF lines into the tree in one pass; values stay views into the
// text until an operation keeps them.
struct TQifReader {
    TOfxTree& Tree;
    QString FileName;
    QString AccountId;
    TOfxNode* Root = nullptr;
    TOfxNode* BankSet = nullptr;
    TOfxNode* CardSet = nullptr;
    TOfxNode* List = nullptr; // the open statement's BANKTRANLIST
    bool InAccountBlock = false;
    bool InListSection = false;
    bool TypeCard = false; // the last "!Type:" names a card
    bool RecordHasData = false;
    bool InSplit = false; // split lines describe parts, not the operation
    QStringView Date, Amount, Payee, Memo;
    // Posting dates are written once the whole file is known.
    struct TSlot {
        TOfxNode* Node;
        TQifDate Value;
    };
    QList<TSlot> Dates; // the dates whose day/month order the file decides
    TQifDate LastDate;
    QString LastDateText;
    bool HasLastDate = false;
    bool DayFirstSeen = false, MonthFirstSeen = false;

    TQifReader(TOfxTree& tree, const QString& fileName) : Tree(tree), FileName(fileName)
    {
        Tree.Clear();
        Root = Tree.Add(nullptr, sOFX);
    }

    void OpenStatement()
    {
        if (AccountId.isEmpty())
            AccountId = AccountIdFromFileName(FileName);
        // A "!Type:CCard" section is a card statement whatever its identifier.
        const bool card = AccountId.size() == 16 || TypeCard;
        TOfxNode*& set = card ? CardSet : BankSet;
        if (!set)
            set = Tree.Add(Root, card ? sCREDITCARDMSGSRSV1 : sBANKMSGSRSV1);
        TOfxNode* trnrs = Tree.Add(set, card ? sCCSTMTTRNRS : sSTMTTRNRS);
        Tree.Add(trnrs, sTRNUID, AccountId);
        TOfxNode* rs = Tree.Add(trnrs, card ? sCCSTMTRS : sSTMTRS);
        Tree.Add(Tree.Add(rs, card ? sCCACCTFROM : sBANKACCTFROM), sACCTID, AccountId);
        List = Tree.Add(rs, sBANKTRANLIST);
    }

    void WriteOperation()
    {
        TOfxNode* op = Tree.Add(List, sSTMTTRN);
        op->Children.reserve(5);
        // Amounts come as "-1234,56", "-1,234.56" or "  30.00": kept as
        // written when they read as a number (the list reads them the same).
        bool ok = false;
        const QStringView trimmed = Amount.trimmed();
        ReadOfxAmount(trimmed, &ok);
        QString amount;
        if (ok) {
            amount = trimmed.toString();
        } else {
            amount = Amount.toString();
            const qsizetype comma = amount.indexOf(QLatin1Char(','));
            if (comma >= 0)
                amount[comma] = QLatin1Char('.');
        }
        Tree.Add(op, sTRNTYPE, Amount.contains(QLatin1Char('-')) ? sDEBIT : sCREDIT);
        AddDate(Tree.Add(op, sDTPOSTED), SplitDate(Date));
        Tree.Add(op, sTRNAMT, amount);
        Tree.Add(op, sNAME, Payee.toString());
        Tree.Add(op, sMEMO, Memo.toString());
    }

    void ClearRecord()
    {
        RecordHasData = false;
        InSplit = false;
        Date = Amount = Payee = Memo = QStringView();
    }

    void Line(QStringView line)
    {
        if (line.isEmpty())
            return;
        const char16_t first = line[0].unicode();
        const QStringView value = line.mid(1);
        switch (first) {
        case '!':
            if (line.contains(QLatin1String("Account"))) {
                InAccountBlock = true;
                TypeCard = false;
                List = nullptr;
            } else if (line.contains(QLatin1String("Type"))) {
                InAccountBlock = false;
                InListSection = IsListSection(line);
                TypeCard = line.trimmed().compare(QLatin1String("!Type:CCard"), Qt::CaseInsensitive) == 0;
            }
            break;
        case 'N':
            if (InAccountBlock) {
                AccountId = value.toString();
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
                if (!List)
                    OpenStatement();
                WriteOperation();
            }
            ClearRecord();
            break;
        default:
            break;
        }
    }

    // Dates are written day first as they come (operations come in runs of
    // one date: a run shares one text); a file that shows month first is
    // written again at the end.
    void AddDate(TOfxNode* node, const TQifDate& d)
    {
        if (d.Count == 3 && d.Len[0] != 4) {
            DayFirstSeen = DayFirstSeen || d.F[0] > 12;
            MonthFirstSeen = MonthFirstSeen || d.F[1] > 12;
            Dates.append({node, d});
        }
        if (!HasLastDate || !SameDate(LastDate, d)) {
            LastDate = d;
            LastDateText = QifDateText(d, true);
            HasLastDate = true;
        }
        node->Text = LastDateText;
    }

    // Day first unless a date of the file shows month first (a first part
    // above 12 nowhere, a second part above 12 somewhere).
    void Finish()
    {
        if (!(MonthFirstSeen && !DayFirstSeen))
            return;
        const TSlot* last = nullptr;
        for (const TSlot& s : std::as_const(Dates)) {
            s.Node->Text = last && SameDate(last->Value, s.Value) ? last->Node->Text : QifDateText(s.Value, false);
            last = &s;
        }
    }
};

} // namespace

void ReadQif(const QString& text, const QString& fileName, TOfxTree& tree)
{
    TQifReader r(tree, fileName);
    // One "^" per record at most: no regrowth of the dates on a long file.
    r.Dates.reserve(QStringView(text).count(QLatin1Char('^')));
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    // Lines end at CR, LF or CR LF; the empty lines this leaves are skipped.
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = d[i].unicode();
        if (u == '\r' || u == '\n') {
            r.Line(QStringView(d + start, i - start));
            start = i + 1;
        }
    }
    r.Line(QStringView(d + start, n - start));
    r.Finish();
}

QString ConvertQifToXml(const QStringList& lines, const QString& fileName)
{
    TOfxTree tree;
    TQifReader r(tree, fileName);
    for (const QString& line : lines)
        r.Line(line);
    r.Finish();
    return tree.ToXml();
}
