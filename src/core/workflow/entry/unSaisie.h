#pragma once
// Bookkeeping rules of the operation entry: the date check of the entry
// line, the status letter of a new operation, recording, correcting and
// deleting operations, the status changes of the grid's popup menu, the
// schedule made from an operation and the institution's own date and label.
// Every rule writes Ta_Mois of the store and moves, at the same moment, the
// balances of the open account and of its cards. The entry frame owns one
// TSaisie and only adds what is shown on screen.
#include "unMoney.h"
#include "unOperationMois.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class TCarte;
class TCompte;
class TdtmVesk;

// What the entry line holds when "&Valider" is pressed.
struct TSaisieLine {
    QDate Date;
    QString Rubrique;
    QString Libelle;
    QString Trans;
    // In euros. A negative amount is taken as its absolute value: the
    // credit/debit state alone gives the direction.
    TMoney Montant;
    bool Credit = false;
    bool IsTransComment = false; // the transaction is "Commentaire"
};

// The five status items of the popup, by tag.
enum TPointeItem { piMD = 0, piMC = 1, piDM = 2, piPointe = 3, piDePointe = 4 };

// Enabling of the five status items for the current operation.
struct TPointeItems {
    bool MD = false;
    bool MC = false;
    bool DM = false;
    bool Pointe = true;
    bool DePointe = false;
    bool Enabled(TPointeItem item) const;
};

class TSaisie {
public:
    TSaisie(TdtmVesk& store, TCompte& compte);

    // --- Date check and recording (unSaisieRecord.cpp). ---
    // Date typed in the entry line: refused before the opening balance or
    // in a later month; a date in an archived month is accepted only when
    // the user agrees to record it as already ticked (PointedOp()).
    bool CheckDate(const QDate& d);
    bool PointedOp() const { return FPointedOp; }
    void SetPointedOp(bool value) { FPointedOp = value; }

    // Letter of a new operation before the archived-month rule.
    static TPointe StatusLetter(const TCompte& compte, const TSaisieLine& line, const QDateTime& now);
    // Letter of a payment dated d with a deferred card.
    static TPointe CarteLetter(const TCarte& carte, const QDate& d);
    // Position of the last card named `trans`, or -1.
    static int FindCarte(const TCompte& compte, const QString& trans, bool* debitDiff = nullptr);

    // Appends an operation with its stored letter (amount as a positive
    // value, the direction from `credit`); returns its "IdData".
    static int AppendOperation(TdtmVesk& store, const TCompte& compte, TPointe stored, const QDate& date,
                               const QString& rubrique, const QString& libelle, const QString& trans, TMoney montant,
                               bool credit);
    // Moves the balances by the signed amount s of an operation stored with
    // that letter (a comment moves nothing).
    static void CountOperation(TCompte& compte, TPointe stored, const QString& trans, TMoney s);

    // False when an operation of the same amount (cents), date and
    // transaction exists and the user does not want a second one.
    bool CheckDuplicate(const TSaisieLine& line);
    // Records the line; the new "IdData", or 0 when the user stopped.
    int RecordOperation(const TSaisieLine& line);

    // --- Correction and deletion (unSaisieDelete.cpp). ---
    // Takes the balances of the current operation back (letter L).
    void UndoOperation(TPointe L);
    // Loads the current operation into `line` and deletes it. The opening
    // balance raises EVeskError; a ticked operation only informs.
    bool CorrectOperation(TSaisieLine& line);
    // Deletes the current operation; aAsk: the guards and the question of
    // the button (false when called from the correction).
    bool DeleteOperation(bool aAsk);

    // --- Status changes (unSaisiePointe.cpp). ---
    TPointeItems EnabledItems() const;
    // Asks, then changes the current operation's letter and its balances.
    bool ChangeStatus(TPointeItem item);
    // Rewrites the current operation's letter; returns the old one.
    TPointe ChangePointe(TPointe letter);

    // --- Chequebooks (unSaisieCheque.cpp). ---
    // Position of the last chequebook named `nom`, or -1.
    static int FindCheque(const TCompte& compte, const QString& nom);
    // True when an operation of the account already carries this cheque
    // number as its transaction.
    bool ChequeUsed(const QString& numero) const;

    // --- Schedule and institution data (unSaisieEcheance.cpp). ---
    // "Créer une échéance": true when a schedule was added and saved.
    bool CreateEcheance();
    // "Données de la banque": tag 0 the date, tag 1 the label.
    bool EditBanqueDate();
    bool EditBanqueLibelle();
    // The current operation's comment, one undoable step.
    bool EditComment(const QString& text);

    // Called whenever the balances were moved (the frame redraws them).
    std::function<void()> OnShowSolde;

private:
    // The current operation as the rules read it.
    struct TCurrentOp {
        int Id = 0;
        TPointe Letter = TPointe::C;
        TMoney S; // signed amount
        QDate Date;
        QString Trans;
        TCarte* Carte = nullptr;
        TOperationMois Op;
    };
    bool ReadCurrent(TCurrentOp& op) const;
    // "« Boulangerie 4,20 € »" for the undo commands.
    static QString Caption(const TCurrentOp& op);
    // Writes the current operation changed by `change`, one undoable step
    // named `what` followed by the operation.
    bool Rewrite(const TCurrentOp& op, const QString& what, const std::function<void(TOperationMois&)>& change);
    void SpreadDates(const QDate& d);
    void ShowSolde();
    // Hands a counted operation to the standing transfers.
    void SendVirement();

    TdtmVesk& FStore;
    TCompte& FCompte;
    bool FPointedOp = false;
};
