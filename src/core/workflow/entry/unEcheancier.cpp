// Checking, recording, carrying out, correcting and deleting scheduled
// operations of the open account.
#include "unEcheancier.h"
#include "unSaisie.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "unRoutine.h"
#include "dmDataBase.h"

namespace {
// Second line of the refusals of a single schedule, shown after a carriage return.
const QString KSecondLine = QStringLiteral("Pour entrer cette opération, utilisez la page de saisie normale");

bool SameMonth(const QDate& a, const QDate& b) { return a.year() == b.year() && a.month() == b.month(); }
} // namespace

// Holds references only, so the store, the account and the names must outlive this object.
TEcheancier::TEcheancier(TdtmVesk& store, TCompte& compte, const TListNomCompte& names)
    : FStore(store)
    , FCompte(compte)
    , FNames(names)
{
}

bool TEcheancier::HasEcheance() const
{
    // An active, non-empty table is what every action on the current schedule requires.
    return FStore.Ta_Echeance->Active() && !FStore.Ta_Echeance->IsEmpty();
}

bool TEcheancier::Exists(const TEcheanceLine& line) const
{
    TMyClientDataSet* t = FStore.Ta_Echeance;
    const int fDate = t->FieldIndex(QStringLiteral("Date"));
    const int fPeriode = t->FieldIndex(QStringLiteral("Periode"));
    const int fTrans = t->FieldIndex(QStringLiteral("Transaction"));
    const int fMontant = t->FieldIndex(QStringLiteral("Montant"));
    const TMoney a = line.Montant;
    // A row matches when it has the same non-null amount, first date, period and transaction.
    // Category, label and direction are not compared, so a debit and a credit of the same amount
    // match.
    for (int row = 0, n = t->RecordCount(); row < n; ++row) {
        const QVariant montant = t->ValueAt(row, fMontant);
        if (!montant.isNull() && TMoney::FromDouble(montant.toDouble()) == a
            && t->ValueAt(row, fDate).toDate() == line.Date && t->ValueAt(row, fPeriode).toInt() == line.Periode
            && t->ValueAt(row, fTrans).toString() == line.Trans)
            return true;
    }
    return false;
}

bool TEcheancier::CheckEcheance(const TEcheanceLine& line, bool& startsThisMonth)
{
    startsThisMonth = false;
    if (!line.Date.isValid()) {
        Prompt().Information(QStringLiteral("La date de l'échéance n'est pas valide."));
        return false;
    }
    if (line.Periode < 0 || line.Periode > PeriodeMax) {
        Prompt().Information(QStringLiteral("La périodicité doit être comprise entre 0 et %1 mois.").arg(PeriodeMax));
        return false;
    }
    // With today 15 May, a period-0 line on 3 May or 20 April is refused and one on 10 June is
    // accepted. A repeated line on 3 May is accepted and flagged as starting this month; one on 20
    // April is accepted unflagged.
    const QDate today = Today();
    if (SameMonth(line.Date, today)) {
        if (line.Periode == 0) {
            Prompt().Information(QStringLiteral("Une échéance unique ne peut être utilisée pour le mois en cours.\r")
                                 + KSecondLine);
            return false;
        }
        startsThisMonth = true;
    } else if (line.Periode == 0 && line.Date < today) {
        Prompt().Information(
            QStringLiteral("Une échéance unique ne peut être utilisée pour une date antérieure au premier du mois prochain.\r")
            + KSecondLine);
        return false;
    }
    // A likely duplicate is recorded only if the user answers yes.
    return !Exists(line)
        || Prompt().YesNo(QStringLiteral("Il semble que cette échéance existe déjà. On l'enregistre quand même ?"));
}

bool TEcheancier::RecordEcheance(const TEcheanceLine& line)
{
    TMyClientDataSet* t = FStore.Ta_Echeance;
    if (!t->Active())
        return false;
    bool startsThisMonth = false;
    if (!CheckEcheance(line, startsThisMonth))
        return false;
    const TMoney a = line.Montant;
    if (a.IsZero() && !Prompt().YesNo(QStringLiteral("Le montant de l'opération est nul. On l'enregistre quand même ?")))
        return false;
    // Opened before the append and committed last, so the appended schedule and any operation
    // carried out now fall within this one edit. A return or exception before Commit leaves it
    // uncommitted.
    TStoreEdit edit(FStore, QStringLiteral("l'échéance « %1 »").arg(Caption(line)));
    t->DisableControls();
    try {
        t->Append();
        t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(FCompte.InternalNumber());
        t->FieldByName(QStringLiteral("Date"))->SetAsDate(line.Date);
        t->FieldByName(QStringLiteral("Periode"))->SetAsInteger(line.Periode);
        // A single occurrence is made once; a repeated one until deleted.
        t->FieldByName(QStringLiteral("Nombre"))->SetAsInteger(line.Periode == 0 ? 1 : 0);
        t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(line.Rubrique);
        t->FieldByName(QStringLiteral("Libellé"))->SetAsString(line.Libelle);
        t->FieldByName(QStringLiteral("Transaction"))->SetAsString(line.Trans);
        t->FieldByName(QStringLiteral("Montant"))->SetAsMoney(a);
        t->FieldByName(QStringLiteral("RD"))->SetAsString(line.Credit ? QStringLiteral("+") : QStringLiteral("-"));
        t->FieldByName(QStringLiteral("Decalage"))->SetAsInteger(int(line.Decalage));
        // For an account flagged Local, the comment shows the absolute amount formatted with the
        // account's symbol and rate; otherwise it is empty.
        t->FieldByName(QStringLiteral("Comment"))
            ->SetAsString(FCompte.Local ? QStringLiteral("Soit ") + FormatMontant(false, true, FCompte.Symbole, FCompte.Change, a.Abs())
                                        : QString());
        t->Post();
    } catch (...) {
        // The half-filled row is cancelled and controls re-enabled before the exception goes on to
        // the caller.
        t->Cancel();
        t->EnableControls();
        throw;
    }
    t->EnableControls();
    // Offered only for a line CheckEcheance flagged as starting this month, and only once the
    // schedule is posted.
    if (startsThisMonth && Prompt().YesNo(QStringLiteral("Cette échéance commence avec ce mois, on la réalise ?")))
        RealiseNow(line);
    edit.Commit();
    return true;
}

void TEcheancier::SpreadDates(const QDate& d)
{
    // Widens the account's first and last dates to include d. An invalid bound counts as unset, so
    // the first date spread sets both.
    if (!FCompte.LastDate.isValid() || d > FCompte.LastDate)
        FCompte.LastDate = d;
    if (!FCompte.FirstDate.isValid() || d < FCompte.FirstDate)
        FCompte.FirstDate = d;
}

int TEcheancier::RealiseNow(const TEcheanceLine& line)
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active())
        return 0;
    // AppendOperation takes the positive amount with the direction apart, while the counters take
    // the signed s.
    const TMoney a = line.Montant.Abs();
    const TMoney s = line.Credit ? a : -a;
    // This month's occurrence, on its bank day.
    const QDate date = TdtmVesk::EcheanceDate(line.Date, line.Decalage, line.Date.year(), line.Date.month(),
                                              FCompte.AlsaceMoselle);
    TPointe L;
    // Checked in order: a comment gets X and a date after today gets U. A credit gets C. A debit
    // whose transaction is a card found with debitDiff set gets that card's letter for the date,
    // and any other debit gets C.
    if (line.IsTransComment)
        L = TPointe::X;
    else if (date > Today())
        L = TPointe::U;
    else if (line.Credit)
        L = TPointe::C; // a refund on a deferred card counts at once
    else {
        bool debitDiff = false;
        const int carte = TSaisie::FindCarte(FCompte, line.Trans, &debitDiff);
        L = carte >= 0 && debitDiff ? TSaisie::CarteLetter(*FCompte.Carte[size_t(carte)], date) : TPointe::C;
    }

    const int id = TSaisie::AppendOperation(FStore, FCompte, L, date, line.Rubrique, line.Libelle, line.Trans, a,
                                            line.Credit);
    // A comment operation is appended but moves no counter, balance, transfer check or date range.
    if (L == TPointe::X)
        return id;
    // For a counted operation, the counters move first. Then the callback runs, transfers are
    // checked with the receiving accounts' names, and stored balances are updated from the new
    // operation's id.
    TSaisie::CountOperation(FCompte, L, line.Trans, s);
    if (OnShowSolde)
        OnShowSolde();
    FStore.TestVirement(FCompte.ListVirement(), FNames, true);
    FStore.UpdateSolde(id);
    SpreadDates(date);
    return id;
}

bool TEcheancier::ReadCurrent(TEcheanceLine& line) const
{
    TMyClientDataSet* t = FStore.Ta_Echeance;
    if (!HasEcheance())
        return false;
    line.Date = t->FieldByName(QStringLiteral("Date"))->AsDate();
    line.Periode = t->FieldByName(QStringLiteral("Periode"))->AsInteger();
    line.Rubrique = t->FieldByName(QStringLiteral("Rubrique"))->AsString();
    line.Libelle = t->FieldByName(QStringLiteral("Libellé"))->AsString();
    line.Trans = t->FieldByName(QStringLiteral("Transaction"))->AsString();
    line.Montant = t->FieldByName(QStringLiteral("Montant"))->AsMoney();
    line.Credit = t->FieldByName(QStringLiteral("RD"))->AsString() == QLatin1String("+");
    line.IsTransComment = line.Trans == QLatin1String("Commentaire");
    // Decalage is optional: a missing field or a null value reads as no shift.
    const TField* decalage = t->FindField(QStringLiteral("Decalage"));
    line.Decalage = decalage && !decalage->IsNull() ? DecalageFromInt(decalage->AsInteger()) : TDecalage::Aucun;
    return true;
}

bool TEcheancier::CorrectEcheance(TEcheanceLine& line)
{
    if (!ReadCurrent(line))
        return false;
    // DeleteEcheance opens its own edit inside this one, which carries the correction's caption.
    TStoreEdit edit(FStore, QStringLiteral("la correction de l'échéance « %1 »").arg(Caption(line)));
    if (!DeleteEcheance(false))
        return false;
    edit.Commit();
    return true;
}

QString TEcheancier::Caption(const TEcheanceLine& line)
{
    TOperationMois op;
    op.Rubrique = line.Rubrique;
    op.Libelle = line.Libelle;
    // Absolute amount, so the same schedule gives one caption whatever its direction.
    op.Montant = line.Montant.Abs();
    return TdtmVesk::OperationCaption(op);
}

bool TEcheancier::DeleteEcheance(bool aAsk)
{
    TMyClientDataSet* t = FStore.Ta_Echeance;
    if (!HasEcheance())
        return false;
    if (aAsk
        && !Prompt().YesNo(QStringLiteral("Suppression de l'échéance : %1 - %2 ?")
                               .arg(t->FieldByName(QStringLiteral("Rubrique"))->AsString(),
                                    t->FieldByName(QStringLiteral("Libellé"))->AsString())))
        return false;
    TEcheanceLine line;
    // Read before Delete, since the caption needs the row's values and the row is gone afterwards.
    ReadCurrent(line);
    TStoreEdit edit(FStore, QStringLiteral("la suppression de l'échéance « %1 »").arg(Caption(line)));
    t->Delete();
    edit.Commit();
    return true;
}

bool TEcheancier::ChangeNombre()
{
    TMyClientDataSet* t = FStore.Ta_Echeance;
    if (!HasEcheance())
        return false;
    // RecordEcheance sets a single schedule's count to 1, so it is not changed here.
    if (t->FieldByName(QStringLiteral("Periode"))->AsInteger() == 0) {
        Prompt().Information(QStringLiteral("On ne peut pas modifier le nombre d'échéance d'une échéance de période 0 "
                                            "vue qu'elle ne sera réalisée qu'une seule fois"));
        return false;
    }
    QString text = QString::number(t->FieldByName(QStringLiteral("Nombre"))->AsInteger());
    if (!Prompt().InputText(QStringLiteral("Modification du nombre d'échéance"),
                            QStringLiteral("Entrez le nouveau nombre d'échéance (mettre 0 pour un nombre illimité)"), text))
        return false;
    bool ok = false;
    // The prompt starts from the current count. The reply must be a whole number of 0 or more, and
    // 0 is read by OccurrencesDues as no limit.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0) {
        Prompt().Error(QStringLiteral("Valeur incorrecte"));
        return false;
    }
    return SetField(QStringLiteral("le nombre d'échéances de « %1 »"), QStringLiteral("Nombre"), n);
}

bool TEcheancier::EditComment(const QString& text)
{
    // SetField itself does not check for a current schedule, so its callers test HasEcheance
    // first.
    return HasEcheance() && SetField(QStringLiteral("le commentaire de l'échéance « %1 »"), QStringLiteral("Comment"), text);
}

bool TEcheancier::SetField(const QString& what, const QString& field, const QVariant& value)
{
    TMyClientDataSet* t = FStore.Ta_Echeance;
    TEcheanceLine line;
    // Read before Edit, so the undo caption names the schedule as it was.
    ReadCurrent(line);
    TStoreEdit edit(FStore, what.arg(Caption(line)));
    t->Edit();
    t->FieldByName(field)->SetValue(value);
    t->Post();
    edit.Commit();
    return true;
}
