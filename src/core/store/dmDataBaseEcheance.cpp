// Scheduled operations carried into the months, letter changes as time
// passes, and the forecast of next month.
#include "dmDataBase.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "unJoursFeries.h"
#include "unRoutine.h"
#include "unTableGuard.h"

namespace {
// Transaction value of a comment-only line: such a line is carried with the letter X, never moves
// a balance and is left out of the forecast totals.
const QString KCommentaire = QStringLiteral("Commentaire");
const QString KIXDate = QStringLiteral("IXDate");
// Field of the bank-day rule; its absence marks the older schedule layout that
// UpgradeEcheanceSchema converts.
const QString KDecalage = QStringLiteral("Decalage");

// The current schedule's bank-day rule; a table without the field (older
// layout) or an empty value means none.
TDecalage DecalageOf(const TField* f) { return f && !f->IsNull() ? DecalageFromInt(f->AsInteger()) : TDecalage::Aucun; }

// Does a schedule first due on `date`, every `periode` months (0: once),
// fall due in month mm of year aa? Counted from the first due month, never
// from a moved date.
bool FallsDue(const QDate& date, int periode, int aa, int mm)
{
    // A schedule without a valid first date never falls due.
    if (!date.isValid())
        return false;
    // diff is used as the months elapsed from the first due month to mm/aa. For example, first due
    // in March, periode 3: June gives 3 and is due, May gives 2 and is not.
    const int diff = EcartMois(mm, aa, date.month(), date.year());
    // A negative period is never due; a period of 0 is due only in its own first month.
    if (periode <= 0)
        return diff == 0 && periode == 0;
    // Months before the first due month give a negative diff and are never due.
    return diff >= 0 && diff % periode == 0;
}

// Walks follow the date order whatever order a view chose: only "Nombre"
// and "Pointe" change during a walk, so positions stay put.
void SelectDateOrder(TMyClientDataSet* t)
{
    // The name is matched case-insensitively; without such an index the table keeps the order it
    // had.
    for (const TIndexDef& d : t->IndexDefs())
        if (d.Name.compare(KIXDate, Qt::CaseInsensitive) == 0) {
            t->SetIndexName(d.Name);
            return;
        }
}
} // namespace

// Walks every schedule in date order. Each one due in mm/aa becomes an operation of Ta_Mois when
// aCarry is set, and the account balances follow. Its "Nombre" counts down, and a finished or past
// one-off is deleted. Returns whether at least one operation was appended. A null account throws;
// an invalid month or an inactive schedule table returns false without change.
bool TdtmVesk::MiseAJourEcheance(TCompte* aCompte, int aa, int mm, bool aCarry)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    const QDate d1(aa, mm, 1);
    if (!d1.isValid() || !Ta_Echeance->Active())
        return false;

    // The new operations must be visible to become current (the transfer test reads them).
    TTableStateGuard moisGuard(Ta_Mois);
    Ta_Mois->SetFiltered(false);
    TTableStateGuard echGuard(Ta_Echeance);
    Ta_Echeance->SetFiltered(false);
    SelectDateOrder(Ta_Echeance);

    TField* eDate = Ta_Echeance->FieldByName(QStringLiteral("Date"));
    TField* ePeriode = Ta_Echeance->FieldByName(QStringLiteral("Periode"));
    // FindField, not FieldByName: a layout without "Nombre" gives null, and then no count is kept.
    TField* eNombre = Ta_Echeance->FindField(QStringLiteral("Nombre"));
    TField* eRubrique = Ta_Echeance->FieldByName(QStringLiteral("Rubrique"));
    TField* eLibelle = Ta_Echeance->FieldByName(QStringLiteral("Libellé"));
    TField* eTransaction = Ta_Echeance->FieldByName(QStringLiteral("Transaction"));
    TField* eMontant = Ta_Echeance->FieldByName(QStringLiteral("Montant"));
    TField* eRD = Ta_Echeance->FieldByName(QStringLiteral("RD"));
    TField* eComment = Ta_Echeance->FieldByName(QStringLiteral("Comment"));
    // Null on the older layout; DecalageOf then gives the rule "none".
    TField* eDecalage = Ta_Echeance->FindField(KDecalage);

    const QDate today = Today();
    const TListNomCompte noNames;
    // Without an account list, the transfer test gets an empty list of names.
    const TListNomCompte& names = FListCompte ? FListCompte->ListNomCompte() : noNames;
    bool carried = false;
    bool changed = false;
    // pos is a 1-based record number. It advances only when the record stays, because after a
    // Delete the next record takes the same number.
    int pos = 1;
    // RecordCount is read again on each pass because deletions shrink the table.
    while (pos <= Ta_Echeance->RecordCount()) {
        Ta_Echeance->SetRecNo(pos);
        const QDate date = eDate->AsDate();
        const int periode = ePeriode->AsInteger();
        const bool due = FallsDue(date, periode, aa, mm);
        // A one-off goes once carried out, or once its month has passed unseen.
        bool remove = periode == 0 && (due || (date.isValid() && date < d1));

        // With aCarry false, the counting down and deletions below still happen, so a month can be
        // passed without creating its operations.
        if (due && aCarry) {
            // The occurrence belongs to this month even when its bank day is in the next or previous one.
            const QDate opDate = EcheanceDate(date, DecalageOf(eDecalage), aa, mm, aCompte->AlsaceMoselle);
            const QString transaction = eTransaction->AsString();
            // Comment lines get X. A date after today gives U (still to come), otherwise C. For
            // example, with today the 10th, an operation moved to the 15th gets U.
            const TPointe pointe = transaction == KCommentaire ? TPointe::X
                                   : opDate > today            ? TPointe::U
                                                               : TPointe::C;
            const QString rd = eRD->AsString();
            const TMoney montant = eMontant->AsMoney();
            Ta_Mois->Append();
            Ta_Mois->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(aCompte->InternalNumber());
            Ta_Mois->FieldByName(QStringLiteral("Date"))->SetAsDate(opDate);
            Ta_Mois->FieldByName(QStringLiteral("Pointe"))->SetAsString(PointeLetter(pointe));
            Ta_Mois->FieldByName(QStringLiteral("Rubrique"))->SetValue(eRubrique->Value());
            Ta_Mois->FieldByName(QStringLiteral("Libellé"))->SetValue(eLibelle->Value());
            Ta_Mois->FieldByName(QStringLiteral("Transaction"))->SetValue(eTransaction->Value());
            Ta_Mois->FieldByName(QStringLiteral("Montant"))->SetValue(eMontant->Value());
            Ta_Mois->FieldByName(QStringLiteral("RD"))->SetValue(eRD->Value());
            Ta_Mois->FieldByName(QStringLiteral("Comment"))->SetValue(eComment->Value());
            Ta_Mois->Post();
            // The number the new operation received on Post, from which UpdateSolde recomputes the
            // running balances.
            const int idData = Ta_Mois->FieldByName(QStringLiteral("IdData"))->AsInteger();
            carried = true;

            // X lines stay out of every balance.
            if (pointe != TPointe::X) {
                // Solde takes every carried amount, while SoldeI takes only those already past
                // (C). MiseAJourMois adds the U ones to SoldeI later, when their day comes.
                const TMoney s = SignedMontant(rd, montant);
                aCompte->Solde += s;
                if (pointe == TPointe::C)
                    aCompte->SoldeI += s;
                // Run after Post, so the transfer test sees the new operation in the unfiltered
                // Ta_Mois.
                TestVirement(aCompte->ListVirement(), names, false, true);
                UpdateSolde(idData);
            }
        }
        // Counted even when nothing is carried, so the remaining count follows the months passed.
        if (due) {

            // A null or zero "Nombre" means no limit. With Nombre 3, the third due month brings it
            // to 0 and the schedule is deleted.
            if (eNombre && !eNombre->IsNull() && eNombre->AsInteger() != 0) {
                const int left = eNombre->AsInteger() - 1;
                Ta_Echeance->Edit();
                eNombre->SetAsInteger(left);
                Ta_Echeance->Post();
                changed = true;
                if (left == 0)
                    remove = true;
            }
        }

        // pos is not advanced here: the record after the deleted one now has this number.
        if (remove) {
            Ta_Echeance->Delete();
            changed = true;
        } else {
            ++pos;
        }
    }
    // Saved with the operations (SaveDataCompte), after them: saved alone
    // first, a stop would lose the operations the schedules already count.
    Q_UNUSED(changed);
    return carried;
}

// In month mm/aa, changes the letter op into op2 on the matching operations. When aTransactions is
// given, only those transactions are changed. When op is U, only operations dated today or earlier
// are changed, and their signed amounts join SoldeI. Returns whether any operation changed.
bool TdtmVesk::MiseAJourMois(TCompte* aCompte, int aa, int mm, TPointe op, TPointe op2,
                             const std::optional<QStringList>& aTransactions)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    if (!QDate(aa, mm, 1).isValid() || !Ta_Mois->Active())
        return false;
    TTableStateGuard guard(Ta_Mois);
    // Only the month's operations are visited; changing the letter moves no record out of the
    // filter or the date order.
    Ta_Mois->SetFilter(MonthFilter(aa, mm));
    Ta_Mois->SetFiltered(true);
    SelectDateOrder(Ta_Mois);

    TField* pointe = Ta_Mois->FieldByName(QStringLiteral("Pointe"));
    TField* date = Ta_Mois->FieldByName(QStringLiteral("Date"));
    TField* rd = Ta_Mois->FieldByName(QStringLiteral("RD"));
    TField* montant = Ta_Mois->FieldByName(QStringLiteral("Montant"));
    // With no list given, this stays null and every transaction matches.
    TField* transaction = aTransactions ? Ta_Mois->FieldByName(QStringLiteral("Transaction")) : nullptr;
    const bool upcoming = op == TPointe::U;
    const QString from = PointeLetter(op), to = PointeLetter(op2);
    const QDate today = Today();
    bool changed = false;
    for (int pos = 1; pos <= Ta_Mois->RecordCount(); ++pos) {
        Ta_Mois->SetRecNo(pos);
        if (pointe->AsString() != from)
            continue;
        if (transaction && !aTransactions->contains(transaction->AsString()))
            continue;
        // An operation in the future keeps waiting for its day.
        if (upcoming && !(date->AsDate() <= today))
            continue;
        Ta_Mois->Edit();
        pointe->SetAsString(to);
        Ta_Mois->Post();
        if (upcoming)
            aCompte->SoldeI += SignedMontant(rd->AsString(), montant->AsMoney());
        changed = true;
    }
    return changed;
}

// Year and month come from aa/mm and only the day from aDate. EncodeDateSafe builds that date,
// then DecaleDate moves it by the bank-day rule, which may put it in a neighbouring month.
QDate TdtmVesk::EcheanceDate(const QDate& aDate, TDecalage aDecalage, int aa, int mm, bool aAlsaceMoselle)
{
    return DecaleDate(EncodeDateSafe(aa, mm, aDate.day()), aDecalage, aAlsaceMoselle);
}

void TdtmVesk::UpgradeEcheanceSchema()
{
    // Runs only once per table: a table with the field, or an inactive one, is left alone.
    if (!Ta_Echeance->Active() || Ta_Echeance->FindField(KDecalage))
        return;
    // A table of the layout before the bank-day rule: its records go into
    // the current layout with the rule "none", keeping their numbers and the
    // month the catch-up recorded in it.
    QList<QList<QPair<QString, QVariant>>> rows;
    {
        TTableStateGuard guard(Ta_Echeance);
        Ta_Echeance->SetFiltered(false);
        const auto& defs = Ta_Echeance->FieldDefs();
        // Values are read by row and field position. Calculated fields are skipped because the new
        // layout derives them again.
        for (int row = 0, n = Ta_Echeance->RecordCount(); row < n; ++row) {
            QList<QPair<QString, QVariant>> values;
            for (int f = 0; f < defs.size(); ++f)
                if (!defs[f].Calculated)
                    values.append({defs[f].Name, Ta_Echeance->ValueAt(row, f)});
            rows.append(values);
        }
    }
    // The numbering counter is read before the reset, so that numbers the old table issued are
    // never issued again.
    const int autoValue = Ta_Echeance->AutoValue();
    const QMap<QString, QString> tags = Ta_Echeance->FileTags;
    const QString file = Ta_Echeance->FileName;
    Ta_Echeance->FileName.clear(); // nothing written on the way
    ResetEcheanceSchema();
    // The file name is put back before CreateDataSet, so the new table belongs to the same file
    // and keeps its tags.
    Ta_Echeance->FileName = file;
    Ta_Echeance->CreateDataSet();
    Ta_Echeance->FileTags = tags;
    Ta_Echeance->DisableControls();
    try {
        TField* decalage = Ta_Echeance->FieldByName(KDecalage);
        for (const auto& values : std::as_const(rows)) {
            Ta_Echeance->Append();
            // Matched by name: a field the new layout lacks is dropped, and one it adds keeps its
            // default.
            for (const auto& [name, value] : values)
                if (TField* f = Ta_Echeance->FindField(name); f && !f->Calculated())
                    f->SetValue(value);
            // Every converted schedule gets the rule "none", so its dates fall as before.
            decalage->SetAsInteger(int(TDecalage::Aucun));
            Ta_Echeance->Post();
        }
        // max keeps the counter at least as high as the old table had it, whatever the appends
        // did.
        Ta_Echeance->SetAutoValue(std::max(autoValue, Ta_Echeance->AutoValue()));
    } catch (...) {
        Ta_Echeance->EnableControls();
        throw;
    }
    Ta_Echeance->EnableControls();
    Ta_Echeance->First();
}

// Fills Ta_Compil with the schedule occurrences of the month after today, dated by their bank-day
// rule. It returns that month in aMois, with credit and debit totals that leave out comment lines.
// "Nombre" is not read, so a count near its end is still forecast.
void TdtmVesk::ComputeNextEcheance(int& aMois, TMoney& credit, TMoney& debit, const TCompte* aCompte)
{
    credit = {};
    debit = {};
    int nm = Today().month();
    const int ny = Today().year() + MoisSuivant(nm);
    aMois = nm;

    // An empty Ta_Compil with the whole operation schema.
    if (Ta_Mois->Active()) {
        // The filter is read through FillcdsCompil only to give Ta_Compil the operation schema;
        // EmptyDataSet below clears any row it copied.
        FillcdsCompil(QStringLiteral("IdData<0"), Ta_Compil);
    } else {
        Ta_Compil->Close();
        Ta_Compil->CreateDataSet();
    }
    Ta_Compil->SetFilter(QString());
    Ta_Compil->SetFiltered(false);
    // Emptied in both branches, so no row of an earlier forecast remains.
    Ta_Compil->EmptyDataSet();
    // Without schedules, the caller gets an empty table and zero totals.
    if (!Ta_Echeance->Active())
        return;

    Ta_Compil->DisableControls();
    try {
        TTableStateGuard guard(Ta_Echeance);
        Ta_Echeance->SetFiltered(false);
        TField* eDate = Ta_Echeance->FieldByName(QStringLiteral("Date"));
        TField* ePeriode = Ta_Echeance->FieldByName(QStringLiteral("Periode"));
        TField* eTransaction = Ta_Echeance->FieldByName(QStringLiteral("Transaction"));
        TField* eMontant = Ta_Echeance->FieldByName(QStringLiteral("Montant"));
        TField* eRD = Ta_Echeance->FieldByName(QStringLiteral("RD"));
        TField* eDecalage = Ta_Echeance->FindField(KDecalage);
        // Without an account, the bank days are reckoned without the Alsace-Moselle holidays.
        const bool alsace = aCompte && aCompte->AlsaceMoselle;
        for (Ta_Echeance->First(); !Ta_Echeance->Eof(); Ta_Echeance->Next()) {
            const QDate date = eDate->AsDate();
            // Same due rule as the carry, applied to the forecast month and year.
            if (!FallsDue(date, ePeriode->AsInteger(), ny, nm))
                continue;
            Ta_Compil->Append();
            Ta_Compil->FieldByName(QStringLiteral("Date"))
                ->SetAsDate(EcheanceDate(date, DecalageOf(eDecalage), ny, nm, alsace));
            for (const char* f : {"Rubrique", "Libellé", "Transaction", "Montant", "RD"}) {
                const QString name = QString::fromUtf8(f);
                Ta_Compil->FieldByName(name)->SetValue(Ta_Echeance->FieldByName(name)->Value());
            }
            Ta_Compil->Post();
            // Comment lines are listed but not totalled. RD "-" counts as debit, and any other
            // value as credit.
            if (eTransaction->AsString() != KCommentaire) {
                if (eRD->AsString() == QLatin1String("-"))
                    debit += eMontant->AsMoney();
                else
                    credit += eMontant->AsMoney();
            }
        }
    } catch (...) {
        Ta_Compil->EnableControls();
        throw;
    }
    Ta_Compil->First();
    Ta_Compil->EnableControls();
}
