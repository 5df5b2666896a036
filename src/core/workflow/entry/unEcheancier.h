#pragma once
// Bookkeeping rules of the schedule screen: checking and recording a
// scheduled operation of the open account (and carrying out at once the one
// that starts this month), correcting, deleting, and changing the number of
// occurrences still to make. Writes Ta_Echeance (and Ta_Mois for an
// operation carried out now); the schedule table reaches the disk only when
// the screen is saved.
#include "unJoursFeries.h"
#include "unMoney.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TCompte;
class TListNomCompte;
class TdtmVesk;

// What the schedule's entry line holds.
struct TEcheanceLine {
    QDate Date;        // first occurrence
    int Periode = 0;   // months between occurrences, 0 … 12 (0: once)
    QString Rubrique;
    QString Libelle;
    QString Trans;
    TMoney Montant;    // in euros, as typed (the direction is Credit's)
    bool Credit = false;
    bool IsTransComment = false;
    TDecalage Decalage = TDecalage::Aucun; // bank-day rule of every occurrence
};

class TEcheancier {
public:
    static constexpr int PeriodeMax = 12;

    // `names` gives the receiving accounts' names to the transfer message.
    TEcheancier(TdtmVesk& store, TCompte& compte, const TListNomCompte& names);

    // Refuses (with its message) a line that cannot be scheduled; on
    // acceptance tells whether the schedule starts this month.
    bool CheckEcheance(const TEcheanceLine& line, bool& startsThisMonth);
    // Checks, asks, appends the schedule and, when it starts this month and
    // the user agrees, carries out this month's operation. False when
    // nothing was written.
    bool RecordEcheance(const TEcheanceLine& line);
    // Carries the line out now into Ta_Mois and moves the balances; the new
    // operation's "IdData".
    int RealiseNow(const TEcheanceLine& line);

    // The current schedule as the entry line shows it; false when none.
    bool ReadCurrent(TEcheanceLine& line) const;
    // Loads the current schedule into `line` and deletes it, unasked.
    bool CorrectEcheance(TEcheanceLine& line);
    // Deletes the current schedule; aAsk: the question of the button.
    bool DeleteEcheance(bool aAsk);
    // "Modifier le nombre d'échéance" on the current schedule.
    bool ChangeNombre();
    // The current schedule's comment, one undoable step.
    bool EditComment(const QString& text);

    bool HasEcheance() const;

    // Called whenever the balances were moved.
    std::function<void()> OnShowSolde;

private:
    bool Exists(const TEcheanceLine& line) const;
    // "Loyer 650,00 €" for the undo commands.
    static QString Caption(const TEcheanceLine& line);
    // Sets one field of the current schedule, one undoable step (`what`
    // takes the schedule's caption as %1).
    bool SetField(const QString& what, const QString& field, const QVariant& value);
    void SpreadDates(const QDate& d);

    TdtmVesk& FStore;
    TCompte& FCompte;
    const TListNomCompte& FNames;
};
