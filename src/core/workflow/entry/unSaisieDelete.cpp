// Taking an operation's balances back, correcting and deleting operations.
#include "unSaisie.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "dmDataBase.h"

// Copies the store's current operation into op, with its signed amount and, when its transaction
// names a card, the last card of that name. Returns false when there is no current operation.
bool TSaisie::ReadCurrent(TCurrentOp& op) const
{
    TOperationMois o;
    if (!FStore.CurrentOperation(o))
        return false;
    op.Id = o.IdData;
    op.Letter = o.Pointe;
    op.S = o.Signed();
    op.Date = o.Date;
    op.Trans = o.Transaction;
    op.Op = o;
    const int carte = FindCarte(FCompte, op.Trans);
    op.Carte = carte >= 0 ? FCompte.Carte[size_t(carte)].get() : nullptr;
    return true;
}

QString TSaisie::Caption(const TCurrentOp& op) { return QStringLiteral("« %1 »").arg(TdtmVesk::OperationCaption(op.Op)); }

void TSaisie::UndoOperation(TPointe L)
{
    // A comment was never counted, so there is nothing to take back.
    if (L == TPointe::X)
        return;
    TCurrentOp op;
    if (!ReadCurrent(op))
        return;
    // This is the reverse of CountOperation. A debit of 10 stored M raised DebitMois by 10; here S
    // = -10 brings it back. A "U" operation only moved Solde.
    FCompte.Solde -= op.S;
    // The letter says where the amount lives: a ticked or counted operation
    // in SoldeI, "M" in the card's current total, "D" in the next one.
    if (L == TPointe::C || L == TPointe::P)
        FCompte.SoldeI -= op.S;
    else if (L == TPointe::M && op.Carte)
        op.Carte->DebitMois += op.S;
    else if (L == TPointe::D && op.Carte)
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
    if (op.Letter == TPointe::P) {
        Prompt().Information(QStringLiteral("Impossible de corriger une fiche pointée !"));
        return false;
    }
    line.Date = op.Date;
    line.Rubrique = op.Op.Rubrique;
    line.Credit = op.Op.Credit;
    line.Libelle = op.Op.Libelle;
    line.Trans = op.Trans;
    // The stored amount is positive; Credit carries the direction, as the entry line expects.
    line.Montant = op.Op.Montant;
    line.IsTransComment = op.Letter == TPointe::X;
    // The deletion opens its own step inside this one. This outer step is committed only when the
    // deletion succeeded.
    TStoreEdit edit(FStore, QStringLiteral("la correction de ") + Caption(op));
    if (!DeleteOperation(false))
        return false;
    edit.Commit();
    return true;
}

bool TSaisie::DeleteOperation(bool aAsk)
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return false;
    // Checked before any balance moves (the table's own guard comes too late).
    if (op.Id == 1)
        throw EVeskError(QStringLiteral("On ne peut supprimer le premier enregistrement qui correspond au solde initial du compte"));
    // Without aAsk, the correction has already refused a ticked operation, so neither the guard
    // nor the question repeats.
    if (aAsk) {
        if (op.Letter == TPointe::P) {
            Prompt().Information(QStringLiteral("Impossible de supprimer une fiche pointée !"));
            return false;
        }
        const QString question = QStringLiteral("Suppression de l'enregistrement : %1 - %2 ?").arg(op.Op.Rubrique, op.Op.Libelle);
        if (!Prompt().YesNo(question))
            return false;
    }
    TStoreEdit edit(FStore, QStringLiteral("la suppression de ") + Caption(op));
    // Balances are taken back while the operation is still current, since UndoOperation reads it
    // again from the store.
    UndoOperation(op.Letter);
    FStore.DeleteOperation(op.Id);
    edit.Commit();
    return true;
}
