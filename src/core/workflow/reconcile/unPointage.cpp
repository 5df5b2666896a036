/*
 * Reconciles a bank statement, read from a file or typed in by hand, against the operations of the
 * month table, then archives the months it has fully ticked. The constructor filters that table to
 * the unarchived period up to the statement date. Analyse sends each account or card statement
 * that matches the account to PointeReleve; each line then goes through Candidates, Offer and
 * PointeOperation, or InsertOperation when the user inserts it. SoldeReleve, CreditPointe,
 * DebitPointe and NonRapprochees build up over these calls, and Fermer reads them to save the
 * account's balance and its archived month.
 */
#include "unPointage.h"
#include "TPrompt.h"
#include "dmDataBase.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unSaisie.h"
#include "unTableGuard.h"

#include <QFileInfo>
#include <algorithm>
#include <QLocale>

namespace {

// The date in the current locale's short format, as used in every message built below.
QString ShortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

QString AmountText(TMoney m)
{
    // The shortest decimal form with the locale's mark, without grouping.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits with 'g', so trailing zeros are dropped: 12.30 gives "12.3", and
    // "12,3" under a French locale.
    return locale.toString(m.ToDouble(), 'g', 15);
}

// The first day of the month, one year after the year passed: MonthStart(3, 2023) is 1 March 2024.
// Every month and year pair stored in this code goes through it this way.
QDate MonthStart(int mois, int anneeP) { return QDate(anneeP + 1, mois, 1); }
} // namespace

// The transaction text, when there is one, put before the label with " - " between them.
static QString Description(const TOperation& op)
{
    return op.Transaction.isEmpty() ? op.Libelle : op.Transaction + QStringLiteral(" - ") + op.Libelle;
}

// Plain text for the search shown to the user; an operation with no date gets the short form
// without date or description.
QString TexteRecherche(const TOperation& op)
{
    if (!op.DateOp.isValid())
        return QStringLiteral("%1 de : %2 €").arg(OperationKind(op), AmountText(op.Montant));
    return QStringLiteral("Le %1, %2 de : %3 € (%4)").arg(ShortDate(op.DateOp), OperationKind(op), AmountText(op.Montant), Description(op));
}

// HTML, so the label is escaped. The form without a date puts no euro sign after the amount.
QString TexteInsertion(const TOperation& op)
{
    const QString head = QStringLiteral("<b>Insertion de : </b>");
    if (!op.DateOp.isValid())
        return head + QStringLiteral("%1 de : %2").arg(OperationKind(op), AmountText(op.Montant));
    return head + QStringLiteral("Le %1, %2 de : %3 € (%4)")
                      .arg(ShortDate(op.DateOp), OperationKind(op), AmountText(op.Montant), op.Libelle.toHtmlEscaped());
}

// An operation with a zero amount stands for no match found, as with the empty TOperation that
// InsertOperation passes to OnCheck. dejaPointe adds a red warning line above the operation.
QString TexteTrouve(const TOperation& op, bool dejaPointe)
{
    if (op.Montant.IsZero())
        return QStringLiteral("<font color=\"red\"><b>Cette opération est introuvable. Doit-on l'insérer ?</b></font>");
    const QString t = QStringLiteral("Le <b>%1</b>, %2 de : %3 €  (%4)")
                          .arg(ShortDate(op.DateOp), OperationKind(op), AmountText(op.Montant), Description(op).toHtmlEscaped());
    return dejaPointe ? QStringLiteral("<font color=\"red\"><b>Opération déjà pointée manuellement :</b></font><br>") + t : t;
}

QString OperationKind(const TOperation& op)
{
    return op.Credit ? QStringLiteral("Crédit") : QStringLiteral("Débit");
}

// Plain text with exactly two decimals, used in information boxes rather than in the HTML dialog
// texts.
QString OperationMessage(const TOperation& op)
{
    return QStringLiteral("Le %1, %2 de %3€ (%4)")
        .arg(ShortDate(op.DateOp), OperationKind(op), QLocale().toString(op.Montant.ToDouble(), 'f', 2), op.Libelle);
}

// Sets up a reconciliation for one account up to dateReleve; moisLu and anneeLu name the first
// month to reconcile, in the shifted year form that MonthStart reads.
TPointage::TPointage(TdtmVesk& store, TCompte& compte, const QDate& dateReleve, int moisLu, int anneeLu)
    : FStore(store), FCompte(compte), FDateReleve(dateReleve), MoisLu(moisLu), AnneeLu(anneeLu)
{
    // The first day of the statement's month; Fermer examines no month that starts after it.
    FDateReleveFirst = QDate(dateReleve.year(), dateReleve.month(), 1);
    FDatePointe = MonthStart(MoisLu, AnneeLu);
    // Rows from the first unarchived day up to the day before the statement date, without comments
    // (letter X). Candidates uses the same bounds, and RestoreMainFilter puts this filter back.
    FMainFilter = QStringLiteral("Date >= %1 and Date < %2 and Pointe<>'%3'")
                      .arg(QuoteFilterDate(FDatePointe), QuoteFilterDate(FDateReleve), PointeLetter(TPointe::X));
    FStore.FilterMois(FMainFilter, false);
    MoisPointer = MoisLu;
    // The archive pointer starts on the month before the first one reconciled, with the year
    // changed by what MoisPrecedent returns; Fermer moves it forward.
    AnneePointer = AnneeLu + MoisPrecedent(MoisPointer);
    // The running statement balance starts from the account's last reconciled balance;
    // PointeOperation adds each new tick to it.
    SoldeReleve = FCompte.SoldeR;
}

// Walks forward from the account's last archived month (MoisP, AnneeP) to the first month the
// store holds, and leaves it in mois and annee. It fails with a message once the next month is
// invalid or starts after the statement's month.
bool TPointage::PremierMois(TdtmVesk& store, TCompte& compte, const QDate& dateReleve, int& mois, int& annee)
{
    const QDate limit(dateReleve.year(), dateReleve.month(), 1);
    mois = compte.MoisP;
    annee = compte.AnneeP;
    for (;;) {
        // MoisSuivant moves mois on, and its result is added to the year, so December rolls over
        // into January of the next year.
        annee += MoisSuivant(mois);
        const QDate first = MonthStart(mois, annee);
        if (!first.isValid() || first > limit) {
            Prompt().Information(QStringLiteral("Impossible de trouver un mois non pointé !"));
            return false;
        }
        // MoisExists takes the real year, hence the +1 on the shifted one.
        if (store.MoisExists(&compte, annee + 1, mois) == emExist)
            return true;
    }
}

// Puts back the period filter of the constructor after InsertOperation cleared it or after another
// filter was set.
void TPointage::RestoreMainFilter()
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    t->SetFilter(FMainFilter);
    t->SetFiltered(true);
}

// Bookmarks (Seq values) of the rows in the period with this direction and exact amount, kept to
// rows already ticked (P) when pointe is set and to any other non-comment status otherwise.
// Missing fields, an empty period or an index error give an empty list.
QList<quint64> TPointage::Candidates(bool pointe, bool credit, TMoney montant, const QDate& from, const QDate& to)
{
    // The period, narrowed to [from, to] when given.
    QDate lo = FDatePointe, hi = FDateReleve.addDays(-1);
    // Bounds outside the period are ignored, so from and to can only narrow it.
    if (from.isValid() && from > lo)
        lo = from;
    if (to.isValid() && to < hi)
        hi = to;
    QList<quint64> rows;
    if (lo > hi)
        return rows;
    TMyClientDataSet* t = FStore.Ta_Mois;
    const QString rd = credit ? QStringLiteral("+") : QStringLiteral("-");
    const int fDate = t->FieldIndex(QStringLiteral("Date")), fRd = t->FieldIndex(QStringLiteral("RD")),
              fMontant = t->FieldIndex(QStringLiteral("Montant")), fPointe = t->FieldIndex(QStringLiteral("Pointe"));
    // A table without one of these fields can hold no match.
    if (fDate < 0 || fRd < 0 || fMontant < 0 || fPointe < 0)
        return rows;
    // The amount is compared in cents: 12.34 gives 1234, and the index range below runs from
    // 12.335 to 12.345.
    const qint64 cents = montant.Cents();
    std::vector<const TDataRecord*> found;
    try {
        // Straight to the rows of that direction and amount (within half a
        // cent of it, so that a stored amount off by a rounding still
        // counts); a table without that index falls back on the period's
        // dates.
        const bool byAmount = std::any_of(t->IndexDefs().begin(), t->IndexDefs().end(), [](const TIndexDef& d) {
            return d.Name.compare(QLatin1String("IXCreditDebit"), Qt::CaseInsensitive) == 0;
        });
        found = byAmount ? t->IndexRange(QStringLiteral("IXCreditDebit"), {rd, (double(cents) - 0.5) / 100.0},
                                         {rd, (double(cents) + 0.5) / 100.0})
                         : t->IndexRange(QStringLiteral("IXDate"), {lo}, {hi});
    } catch (const std::exception&) {
        return rows; // an index the table cannot use is an empty set
    }
    std::vector<std::pair<QDate, const TDataRecord*>> keep;
    for (const TDataRecord* r : found) {
        const QDate d = t->RecordValue(r, fDate).toDate();
        // The index by amount ignores dates, so the period is checked on every row here.
        if (!d.isValid() || d < lo || d > hi)
            continue;
        const std::optional<TPointe> status = PointeFromLetter(t->RecordValue(r, fPointe).toString());
        // A missing or unknown letter gives an empty optional, so such a row counts as not ticked.
        if (status == TPointe::X || (status == TPointe::P) != pointe || t->RecordValue(r, fRd).toString() != rd)
            continue;
        const QVariant v = t->RecordValue(r, fMontant);
        // The half-cent index range may admit neighbours; only the exact cent count is kept.
        if (v.isNull() || TMoney::FromDouble(v.toDouble()).Cents() != cents)
            continue;
        keep.emplace_back(d, r);
    }
    // The table's order: date, then creation.
    std::sort(keep.begin(), keep.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->Seq < b.second->Seq;
    });
    // The Seq of each record serves as its bookmark for Goto.
    for (const auto& k : keep)
        rows.append(k.second->Seq);
    return rows;
}

// Makes the row of the bookmark current; false when the bookmark no longer names a row, and the
// caller then skips it.
bool TPointage::Goto(quint64 bookmark)
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->BookmarkValid(bookmark))
        return false;
    t->GotoBookmark(bookmark);
    return true;
}

// The current row in the form of a statement line. The amount is made positive, since RD carries
// the direction ("+" is a credit).
TOperation TPointage::CurrentOperation() const
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    TOperation op;
    op.DateOp = t->FieldByName(QStringLiteral("Date"))->Value().toDate();
    op.Credit = t->FieldByName(QStringLiteral("RD"))->AsString() == QLatin1String("+");
    op.Montant = t->FieldByName(QStringLiteral("Montant"))->AsMoney().Abs();
    // The label is the category, " : ", then the row's label, as the dialogs show it.
    op.Libelle = t->FieldByName(QStringLiteral("Rubrique"))->AsString() + QStringLiteral(" : ")
                 + t->FieldByName(QStringLiteral("Libellé"))->AsString();
    op.Transaction = t->FieldByName(QStringLiteral("Transaction"))->AsString();
    op.Pointed = PointeFromLetter(t->FieldByName(QStringLiteral("Pointe"))->AsString()) == TPointe::P;
    return op;
}

// Ticks the store's current row as matching statement line s and records the bank's date and label
// on it. fromFile tells a file import from a manual tick.
void TPointage::PointeOperation(const TOperation& s, bool fromFile)
{
    TOperationMois op;
    // With no current operation, nothing is written and the balances stay as they are.
    if (!FStore.CurrentOperation(op))
        return;
    // Rows with the letters M, D or U are not accounted for, so they are never ticked; the user is
    // told which line was concerned.
    if (op.Pointe == TPointe::M || op.Pointe == TPointe::D || op.Pointe == TPointe::U) {
        Prompt().Information(QStringLiteral("Impossible de pointer l'opération :\n%1\ncar c'est une opération non comptabilisée.")
                                 .arg(OperationMessage(s)));
        return;
    }
    // Read before the letter is overwritten, so that ticking the same row again does not count its
    // amount twice.
    const bool already = op.Pointe == TPointe::P;
    // A tick is on the disk at once and can be undone, like any other change.
    TStoreEdit edit(FStore, QStringLiteral("le pointage de « %1 »").arg(TdtmVesk::OperationCaption(op)));
    op.Pointe = TPointe::P;
    op.BanquePointage = fromFile;
    op.BanqueDate = s.DateOp;
    op.BanqueLibelle = s.Libelle;
    FStore.WriteOperation(op);
    edit.Commit();
    // A row ticked again only gets its bank date and label rewritten; the totals below are left
    // alone.
    if (already)
        return;
    // Example: a starting balance of 100.00 with a 30.00 debit gives SoldeReleve 70.00 and
    // DebitPointe 30.00.
    if (s.Credit) {
        SoldeReleve += s.Montant;
        CreditPointe += s.Montant;
    } else {
        SoldeReleve -= s.Montant;
        DebitPointe += s.Montant;
    }
}

// The totals ticked in this session only; their difference is not the statement balance unless
// that started at zero.
QString TPointage::TextePointage() const
{
    const auto f = [this](TMoney m) { return FormatMontant(FCompte.Euro, true, FCompte.Symbole, FCompte.Change, m); };
    return QStringLiteral("Pointage : Crédit = %1, Débit = %2, Solde = %3")
        .arg(f(CreditPointe), f(DebitPointe), f(CreditPointe - DebitPointe));
}

// Adds statement line s to the account as a new operation with the letter C, once OnCheck accepts
// it and OnSelectRubrique supplies its category. It leaves the new row current and the table
// unfiltered, so the caller ticks it and then calls RestoreMainFilter.
TCheckAnswer TPointage::InsertOperation(const TOperation& s)
{
    // The empty second operation makes the dialog ask whether to insert; with no OnCheck the
    // insert is rejected.
    const TCheckAnswer a = OnCheck ? OnCheck(s, TOperation{}, false) : TCheckAnswer::Rejeter;
    if (a != TCheckAnswer::Accepter)
        return a;
    // A line without a date gets the statement date; OnSelectRubrique may still change it, and an
    // invalid date after that rejects the insert.
    QDate date = s.DateOp.isValid() ? s.DateOp : FDateReleve;
    QString rubrique, libelle, transaction = s.Transaction;
    if (!OnSelectRubrique || !OnSelectRubrique(s, date, rubrique, libelle, transaction) || !date.isValid())
        return TCheckAnswer::Rejeter;
    TOperationMois caption;
    caption.Rubrique = rubrique;
    caption.Libelle = libelle;
    caption.Montant = s.Montant;
    TStoreEdit edit(FStore, QStringLiteral("l'insertion de « %1 »").arg(TdtmVesk::OperationCaption(caption)));
    TMyClientDataSet* t = FStore.Ta_Mois;
    // The filter is cleared so that the new row, which may fall outside the period, can be found
    // by Locate below.
    t->SetFiltered(false);
    int id = 0;
    try {
        id = TSaisie::AppendOperation(FStore, FCompte, TPointe::C, date, rubrique, libelle, transaction, s.Montant,
                                      s.Credit);
    } catch (...) {
        // A failed append puts the filter back before the error goes on to the caller.
        RestoreMainFilter();
        throw;
    }
    // The amount is signed for the counters: negative for a debit.
    TSaisie::CountOperation(FCompte, TPointe::C, transaction, s.Credit ? s.Montant : -s.Montant);
    {
        static const TListNomCompte noNames;
        // TestVirement gets an empty name list when the store has no account list.
        FStore.TestVirement(FCompte.ListVirement(), FStore.ListCompte() ? FStore.ListCompte()->ListNomCompte() : noNames, false);
    }
    // Balances are recomputed from the new row before the edit is committed, so undoing it undoes
    // both.
    FStore.UpdateSolde(id);
    edit.Commit();
    // Makes the inserted row current; PointeManuel reads its date and PointeOperation ticks it.
    t->Locate(QStringLiteral("IdData"), id);
    // The account's date range widens to take in the new operation.
    if (!FCompte.LastDate.isValid() || date > FCompte.LastDate)
        FCompte.LastDate = date;
    if (!FCompte.FirstDate.isValid() || date < FCompte.FirstDate)
        FCompte.FirstDate = date;
    return TCheckAnswer::Accepter;
}

// Shows each row in turn with line s until the user accepts one or ends the session. Rows already
// ticked (dejaPointe) are written again only for a file line, to record its bank date and label.
TCheckAnswer TPointage::Offer(const QList<quint64>& rows, const TOperation& s, bool fromFile, bool dejaPointe)
{
    for (const quint64 b : rows) {
        if (!Goto(b))
            continue;
        // With no OnCheck the first row that can be reached is accepted.
        const TCheckAnswer a = OnCheck ? OnCheck(s, CurrentOperation(), dejaPointe) : TCheckAnswer::Accepter;
        if (a == TCheckAnswer::Terminer)
            return a;
        if (a == TCheckAnswer::Accepter) {
            if (!dejaPointe || fromFile) {
                TOperation p = s;
                // A line without a date takes the date of the row it is matched to.
                if (!p.DateOp.isValid())
                    p.DateOp = CurrentOperation().DateOp;
                PointeOperation(p, fromFile);
            }
            return a;
        }
    }
    // Every row rejected, or none could be reached.
    return TCheckAnswer::Rejeter;
}

// Ticks an amount the user typed: first among rows not yet ticked, then among ticked ones (only
// confirmed, nothing written), then by inserting it. Returns false only when the user ends the
// session, and a zero amount does nothing and returns true.
bool TPointage::PointeManuel(bool credit, TMoney montant, const QString& libelle, const QDate& dateBanque)
{
    if (montant.IsZero())
        return true;
    TOperation s;
    s.Credit = credit;
    s.Montant = montant.Abs();
    s.Libelle = libelle;
    // No date: the dialog shows a manual search; the date is taken on Accepter.
    TOperation shown = s;
    // The bank date the user typed wins over the date of the matched row.
    const auto withDate = [&](const QDate& d) {
        TOperation p = s;
        p.DateOp = dateBanque.isValid() ? dateBanque : d;
        return p;
    };
    // Offer cannot be used here, because the date written must come from withDate rather than from
    // the shown line, which has none.
    for (const quint64 b : Candidates(false, credit, s.Montant)) {
        if (!Goto(b))
            continue;
        const TOperation found = CurrentOperation();
        const TCheckAnswer a = OnCheck ? OnCheck(shown, found, false) : TCheckAnswer::Accepter;
        if (a == TCheckAnswer::Terminer)
            return false;
        if (a == TCheckAnswer::Accepter) {
            PointeOperation(withDate(found.DateOp), false);
            return true;
        }
    }
    // A row already ticked is only confirmed: fromFile is false, so Offer writes nothing.
    const TCheckAnswer a = Offer(Candidates(true, credit, s.Montant), shown, false, true);
    if (a == TCheckAnswer::Terminer)
        return false;
    if (a == TCheckAnswer::Accepter)
        return true;
    const TCheckAnswer i = InsertOperation(shown);
    if (i == TCheckAnswer::Terminer)
        return false;
    // InsertOperation left the new row current, so its date is read from there.
    if (i == TCheckAnswer::Accepter)
        PointeOperation(withDate(FStore.Ta_Mois->FieldByName(QStringLiteral("Date"))->Value().toDate()), false);
    // Always reached after an insert attempt, which clears the filter, except when the user ends
    // the session there.
    RestoreMainFilter();
    return true;
}

// Reconciles every line of the current account statement (compte true) or card statement. Each
// line goes through, in order: rows not yet ticked, rows already ticked, and insertion. Lines left
// unmatched are added to NonRapprochees, and Terminer stops the loop at once.
TCheckAnswer TPointage::PointeReleve(TdtmPointage& releve, bool compte)
{
    const int n = releve.GetListOperation(compte);
    for (int i = 0; i < n; ++i) {
        const TOperation s = releve.GetOperation(i);
        // Lines before the first unarchived day are reported and skipped; they are not counted as
        // unreconciled.
        if (s.DateOp < FDatePointe) {
            Prompt().Information(QStringLiteral("L'opération : %1\nse trouve dans un mois archivé.").arg(OperationMessage(s)));
            continue;
        }
        QList<quint64> rows = Candidates(false, s.Credit, s.Montant);
        TCheckAnswer a = TCheckAnswer::Rejeter;
        if (!rows.isEmpty()) {
            // The same rows narrowed to the six days up to the bank date: a line dated 10 March
            // looks from 4 to 10 March.
            const QList<quint64> window = Candidates(false, s.Credit, s.Montant, s.DateOp.addDays(-6), s.DateOp);
            // A single row in that window is ticked without asking, unless Confirmation is set.
            if (window.size() == 1 && !Confirmation && Goto(window.first())) {
                PointeOperation(s, true);
                a = TCheckAnswer::Accepter;
            } else {
                // With nothing in the window, every row of the period is offered.
                a = Offer(window.isEmpty() ? rows : window, s, true, false);
            }
        }
        if (a == TCheckAnswer::Terminer) {
            // The current line and all those after it are counted as unreconciled.
            NonRapprochees += n - i;
            return a;
        }
        if (a == TCheckAnswer::Accepter)
            continue;
        // No row left to tick, so the line may already have been matched by an earlier import.
        rows = Candidates(true, s.Credit, s.Montant);
        bool earlier = false;
        const int fBanque = FStore.Ta_Mois->FieldIndex(QStringLiteral("Banque date"));
        for (const quint64 b : rows) {
            // A ticked row that carries this line's bank date counts as this line reconciled
            // before, and the line is skipped without asking.
            if (Goto(b) && FStore.Ta_Mois->Fields(fBanque)->Value().toDate() == s.DateOp) {
                earlier = true;
                break;
            }
        }
        if (earlier)
            continue;
        // Ticked rows are offered with fromFile set; accepting one rewrites its bank date and
        // label only.
        a = Offer(rows, s, true, true);
        if (a == TCheckAnswer::Terminer) {
            NonRapprochees += n - i;
            return a;
        }
        if (a == TCheckAnswer::Accepter)
            continue;
        a = InsertOperation(s);
        if (a == TCheckAnswer::Terminer) {
            NonRapprochees += n - i;
            RestoreMainFilter();
            return a;
        }
        // The inserted row is the current one, so the tick lands on it.
        if (a == TCheckAnswer::Accepter)
            PointeOperation(s, true);
        else
            ++NonRapprochees;
        // Puts back the period filter that InsertOperation cleared.
        RestoreMainFilter();
    }
    return TCheckAnswer::Accepter;
}

namespace {

// The account's cards that have a number, for the message naming them; cards without a number are
// left out.
QString CartesText(const TCompte& compte)
{
    QStringList l;
    for (const auto& c : compte.Carte)
        if (!c->Numero.isEmpty())
            l << QStringLiteral("%1 n° %2").arg(c->Nom, c->Numero);
    return l.join(QStringLiteral(", "));
}

} // namespace

// Keeps the closing balance of the current statement, when it has one, for EcartSolde. Its date is
// the balance date, or the statement's end date when that is invalid.
void TPointage::NoteReleve(const TdtmPointage& releve)
{
    const TStatement st = releve.CurrentStatement(true);
    if (st.ClosingBalance) {
        SoldeFichier = st.ClosingBalance;
        DateSoldeFichier = st.BalanceDate.isValid() ? st.BalanceDate : st.EndDate();
    }
}

// Runs the account part unless mode is Carte and the card part unless it is Compte. Each statement
// whose number matches, or that the user confirms, is reconciled, and the numbers that match
// nothing are reported. Terminer ends only the loop it occurs in, so the card part still runs
// after an account Terminer.
void TPointage::Analyse(TdtmPointage& releve, TPointageMode mode)
{
    int nbReleve = 0;
    bool anyCarteNumber = false;
    for (const auto& c : FCompte.Carte)
        anyCarteNumber = anyCarteNumber || !c->Numero.isEmpty();
    if (mode != TPointageMode::Carte) {
        const QString numero = FCompte.RIB.Compte;
        if (numero.isEmpty()) {
            Prompt().Warning(QStringLiteral("Le compte \"%1\" n'a pas son numéro renseigné.\rLes opérations le concernant ne pourront pas être pointées.")
                                 .arg(FCompte.Nom()));
        } else {
            const int n = releve.GetListNodeCompte();
            QStringList autres;
            for (int i = 0; i < n; ++i) {
                releve.SetIDCurrentCompte(i);
                const QString num = releve.CompteNumber();
                // Spaces, dashes and masked digits as banks write them.
                if (!num.isEmpty() && !SameNumber(num, numero) && num != numero) {
                    // Another account's statement: its number is kept for the message below, and
                    // it is not reconciled.
                    autres << num;
                    continue;
                }
                // A statement without a number is used only once the user confirms it.
                if (num.isEmpty() && !ConfirmeSansNumero(numero, mode))
                    continue;
                ++nbReleve;
                NoteReleve(releve);
                // Only account statements feed NoteReleve, so the file balance never comes from a
                // card.
                if (PointeReleve(releve, true) == TCheckAnswer::Terminer)
                    break;
            }
            // Other numbers are named only when nothing at all was reconciled.
            if (nbReleve == 0 && !autres.isEmpty())
                Prompt().Information(QStringLiteral("Ce relevé est celui du compte n° %1, pas celui du compte « %2 » (n° %3).")
                                         .arg(autres.join(QStringLiteral(", ")), FCompte.Nom(), numero));
            else if (nbReleve == 0)
                Prompt().Information(QStringLiteral("Aucun compte à pointer n'a été trouvé."));
        }
    }
    if (mode != TPointageMode::Compte) {
        for (const auto& c : FCompte.Carte)
            if (c->Numero.isEmpty())
                Prompt().Warning(QStringLiteral("La carte \"%1\" n'a pas son numéro renseigné.\rLes opérations la concernant ne pourront pas être pointées.").arg(c->Nom));
        // With no card numbered, no card statement can be matched, so the card nodes are not read.
        if (anyCarteNumber) {
            const int n = releve.GetListNodeCarte();
            int nbCarte = 0;
            QStringList autres;
            for (int i = 0; i < n; ++i) {
                releve.SetIDCurrentCarte(i);
                const QString num = releve.CarteNumber();
                bool match = false;
                for (const auto& c : FCompte.Carte)
                    match = match || (!c->Numero.isEmpty() && (c->Numero == num || SameNumber(c->Numero, num)));
                // A QIF card file rarely carries its number: the user says
                // which card it is, as for an account statement.
                for (size_t k = 0; num.isEmpty() && !match && k < FCompte.Carte.size(); ++k) {
                    // A number is needed for the prompt to name the card; the loop stops at the
                    // first yes.
                    const TCarte& c = *FCompte.Carte[k];
                    match = !c.Numero.isEmpty()
                            && Prompt().YesNo(QStringLiteral("Le relevé ne contient pas le numéro de la carte à pointer.\nVous confirmez qu'il s'agit de la carte \"%1\" numéro %2")
                                                  .arg(c.Nom, c.Numero));
                }
                // Unmatched statements without a number are not listed in the message.
                if (!match) {
                    if (!num.isEmpty())
                        autres << num;
                    continue;
                }
                ++nbReleve;
                ++nbCarte;
                if (PointeReleve(releve, false) == TCheckAnswer::Terminer)
                    break;
            }
            // Card statements that belong to none of the cards: say so
            // rather than end the analysis in silence.
            if (n > 0 && nbCarte == 0 && !autres.isEmpty())
                Prompt().Information(QStringLiteral("Ce relevé de la carte n° %1 ne correspond à aucune carte du compte « %2 » (%3).")
                                         .arg(autres.join(QStringLiteral(", ")), FCompte.Nom(), CartesText(FCompte)));
            else if (n > 0 && nbCarte == 0)
                Prompt().Information(QStringLiteral("Aucune carte à pointer n'a été trouvée."));
        }
    }
    // The statement passes may leave the table filtered in another way.
    RestoreMainFilter();
    // The end message appears only when at least one statement was reconciled.
    if (nbReleve > 0)
        Prompt().Information(QStringLiteral("Analyse terminée"));
}

// Asks whether a statement without a number belongs to this account. When both kinds are analysed
// and a card has a number, the user picks from a list: the account first, then its numbered cards
// in order. The result is what InputChoice returns.
bool TPointage::ConfirmeSansNumero(const QString& numero, TPointageMode mode)
{
    bool cartes = false;
    for (const auto& c : FCompte.Carte)
        cartes = cartes || !c->Numero.isEmpty();
    if (mode != TPointageMode::CompteCarte || !cartes)
        return Prompt().YesNo(QStringLiteral("Le relevé ne contient pas le numéro du compte à pointer.\nVous confirmez qu'il s'agit du compte numéro %1").arg(numero));
    // A file without any number may be the account's or one of its cards'.
    QStringList items{QStringLiteral("Le compte n° %1").arg(numero)};
    for (const auto& c : FCompte.Carte)
        if (!c->Numero.isEmpty())
            items << QStringLiteral("La carte « %1 » n° %2").arg(c->Nom, c->Numero);
    int choice = 0;
    return Prompt().InputChoice(QStringLiteral("Relevé sans numéro"),
                                QStringLiteral("Le relevé ne contient ni numéro de compte ni numéro de carte.\nÀ quoi correspond-il ?"),
                                items, choice);
}

// Loads the statement file with the CSV mappings and mapping callback held by this object, then
// runs Analyse on it.
void TPointage::AnalyseFichier(const QString& fileName, TPointageMode mode)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        Prompt().Information(QStringLiteral("Fichier introuvable !"));
        return;
    }
    TdtmPointage releve;
    releve.SetCsvMappings(CsvMappings);
    releve.OnCsvMapping = OnCsvMapping;
    // Refused() means the file was told to be no statement already, so no second message is shown.
    if (!releve.CheckReleveFile(fileName)) {
        // A file that is no statement was told so already.
        if (!releve.Refused())
            Prompt().Information(QStringLiteral("L'analyse du fichier n'a pas pu aboutir ..."));
        return;
    }
    Analyse(releve, mode);
}

// Empty when the file gave no balance or the balances agree; otherwise a sentence with the gap. A
// file balance of 1000.00 against 990.00 ticked gives an écart of 10.00.
QString TPointage::EcartSolde() const
{
    if (!SoldeFichier || *SoldeFichier == SoldeReleve)
        return {};
    const auto f = [this](TMoney m) { return FormatMontant(FCompte.Euro, true, FCompte.Symbole, FCompte.Change, m); };
    const QString date = DateSoldeFichier.isValid() ? QStringLiteral(" au ") + ShortDate(DateSoldeFichier) : QString();
    return QStringLiteral("Le solde du relevé%1 est de %2, le solde pointé de %3 : écart de %4.")
        .arg(date, f(*SoldeFichier), f(SoldeReleve), f(*SoldeFichier - SoldeReleve));
}

// Saves the reconciled balance and archives, month by month, each month whose operations are all
// ticked once the user agrees. Nothing is archived while NonRapprochees is above zero. It may then
// warn that a month older than PointeOut allows is still open.
void TPointage::Fermer()
{
    // The reconciliation date moves to the statement date only when the balance changed.
    if (SoldeReleve != FCompte.SoldeR)
        FCompte.DatePointage = FDateReleve;
    FCompte.SoldeR = SoldeReleve;

    TMyClientDataSet* t = FStore.Ta_Mois;
    // The loop starts after the month last archived, in shifted years as in MonthStart.
    int mois = MoisPointer, annee = AnneePointer;
    // A statement not entirely reconciled archives nothing.
    if (NonRapprochees > 0)
        Prompt().Warning((NonRapprochees == 1
                              ? QStringLiteral("Le relevé n'est pas entièrement pointé : une de ses opérations n'a pas été retrouvée ou a été rejetée.")
                              : QStringLiteral("Le relevé n'est pas entièrement pointé : %1 de ses opérations n'ont pas été retrouvées ou ont été rejetées.")
                                    .arg(NonRapprochees))
                         + QStringLiteral("\nAucun mois n'est archivé."));
    // Runs only when every line was reconciled; otherwise it exits at once.
    for (; NonRapprochees == 0;) {
        annee += MoisSuivant(mois);
        const QDate first = MonthStart(mois, annee);
        if (!first.isValid())
            break;
        bool stop = false;
        {
            // The guard restores the table's filter and position when this block ends.
            TTableStateGuard guard(t);
            t->SetFilter(TdtmVesk::MonthFilter(annee + 1, mois));
            t->SetFiltered(true);
            // A comment is never on a statement: it neither holds a month
            // back nor makes one count as holding operations.
            const int fPointe = t->FieldIndex(QStringLiteral("Pointe"));
            int n = 0;
            // Stops at the first row not ticked; that month and every month after it stay open.
            for (int row = 0; row < t->RecordCount() && !stop; ++row) {
                const std::optional<TPointe> pointe = PointeFromLetter(t->ValueAt(row, fPointe).toString());
                if (pointe == TPointe::X)
                    continue;
                ++n;
                stop = pointe != TPointe::P;
            }
            // A month without any operation is not archived, but it does not stop the walk, so a
            // later month can still be archived past it.
            if (n > 0 && !stop) {
                if (Prompt().YesNo(QStringLiteral("Toutes les fiches de %1 %2 sont pointées. J'archive ?").arg(NomMois(mois)).arg(annee + 1))) {
                    MoisPointer = mois;
                    AnneePointer = annee;
                } else {
                    stop = true;
                }
            }
        }
        // The statement's own month is the last one examined.
        if (stop || first >= FDateReleveFirst)
            break;
    }
    FCompte.MoisP = MoisPointer;
    FCompte.AnneeP = AnneePointer;
    FStore.SaveDataCompte(&FCompte, false);

    // The month after the archived one, in real years this time (AnneeP + 1, plus the carry).
    if (FCompte.PointeCheck) {
        int m = FCompte.MoisP;
        int y = FCompte.AnneeP + 1 + MoisSuivant(m);
        // A month without operations holds nothing back: the month named is
        // the first one after the archived period that has some.
        while (EcartMois(FCompte.Mois, FCompte.Annee, m, y) > FCompte.PointeOut && !HasOperations(y, m))
            y += MoisSuivant(m);
        // Still more than PointeOut months apart, counted by EcartMois from the account's Mois and
        // Annee, and that month has operations.
        if (EcartMois(FCompte.Mois, FCompte.Annee, m, y) > FCompte.PointeOut)
            Prompt().Warning(QStringLiteral("Le mois de \"%1\" contient encore des opérations non pointées\rou aurait dû être archivé.")
                                 .arg(NomMois(m) + QLatin1Char(' ') + QString::number(y)));
    }
}

// True when the month of the given real year has at least one row that is not a comment. The
// table's filter and position are put back when it returns.
bool TPointage::HasOperations(int annee, int mois) const
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    TTableStateGuard guard(t);
    t->SetFilter(TdtmVesk::MonthFilter(annee, mois));
    t->SetFiltered(true);
    const int fPointe = t->FieldIndex(QStringLiteral("Pointe"));
    for (int row = 0; row < t->RecordCount(); ++row)
        if (PointeFromLetter(t->ValueAt(row, fPointe).toString()) != TPointe::X) // comments never count
            return true;
    return false;
}
