#pragma once
// Standing transfers of one account: an operation of this account with
// category RubriqueD and label LibelleD is credited to account CompteA under
// RubriqueA / LibelleA. Stored in section "Virement" of DirData +
// FNomCompte + ".ini" (Compte<N>.ini, shared with the reference codes).
#include "unGlobals.h"
#include <QString>
#include <memory>
#include <vector>

class TVirement {
public:
    QString RubriqueD;
    QString LibelleD;
    int CompteA = -1; // internal number of the receiving account
    QString RubriqueA;
    QString LibelleA;
};

class TListVirement {
public:
    TListVirement() = default;
    TListVirement(const TListVirement&) = delete;
    TListVirement& operator=(const TListVirement&) = delete;

    // Appends an empty transfer and returns its position.
    int Add();
    // Raises EVeskError "Numéro de Virement introuvable" on a bad index.
    void Delete(int index);
    void Clear();

    // Reads section "Virement"; FChange becomes false.
    void LoadFromFile();
    // Writes only when changed. A failed write raises EVeskError and keeps
    // the list marked changed so that the next save tries again.
    void SaveToFile();

    QString FileName() const; // the data folder + FNomCompte + ".ini"
    QString FDirData = ::DirData;

    int NbVirement() const { return int(FVirement.size()); }
    TVirement* Virement(int index) const { return FVirement.at(size_t(index)).get(); }
    // Marks the list changed after a transfer was edited in place.
    void SetChange(bool value) { FChange = value; }
    bool Change() const { return FChange; }

    QString FNomCompte; // "Compte" + internal number

private:
    bool FChange = false;
    std::vector<std::unique_ptr<TVirement>> FVirement;
};
