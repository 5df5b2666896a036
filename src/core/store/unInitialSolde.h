#pragma once
// Engine of the opening-balance dialog: reads the opening record of the open
// account, checks the date chosen against its first operation, and writes
// the new date and amount back, moving the balances by the difference.
// Between Initialise() and Close() the table's views stay suspended and its
// filter off; Close() (or the destructor) puts everything back.
#include "unMoney.h"

#include <QDate>
#include <QString>

class TCompte;
class TdtmVesk;

class TInitialSolde {
public:
    TInitialSolde(TdtmVesk& store, TCompte& compte);
    ~TInitialSolde(); // Close(false) when still open
    TInitialSolde(const TInitialSolde&) = delete;
    TInitialSolde& operator=(const TInitialSolde&) = delete;

    // False when the account has no operations table open.
    bool Initialise();
    QDate Date() const { return FDate; }      // the opening record's date
    TMoney Solde() const { return FSolde; }   // its signed amount
    QDate FirstDate() const { return FFirstDate; }
    bool RecordCount() const { return FRecordCount; }

    // The date field's rule: never after the first operation. Refusal shows
    // its message.
    bool AcceptDate(const QDate& d);
    // aOk: write `date` and `montant` (account's amount in euros) into the
    // opening record and recompute the running balances. Returns whether
    // the record was written.
    bool Close(bool aOk, const QDate& date = {}, TMoney montant = {});

private:
    bool DateAllowed(const QDate& d) const;

    TdtmVesk& FStore;
    TCompte& FCompte;
    bool FOpen = false;
    int FId = 0;          // the operation current before
    int FFirstId = 0;     // the opening record
    TMoney FSolde;
    bool FFiltered = false;
    QString FIndexName;
    QDate FDate;
    QDate FFirstDate;
    bool FRecordCount = false;
};
