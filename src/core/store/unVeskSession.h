#pragma once
// What one running program works on: its data folders, the account list,
// the account the user has open, the operations store and the clock. The
// program makes one and hands it to its windows and workflows; tests make
// as many as they need, side by side.
#include "dmDataBase.h"
#include "unListLibelle.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TListCompte;
class TCompte;

class TVeskSession {
public:
    // dirAppli: the user folder (Vesk.ini, Backup, ...); the data folder is
    // dirAppli + "Data/". Both end with '/'.
    explicit TVeskSession(const QString& dirAppli);
    ~TVeskSession();
    TVeskSession(const TVeskSession&) = delete;
    TVeskSession& operator=(const TVeskSession&) = delete;

    const QString& DirAppli() const { return FDirAppli; }
    const QString& DirData() const { return FDirData; }

    // nullptr until NewListCompte.
    TListCompte* ListCompte() const { return FListCompte.get(); }
    // A new, empty account list over the session's folders, replacing the
    // previous one (no account is open afterwards).
    TListCompte& NewListCompte();
    void DropListCompte();

    // The account the user has open; nullptr when none, or when the list no
    // longer holds it.
    TCompte* CurrentCompte() const;
    void SetCurrentCompte(TCompte* aCompte);

    TdtmVesk& Store() { return *FStore; }
    const TdtmVesk& Store() const { return *FStore; }
    // The reference codes and transaction kinds of the account loaded last.
    TListRefLib& ListRefLib() { return FStore->ListRefLib(); }
    QStringList& ListTransaction() { return FStore->ListTransaction(); }

    // "Now" for this session: the program's clock unless a test gave its own.
    QDateTime Now() const;
    QDate Today() const { return Now().date(); }
    void SetClock(std::function<QDateTime()> now) { FNow = std::move(now); }

private:
    QString FDirAppli;
    QString FDirData;
    std::unique_ptr<TListCompte> FListCompte;
    std::unique_ptr<TdtmVesk> FStore;
    int FCurrentId = -1;
    std::function<QDateTime()> FNow;
};
