// Status changes of the grid's popup menu: their enabling, their questions
// and their balance steps.
#include "unSaisie.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "dmDataBase.h"

#include <algorithm>
#include <optional>

// Each letter enables its own moves. C enables only ticking, and so does M without a card. M with
// a card enables either M -> D or M -> C, D only D -> M, and P only unticking. U, X and no current
// operation enable nothing.
TPointeItems TSaisie::EnabledItems() const
{
    TPointeItems items;
    TCurrentOp op;
    if (!ReadCurrent(op)) {
        items.Pointe = false;
        return items;
    }
    const TPointe L = op.Letter;
    if (L == TPointe::M) {
        if (op.Carte) {
            // Previous settlement: the month before LiqMois, on the settlement day.
            const QDate liq = op.Carte->LiqMois;
            QDate previous;
            if (liq.isValid()) {
                // For example, LiqMois in March with a settlement day of 31 gives the last day of
                // February, because the day is clamped to that month's length.
                const QDate month = QDate(liq.year(), liq.month(), 1).addMonths(-1);
                previous = QDate(month.year(), month.month(), std::clamp(op.Carte->Liquidation, 1, month.daysInMonth()));
            }
            // A payment dated after that settlement can still move to the next total; on or before
            // it, it can only be counted.
            if (op.Date > previous)
                items.MD = true;
            else
                items.MC = true;
        }
    } else if (L == TPointe::D) {
        items.DM = true;
    } else if (L == TPointe::P) {
        items.Pointe = false;
        items.DePointe = true;
    } else if (L != TPointe::C) {
        items.Pointe = false; // "U", "X"
    }
    return items;
}

TPointe TSaisie::ChangePointe(TPointe letter)
{
    TCurrentOp op;
    if (!ReadCurrent(op))
        return letter;
    TOperationMois changed = op.Op;
    changed.Pointe = letter;
    // Only a ticked letter carries a bank ticking flag, reset to false; every other letter clears
    // it. The balances are left to the caller.
    changed.BanquePointage = changed.Pointe == TPointe::P ? std::optional<bool>(false) : std::nullopt;
    FStore.WriteOperation(changed);
    return op.Letter;
}

bool TSaisie::ChangeStatus(TPointeItem item)
{
    TCurrentOp op;
    if (!ReadCurrent(op) || !EnabledItems().Enabled(item))
        return false;
    // A debit of 10 gives p = 10, a credit of 10 gives p = -10.
    const TMoney p = -op.S; // positive for a debit
    TCarte* c = op.Carte;
    // Indexed by the item's tag, so this order must follow TPointeItem.
    static const char* const what[] = {"le changement M -> D de ", "le changement M -> C de ", "le changement D -> M de ",
                                       "le pointage de ", "le dé-pointage de "};
    std::optional<TStoreEdit> edit;
    // The undo step opens only after every question is answered, so a refusal leaves no step
    // behind.
    auto begin = [&] { edit.emplace(FStore, QString::fromUtf8(what[item]) + Caption(op)); };
    switch (item) {
    case piMD:
        if (!Prompt().YesNo(QStringLiteral("Changement M -> D de l'opération ?")))
            return false;
        begin();
        ChangePointe(TPointe::D);
        if (c) {
            c->DebitMois -= p;
            c->DebitMoisPlus += p;
        }
        break;
    case piMC:
        if (!Prompt().YesNo(QStringLiteral("Changement M -> C de l'opération ?")))
            return false;
        begin();
        ChangePointe(TPointe::C);
        if (c) {
            // Once counted, the amount leaves the card's current total and enters SoldeI; Solde
            // already held it.
            FCompte.SoldeI -= p;
            c->DebitMois -= p;
        }
        break;
    case piDM:
        if (!Prompt().YesNo(QStringLiteral("Changement D -> M de l'opération ?")))
            return false;
        begin();
        ChangePointe(TPointe::M);
        if (c) {
            c->DebitMois += p;
            c->DebitMoisPlus -= p;
        }
        break;
    case piPointe: {
        if (!Prompt().YesNo(QStringLiteral("Pointer l'opération ?")))
            return false;
        const TPrompt::Answer releve = Prompt().YesNoCancel(QStringLiteral("Ce pointage doit-il être comptabilisé sur le solde relevé ?"));
        if (releve == TPrompt::Cancel)
            return false;
        begin();
        const TPointe old = ChangePointe(TPointe::P);
        // A C operation was already in SoldeI, while M and D lived only in the card totals.
        if (old != TPointe::C)
            FCompte.SoldeI -= p;
        if (c && old == TPointe::M)
            c->DebitMois -= p;
        else if (c && old == TPointe::D)
            c->DebitMoisPlus -= p;
        // Yes also moves the statement balance; No ticks without touching it.
        if (releve == TPrompt::Yes)
            FCompte.SoldeR -= p;
        break;
    }
    case piDePointe: {
        if (!Prompt().YesNo(QStringLiteral("Dé-pointer l'opération (l'opération sera fichée comme comptabilisée) ?")))
            return false;
        const TPrompt::Answer releve = Prompt().YesNoCancel(QStringLiteral("Ce dé-pointage doit-il être comptabilisé sur le solde relevé ?"));
        if (releve == TPrompt::Cancel)
            return false;
        begin();
        ChangePointe(TPointe::C);
        if (releve == TPrompt::Yes)
            FCompte.SoldeR += p;
        // A month that holds an operation no longer ticked is not archived
        // any more: the limit moves back to the month before it.
        if (op.Date.isValid()) {
            // Example: take an operation of March while the limit is May of Y, stored as AnneeP =
            // Y - 1, MoisP = 5. March comes before May, so the limit becomes February of Y, stored
            // as AnneeP = Y - 1, MoisP = 2.
            const QDate month(op.Date.year(), op.Date.month(), 1);
            const QDate archive(FCompte.AnneeP + 1, FCompte.MoisP, 1);
            if (archive.isValid() && month < archive) {
                const QDate before = month.addMonths(-1);
                FCompte.AnneeP = before.year() - 1;
                FCompte.MoisP = before.month();
            }
        }
        break;
    }
    }
    if (edit)
        edit->Commit();
    ShowSolde();
    return true;
}
