#pragma once
// The account registry: every account in list order, the global settings
// and the list of account names used by the account pickers. Accounts are
// known by their internal number N (stable, used in file names) and by their
// index in the list (which moves when an account before them is deleted).
#include "IniFile.h"
#include "unGlobals.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TCompte;
class TVesk;

// Internal number attached to an account name.
struct TIntIdCompte {
    int id = -1;
};

// Account names in list order, each with its account's internal number.
class TListNomCompte {
public:
    int Count() const { return int(FItems.size()); }
    const QString& Strings(int index) const { return FItems.at(size_t(index)).Nom; }
    TIntIdCompte* Objects(int index) const { return FItems.at(size_t(index)).Id.get(); }
    int IndexOf(const QString& name) const;   // -1 when absent
    int IndexOfId(int idCompte) const;        // -1 when absent
    QString NomOfId(int idCompte) const;      // empty when absent
    QStringList Names() const;

    void Add(const QString& name, int idCompte);
    void Delete(int index);
    void SetString(int index, const QString& name);
    void Clear() { FItems.clear(); }

private:
    struct Item {
        QString Nom;
        std::unique_ptr<TIntIdCompte> Id;
    };
    std::vector<Item> FItems;
};

class TListCompte {
public:
    // Over the user folder dirAppli (Vesk.ini) and the data folder dirData
    // (the accounts' files); both end with '/'.
    explicit TListCompte(const QString& dirAppli = ::DirAppli, const QString& dirData = ::DirData);
    ~TListCompte();
    TListCompte(const TListCompte&) = delete;
    TListCompte& operator=(const TListCompte&) = delete;

    // Global settings and every account; version steps for old data (files
    // moved into DirData below 4, clear settings files scrambled below 4.7).
    // A restore stopped halfway is finished or undone first. A damaged
    // Vesk.ini (or settings file of an account) is kept aside as a
    // ".damaged" copy and reported; the program starts with the accounts
    // that can be read, and the list is saved at once. A file that cannot
    // be read at all raises EVeskError and changes nothing.
    void LoadFromFile();
    // aEraseFile: Vesk.ini is rewritten from scratch; aAllCompte: the
    // [Data] "Numero" + i keys and every account's settings file are
    // written too. A write failure raises EVeskError.
    void SaveToFile(bool aAllCompte, bool aEraseFile);

    // New account with internal number aId at the end of the list; returns
    // its index. A new account takes Vesk().FCpCompte + 1.
    int Add(int aId, const QString& aName);
    // Removes the account and its files. Raises EVeskError
    // "Numéro de Compte introuvable" on a bad index.
    void Delete(int index);
    // The number for a new account: above every number handed out, and
    // never one that still has a file in DirData.
    int NewNumber() const;
    // Removes every file of account N from DirData, whatever its suffix
    // (never those of another account whose number starts with the same
    // digits), but those named in `aKeep`.
    static void DeleteCompteFile(int aIdCompte, const QStringList& aKeep = {}, const QString& dirData = ::DirData);
    // The account a file of DirData belongs to ("Compte3.cds.new" -> 3), -1
    // for a file of no account.
    static int NumberOfFile(const QString& fileName);
    // aId is a list index; ignored when out of range.
    void ChangeNomCompte(int aId, const QString& aName);
    int GetIndex(int aIdCompte) const; // -1 when no account has that number
    // Makes account number Value current (-1: none). An unknown number
    // leaves no current account but is kept in IdCompte().
    void SetIdCompte(int value);
    // Scrambles DirData + aName + ".ini" in place with the key of aName.
    static void EncodeIniFile(const QString& aName, const QString& dirData = ::DirData);

    int NbCompte() const { return int(FCompte.size()); }
    TCompte* Compte(int index) const { return FCompte.at(size_t(index)).get(); }
    int Id() const { return FId; }               // index of the current account, -1
    int IdCompte() const { return FIdCompte; }   // its internal number, -1
    TCompte* Current() const { return FCurrent; }
    TVesk& Vesk() const { return *FVesk; }
    const TListNomCompte& ListNomCompte() const { return FListNomCompte; }
    const QString& DirAppli() const { return FDirAppli; }
    const QString& DirData() const { return FDirData; }

private:
    void ApplyVersionSteps();
    // SaveToFile; aNumbers writes the "Numero" keys without the accounts'
    // settings files (and drops those beyond the list).
    void SaveList(bool aAllCompte, bool aEraseFile, bool aNumbers);
    // Reads Vesk.ini into FVesk; damage is kept aside and told in
    // `warnings`; listFromIni false when the [Data] list cannot be used.
    TIniFile ReadVeskIni(QStringList& warnings, bool& listFromIni);
    // Adds account aId and reads its files; a damaged one is left out of the
    // list (false) and told in `warnings`.
    bool LoadCompte(int aId, const QString& aName, QStringList& warnings);

    QString FDirAppli;
    QString FDirData;
    std::vector<std::unique_ptr<TCompte>> FCompte;
    int FId = -1;
    int FIdCompte = -1;
    std::unique_ptr<TVesk> FVesk;
    TCompte* FCurrent = nullptr;
    TListNomCompte FListNomCompte;
};
