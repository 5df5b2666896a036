// Transfers between accounts: the sending side appends a line to the
// receiving account's mailbox, the receiving side turns every line into a
// credit the next time it is loaded.
//
// Mailbox line: category, #17, label, #17, date (short date format), #17,
// amount (locale decimal mark, no grouping), CR LF.
#include "dmDataBase.h"

#include "unFileSteps.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unText.h"
#include "unTableGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QLocale>
#include <QRegularExpression>

namespace {
const QChar KSep(17);
const QString KTagVirements = QStringLiteral("Virements");
const QString KTagEnvois = QStringLiteral("Envois");
// Sent files' names a receiver keeps after taking them (a sender may send
// the same file again after a stop).
constexpr int KSentTokensKept = 512;

// Names of files sent by another account ("e" and its number).
bool IsSentToken(const QString& t) { return t.size() > 1 && t.at(0) == QLatin1Char('e') && t.at(1).isDigit(); }

QString NewToken()
{
    return QString::number(Now().toMSecsSinceEpoch(), 36) + QLatin1Char('-')
           + QString::number(QRandomGenerator::global()->generate() % 1679616u, 36);
}

QString ShortDateFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }

// Shortest text giving the amount back, with the locale's decimal mark.
QString AmountText(TMoney value)
{
    QString s = QString::number(value.ToDouble(), 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return s;
}

// A date with an optional time, as the short date format writes it.
QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    const QString fmt = ShortDateFormat();
    for (const QString& f : {fmt, fmt + QStringLiteral(" HH:mm:ss"), fmt + QStringLiteral(" HH:mm"),
                             QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yyyy HH:mm:ss")}) {
        const QDateTime dt = QLocale().toDateTime(t, f);
        if (dt.isValid())
            return dt.date();
        const QDate d = QLocale().toDate(t, f);
        if (d.isValid())
            return d;
    }
    return {};
}

// An amount written with either decimal mark; anything else is no amount.
bool ReadAmount(const QString& text, TMoney& value)
{
    static const QRegularExpression number(QStringLiteral("^\\s*-?[0-9][0-9\\s\\x{202F}\\x{00A0}]*([.,][0-9]*)?\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    value = StrToMoneySafe(text);
    return true;
}
} // namespace

QString TdtmVesk::VirementFileName(int aIdCompte, const QString& dirData) { return dirData + QStringLiteral("VirCompte%1.dat").arg(aIdCompte); }

void TdtmVesk::TestVirement(const TListVirement& aVirement, const TListNomCompte& aListCompte, bool aShowMessage,
                            bool aDefer)
{
    if (aVirement.NbVirement() == 0 || !Ta_Mois->Active() || Ta_Mois->IsEmpty())
        return;
    const QString rubrique = Ta_Mois->FieldByName(QStringLiteral("Rubrique"))->AsString();
    const QString libelle = Ta_Mois->FieldByName(QStringLiteral("Libellé"))->AsString();
    const QDate date = Ta_Mois->FieldByName(QStringLiteral("Date"))->AsDate();
    const TMoney montant = Ta_Mois->FieldByName(QStringLiteral("Montant"))->AsMoney();
    for (int i = 0; i < aVirement.NbVirement(); ++i) {
        const TVirement* v = aVirement.Virement(i);
        if (rubrique != v->RubriqueD || libelle != v->LibelleD)
            continue;
        // The receiving account was deleted: its mailbox would wait for the
        // next account given that number and credit it.
        const bool known = FListCompte ? FListCompte->GetIndex(v->CompteA) >= 0
                                      : aListCompte.Count() == 0 || aListCompte.IndexOfId(v->CompteA) >= 0;
        if (!known) {
            if (aShowMessage)
                Prompt().Warning(QStringLiteral("Le compte destinataire du virement « %1 / %2 » n'existe plus : "
                                                "le virement n'a pas été écrit.")
                                     .arg(v->RubriqueD, v->LibelleD));
            continue;
        }
        const QString line = v->RubriqueA + KSep + v->LibelleA + KSep + QLocale().toString(date, ShortDateFormat()) + KSep
                             + AmountText(montant) + QStringLiteral("\r\n");
        if (aDefer) {
            // The sending account's number makes the name unique among senders.
            const QString token = QStringLiteral("e%1-%2").arg(Ta_Mois->FieldByName(QStringLiteral("IdCompte"))->AsInteger()).arg(NewToken());
            QStringList pending = PendingEnvois();
            pending << token + QLatin1Char(',') + QString::number(v->CompteA) + QLatin1Char(',')
                           + QString::fromLatin1(line.toUtf8().toBase64());
            Ta_Mois->SetFileTag(KTagEnvois, pending.join(QLatin1Char(';')));
            continue;
        }
        QFile f(VirementFileName(v->CompteA, FDirData));
        const QByteArray bytes = line.toUtf8();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !f.flush()) {
            // The operation is recorded; the user must know its counterpart is not.
            Prompt().Error(QStringLiteral("Le virement vers le compte \"%1\" n'a pu être écrit : %2")
                               .arg(aListCompte.NomOfId(v->CompteA), FileErrorText(f.errorString())));
            continue;
        }
        f.close();
        NoteMail(v->CompteA, line);
        if (FListCompte) {
            const int index = FListCompte->GetIndex(v->CompteA);
            if (index >= 0)
                FListCompte->Compte(index)->VirChecked = false;
        }
        if (aShowMessage)
            Prompt().Information(QStringLiteral("Virement sur compte \"") + aListCompte.NomOfId(v->CompteA)
                                 + QStringLiteral("\" pris en compte"));
    }
}

QStringList TdtmVesk::PendingEnvois() const
{
    return Ta_Mois->FileTags.value(KTagEnvois).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void TdtmVesk::EnvoyerVirements()
{
    const QStringList pending = PendingEnvois();
    if (pending.isEmpty())
        return;
    QStringList left;
    for (const QString& entry : pending) {
        const QStringList parts = entry.split(QLatin1Char(','));
        bool ok = false;
        const int compteA = parts.size() == 3 ? parts.at(1).toInt(&ok) : 0;
        if (!ok)
            continue; // not ours: nothing can be sent from it
        const QByteArray bytes = QByteArray::fromBase64(parts.at(2).toLatin1());
        const QString target = VirementFileName(compteA, FDirData) + QLatin1Char('.') + parts.at(0);
        // Written whole under a name no receiver reads, then renamed.
        const QString temp = FDirData + QStringLiteral(".envoi-") + parts.at(0);
        QFile f(temp);
        const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
        f.close();
        if (!written || (QFileInfo::exists(target) && !QFile::remove(target)) || !QFile::rename(temp, target)) {
            QFile::remove(temp);
            left << entry;
            continue;
        }
        if (FListCompte) {
            const int index = FListCompte->GetIndex(compteA);
            if (index >= 0)
                FListCompte->Compte(index)->VirChecked = false;
        }
    }
    if (!left.isEmpty())
        Prompt().Error(QStringLiteral("Un ou plusieurs virements vers vos autres comptes n'ont pu être écrits : "
                                      "ils le seront à la prochaine ouverture de ce compte."));
    Ta_Mois->SetFileTag(KTagEnvois, left.join(QLatin1Char(';')));
}

void TdtmVesk::RemoveTakenMailboxes()
{
    for (const QString& f : std::as_const(FTakenMailboxes))
        if (QFileInfo::exists(f) && !QFile::remove(f))
            Prompt().Error(QStringLiteral("Impossible de supprimer le fichier des virements %1 : ses virements sont déjà "
                                          "enregistrés et ne seront pas repris.").arg(f));
    FTakenMailboxes.clear();
}

bool TdtmVesk::MiseAJourVirement(TCompte* aCompte)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    // The mailbox is first renamed under a name of its own: the sending side
    // starts a new one, and the table records that name with the transfers
    // it took. The renamed file is deleted only once the table is saved; a
    // stop before finds it again and the name in the table tells whether its
    // transfers are already in.
    const QString mailbox = VirementFileName(aCompte->InternalNumber(), FDirData);
    const QString prefix = QFileInfo(mailbox).fileName() + QLatin1Char('.');
    if (QFileInfo::exists(mailbox)) {
        const QString token = NewToken();
        if (!QFile::rename(mailbox, mailbox + QLatin1Char('.') + token)) {
            Prompt().Error(QStringLiteral("Impossible de lire les virements en attente (%1) : le fichier ne peut être "
                                          "déplacé.").arg(mailbox));
            return false;
        }
    }
    const QString taggedKey = KTagVirements;
    QStringList tokens = Ta_Mois->FileTags.value(taggedKey).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList pending = QDir(QFileInfo(mailbox).path()).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
    QStringList still; // tokens whose file is still there: the others need no memory
    bool taken = false;
    bool failed = false;
    for (const QString& name : pending) {
        const QString token = name.mid(prefix.size());
        const QString fileName = QFileInfo(mailbox).path() + QLatin1Char('/') + name;
        still << token;
        if (tokens.contains(token)) {
            // Already in the table: read from disk with it, the file goes now;
            // taken in this session, once the table is saved.
            if (FLoadedMailboxTokens.contains(token))
                QFile::remove(fileName);
            else
                FTakenMailboxes << fileName;
            continue;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            Prompt().Error(QStringLiteral("Impossible de lire les virements en attente (%1) : %2").arg(fileName, FileErrorText(file.errorString())));
            continue;
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        if (TakeOverLines(aCompte, lines, failed))
            taken = true;
        tokens << token;
        FTakenMailboxes << fileName;
    }
    // A file sent by another account may come again (its sender stopped
    // before noting it sent): its name is kept, the latest ones only.
    tokens.erase(std::remove_if(tokens.begin(), tokens.end(),
                                [&](const QString& t) { return !still.contains(t) && !IsSentToken(t); }),
                 tokens.end());
    for (qsizetype sent = std::count_if(tokens.begin(), tokens.end(), [](const QString& t) { return IsSentToken(t); });
         sent > KSentTokensKept; --sent) {
        const auto oldest = std::find_if(tokens.begin(), tokens.end(), [&](const QString& t) {
            return IsSentToken(t) && !still.contains(t);
        });
        if (oldest == tokens.end())
            break;
        tokens.erase(oldest);
    }
    if (tokens.join(QLatin1Char(';')) != Ta_Mois->FileTags.value(taggedKey))
        Ta_Mois->SetFileTag(taggedKey, tokens.join(QLatin1Char(';')));
    if (failed)
        Prompt().Warning(QStringLiteral("Attention, un ou plusieurs virements n'ont pu être écrit.\n"
                                        "Vérifiez vos données sur ce compte"));
    return taken;
}

bool TdtmVesk::TakeOverLines(TCompte* aCompte, const QList<QByteArray>& lines, bool& failed)
{
    bool taken = false;
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        try {
            // Each line alone: older installations wrote their code page, newer ones UTF-8.
            const QString line = DecodeText(raw);
            const QStringList parts = line.split(KSep);
            if (parts.size() < 4)
                throw EVeskError(QStringLiteral("Ligne de virement illisible"));
            const QString amountText = QStringList(parts.mid(3)).join(KSep);
            const QDate date = ReadDate(parts.at(2));
            if (!date.isValid())
                throw EVeskError(QStringLiteral("Date de virement illisible"));
            TMoney amount;
            if (!ReadAmount(amountText, amount))
                throw EVeskError(QStringLiteral("Montant de virement illisible"));
            // "Montant" is never negative: a negative line is a debit of its size.
            const bool credit = !amount.IsNegative();
            const TMoney signedAmount = amount;
            amount = amount.Abs();

            TTableStateGuard guard(Ta_Mois);
            Ta_Mois->SetFiltered(false);
            const bool counted = Now() >= QDateTime(date, QTime(0, 0));
            Ta_Mois->Append();
            Ta_Mois->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(aCompte->InternalNumber());
            Ta_Mois->FieldByName(QStringLiteral("Pointe"))->SetAsString(PointeLetter(counted ? TPointe::C : TPointe::U));
            Ta_Mois->FieldByName(QStringLiteral("Date"))->SetAsDate(date);
            Ta_Mois->FieldByName(QStringLiteral("Rubrique"))->SetAsString(parts.at(0));
            Ta_Mois->FieldByName(QStringLiteral("Libellé"))->SetAsString(parts.at(1));
            Ta_Mois->FieldByName(QStringLiteral("Transaction"))->SetAsString(QStringLiteral("Virement"));
            Ta_Mois->FieldByName(QStringLiteral("Montant"))->SetAsMoney(amount);
            Ta_Mois->FieldByName(QStringLiteral("RD"))->SetAsString(credit ? QStringLiteral("+") : QStringLiteral("-"));
            Ta_Mois->FieldByName(QStringLiteral("Comment"))
                ->SetAsString(aCompte->Local ? QStringLiteral("Soit ") + FormatMontant(false, true, aCompte->Symbole, aCompte->Change, amount)
                                             : QString());
            Ta_Mois->Post();
            taken = true;
            const int idData = Ta_Mois->FieldByName(QStringLiteral("IdData"))->AsInteger();
            aCompte->Solde += signedAmount;
            if (counted)
                aCompte->SoldeI += signedAmount;
            aCompte->VirChecked = true;
            // An account whose table was just made has its opening record
            // dated at its month: an earlier transfer moves it back.
            if (KeepOpeningFirst(date)) {
                if (aCompte->FirstDate.isValid() && date < aCompte->FirstDate)
                    aCompte->FirstDate = date;
                UpdateSolde(1);
            } else {
                UpdateSolde(idData);
            }
        } catch (const std::exception&) {
            failed = true;
        }
    }

    return taken;
}

// --- A transfer taken back by an undo ---

namespace {
struct TMailFields {
    QString Rubrique, Libelle;
    QDate Date;
    TMoney Amount; // signed as written
};

bool ReadMailLine(const QString& aLine, TMailFields& f)
{
    QString line = aLine;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const QStringList parts = line.split(KSep);
    if (parts.size() < 4)
        return false;
    f.Rubrique = parts.at(0);
    f.Libelle = parts.at(1);
    f.Date = ReadDate(parts.at(2));
    return f.Date.isValid() && ReadAmount(QStringList(parts.mid(3)).join(KSep), f.Amount);
}
} // namespace

int TdtmVesk::FindTakenTransfer(const QString& aLine) const
{
    TMailFields f;
    if (!Ta_Mois->Active() || !ReadMailLine(aLine, f))
        return 0;
    const int fId = Ta_Mois->FieldIndex(QStringLiteral("IdData"));
    const int fDate = Ta_Mois->FieldIndex(QStringLiteral("Date"));
    int found = 0;
    for (const TDataRecord* r : Ta_Mois->IndexRange(QStringLiteral("IXDate"), {f.Date}, {f.Date})) {
        TOperationMois op;
        const int id = Ta_Mois->RecordValue(r, fId).toInt();
        if (Ta_Mois->RecordValue(r, fDate).toDate() != f.Date || !ReadOperation(id, op))
            continue;
        if (op.Transaction == QLatin1String("Virement") && op.Rubrique == f.Rubrique && op.Libelle == f.Libelle
            && op.Signed() == f.Amount && id > found)
            found = id;
    }
    return found;
}

bool TdtmVesk::DeleteTakenTransfer(TCompte& aCompte, const QString& aLine)
{
    TOperationMois op;
    const int id = FindTakenTransfer(aLine);
    if (id <= 1 || !ReadOperation(id, op))
        return false;
    TStoreEdit edit(*this, QStringLiteral("la suppression du virement « %1 »").arg(OperationCaption(op)));
    // As it was counted when taken over (a transfer is never a card's).
    if (op.Pointe != TPointe::X) {
        aCompte.Solde -= op.Signed();
        if (op.Pointe == TPointe::C || op.Pointe == TPointe::P)
            aCompte.SoldeI -= op.Signed();
    }
    DeleteOperation(id);
    edit.Commit();
    return true;
}

bool TdtmVesk::WithdrawFromOther(TCompte& aCompte, const QString& aLine)
{
    // That account's table and journal, read beside the open one's and
    // written back at once.
    TdtmVesk other(FDirData);
    other.SetListCompte(FListCompte);
    if (!other.LoadDataCompte(&aCompte, false))
        return false;
    if (!other.DeleteTakenTransfer(aCompte, aLine))
        return false;
    other.SaveDataCompte(&aCompte, false);
    return true;
}

QList<TMailLine> TdtmVesk::WithdrawTaken(const QList<TMailLine>& taken)
{
    QList<TMailLine> kept;
    for (const TMailLine& m : taken) {
        TCompte* compte = nullptr;
        std::unique_ptr<TCompte> read; // an account the list does not hold
        if (FListCompte && FListCompte->GetIndex(m.Compte) >= 0) {
            compte = FListCompte->Compte(FListCompte->GetIndex(m.Compte));
        } else {
            read = std::make_unique<TCompte>();
            read->SetDataFolder(FDirData);
            read->SetInternalNumber(m.Compte);
            try {
                read->LoadFromFile();
                compte = read.get();
            } catch (const std::exception&) {
                compte = nullptr;
            }
        }
        const QString name = compte ? compte->Nom() : QString::number(m.Compte);
        if (!compte || !Prompt().YesNo(QStringLiteral("Le virement vers le compte « %1 » a déjà été pris en compte par ce "
                                                      "compte.\rVoulez-vous aussi l'y supprimer ?")
                                           .arg(name))) {
            kept << m;
            continue;
        }
        bool done = false;
        try {
            done = compte == FJournalCompte ? DeleteTakenTransfer(*compte, m.Line) : WithdrawFromOther(*compte, m.Line);
        } catch (const EVeskError& e) {
            Prompt().Error(e.Message());
            kept << m;
            continue;
        }
        if (!done) {
            Prompt().Information(QStringLiteral("Le virement n'a pas été trouvé dans le compte « %1 » : il y a sans doute "
                                                "déjà été modifié ou supprimé.")
                                     .arg(name));
            kept << m;
        }
    }
    return kept;
}
