// Taking an operation's balances back, correcting and deleting operations.
#include "unSaisie.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "dmDataBase.h"
#include "unTableGuard.h"

bool TSaisie::ReadCurrent(TCurrentOp& op) const
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active() || t->IsEmpty())
        return false;
    op.Id = t->FieldByName(QStringLiteral("IdData"))->AsInteger();
    op.Letter = t->FieldByName(QStringLiteral("Pointe"))->AsString();
    op.S = SignedMontant(t->FieldByName(QStringLiteral("RD"))->AsString(), t->FieldByName(QStringLiteral("Montant"))->AsMoney());
    op.Date = t->FieldByName(QStringLiteral("Date"))->AsDate();
    op.Trans = t->FieldByName(QStringLiteral("Transaction"))->AsString();
    const int carte = FindCarte(FCompte, op.Trans);
    op.Carte = carte >= 0 ? FCompte.Carte[size_t(carte)].get() : nullptr;
    return true;
}

void TSaisie::UndoOperation(const QString& L)
{
    if (L == QLatin1String("X"))
        return;
    TCurrentOp op;
    if (!ReadCurrent(op))
        return;
    FCompte.Solde -= op.S;
    // The letter says where the amount lives: a ticked or counted operation
    // in SoldeI, "M" in the card's current total, "D" in the next one.
    if (L == QLatin1String("C") || L == QLatin1String("P"))
        FCompte.SoldeI -= op.S;
    else if (L == QLatin1String("M") && op.Carte)
        op.Carte->DebitMois += op.S;
    else if (L == QLatin1String("D") && op.Carte)
        op.Carte->DebitMoisPlus += op.S;
    SpreadDates(op.Date);
    ShowSolde();
}

bool TSaisie::CorrectOperation(TSaisieLine& line)
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return false;
    if (op.Id == 1)
        throw EVeskError(QStringLiteral("Solde de départ du compte. Pour corriger cet enregistrement utilisez le menu "
                                        "\"Comptes/Corriger le solde initial\"."));
    if (op.Letter == QLatin1String("P")) {
        Prompt().Information(QStringLiteral("Impossible de corriger une fiche pointée !"));
        return false;
    }
    TMyClientDataSet* t = FStore.Ta_Mois;
    line.Date = op.Date;
    line.Rubrique = t->FieldByName(QStringLiteral("Rubrique"))->AsString();
    line.Credit = t->FieldByName(QStringLiteral("RD"))->AsString() == QLatin1String("+");
    line.Libelle = t->FieldByName(QStringLiteral("Libellé"))->AsString();
    line.Trans = op.Trans;
    line.Montant = t->FieldByName(QStringLiteral("Montant"))->AsMoney();
    line.IsTransComment = op.Letter == QLatin1String("X");
    return DeleteOperation(false);
}

bool TSaisie::DeleteOperation(bool aAsk)
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return false;
    TMyClientDataSet* t = FStore.Ta_Mois;
    // Checked before any balance moves (the table's own guard comes too late).
    if (op.Id == 1)
        throw EVeskError(QStringLiteral("On ne peut supprimer le premier enregistrement qui correspond au solde initial du compte"));
    if (aAsk) {
        if (op.Letter == QLatin1String("P")) {
            Prompt().Information(QStringLiteral("Impossible de supprimer une fiche pointée !"));
            return false;
        }
        const QString question = QStringLiteral("Suppression de l'enregistrement : %1 - %2 ?")
                                     .arg(t->FieldByName(QStringLiteral("Rubrique"))->AsString(),
                                          t->FieldByName(QStringLiteral("Libellé"))->AsString());
        if (!Prompt().YesNo(question))
            return false;
    }
    UndoOperation(op.Letter);

    t->DisableControls();
    QString oldIndex;
    try {
        const bool desc = FStore.ControlDateIndex(oldIndex);
        // The running balances are recomputed from the operation that now
        // comes chronologically before the deleted one, over the whole table:
        // the window shown may hold nothing else.
        int base = 0;
        {
            TTableStateGuard guard(t);
            t->SetFiltered(false);
            if (t->Locate(QStringLiteral("IdData"), op.Id)) {
                const int rec = t->RecNo();
                const int before = desc ? rec + 1 : rec - 1;
                const int after = desc ? rec - 1 : rec + 1;
                const int target = (before >= 1 && before <= t->RecordCount()) ? before : after;
                if (target >= 1 && target <= t->RecordCount()) {
                    t->SetRecNo(target);
                    base = t->FieldByName(QStringLiteral("IdData"))->AsInteger();
                }
            }
        }
        t->Delete();
        const int current = t->IsEmpty() ? 0 : t->FieldByName(QStringLiteral("IdData"))->AsInteger();
        if (op.Letter != QLatin1String("X") && base > 0) {
            FStore.UpdateSolde(base);
            if (current > 0)
                t->Locate(QStringLiteral("IdData"), current);
        }
    } catch (...) {
        t->SetIndexName(oldIndex);
        t->EnableControls();
        throw;
    }
    t->SetIndexName(oldIndex);
    t->EnableControls();
    return true;
}
