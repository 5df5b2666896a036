// Automatic reconciliation of a 500-operation statement against an account
// of 100,000 operations: every statement operation finds its counterpart
// and is pointed; the few that meet several candidates are accepted by a
// scripted answer instead of the dialog.
//   build/bench/bench_pointage
#include "BenchAccount.h"
#include "BenchAccountStore.h"

#include "TPrompt.h"
#include "dmDataBase.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unPointage.h"
#include "unRoutine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {
// Runs a reconciliation benchmark on a 100,000-operation account. The fixture is built once in
// main and reached through Bench. It picks 500 unpointed operations and writes them as an OFX
// statement. Each iteration puts those operations back to unpointed, then opens a fresh TPointage
// and times only AnalyseFichier on the file. OnCheck stands in for the dialog: it counts each call
// and always accepts. After the loop, fewer than 500 pointed operations marks the run as failed.
const int KOperations = 100000;
// WriteStatement must find exactly this many candidates, or the program stops with qFatal.
const int KReleve = 500;
// A fixed seed gives the same bank-date offsets on every run, so results can be compared; it is
// printed if the statement cannot be built.
const unsigned KSeed = 7;

struct TBenchPointage : TBenchAccountStore {
    QString Releve;
    QList<int> Ids; // operations the statement names
    // Counted by the OnCheck callback; BM_AnalyseReleve500 resets it before each analysis.
    int Dialogs = 0;

    TBenchPointage()
        : TBenchAccountStore(KOperations)
    {
        Compte->RIB.Compte = QStringLiteral("0123456A020");
        Compte->MoisP = 6;
        Compte->AnneeP = 2009; // archived up to June 2010
        // Without the loaded table there is nothing to build a statement from, so the program
        // stops here.
        if (!Store.LoadDataCompte(Compte, true))
            qFatal("account not loaded");
        Releve = Dir.filePath(QStringLiteral("releve.ofx"));
        WriteStatement();
    }

    // The first 500 booked, not yet pointed operations from July 2010 on,
    // each with a bank date 0 to 3 days after the account's.
    void WriteStatement()
    {
        // rng() % 4 yields 0 to 3, the number of days the bank date lags the booking date.
        std::mt19937 rng(KSeed);
        TMyClientDataSet* t = Store.Ta_Mois;
        // Unfiltered, so the walk sees every month and not only the current one.
        t->SetFiltered(false);
        QByteArray trn;
        for (t->First(); !t->Eof() && Ids.size() < KReleve; t->Next()) {
            const QDate d = t->FieldByName(QStringLiteral("Date"))->AsDate();
            // Keeps only operations dated 1 July 2010 or later whose Pointe is "C"; all others are
            // skipped.
            if (d < QDate(2010, 7, 1) || t->FieldByName(QStringLiteral("Pointe"))->AsString() != QLatin1String("C"))
                continue;
            Ids.append(t->FieldByName(QStringLiteral("IdData"))->AsInteger());
            const bool credit = t->FieldByName(QStringLiteral("RD"))->AsString() == QLatin1String("+");
            // Two decimals with a comma separator, e.g. 12.5 becomes "12,50"; the sign is added
            // separately.
            const QString amount = QString::number(t->FieldByName(QStringLiteral("Montant"))->AsFloat(), 'f', 2).replace('.', ',');
            // Debits get a leading "-", e.g. "-12,50". NAME uses Ids.size() after the append, so
            // names run from OPERATION 1 to OPERATION 500.
            trn += QStringLiteral("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>%1<TRNAMT>%2%3<NAME>OPERATION %4</STMTTRN>\r\n")
                       .arg(d.addDays(int(rng() % 4)).toString(QStringLiteral("yyyyMMdd")), credit ? QString() : QStringLiteral("-"), amount)
                       .arg(Ids.size())
                       .toLatin1();
        }
        QFile f(Releve);
        // Fewer than 500 candidates, or a file that cannot be opened, stops the program.
        if (Ids.size() != KReleve || !f.open(QIODevice::WriteOnly))
            qFatal("statement not written (seed %u)", KSeed);
        // ACCTID repeats the RIB number set in the constructor, so the statement names this
        // account.
        f.write("OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                "<BANKACCTFROM><ACCTID>0123456A020</BANKACCTFROM><BANKTRANLIST>\r\n");
        f.write(trn);
        f.write("</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
    }

    std::unique_ptr<TPointage> Open()
    {
        int mois = 0, annee = 0;
        // PremierMois chooses the month and year the reconciliation starts from, as of 31 January
        // 2011; if it finds none, the program stops.
        if (!TPointage::PremierMois(Store, *Compte, QDate(2011, 1, 31), mois, annee))
            qFatal("no month to reconcile");
        auto p = std::make_unique<TPointage>(Store, *Compte, QDate(2011, 1, 31), mois, annee);
        p->OnCheck = [this](const TOperation&, const TOperation&, bool) {
            ++Dialogs;
            return TCheckAnswer::Accepter;
        };
        return p;
    }

    int Pointed()
    {
        TMyClientDataSet* t = Store.Ta_Mois;
        int n = 0;
        // Ids that Locate cannot find are not counted, and neither are ids whose Pointe is
        // anything other than "P".
        for (const int id : Ids)
            if (t->Locate(QStringLiteral("IdData"), id) && t->FieldByName(QStringLiteral("Pointe"))->AsString() == QLatin1String("P"))
                ++n;
        return n;
    }

    // Puts the statement's operations back as they were before the analysis.
    void Reset()
    {
        TMyClientDataSet* t = Store.Ta_Mois;
        t->SetFiltered(false);
        // Each located operation goes back to "C" with its bank fields cleared, so every iteration
        // analyses the same starting state.
        for (const int id : Ids) {
            if (!t->Locate(QStringLiteral("IdData"), id))
                continue;
            t->Edit();
            t->FieldByName(QStringLiteral("Pointe"))->SetAsString(QStringLiteral("C"));
            t->FieldByName(QStringLiteral("Banque pointage"))->Clear();
            t->FieldByName(QStringLiteral("Banque date"))->Clear();
            t->FieldByName(QStringLiteral("Banque libellé"))->Clear();
            t->Post();
        }
    }
};

// Set in main before the benchmarks run and cleared after; BM_AnalyseReleve500 dereferences it
// without checking.
TBenchPointage* Bench = nullptr;

void BM_AnalyseReleve500(benchmark::State& state)
{
    int pointed = 0;
    for (auto _ : state) {
        // Reset and the TPointage construction are kept out of the measured time.
        state.PauseTiming();
        Bench->Reset();
        Bench->Dialogs = 0;
        auto p = Bench->Open();
        state.ResumeTiming();
        p->AnalyseFichier(Bench->Releve, TPointageMode::Compte);
        state.PauseTiming();
        // Counted outside the timing; only the last iteration's count is reported.
        pointed = Bench->Pointed();
        state.ResumeTiming();
    }
    state.counters["pointed"] = pointed;
    state.counters["dialogs"] = Bench->Dialogs;
    if (pointed != KReleve)
        state.SkipWithError("not every statement operation was pointed");
}
BENCHMARK(BM_AnalyseReleve500)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitBench();
    // Built before benchmark::Initialize, so the account and statement exist before any run
    // begins.
    TBenchPointage bench;
    Bench = &bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench = nullptr;
    return 0;
}
