#pragma once
// Replacing every file of one account by those of a backup in a way that a
// stop at any moment can be finished or undone by the next start.
//
// Everything happens in DirData + ".restauration<N>/": the archive's files
// are first written, complete, into "new/"; nothing of the account has
// changed yet, and a stop leaves a folder without journal that the next
// start simply removes. Writing "journal.ini" is the one step that decides
// the switch. From then on each current file of the account moves into
// "old/" and each restored file from "new/" into DirData, one rename at a
// time; the next start repeats what is missing. When a step fails the
// journal turns to "undo" and the moves are reversed. Once the account list
// knows the account again, the journal is removed, then the folder.
#include <QList>
#include <QString>
#include <QStringList>

// A restore whose files are in place and whose journal still waits for the
// account list to be saved.
struct TPendingRestore {
    int IdCompte = -1;
    QString Nom;            // the archive's account name
    bool AddToList = false; // the installation did not know the account
};

class TRestoreSwitch {
public:
    explicit TRestoreSwitch(int aIdCompte);

    static QString FolderOf(int aIdCompte); // DirData + ".restauration<N>/"
    QString Folder() const { return FolderOf(FIdCompte); }
    QString StagingFolder() const { return Folder() + QStringLiteral("new/"); }

    // An empty staging folder (a leftover without journal is removed first;
    // one with a journal is an unfinished switch and refuses).
    bool Prepare(QString* error);
    // Decides and performs the switch to the staged files `restored` (plain
    // names). On failure the account's files are put back as they were
    // (or left for the next start to finish) and *error says why.
    bool Switch(const QStringList& restored, const QString& aNom, bool aAddToList, QString* error);
    // Drops the journal, then the folder: call once the account list has
    // been saved with the restored account.
    bool Finish(QString* error = nullptr);
    // Removes the staging folder of a restore that was never decided.
    void Abandon();

private:
    int FIdCompte;
};

// Plain names of the files in DirData that the switch replaces for account
// N: every file of the account but its transfer mailbox (what the other
// accounts sent is in no backup) and the copies kept aside as damaged.
QStringList SwitchedCompteFiles(int aIdCompte);

// Run at start before the account list is read: finishes every decided
// switch (or undoes one marked for undo) and removes undecided staging
// folders. Returns the restores now in place, whose journals stay until
// FinishPendingRestores(). A switch that can be neither finished nor undone
// raises EVeskError: the account's files must not be read as they are.
QList<TPendingRestore> RecoverPendingRestores();
void FinishPendingRestores(const QList<TPendingRestore>& restores);
