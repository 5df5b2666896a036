// Writes the user folder of bench/start.sh: one account "Courant" of n
// operations (ten years), opened automatically at start on the current month.
//   make_start_data <XDG_DATA_HOME> [operations]
#include "BenchAccount.h"
#include "BenchPrompt.h"

#include "dmDataBase.h"
#include "unDefinition.h"

#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "unRoutine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InitRoutines();
    SetupLocale();
    if (argc < 2) {
        QTextStream(stderr) << "usage: make_start_data <XDG_DATA_HOME> [operations]\n";
        return 2;
    }
    const int operations = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    DirAppli = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Vesk/");
    DirData = DirAppli + QStringLiteral("Data/");
    QDir().mkpath(DirData);
    QFile ini(DirAppli + QStringLiteral("Vesk.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[Data]\nNbCompte=1\nNumero0=1\nIdCompte=1\n");
    ini.close();

    const QDate today = QDate::currentDate();
    TCompte c;
    c.SetInternalNumber(1);
    c.SetName(QStringLiteral("Courant"));
    c.Annee = today.year();
    c.Mois = today.month();
    c.SaveToFile();
    WriteBenchAccountFile(DirData + QStringLiteral("Compte1.cds"), operations);

    // One load by the store settles the account's balances on its operations
    // (and saves them), so that the measured starts ask nothing.
    TBenchYesPrompt prompt;
    SetPrompt(&prompt);
    TdtmVesk store;
    TListCompte list;
    TCompte* compte = list.Compte(list.Add(1, QStringLiteral("Courant")));
    compte->LoadFromFile();
    const bool loaded = store.LoadDataCompte(compte, true);
    if (loaded)
        store.SaveDataCompte(compte, true);
    SetPrompt(nullptr);
    return loaded ? 0 : 1;
}
