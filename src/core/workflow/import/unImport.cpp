/*
 * Prepares and records the import of one bank file into the open account. SetFile turns the file's
 * statements into dated lines and reads the keys left by earlier imports. It then scans the month
 * table for the existing operations and the category history, marks each line with MatchImport and
 * fills suggestions. The user then edits lines, relinks probable duplicates with SetLinked, and
 * Apply writes the accepted lines and the linked bank data in one store edit. It also stages the
 * updated keys file. FLines, FHistory and FHash come from SetFile, so SetFile must run before
 * Suggest or Apply.
 */
#include "unImport.h"

#include "dmDataBase.h"
#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unImportLabel.h"
#include "unRoutine.h"
#include "unSaisie.h"
#include "unTableGuard.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
const int KBanqueLibelleSize = 40;
const int KLibelleSize = 40;

// "BOULANGERIE DU MARCHE PARIS" as a label to show: "Boulangerie du marche paris".
QString TidyLabel(const QString& normalised)
{
    QString s = normalised.toLower();
    if (!s.isEmpty())
        s[0] = s.at(0).toUpper();
    // The tidied label is cut to KLibelleSize (40) characters, the width of a stored label.
    return s.left(KLibelleSize);
}

// A fingerprint is "date|cents|label" (see ImportFingerprint); this returns what follows the
// second bar, or an empty string when there are fewer than two bars. A normalised label holds only
// letters, digits and spaces, so it never contains a bar.
QString NormalisedOfFingerprint(const QString& fp)
{
    const int a = fp.indexOf(QLatin1Char('|'));
    const int b = a < 0 ? -1 : fp.indexOf(QLatin1Char('|'), a + 1);
    return b < 0 ? QString() : fp.mid(b + 1);
}
} // namespace

TImport::TImport(TdtmVesk& store, TCompte& compte) : FStore(store), FCompte(compte) {}

QString TImport::KeysFileName(int nCompte) { return QStringLiteral("Import%1.dat").arg(nCompte); }

void TImport::LoadRules() { FRules.Load(TImportRules::FileName(FCompte.InternalNumber())); }

bool TImport::SaveRules(QString* error) const { return FRules.Save(TImportRules::FileName(FCompte.InternalNumber()), error); }

// One line per entry: "F<TAB>hash" for a file imported whole,
// "O<TAB>IdData<TAB>bank id<TAB>fingerprint" for an operation.
TImport::TKeys TImport::TKeys::Read(const QByteArray& bytes)
{
    // Lines of neither shape are ignored, including the empty piece after the final newline. A
    // repeated operation id keeps its last entry.
    TKeys k;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 2 && f.at(0) == "F")
            k.Files << f.at(1);
        else if (f.size() == 4 && f.at(0) == "O")
            k.Ops.insert(f.at(1).toInt(), {QString::fromUtf8(f.at(2)), QString::fromUtf8(f.at(3))});
    }
    return k;
}

QByteArray TImport::TKeys::Write() const
{
    QByteArray out;
    for (const QByteArray& h : Files)
        out += "F\t" + h + '\n';
    // Ids are sorted so the same keys always give the same file.
    QList<int> ids = Ops.keys();
    std::sort(ids.begin(), ids.end());
    // Tabs and newlines in a bank id or fingerprint become spaces, so each entry stays on one line
    // with the field count Read expects.
    const auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8(); };
    for (int id : ids) {
        const auto& p = Ops.value(id);
        out += "O\t" + QByteArray::number(id) + '\t' + clean(p.first) + '\t' + clean(p.second) + '\n';
    }
    return out;
}

TImport::TKeys TImport::ReadKeys() const
{
    QFile f(DirData + KeysFileName(FCompte.InternalNumber()));
    // A missing or unreadable keys file reads as no earlier import.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return TKeys::Read(f.readAll());
}

void TImport::SetFile(const TStatementFile& file, const QByteArray& content, const QString& name)
{
    FFileName = name;
    FLines.clear();
    // The SHA-256 of the raw bytes identifies the file when checking whether it was already
    // imported whole.
    FHash = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    for (const TStatement& st : file.Statements)
        for (const TStatementOperation& op : st.Operations) {
            // Lines the statement does not mark real, and undated lines, are never offered.
            if (!op.Real || !op.Date.isValid())
                continue;
            TImportLine l;
            l.Op = op;
            // On a card statement, a line without its own card number takes the statement's
            // number.
            if (st.Card && l.Op.Card.isEmpty())
                l.Op.Card = st.Number;
            l.Normalised = NormaliseLabel(op.Text());
            l.Fingerprint = ImportFingerprint(op.Date, op.Amount.Cents(), l.Normalised);
            FLines << l;
        }
    // Oldest first, as they are recorded.
    std::stable_sort(FLines.begin(), FLines.end(), [](const TImportLine& a, const TImportLine& b) { return a.Op.Date < b.Op.Date; });

    const TKeys keys = ReadKeys();
    // True only when these exact bytes were recorded as imported whole by an earlier Apply.
    FAlreadyImported = keys.Files.contains(FHash);

    // The account's operations, and what their history teaches.
    QList<TImportExisting> existing;
    // The history is rebuilt for each file, so nothing learned for an earlier file carries over.
    FHistory = {};
    QDate newest;
    for (const TImportLine& l : FLines)
        newest = std::max(newest, l.Op.Date);
    // Only operations from the 400 days before the file's newest line teach the history; with no
    // lines at all the window ends today.
    const QDate recent = (newest.isValid() ? newest : Today()).addDays(-400);
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (t->Active()) {
        TTableStateGuard guard(t);
        // The filter is turned off so every record of the account is matched and learned from, not
        // just the visible ones.
        t->SetFiltered(false);
        const int fId = t->FieldIndex(QStringLiteral("IdData")), fDate = t->FieldIndex(QStringLiteral("Date")),
                  fMontant = t->FieldIndex(QStringLiteral("Montant")), fRd = t->FieldIndex(QStringLiteral("RD")),
                  fPointe = t->FieldIndex(QStringLiteral("Pointe")), fBDate = t->FieldIndex(QStringLiteral("Banque date")),
                  fBLib = t->FieldIndex(QStringLiteral("Banque libellé")), fRub = t->FieldIndex(QStringLiteral("Rubrique")),
                  fLib = t->FieldIndex(QStringLiteral("Libellé")), fTrans = t->FieldIndex(QStringLiteral("Transaction"));
        for (int row = 0, n = t->RecordCount(); row < n; ++row) {
            const TDataRecord* r = t->RecordAt(row);
            TImportExisting e;
            e.Id = t->RecordValue(r, fId).toInt();
            if (e.Id == 1)
                continue; // the opening balance
            e.Date = t->RecordValue(r, fDate).toDate();
            // The table keeps an unsigned amount and the sign in RD, so 12.50 with RD "-" gives
            // -1250 cents and with RD "+" gives 1250.
            const qint64 cents = TMoney::FromDouble(t->RecordValue(r, fMontant).toDouble()).Abs().Cents();
            e.Cents = t->RecordValue(r, fRd).toString() == QLatin1String("+") ? cents : -cents;
            const std::optional<TPointe> pointe = PointeFromLetter(t->RecordValue(r, fPointe).toString());
            // P marks an operation the bank confirmed. X marks a comment, which is listed but
            // never matched or learned from.
            e.Ticked = pointe == TPointe::P;
            e.Comment = pointe == TPointe::X;
            QString normalised;
            const auto key = keys.Ops.constFind(e.Id);
            // Keys from an earlier import give the bank id and exact fingerprint. Otherwise a
            // fingerprint is rebuilt from the bank label and bank date (or the operation's date).
            // An operation with no bank label gets no fingerprint and can only match as a probable
            // duplicate.
            if (key != keys.Ops.constEnd()) {
                e.BankId = key->first;
                e.Fingerprint = key->second;
                normalised = NormalisedOfFingerprint(e.Fingerprint);
            } else {
                const QString bl = t->RecordValue(r, fBLib).toString();
                if (!bl.trimmed().isEmpty()) {
                    normalised = NormaliseLabel(bl);
                    const QDate bd = t->RecordValue(r, fBDate).toDate();
                    e.Fingerprint = ImportFingerprint(bd.isValid() ? bd : e.Date, e.Cents, normalised);
                }
            }
            existing << e;
            if (e.Comment || e.Date < recent)
                continue;
            const QString rub = t->RecordValue(r, fRub).toString();
            if (rub.isEmpty())
                continue;
            // Every operation also teaches by the label the person gave it,
            // found again as words of a bank label ("Carrefour" in
            // "CARREFOUR CITY PARIS"), whatever the bank wrote for it then.
            const QString libelle = t->RecordValue(r, fLib).toString();
            const QString trans = t->RecordValue(r, fTrans).toString();
            // Each category use is counted. The label and kind come from its latest use, and a
            // record of the same date read later replaces an earlier one.
            const auto learn = [&](QHash<QString, QHash<QString, THistory::TUse>>& map, const QString& key) {
                THistory::TUse& u = map[key][rub];
                ++u.Count;
                if (!u.Last.isValid() || e.Date >= u.Last) {
                    u.Last = e.Date;
                    u.Libelle = libelle;
                    u.Transaction = trans;
                }
            };
            if (!normalised.isEmpty())
                learn(FHistory.ByLabel, normalised);
            // The label the person typed is normalised too, so it can be found later as a run of
            // words in a bank label.
            if (const QString own = NormaliseLabel(libelle); !own.isEmpty())
                learn(FHistory.ByTyped, own);
        }
    }

    QList<TImportCandidate> cands;
    cands.reserve(FLines.size());
    for (const TImportLine& l : FLines)
        cands << TImportCandidate{l.Op.Date, l.Op.Amount.Cents(), l.Op.BankId, l.Fingerprint};
    // MatchImport answers one match per candidate in the same order, so index i maps back to
    // FLines[i].
    const QList<TImportMatch> m = MatchImport(cands, existing);
    for (int i = 0; i < FLines.size(); ++i) {
        TImportLine& l = FLines[i];
        l.Mark = m.at(i).Mark;
        l.MatchId = m.at(i).Id;
        l.BeforeStart = FCompte.FirstDate.isValid() && l.Op.Date < FCompte.FirstDate;
        // Only new lines inside the account's span start accepted; probable duplicates wait for
        // the user.
        l.Accepted = l.Mark == TImportMark::Nouveau && !l.BeforeStart;
    }
    Suggest();
}

int TImport::Count(TImportMark mark) const
{
    return int(std::count_if(FLines.begin(), FLines.end(), [mark](const TImportLine& l) { return l.Mark == mark; }));
}

int TImport::LinkedCount() const
{
    return int(std::count_if(FLines.begin(), FLines.end(), [](const TImportLine& l) { return l.Linked; }));
}

void TImport::Suggest()
{
    // Lines already present keep whatever they had; suggestions go only to lines that may be
    // recorded.
    for (TImportLine& l : FLines)
        if (l.Mark != TImportMark::DejaPresent)
            Suggest(l);
}

QString TImport::CardOf(const TImportLine& line) const
{
    // The number comes from the operation, else from "CARTE X1234"-style text in its label. The
    // name of the matching card on the account is returned and used as the transaction kind.
    QString number = line.Op.Card;
    if (number.isEmpty())
        number = LabelCardHint(line.Op.Text());
    if (!number.isEmpty())
        for (const auto& c : FCompte.Carte)
            if (!c->Numero.isEmpty() && (c->Numero == number || SameNumber(c->Numero, number)))
                return c->Nom;
    return {};
}

void TImport::Suggest(TImportLine& l) const
{
    QString rub, lib, trans, source;
    // A matching rule comes first; the history only fills what the rule leaves empty, and the
    // rule's category wins over the history's.
    const int rule = FRules.Match(l.Op.Text());
    if (rule >= 0) {
        const TImportRule& r = FRules.Rules().at(rule);
        rub = r.Rubrique;
        lib = r.Libelle;
        trans = r.Transaction;
        source = QStringLiteral("règle");
    }
    // The category most used with that bank label; else with the longest
    // run of its words that was typed by hand as a label.
    using TUses = QHash<QString, THistory::TUse>;
    const TUses* uses = nullptr;
    // An exact normalised bank label is tried first.
    if (const auto it = FHistory.ByLabel.constFind(l.Normalised); it != FHistory.ByLabel.constEnd() && !it->isEmpty())
        uses = &it.value();
    if (!uses && !FHistory.ByTyped.isEmpty()) {
        const QStringList words = l.Normalised.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Runs of words go longest first (at most 4), left to right. "CARREFOUR CITY PARIS" tries
        // the whole label, then "CARREFOUR CITY", "CITY PARIS", then single words, stopping at the
        // first typed label known.
        for (int n = std::min<int>(int(words.size()), 4); n >= 1 && !uses; --n)
            for (int from = 0; from + n <= words.size() && !uses; ++from)
                if (const auto it = FHistory.ByTyped.constFind(words.mid(from, n).join(QLatin1Char(' ')));
                    it != FHistory.ByTyped.constEnd() && !it->isEmpty())
                    uses = &it.value();
    }
    if (uses) {
        const TUses* h = uses;
        const THistory::TUse* best = nullptr;
        QString bestRub;
        // The best category has the most uses, then the latest use, then the smallest name, so
        // equal histories always give the same suggestion.
        for (auto it = h->constBegin(); it != h->constEnd(); ++it)
            if (!best || it->Count > best->Count || (it->Count == best->Count && it->Last > best->Last)
                || (it->Count == best->Count && it->Last == best->Last && it.key() < bestRub)) {
                best = &it.value();
                bestRub = it.key();
            }
        if (rub.isEmpty()) {
            rub = bestRub;
            if (source.isEmpty())
                source = QStringLiteral("historique");
        }
        // Label and kind come from the use of the category finally chosen. When a rule's category
        // never appears here, value() gives an empty use with Count 0 and nothing is taken.
        const THistory::TUse& u = h->value(rub);
        if (lib.isEmpty() && u.Count > 0)
            lib = u.Libelle;
        if (trans.isEmpty() && u.Count > 0)
            trans = u.Transaction;
    }
    // Without a kind, the card is tried, then the label's kind hint if the account has that kind
    // (case ignored). On an account with exactly one card, a "Carte" hint takes that card's name
    // instead.
    if (trans.isEmpty())
        trans = CardOf(l);
    if (trans.isEmpty()) {
        const QString hint = LabelKindHint(l.Op.Text());
        for (const QString& k : Transactions)
            if (!hint.isEmpty() && k.compare(hint, Qt::CaseInsensitive) == 0)
                trans = k;
        // One card on the account: a card line is on it.
        if (hint == QLatin1String("Carte") && FCompte.NbCarte() == 1)
            trans = FCompte.Carte.front()->Nom;
    }
    // The default label is the normalised bank label tidied into sentence case.
    if (lib.isEmpty())
        lib = TidyLabel(l.Normalised.isEmpty() ? NormaliseLabel(l.Op.Text()) : l.Normalised);
    // Fields the user chose stay; only the others take the new suggestion.
    if (!l.UserRubrique)
        l.Rubrique = rub;
    if (!l.UserLibelle)
        l.Libelle = lib.left(KLibelleSize);
    if (!l.UserTransaction)
        l.Transaction = trans;
    l.Source = source;
}

void TImport::SetLinked(int row, bool linked)
{
    if (row < 0 || row >= FLines.size())
        return;
    TImportLine& l = FLines[row];
    // Only probable duplicates can be linked, and a linked line is unaccepted so it is not also
    // added.
    if (l.Mark != TImportMark::DoublonProbable)
        return;
    l.Linked = linked;
    if (linked)
        l.Accepted = false;
}

int TImport::Apply()
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    // Without an open month table nothing is recorded and 0 is returned.
    if (!t->Active())
        return 0;
    int added = 0;
    const int linked = LinkedCount();
    for (const TImportLine& l : FLines)
        added += l.Accepted && !l.Linked && !l.BeforeStart && l.Mark != TImportMark::DejaPresent ? 1 : 0;
    if (added == 0 && linked == 0)
        return 0;
    const QString name = FFileName.isEmpty() ? QStringLiteral("relevé") : QFileInfo(FFileName).fileName();
    TStoreEdit edit(FStore, QStringLiteral("l'importation de « %1 » (%2 opération%3)")
                                .arg(name, QString::number(added), added > 1 ? QStringLiteral("s") : QString()));
    // The keys are read again so entries written since SetFile are kept.
    TKeys keys = ReadKeys();
    t->SetFiltered(false);
    const QDateTime now = Now();
    int first = 0;
    QDate firstDate;
    // The file counts as imported whole only if no offered line was refused or dated before the
    // account's start.
    bool whole = true;
    t->DisableControls();
    try {
        for (TImportLine& l : FLines) {
            const QString bankLabel = l.Op.Text().simplified().left(KBanqueLibelleSize);
            // A linked line adds nothing. The existing operation takes the bank's date and label,
            // and its keys are stored so the next import finds it by id or fingerprint.
            if (l.Linked && l.MatchId > 0) {
                TOperationMois op;
                if (FStore.ReadOperation(l.MatchId, op)) {
                    op.BanqueDate = l.Op.Date;
                    op.BanqueLibelle = bankLabel;
                    FStore.WriteOperation(op);
                    keys.Ops.insert(op.IdData, {l.Op.BankId, l.Fingerprint});
                }
                continue;
            }
            if (l.Mark == TImportMark::DejaPresent)
                continue;
            if (!l.Accepted || l.BeforeStart) {
                whole = false;
                continue;
            }
            TSaisieLine line;
            line.Date = l.Op.Date;
            line.Rubrique = l.Rubrique;
            line.Libelle = l.Libelle;
            line.Trans = l.Transaction;
            line.Montant = l.Op.Amount.Abs();
            line.Credit = l.Credit();
            line.IsTransComment = false;
            TPointe letter = TSaisie::StatusLetter(FCompte, line, now);
            // An archived month holds only what the bank showed: ticked.
            const QDate archive(FCompte.AnneeP + 1, FCompte.MoisP, 1);
            // Every line in or before the month built from AnneeP + 1 and MoisP is forced to P,
            // whatever StatusLetter gave.
            if (archive.isValid() && QDate(line.Date.year(), line.Date.month(), 1) <= archive)
                letter = TPointe::P;
            TOperationMois op;
            op.IdCompte = FCompte.InternalNumber();
            op.Pointe = letter;
            // A ticked operation is also flagged as ticked by the bank.
            if (op.Pointe == TPointe::P)
                op.BanquePointage = true;
            op.Date = line.Date;
            op.BanqueDate = l.Op.Date;
            op.BanqueLibelle = bankLabel;
            op.Rubrique = line.Rubrique;
            op.Libelle = line.Libelle;
            op.Transaction = line.Trans;
            op.Montant = line.Montant;
            op.Credit = line.Credit;
            // On an account with Local set, the comment shows the amount converted with the
            // account's Symbole and Change.
            if (FCompte.Local)
                op.Comment = QStringLiteral("Soit ") + FormatMontant(false, true, FCompte.Symbole, FCompte.Change, op.Montant);
            const int id = FStore.AppendOperation(op);
            TSaisie::CountOperation(FCompte, letter, line.Trans, op.Signed());
            if (Names)
                FStore.TestVirement(FCompte.ListVirement(), *Names, false);
            keys.Ops.insert(id, {l.Op.BankId, l.Fingerprint});
            // The earliest new date and its id are kept so the balances are brought up to date
            // once, from that operation on.
            if (!firstDate.isValid() || line.Date < firstDate) {
                firstDate = line.Date;
                first = id;
            }
            if (!FCompte.LastDate.isValid() || line.Date > FCompte.LastDate)
                FCompte.LastDate = line.Date;
            // Recorded lines become present and unaccepted, so a second Apply does not add them
            // again.
            l.Mark = TImportMark::DejaPresent;
            l.MatchId = id;
            l.Accepted = false;
        }
        if (first > 0)
            FStore.UpdateSolde(first);
        if (whole && !keys.Files.contains(FHash))
            keys.Files << FHash;
        // The keys file is staged with the store edit rather than written on its own.
        FStore.StageFile(KeysFileName(FCompte.InternalNumber()), keys.Write());
    } catch (...) {
        // Controls are enabled again before the exception leaves, and Commit is skipped.
        t->EnableControls();
        throw;
    }
    t->EnableControls();
    edit.Commit();
    // Linked lines turn into present ones only after the commit succeeded.
    for (TImportLine& l : FLines)
        if (l.Linked) {
            l.Mark = TImportMark::DejaPresent;
            l.Linked = false;
        }
    return added;
}
