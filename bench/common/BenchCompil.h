#pragma once
// The operations table of a benchmark account with the three tables a
// compilation fills (print, search, statistics) and the compilation itself.
#include "dmDataBaseCompil.h"
#include "MyClientDataSet.h"

#include <QObject>
#include <memory>

struct TBenchCompil {
    QObject Owner;
    TMyClientDataSet* Mois;
    TMyClientDataSet* Compil;
    TMyClientDataSet* Search;
    TMyClientDataSet* Tableau;
    std::unique_ptr<TDataBaseCompil> Compilation;
    // Also sets the benchmarks' locale and clock.
    explicit TBenchCompil(int operations);
};
