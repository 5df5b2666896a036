/*
 * Finds the data folders and the account a command-line mode works on, and checks its password.
 * The folders are resolved and stored in the globals before the account is looked up, so the code
 * that runs afterwards uses the resolved folders. An account without a password is accepted
 * whether or not --password-stdin was given.
 */
#include "unCliAccount.h"
#include "unCliText.h"

#include "unExportCompte.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unStartUp.h"

#include <iostream>
#include <string>

int OpenCliAccount(const QString& executable, const QString& account, bool passwordStdin, TSavedCompte& saved)
{
    // The folders are found, never moved nor taken over.
    TDataFolders folders;
    QString error;
    // A failure to resolve the folders exits with 5 (KCliRead), before any account lookup.
    if (!ResolveDataFolders(ExecutableFolder(executable), GetSpecialFolder(TSpecialFolder::LocalAppData), folders, &error))
        return Fail(KCliRead, error);
    DirProgram = folders.Program;
    DirAppli = folders.Appli;
    DirData = folders.Data;

    if (!saved.Find(account, &error))
        return Fail(KCliAccount, error);
    if (!saved.HasPassWord())
        return 0;
    if (!passwordStdin)
        return Fail(KCliPassword, QStringLiteral("le compte « %1 » est protégé par un mot de passe : utilisez --password-stdin")
                                      .arg(saved.Compte()->Nom()));
    // Only the first line of standard input is read. A trailing carriage return is dropped, so the
    // Windows input "secret\r\n" is checked as "secret".
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!saved.CheckPassWord(QString::fromStdString(line)))
        return Fail(KCliPassword, QStringLiteral("mot de passe incorrect"));
    return 0;
}
