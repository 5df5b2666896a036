// Date check of the entry line, status letter of a new operation, duplicate
// test and recording.
#include "unSaisie.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "unTableGuard.h"

#include <QtMath>

namespace {

// Lets months be compared whatever the day.
QDate FirstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }
} // namespace

// A value outside the five tags is never enabled.
bool TPointeItems::Enabled(TPointeItem item) const
{
    switch (item) {
    case piMD: return MD;
    case piMC: return MC;
    case piDM: return DM;
    case piPointe: return Pointe;
    case piDePointe: return DePointe;
    }
    return false;
}

TSaisie::TSaisie(TdtmVesk& store, TCompte& compte) : FStore(store), FCompte(compte) {}

void TSaisie::ShowSolde()
{
    if (OnShowSolde)
        OnShowSolde();
}

// Widens the account's first and last dates to take in d; an invalid date changes nothing.
void TSaisie::SpreadDates(const QDate& d)
{
    if (!d.isValid())
        return;
    if (!FCompte.LastDate.isValid() || d > FCompte.LastDate)
        FCompte.LastDate = d;
    if (!FCompte.FirstDate.isValid() || d < FCompte.FirstDate)
        FCompte.FirstDate = d;
}

bool TSaisie::CheckDate(const QDate& d)
{
    // The flag is reset first, so a refused date, or one outside the archive, never keeps the
    // ticked state of an earlier check.
    FPointedOp = false;
    if (!d.isValid())
        return false;
    if (FCompte.FirstDate.isValid() && d < FCompte.FirstDate) {
        Prompt().Information(QStringLiteral("Vous ne pouvez pas choisir une date antérieure à la date du solde initial."));
        return false;
    }
    // Months are compared, so any day of the current month passes and any day of a later month is
    // refused.
    const QDate m = FirstOfMonth(d);
    if (m > FirstOfMonth(Today())) {
        Prompt().Information(QStringLiteral("Pour entrer une donnée comptant pour le(s) mois suivant(s),\r"
                                            "utilisez une échéance de période 0. Cette donnée sera ainsi\r"
                                            "automatiquement insérée lors de la création du mois"));
        return false;
    }
    // AnneeP is kept one year short. With AnneeP = Y - 1 and MoisP = 6 the limit is June of Y, and
    // every date up to the end of June of Y is archived.
    const QDate archive(FCompte.AnneeP + 1, FCompte.MoisP, 1);
    if (archive.isValid() && m <= archive) {
        const QString mois = NomMois(d.month()) + QLatin1Char(' ') + QString::number(d.year());
        if (!Prompt().OkCancel(QStringLiteral("Le mois \"%1\" est archivé.\rL'opération sera enregistrée comme déjà pointée.").arg(mois)))
            return false;
        FPointedOp = true;
    }
    return true;
}

// The search runs from the last card, so with two cards of one name the later one answers;
// debitDiff stays false when no card matches.
int TSaisie::FindCarte(const TCompte& compte, const QString& trans, bool* debitDiff)
{
    if (debitDiff)
        *debitDiff = false;
    if (trans.isEmpty())
        return -1;
    for (int i = compte.NbCarte() - 1; i >= 0; --i)
        if (compte.Carte[size_t(i)]->Nom == trans) {
            if (debitDiff)
                *debitDiff = compte.Carte[size_t(i)]->DebitDiff;
            return i;
        }
    return -1;
}

TPointe TSaisie::CarteLetter(const TCarte& carte, const QDate& d)
{
    // Once the settlement date has passed the card's dates are one period
    // behind: the limits move one month later.
    if (d >= carte.LiqMois)
        return d >= carte.BasMois.addMonths(1) ? TPointe::D : TPointe::M;
    // Before the settlement date: from BasMois on, a payment goes to the next total; in the month
    // before BasMois, to the current total; earlier, straight to the account.
    if (d >= carte.BasMois)
        return TPointe::D;
    if (d >= carte.BasMois.addMonths(-1))
        return TPointe::M;
    return TPointe::C;
}

TPointe TSaisie::StatusLetter(const TCompte& compte, const TSaisieLine& line, const QDateTime& now)
{
    if (line.IsTransComment)
        return TPointe::X;
    // The date is taken at midnight, so an operation dated today is not future.
    if (QDateTime(line.Date, QTime(0, 0)) > now)
        return TPointe::U;
    bool debitDiff = false;
    const int carte = FindCarte(compte, line.Trans, &debitDiff);
    // Only a card with deferred debit gives a card letter; any other transaction, a card paid at
    // once included, is counted.
    if (carte >= 0 && debitDiff)
        return CarteLetter(*compte.Carte[size_t(carte)], line.Date);
    return TPointe::C;
}

bool TSaisie::CheckDuplicate(const TSaisieLine& line)
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    // With the table closed or the date invalid there is nothing to compare, so the line passes.
    if (!t->Active() || !line.Date.isValid())
        return true;
    bool found = false;
    {
        // Over the whole table: the operations of that day (a range of the
        // date order) with that transaction, then the amount in cents, as a
        // two-decimal filter value would compare it.
        TTableStateGuard guard(t);
        t->SetIndexName(QStringLiteral("IXDate"));
        t->SetFilter(QStringLiteral("Date = %1 and Transaction = %2").arg(QuoteFilterDate(line.Date), QuoteFilterValue(line.Trans)));
        t->SetFiltered(true);
        const int fMontant = t->FieldIndex(QStringLiteral("Montant"));
        const qint64 cents = line.Montant.Abs().Cents();
        for (int row = 0, n = t->RecordCount(); row < n && !found; ++row) {
            const QVariant montant = t->ValueAt(row, fMontant);
            // A row without an amount never matches. The stored double is turned into cents first,
            // so a stored 4,20 matches a line of 4,20 or -4,20.
            found = !montant.isNull() && TMoney::FromDouble(montant.toDouble()).Cents() == cents;
        }
    }
    // The question is asked only after the guard's block has ended.
    return !found || Prompt().YesNo(QStringLiteral("Il semble que cette donnée existe déjà. On l'enregistre quand même ?"));
}

int TSaisie::AppendOperation(TdtmVesk& store, const TCompte& compte, TPointe stored, const QDate& date,
                             const QString& rubrique, const QString& libelle, const QString& trans, TMoney montant,
                             bool credit)
{
    TOperationMois op;
    op.IdCompte = compte.InternalNumber();
    op.Pointe = stored;
    // A ticked letter starts with its bank ticking flag at false, as ChangePointe sets it.
    if (op.Pointe == TPointe::P)
        op.BanquePointage = false;
    op.Date = date;
    op.Rubrique = rubrique;
    op.Libelle = libelle;
    op.Transaction = trans;
    op.Montant = montant.Abs();
    op.Credit = credit;
    // For a Local account, the comment repeats the amount formatted with the account's Symbole and
    // Change.
    if (compte.Local)
        op.Comment = QStringLiteral("Soit ") + FormatMontant(false, true, compte.Symbole, compte.Change, op.Montant);
    return store.AppendOperation(op);
}

// Example: a debit of 10 (s = -10) stored M lowers Solde by 10 and raises the card's DebitMois by
// 10. Stored C, it also lowers SoldeI. Stored U, it moves Solde only.
void TSaisie::CountOperation(TCompte& compte, TPointe stored, const QString& trans, TMoney s)
{
    if (stored == TPointe::X)
        return;
    compte.Solde += s;
    if (stored == TPointe::C || stored == TPointe::P) {
        compte.SoldeI += s;
    } else if (stored == TPointe::M || stored == TPointe::D) {
        const int carte = FindCarte(compte, trans);
        if (carte >= 0) {
            TCarte& c = *compte.Carte[size_t(carte)];
            (stored == TPointe::M ? c.DebitMois : c.DebitMoisPlus) -= s;
        }
    }
}

int TSaisie::RecordOperation(const TSaisieLine& line)
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active())
        return 0;
    if (!CheckDuplicate(line))
        return 0;
    // A zero amount is recorded only after the user agrees a second time.
    const TMoney a = line.Montant.Abs();
    if (a.IsZero() && !Prompt().YesNo(QStringLiteral("Le montant de l'opération est nul. On l'enregistre quand même ?")))
        return 0;
    const TMoney s = line.Credit ? a : -a;
    // Now() is read once here, so the future test uses the moment of recording.
    const TPointe L = StatusLetter(FCompte, line, Now());
    // In an archived month the operation is stored ticked, and then counts
    // as ticked; a comment stays a comment whatever its month.
    const TPointe stored = FPointedOp && L != TPointe::X ? TPointe::P : L;

    // The undo step is named from the line, since the operation is not in the store yet.
    TOperationMois caption;
    caption.Rubrique = line.Rubrique;
    caption.Libelle = line.Libelle;
    caption.Montant = a;
    TStoreEdit edit(FStore, QStringLiteral("l'enregistrement de « %1 »").arg(TdtmVesk::OperationCaption(caption)));
    const int id = AppendOperation(FStore, FCompte, stored, line.Date, line.Rubrique, line.Libelle, line.Trans, a, line.Credit);
    if (stored != TPointe::X) {
        // The balances follow the letter stored: what a later recompute, undo
        // or letter change reads back. A comment counts nowhere.
        CountOperation(FCompte, stored, line.Trans, s);
        // Both run only after the balances have been counted, and still inside the undo step.
        SendVirement();
        FStore.UpdateSolde(id);
    }
    edit.Commit();
    // The redraw and the date range follow only a committed record; a comment touches neither.
    if (stored != TPointe::X) {
        ShowSolde();
        SpreadDates(line.Date);
    }
    return id;
}
