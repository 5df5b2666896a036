#pragma once
// Bringing an account up to the current month: deferred card settlements,
// bookings that have come due, new months with their scheduled operations,
// pending transfers, the save and the monthly automatic backup. The main
// window runs it for every account at the first paint and at each change of
// day; it needs no window.
class TCompte;
class TdtmVesk;

// What the catch-up asks of its caller. The defaults do the real work, so
// a caller only overrides what it does its own way.
class TUpdateCompteHost {
public:
    virtual ~TUpdateCompteHost() = default;
    // Loads account aIndex (list index) into the operations store; false
    // when it cannot (the user has been told). Default: LoadCompteData().
    virtual bool LoadCompte(TdtmVesk& store, int aIndex, bool aCheckDate);
    // The automatic backup of the account; raises EVeskError on failure.
    // Default: BackupCompte(aCompte, false).
    virtual void AutoBackup(TCompte* aCompte);
};

// Loads account aIndex of the store's account list into the store the way the program opens an account:
// archived accounts are refused silently; the conversion rate, reference
// codes, schedules and operations are read; pending transfers are taken
// over (and saved). On a load failure the French message naming the account
// is shown and the result is false.
bool LoadCompteData(TdtmVesk& store, int aIndex, bool aCheckDate);

// Settles every deferred-debit card of the loaded account whose settlement
// date has passed, as many periods as have passed.
void LiquidationCartes(TdtmVesk& store, TCompte* aCompte);

// Brings account aIndex (list index) up to month aMois of year aAnnee
// (today's month): loads it, settles its cards, books what has come due,
// adds every missing month with its scheduled operations, takes its
// transfers over, saves and closes it, then writes the automatic backup
// when at least one month was added (a failed backup is reported through
// the prompt). host: nullptr for the defaults. False when the account
// could not be loaded or an error stopped the catch-up (reported; what was
// done so far is saved).
bool UpdateCompte(TdtmVesk& store, int aIndex, int aAnnee, int aMois, TUpdateCompteHost* host = nullptr);
