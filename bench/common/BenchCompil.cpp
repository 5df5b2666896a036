/*
 * Sets locale and clock, then creates the operations table and three snapshot tables built from
 * it, all owned by Owner. It fills the operations table and then builds the compilation over all
 * four.
 */
#include "BenchCompil.h"

#include "BenchAccount.h"
#include "unSchemas.h"

TBenchCompil::TBenchCompil(int operations)
{
    InitBench();
    Mois = CreateTaMois(&Owner);
    Compil = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Compil"), Mois);
    Search = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Search"), Mois);
    Tableau = CreateTaSnapshot(&Owner, QStringLiteral("Ta_Tableau"), Mois);
    MakeBenchAccount(*Mois, operations);
    Compilation = std::make_unique<TDataBaseCompil>(*Mois, *Compil, *Search, *Tableau);
}
