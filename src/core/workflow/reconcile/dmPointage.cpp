#include "dmPointage.h"
#include "dmPointageText.h"
#include "TPrompt.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Larger than any statement a bank sends; keeps a wrong file from eating memory.
constexpr qint64 MaxReleveSize = 64 * 1024 * 1024;

} // namespace

TReleveFormat ReleveFormat(const QByteArray& data)
{
    // Looks at the start only; a statement says what it is in its first lines.
    QByteArray head = data.left(4096);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // UTF-16 text: keep the low bytes.
    if (head.size() > 1 && (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.contains('\0'))) {
        QByteArray narrow;
        for (char c : std::as_const(head))
            if (c != '\0')
                narrow.append(c);
        head = narrow;
    }
    const QByteArray up = head.toUpper();
    if (up.contains("OFXHEADER") || up.contains("<OFX>") || up.contains("<OFX "))
        return TReleveFormat::Ofx;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.trimmed().toUpper();
        if (l.startsWith("!TYPE:") || l.startsWith("!ACCOUNT") || l.startsWith("!OPTION"))
            return TReleveFormat::Qif;
    }
    return TReleveFormat::Inconnu;
}

TdtmPointage::TdtmPointage() = default;
TdtmPointage::~TdtmPointage() = default;

bool TdtmPointage::CheckReleveFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Prompt().Information(QStringLiteral("Impossible de lire le fichier relevé \"%1\".").arg(fileName));
        return false;
    }
    if (f.size() > MaxReleveSize) {
        Prompt().Information(QStringLiteral("Le fichier relevé \"%1\" est trop volumineux pour être un relevé.").arg(fileName));
        return false;
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Prompt().Information(QStringLiteral("Impossible de lire le fichier relevé \"%1\".").arg(fileName));
        return false;
    }
    return LoadReleve(data, fileName);
}

bool TdtmPointage::LoadReleve(const QByteArray& data, const QString& fileName)
{
    // Banks and browsers name statements freely (".sgml", ".txt", upper
    // case): the content says what the file is.
    TReleveFormat format = ReleveFormat(data);
    if (format == TReleveFormat::Inconnu) {
        // Content without a header: a statement extension still says it
        // (QFX is OFX under another name).
        const QString ext = QFileInfo(fileName).suffix().toUpper();
        if (ext == QLatin1String("OFX") || ext == QLatin1String("QFX"))
            format = TReleveFormat::Ofx;
        else if (ext == QLatin1String("QIF"))
            format = TReleveFormat::Qif;
    }
    if (format == TReleveFormat::Inconnu) {
        Prompt().Information(QStringLiteral("Format du fichier relevé non pris en charge"));
        return false;
    }
    const bool ofx = format == TReleveFormat::Ofx;
    const QString text = DecodeStatement(data);
    if (ofx)
        FXMLPointage.LoadFromOfx(text);
    else
        ReadQif(text, fileName, FXMLPointage);
    FListNodeCompte.clear();
    FListNodeCarte.clear();
    FListOperation.clear();
    FIDCurrentCompte = FIDCurrentCarte = -1;
    FCurrentNodeCompte = FCurrentNodeCarte = nullptr;
    FNbIgnored = 0;
    return true;
}

int TdtmPointage::GetListNodeCompte()
{
    TOfxTree::CollectByName(FXMLPointage.Root(), sSTMTRS, FListNodeCompte);
    return int(FListNodeCompte.size());
}

int TdtmPointage::GetListNodeCarte()
{
    TOfxTree::CollectByName(FXMLPointage.Root(), sCCSTMTRS, FListNodeCarte);
    return int(FListNodeCarte.size());
}

void TdtmPointage::SetIDCurrentCompte(int n)
{
    if (n >= 0 && n < FListNodeCompte.size()) {
        FCurrentNodeCompte = FListNodeCompte[n];
        FIDCurrentCompte = n;
    } else {
        FCurrentNodeCompte = nullptr;
        FIDCurrentCompte = -1;
    }
}

void TdtmPointage::SetIDCurrentCarte(int n)
{
    if (n >= 0 && n < FListNodeCarte.size()) {
        FCurrentNodeCarte = FListNodeCarte[n];
        FIDCurrentCarte = n;
    } else {
        FCurrentNodeCarte = nullptr;
        FIDCurrentCarte = -1;
    }
}

static QString FirstText(const TOfxNode* from, const QString& name)
{
    QList<const TOfxNode*> list;
    TOfxTree::CollectByName(from, name, list);
    return list.isEmpty() ? QString() : list.first()->Text;
}

QString TdtmPointage::CompteNumber() const
{
    return FirstText(FCurrentNodeCompte, sACCTID);
}

QString TdtmPointage::CarteNumber() const
{
    return FirstText(FCurrentNodeCarte, sACCTID);
}

QDate TdtmPointage::FirstDate(const QString& name) const
{
    // A date the bank wrote wrong only costs the date, not the statement.
    return ReadOfxDate(FirstText(FCurrentNodeCompte, name));
}

QDate TdtmPointage::DateFirst() const
{
    return FirstDate(QStringLiteral("DTSTART"));
}

QDate TdtmPointage::DateLast() const
{
    return FirstDate(QStringLiteral("DTEND"));
}

int TdtmPointage::GetListOperation(bool aCompte)
{
    FListOperation.clear();
    FNbIgnored = 0;
    QList<const TOfxNode*> nodes;
    TOfxTree::CollectByName(aCompte ? FCurrentNodeCompte : FCurrentNodeCarte, sSTMTTRN, nodes);
    FListOperation.reserve(nodes.size());
    for (const TOfxNode* node : std::as_const(nodes)) {
        // One look at the children for every field the list needs.
        const TOfxNode *posted = nullptr, *user = nullptr, *amount = nullptr, *name = nullptr, *memo = nullptr;
        for (const TOfxNode* c : node->Children) {
            const QString& n = c->Name;
            const TOfxNode** field = n.size() == 8 ? (n == sDTPOSTED ? &posted : nullptr)
                                     : n.size() == 6 ? (n == sTRNAMT ? &amount : n == sDTUSER ? &user : nullptr)
                                     : n.size() == 4 ? (n == sNAME ? &name : n == sMEMO ? &memo : nullptr)
                                                     : nullptr;
            if (field && !*field)
                *field = c;
        }
        // Some banks give only the user's date.
        if (!posted || QStringView(posted->Text).trimmed().isEmpty())
            posted = user;
        bool dateOk = false, amountOk = false;
        const QDate date = posted ? ReadOfxDate(posted->Text, &dateOk) : QDate();
        const double value = amount ? ReadOfxAmount(amount->Text, &amountOk) : 0;
        if (!date.isValid() || !dateOk || !amountOk) {
            ++FNbIgnored;
            continue;
        }
        FListOperation.append({node, date, TMoney::FromDouble(value), name, memo});
    }
    std::stable_sort(FListOperation.begin(), FListOperation.end(),
                     [](const TOperationNode& a, const TOperationNode& b) { return a.Date < b.Date; });
    return int(FListOperation.size());
}

TOperation TdtmPointage::GetOperation(int aIndex) const
{
    TOperation op;
    if (aIndex < 0 || aIndex >= FListOperation.size())
        return op;
    const TOperationNode& e = FListOperation[aIndex];
    op.DateOp = e.Date;
    op.Credit = !e.Amount.IsNegative();
    op.Montant = e.Amount.Abs();
    if (e.Name)
        op.Libelle = e.Name->Text;
    if (e.Memo)
        op.Transaction = e.Memo->Text;
    return op;
}
