/*
 * Loads one bank statement file and serves its account and card statements and their operations to
 * the reconciliation window. CheckReleveFile reads the bytes, and LoadReleve picks a reader. OFX
 * and QIF text become one element tree; anything else goes through the CSV layouts into FCsv.
 * FFormat then routes every accessor to one of the two. Callers go in order: load,
 * GetListNodeCompte or GetListNodeCarte, SetIDCurrentCompte or SetIDCurrentCarte, then the
 * numbers, dates and GetListOperation, and last GetOperation by index. The node lists and
 * operation entries point into the tree, so a new load clears them before it clears the tree.
 */
#include "dmPointage.h"
#include "dmPointageText.h"
#include "TPrompt.h"
#include "unCsvText.h"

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
    // A UTF-8 byte-order mark would otherwise sit before "OFXHEADER" or the first QIF line.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // UTF-16 text: keep the low bytes.
    if (head.size() > 1 && (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.contains('\0'))) {
        // Every non-NUL byte is kept, so "O\0F\0X\0" reads "OFX". The UTF-16 mark bytes stay, but
        // they only come before the keywords.
        QByteArray narrow;
        for (char c : std::as_const(head))
            if (c != '\0')
                narrow.append(c);
        head = narrow;
    }
    const QByteArray up = head.toUpper();
    // The OFX marks may appear anyhow far into the head, after blank lines or junk. OFX is tested
    // first, so a head holding both OFX and QIF marks counts as OFX.
    if (up.contains("OFXHEADER") || up.contains("<OFX>") || up.contains("<OFX "))
        return TReleveFormat::Ofx;
    for (const QByteArray& line : head.split('\n')) {
        // Trimming drops the "\r" of CR LF lines, and upper-casing accepts "!Type:Bank".
        const QByteArray l = line.trimmed().toUpper();
        if (l.startsWith("!TYPE:") || l.startsWith("!ACCOUNT") || l.startsWith("!OPTION"))
            return TReleveFormat::Qif;
    }
    // The caller then tries the file extension and, failing that, the CSV reader.
    return TReleveFormat::Inconnu;
}

TdtmPointage::TdtmPointage() = default;
TdtmPointage::~TdtmPointage() = default;

bool TdtmPointage::CheckReleveFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Say(QStringLiteral("Impossible de lire le fichier relevé \"%1\".").arg(fileName));
        return false;
    }
    // The size is checked before readAll, so an oversized file is refused without being read.
    if (f.size() > MaxReleveSize) {
        Say(QStringLiteral("Le fichier relevé \"%1\" est trop volumineux pour être un relevé.").arg(fileName));
        return false;
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Say(QStringLiteral("Impossible de lire le fichier relevé \"%1\".").arg(fileName));
        return false;
    }
    return LoadReleve(data, fileName);
}

// FQuiet only silences messages; return values and FRefused still tell the caller what happened.
void TdtmPointage::Say(const QString& text) const
{
    if (!FQuiet)
        Prompt().Information(text);
}

QString TdtmPointage::NotStatementText()
{
    return QStringLiteral("Ce fichier n'est pas un relevé bancaire lisible (OFX, QIF ou CSV).");
}

bool TdtmPointage::LoadReleve(const QByteArray& data, const QString& fileName)
{
    // Everything is reset first, so a failed load leaves no part of the previous statement behind.
    // The pointer lists are emptied before the tree they point into.
    FListNodeCompte.clear();
    FListNodeCarte.clear();
    FListOperation.clear();
    FIDCurrentCompte = FIDCurrentCarte = -1;
    FCurrentNodeCompte = FCurrentNodeCarte = nullptr;
    FNbIgnored = 0;
    FCsv = {};
    FCsvOperations.clear();
    FRefused = false;
    FFormat = TReleveFormat::Inconnu;
    FXMLPointage.Clear();

    // Banks and browsers name statements freely (".sgml", ".txt", upper
    // case): the content says what the file is.
    TReleveFormat format = ReleveFormat(data);
    bool byName = false;
    // Data judged binary keeps Inconnu even under a statement extension and goes to LoadCsv.
    if (format == TReleveFormat::Inconnu && !IsBinaryData(data)) {
        // Content without a header: a statement extension still says it
        // (QFX is OFX under another name). A picture renamed ".ofx" does not.
        const QString ext = QFileInfo(fileName).suffix().toUpper();
        if (ext == QLatin1String("OFX") || ext == QLatin1String("QFX"))
            format = TReleveFormat::Ofx;
        else if (ext == QLatin1String("QIF"))
            format = TReleveFormat::Qif;
        // Records that only the extension chose the reader, for the check below.
        byName = format != TReleveFormat::Inconnu;
    }
    if (format == TReleveFormat::Inconnu)
        return LoadCsv(data);
    const bool ofx = format == TReleveFormat::Ofx;
    const QString text = DecodeStatement(data);
    // Only an OFX chosen by extension alone is tested here. Empty data passes this test, and a QIF
    // chosen by name is never tested.
    if (byName && ofx && !text.contains(QLatin1Char('<')) && !data.isEmpty()) {
        // Only the name says OFX, and the text holds no element at all.
        FRefused = true;
        Say(NotStatementText());
        return false;
    }
    if (ofx)
        FXMLPointage.LoadFromOfx(text);
    else
        ReadQif(text, fileName, FXMLPointage);
    // FFormat is set only on success, so the accessors never route to a half-read document.
    FFormat = format;
    return true;
}

bool TdtmPointage::LoadCsv(const QByteArray& data)
{
    TCsvFile file;
    if (!LoadCsvFile(data, file) || !IsCsvStatementTable(file)) {
        FRefused = true;
        Say(NotStatementText());
        return false;
    }
    int header = -1;
    // Gives the index into KnownCsvLayouts and the header row it found, or a negative index.
    const int known = RecogniseCsvLayout(file, &header);
    TCsvLayout layout;
    if (known >= 0) {
        layout = KnownCsvLayouts()[known];
    } else {
        // The signature is the key under which a user's mapping is saved and found.
        const QString signature = CsvSignature(file);
        // Columns named plainly are read without asking, when every line reads.
        int misread = 0;
        TCsvLayout named;
        bool plain = NamedCsvLayout(file, named);
        if (plain) {
            // A trial read with no header row. Any misread line or an empty result rejects the
            // named layout.
            const TStatement st = ReadCsvStatement(file, named, -1, &misread);
            plain = misread == 0 && !st.Operations.isEmpty();
        }
        // A saved mapping wins over the named layout. When Find succeeds here it fills layout, the
        // else-if calls Find again, and that second call succeeds too, so the found layout is
        // kept.
        if (plain && !(FCsvMappings && FCsvMappings->Find(signature, layout))) {
            layout = named;
        } else if (!FCsvMappings || !FCsvMappings->Find(signature, layout)) {
            // Without a callback there is no way to ask for the columns, so the file is refused
            // with a message.
            if (!OnCsvMapping) {
                FRefused = true;
                Say(QStringLiteral("Les colonnes de ce fichier CSV ne sont pas reconnues : indiquez-les "
                                                    "une fois depuis la fenêtre de pointage des relevés."));
                return false;
            }
            layout = GuessCsvMapping(file);
            if (!OnCsvMapping(file, layout)) {
                FRefused = true; // the user gave up: nothing more to say
                return false;
            }
            QString error;
            // A failed save is only reported. The load goes on with the layout the user just gave.
            if (FCsvMappings && !FCsvMappings->Save(signature, layout, &error))
                Say(QStringLiteral("La disposition de ce fichier n'a pas pu être enregistrée :\n") + error);
        }
        // Only a known layout uses the header row found above; every other layout is read with -1,
        // as in the trial read.
        header = -1;
    }
    FCsv.Format = QStringLiteral("CSV");
    FCsv.Layout = layout.Name;
    int ignored = 0;
    // A CSV file always gives exactly one statement; the count of ignored lines is discarded.
    FCsv.Statements.append(ReadCsvStatement(file, layout, header, &ignored));
    FFormat = TReleveFormat::Csv;
    return true;
}

// The selected id counts only statements of the wanted kind. For [card, account, account] with
// aCompte true and id 1, the second account is returned, which is element 2. An id of -1 never
// matches, giving null.
const TStatement* TdtmPointage::CsvStatement(bool aCompte) const
{
    const int id = aCompte ? FIDCurrentCompte : FIDCurrentCarte;
    int k = 0;
    for (const TStatement& st : FCsv.Statements) {
        if (st.Card == aCompte)
            continue;
        if (k++ == id)
            return &st;
    }
    return nullptr;
}

// For CSV, a null placeholder is added per account statement; only the count matters, since the
// selected id goes to CsvStatement. For OFX, nested matches inside a collected element are not
// added.
int TdtmPointage::GetListNodeCompte()
{
    if (FFormat == TReleveFormat::Csv) {
        for (const TStatement& st : FCsv.Statements)
            if (!st.Card)
                FListNodeCompte.append(nullptr);
        return int(FListNodeCompte.size());
    }
    TOfxTree::CollectByName(FXMLPointage.Root(), sSTMTRS, FListNodeCompte);
    return int(FListNodeCompte.size());
}

int TdtmPointage::GetListNodeCarte()
{
    if (FFormat == TReleveFormat::Csv) {
        for (const TStatement& st : FCsv.Statements)
            if (st.Card)
                FListNodeCarte.append(nullptr);
        return int(FListNodeCarte.size());
    }
    TOfxTree::CollectByName(FXMLPointage.Root(), sCCSTMTRS, FListNodeCarte);
    return int(FListNodeCarte.size());
}

// Any index out of range, -1 included, deselects. The accessors then return empty values.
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

// Takes the first element collected under from. A null from gives an empty text.
static QString FirstText(const TOfxNode* from, const QString& name)
{
    QList<const TOfxNode*> list;
    TOfxTree::CollectByName(from, name, list);
    return list.isEmpty() ? QString() : list.first()->Text;
}

QString TdtmPointage::CompteNumber() const
{
    if (FFormat == TReleveFormat::Csv) {
        const TStatement* st = CsvStatement(true);
        return st ? st->Number : QString();
    }
    return FirstText(FCurrentNodeCompte, sACCTID);
}

QString TdtmPointage::CarteNumber() const
{
    if (FFormat == TReleveFormat::Csv) {
        const TStatement* st = CsvStatement(false);
        return st ? st->Number : QString();
    }
    return FirstText(FCurrentNodeCarte, sACCTID);
}

// Always searches the account statement, whatever card is selected. Without an ok flag, a
// malformed date gives a null QDate.
QDate TdtmPointage::FirstDate(const QString& name) const
{
    // A date the bank wrote wrong only costs the date, not the statement.
    return ReadOfxDate(FirstText(FCurrentNodeCompte, name));
}

QDate TdtmPointage::DateFirst() const
{
    if (FFormat == TReleveFormat::Csv) {
        const TStatement* st = CsvStatement(true);
        return st ? st->PeriodStart : QDate();
    }
    return FirstDate(QStringLiteral("DTSTART"));
}

QDate TdtmPointage::DateLast() const
{
    if (FFormat == TReleveFormat::Csv) {
        const TStatement* st = CsvStatement(true);
        return st ? st->PeriodEnd : QDate();
    }
    return FirstDate(QStringLiteral("DTEND"));
}

int TdtmPointage::GetListOperation(bool aCompte)
{
    FListOperation.clear();
    FNbIgnored = 0;
    if (FFormat == TReleveFormat::Csv) {
        FCsvOperations.clear();
        if (const TStatement* st = CsvStatement(aCompte))
            for (const TStatementOperation& op : st->Operations)
                if (op.Real) // pending or declined lines are not on the account
                    FCsvOperations.append(op);
        // The sort is stable, so operations of the same date keep their file order.
        std::stable_sort(FCsvOperations.begin(), FCsvOperations.end(),
                         [](const TStatementOperation& a, const TStatementOperation& b) { return a.Date < b.Date; });
        return int(FCsvOperations.size());
    }
    QList<const TOfxNode*> nodes;
    TOfxTree::CollectByName(aCompte ? FCurrentNodeCompte : FCurrentNodeCarte, sSTMTTRN, nodes);
    FListOperation.reserve(nodes.size());
    for (const TOfxNode* node : std::as_const(nodes)) {
        // One look at the children for every field the list needs.
        const TOfxNode *posted = nullptr, *user = nullptr, *amount = nullptr, *name = nullptr, *memo = nullptr;
        for (const TOfxNode* c : node->Children) {
            const QString& n = c->Name;
            // Comparing lengths first skips the string comparisons for every other child. Only the
            // first child of each name is kept.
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
        const TMoney value = amount ? ReadOfxMoney(amount->Text, &amountOk) : TMoney();
        // A missing TRNAMT leaves amountOk false. An empty date text gives a null date with dateOk
        // true, so isValid catches it. Either way the operation is counted as ignored.
        if (!date.isValid() || !dateOk || !amountOk) {
            ++FNbIgnored;
            continue;
        }
        FListOperation.append({node, date, value, name, memo});
    }
    std::stable_sort(FListOperation.begin(), FListOperation.end(),
                     [](const TOperationNode& a, const TOperationNode& b) { return a.Date < b.Date; });
    return int(FListOperation.size());
}

// An index out of range gives a default TOperation. An amount of -12.50 gives Credit false and
// Montant 12.50; zero counts as a credit.
TOperation TdtmPointage::GetOperation(int aIndex) const
{
    TOperation op;
    if (FFormat == TReleveFormat::Csv) {
        if (aIndex < 0 || aIndex >= FCsvOperations.size())
            return op;
        const TStatementOperation& s = FCsvOperations[aIndex];
        op.DateOp = s.Date;
        op.Credit = !s.Amount.IsNegative();
        op.Montant = s.Amount.Abs();
        // CSV lines have no separate memo, so Transaction stays empty.
        op.Libelle = s.Text();
        return op;
    }
    if (aIndex < 0 || aIndex >= FListOperation.size())
        return op;
    const TOperationNode& e = FListOperation[aIndex];
    op.DateOp = e.Date;
    op.Credit = !e.Amount.IsNegative();
    op.Montant = e.Amount.Abs();
    // Name and Memo point into FXMLPointage and are valid only until the next LoadReleve clears
    // it.
    if (e.Name)
        op.Libelle = e.Name->Text;
    if (e.Memo)
        op.Transaction = e.Memo->Text;
    return op;
}
