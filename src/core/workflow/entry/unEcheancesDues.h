#pragma once
// "Échéances dues": the occurrences that the schedules of every account have
// still to write, up to a chosen day, on their bank days, with the balance
// each account reaches through them.
#include "unJoursFeries.h"
#include "unMoney.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TCompte;
class TListCompte;
class TMyClientDataSet;
class TdtmVesk;

struct TEcheanceDue {
    int Compte = 0;       // internal number
    QString NomCompte;
    QDate DatePrevue;     // the schedule's day in the month it belongs to
    QDate Date;           // moved to its bank day
    QString Rubrique;
    QString Libelle;
    QString Transaction;
    TMoney Montant;       // signed: a debit is negative
    bool Commentaire = false; // counted in no balance
    TMoney Solde;         // the account's balance once it is written
};

struct TSoldeDue {
    int Compte = 0;
    QString Nom;
    TMoney Solde;      // the account's balance today
    TMoney Echeances;  // what its occurrences add up to
    TMoney SoldeFinal; // Solde + Echeances
    int Nombre = 0;    // occurrences listed
};

struct TEcheancesDues {
    QList<TEcheanceDue> Lignes; // by date, then account
    QList<TSoldeDue> Comptes;   // every account in the list's order
    QStringList Illisibles;     // accounts whose schedules could not be read
};

// The horizons offered, from one week to three months.
QStringList HorizonTexts();
// The last day listed for horizon `index` of HorizonTexts() from `today`.
QDate HorizonEnd(const QDate& today, int index);

// Occurrences of the schedules in `table` not written yet (months after the
// account's month reached) whose bank day is on or before `until`, by date.
// Respects each schedule's count left; balances are left empty.
QList<TEcheanceDue> OccurrencesDues(const TMyClientDataSet& table, const TCompte& compte, const QDate& until);

// Every account's occurrences up to `until`. The open account's schedules
// are read from the store (with what is not saved yet), the others' from
// their files, which are never written.
TEcheancesDues ListEcheancesDues(const TListCompte& list, const TdtmVesk& store, const QDate& until);
