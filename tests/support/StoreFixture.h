#pragma once
// The program's store and account list over temporary folders, for tests of
// the engine that stop and start "the program" again.
#include "VeskTest.h"

#include "dmDataBase.h"
#include "unDefinition.h"
#include "unGlobals.h"

#include <QDir>
#include <QPair>
#include <QString>
#include <memory>

// The transfer mailbox files waiting for an account ("VirCompte<n>.dat",
// with any suffix its writing leaves).
inline QStringList MailboxFiles(int account)
{
    return QDir(DirData).entryList({QStringLiteral("VirCompte%1.dat*").arg(account)}, QDir::Files);
}

class TStoreFixture {
protected:
    std::unique_ptr<TTestEnv> FEnv;
    std::unique_ptr<TListCompte> FList;
    std::unique_ptr<TdtmVesk> FStore;
    QList<QPair<int, QString>> FAccounts{{1, QStringLiteral("Courant")}};

    // A new environment with the accounts of FAccounts in the list.
    void SetUpStore()
    {
        FEnv = std::make_unique<TTestEnv>();
        FStore = std::make_unique<TdtmVesk>();
        MakeList();
    }
    void TearDownStore()
    {
        FStore.reset();
        FList.reset();
        FEnv.reset();
    }
    // As a new start of the program: a new store and list, the first
    // account's settings read from its file.
    void Restart()
    {
        // The old store and list go first.
        FStore.reset();
        FList.reset();
        FStore = std::make_unique<TdtmVesk>();
        MakeList();
        FList->Compte(0)->LoadFromFile();
        FEnv->Prompt.Reset();
    }

private:
    // The program's account list, made of FAccounts.
    void MakeList()
    {
        FList = std::make_unique<TListCompte>();
        FStore->SetListCompte(FList.get());
        for (const auto& a : std::as_const(FAccounts))
            FList->Add(a.first, a.second);
    }
};
