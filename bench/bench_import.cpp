// Importing bank files: first the quality of a synthetic household year,
// then the speed of the review and of the import.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_import
// Year: a seeded plan (merchants with their categories, monthly debits, a
// salary, card payments, same-day twins). January to March are typed by
// hand; April to December arrive as nine monthly files in three CSV layouts
// and OFX, each starting two weeks before its month (overlapping the
// previous file), with a few lines the person had already typed a day
// early. Every file is reviewed: the person links the probable duplicates,
// corrects the categories suggested wrongly, and imports. Printed: duplicates
// created, twins lost, probable duplicates found, suggested categories right.
// Speed: a 2,000-line file against the 100,000-operation account, review
// (marks, suggestions and the grid shown) and import made durable.
#include "BenchAccount.h"
#include "BenchAccountStore.h"

#include "dmDataBase.h"
#include "dmPointage.h"
#include "reconcile/frmImport.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unImport.h"
#include "unListLibelle.h"
#include "unRoutine.h"
#include "unSaisie.h"

#include <QApplication>
#include <QHash>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

struct TMerchant {
    const char* Bank;     // as the bank writes it after "CARTE X1234 dd/mm "
    const char* Rubrique;
    const char* Libelle;  // as the person types it
};

// Sixteen card merchants, picked with rng() % std::size.
const TMerchant KMerchants[] = {
    {"CARREFOUR CITY PARIS", "Alimentation", "Carrefour"},    {"FRANPRIX PARIS", "Alimentation", "Franprix"},
    {"MONOPRIX PARIS 11", "Alimentation", "Monoprix"},        {"PICARD PARIS", "Alimentation", "Picard"},
    {"BOULANGERIE DU MARCHE PARIS", "Alimentation", "Boulangerie"}, {"CAFE DE LA GARE PARIS", "Loisirs", "Café"},
    {"RESTAURANT LE BOEUF A LA MODE", "Loisirs", "Restaurant"}, {"FNAC PARIS", "Loisirs", "Fnac"},
    {"LIBRAIRIE LA PAGE PARIS", "Loisirs", "Librairie"},       {"SNCF PARIS", "Transports", "Train"},
    {"PEAGE APRR BEAUNE", "Transports", "Péage"},             {"TOTAL ACCESS MONTREUIL", "Transports", "Essence"},
    {"PHARMACIE DE L EGLISE", "Santé", "Pharmacie"},          {"DECATHLON ROSNY", "Habillement", "Decathlon"},
    {"ZARA PARIS", "Habillement", "Zara"},                    {"GARCON BOUCHER PARIS", "Alimentation", "Boucher"},
};

struct TMonthly {
    const char* Bank;
    const char* Rubrique;
    const char* Libelle;
    int Day;
    qint64 Cents;
};
// Cents are signed: the debits are negative, and the salary of 245000 cents is a credit of
// 2,450.00. %1 receives the month and year, %2 a reference.
const TMonthly KMonthly[] = {
    {"PRLV SEPA EDF CLIENTS PARTICULIERS /MOTIF ECHEANCE ELECTRICITE %1 /REF %2", "Énergie", "EDF", 11, -7840},
    {"PRLV SEPA FREE MOBILE /MOTIF FORFAIT MOBILE %1 /REF %2", "Téléphone", "Free", 4, -1999},
    {"PRLV SEPA MAIF ASSURANCE HABITATION /MOTIF %1 /REF %2", "Assurances", "MAIF", 15, -1842},
    {"VIR SEPA EMIS /POUR SCI DU PARC FICTIF /MOTIF LOYER %1 /REF %2", "Logement", "Loyer", 5, -115000},
    {"VIR SEPA RECU /DE SARL EXEMPLE INDUSTRIE /MOTIF SALAIRE %1 /REF %2", "Salaire", "Salaire", 28, 245000},
};

struct TPlanLine {
    QDate Date;
    qint64 Cents = 0;
    QString Bank;
    QString Rubrique;
    QString Libelle;
    bool Twin = false;     // the second of two identical lines of a day
    bool TypedEarly = false; // typed by hand the day before the bank's date
};

// Every random draw comes from one seeded generator in a fixed order, so adding or moving a draw
// changes every line after it.
QList<TPlanLine> MakePlan(quint32 seed)
{
    std::mt19937 rng(seed);
    QList<TPlanLine> plan;
    const QStringList months{"JANVIER", "FEVRIER", "MARS", "AVRIL", "MAI", "JUIN", "JUILLET", "AOUT", "SEPTEMBRE",
                             "OCTOBRE", "NOVEMBRE", "DECEMBRE"};
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
        for (const TMonthly& m : KMonthly)
            if (d.day() == m.Day)
                plan << TPlanLine{d, m.Cents,
                                  QString::fromUtf8(m.Bank).arg(months.at(d.month() - 1) + QStringLiteral(" 2024")).arg(100000000 + int(rng() % 899999999)),
                                  QString::fromUtf8(m.Rubrique), QString::fromUtf8(m.Libelle)};
        const int payments = int(rng() % 4);
        for (int i = 0; i < payments; ++i) {
            const TMerchant& m = KMerchants[rng() % std::size(KMerchants)];
            // The card date written in the text is 0 to 2 days before the bank date, so the same
            // merchant's text also varies with it.
            const QDate spent = d.addDays(-int(rng() % 3));
            // Amount is −(150 + rng() % 12000) cents, from −1.50 to −121.49.
            TPlanLine l{d, -qint64(150 + rng() % 12000),
                        QStringLiteral("CARTE X1234 %1 %2").arg(spent.toString(QStringLiteral("dd/MM")), QString::fromUtf8(m.Bank)),
                        QString::fromUtf8(m.Rubrique), QString::fromUtf8(m.Libelle)};
            // About one card payment in forty from April on is marked as typed by hand a day
            // early. Earlier months are typed anyway.
            l.TypedEarly = d.month() >= 4 && rng() % 40 == 0;
            plan << l;
            // About one payment in twenty-five gets an identical twin. The twin is never typed
            // early, so it only ever arrives through a file.
            if (rng() % 25 == 0) { // the same coffee twice
                TPlanLine twin = l;
                twin.Twin = true;
                twin.TypedEarly = false;
                plan << twin;
            }
        }
    }
    return plan;
}

QString Euros(qint64 cents, QChar mark)
{
    // With ',' as the mark, -7840 gives "-78,40" and 5 gives "0,05".
    const QString s = QString::number(qAbs(cents) / 100) + mark + QStringLiteral("%1").arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + s : s;
}

// One file of lines in one of four formats.
QByteArray WriteFile(const QList<TPlanLine>& lines, int format, QString& name)
{
    QByteArray out;
    QList<TPlanLine> sorted = lines;
    // format % 4 picks the layout. Months 4 to 12 give 0,1,2,3,0,1,2,3,0, so there are three SG
    // files.
    switch (format % 4) {
    case 0: { // the SG layout, newest first, Windows-1252
        name = QStringLiteral("releve.csv");
        // Only the written rows are reversed. The header's dates still come from the first and
        // last lines as given.
        std::reverse(sorted.begin(), sorted.end());
        QString t = QStringLiteral("=\"00012345678\";%1;%2;\r\n\r\nDate de l'opération;Libellé;Détail de l'écriture;Montant de l'opération;Devise\r\n")
                        .arg(lines.first().Date.toString(QStringLiteral("dd/MM/yyyy")), lines.last().Date.toString(QStringLiteral("dd/MM/yyyy")));
        for (const TPlanLine& l : sorted)
            t += QStringLiteral("%1;%2;%3;%4;EUR\r\n").arg(l.Date.toString(QStringLiteral("dd/MM/yyyy")), l.Bank.left(30), l.Bank, Euros(l.Cents, QLatin1Char(',')));
        // Each character below 256 is written as its own byte, and any other as '?'.
        for (const QChar c : t)
            out += c.unicode() < 256 ? char(c.unicode()) : '?';
        return out;
    }
    case 1: { // the BoursoBank layout, UTF-8
        name = QStringLiteral("export.csv");
        QString t = QStringLiteral("dateOp;dateVal;label;category;categoryParent;supplierFound;amount;comment;accountNum;accountLabel;accountbalance\n");
        for (const TPlanLine& l : sorted)
            t += QStringLiteral("%1;%1;\"%2\";\"\";\"\";\"\";%3;\"\";\"00040123456\";\"BoursoBank\";0\n")
                     .arg(l.Date.toString(Qt::ISODate), l.Bank, Euros(l.Cents, QLatin1Char(',')));
        return t.toUtf8();
    }
    case 2: { // the Crédit Mutuel layout, debit and credit columns
        name = QStringLiteral("mouvements.csv");
        QString t = QStringLiteral("Date;Date de valeur;Débit;Crédit;Libellé;Solde\n");
        for (const TPlanLine& l : sorted)
            t += QStringLiteral("%1;%1;%2;%3;%4;0,00\n").arg(l.Date.toString(QStringLiteral("dd/MM/yyyy")),
                                                              l.Cents < 0 ? Euros(l.Cents, QLatin1Char(',')) : QString(),
                                                              l.Cents >= 0 ? Euros(l.Cents, QLatin1Char(',')) : QString(), l.Bank);
        return t.toLatin1();
    }
    default: { // OFX, with the bank's ids
        name = QStringLiteral("releve.ofx");
        QString t = QStringLiteral("OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                                   "<BANKACCTFROM><ACCTID>00012345678</BANKACCTFROM><BANKTRANLIST>\r\n");
        for (const TPlanLine& l : sorted)
            t += QStringLiteral("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>%1<TRNAMT>%2<FITID>%3<NAME>%4</STMTTRN>\r\n")
                     .arg(l.Date.toString(QStringLiteral("yyyyMMdd")), Euros(l.Cents, QLatin1Char('.')),
                          QString::number(qHash(l.Bank + l.Date.toString() + QString::number(l.Cents) + (l.Twin ? "b" : "a"))),
                          l.Bank.left(64));
        t += QStringLiteral("</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
        return t.toLatin1();
    }
    }
}

// Planned counts plan lines, Operations the account's rows afterwards, Twins and TwinsLost the
// twins from April, Early and EarlyFound the early-typed lines, and Suggested and SuggestedRight
// the new lines' categories.
struct TYearFigures {
    int Planned = 0, Operations = 0, Twins = 0, TwinsLost = 0, Early = 0, EarlyFound = 0, Suggested = 0, SuggestedRight = 0;
};

TYearFigures RunYear(quint32 seed)
{
    TYearFigures fig;
    SetFixedNow(QDateTime(QDate(2025, 1, 10), QTime(10, 0)));
    TBenchFolders folders;
    TdtmVesk store;
    TListCompte list;
    TCompte* compte = list.Compte(list.Add(1, QStringLiteral("Courant")));
    compte->Annee = 2024;
    compte->Mois = 1;
    compte->Local = false;
    if (!store.LoadDataCompte(compte, false))
        qFatal("account not loaded");
    compte->FirstDate = QDate(2024, 1, 1);
    const QList<TPlanLine> plan = MakePlan(seed);
    fig.Planned = int(plan.size());
    // January to March typed by hand, and the lines typed a day early.
    QHash<QString, const TPlanLine*> byBank;
    for (const TPlanLine& l : plan) {
        byBank.insert(l.Bank, &l);
        // Only twins from April count, because earlier lines are typed by hand and never imported.
        fig.Twins += l.Twin && l.Date.month() >= 4 ? 1 : 0;
        // January to March are entered whole, twins included; after that only the early-typed
        // lines are entered.
        if (l.Date.month() > 3 && !l.TypedEarly)
            continue;
        fig.Early += l.TypedEarly ? 1 : 0;
        TOperationMois op;
        op.IdCompte = 1;
        // An early line is dated one day before its bank date, so the import meets a near match
        // rather than an exact one.
        op.Date = l.TypedEarly ? l.Date.addDays(-1) : l.Date;
        op.Rubrique = l.Rubrique;
        op.Libelle = l.Libelle;
        // Amount is stored positive, and Credit carries the sign.
        op.Montant = TMoney::FromCents(qAbs(l.Cents));
        op.Credit = l.Cents > 0;
        // The edit covers the append, the count and the balance update. UpdateSolde needs the id
        // the append returns.
        TStoreEdit edit(store, QStringLiteral("l'enregistrement"));
        const int id = store.AppendOperation(op);
        TSaisie::CountOperation(*compte, TPointe::C, QString(), op.Signed());
        store.UpdateSolde(id);
        edit.Commit();
    }
    for (int month = 4; month <= 12; ++month) {
        // Month 4 takes 18 March to 30 April, so each file overlaps the previous file's last two
        // weeks, and April's overlaps the typed March.
        const QDate from = QDate(2024, month, 1).addDays(-14), to = QDate(2024, month, 1).addMonths(1).addDays(-1);
        QList<TPlanLine> lines;
        for (const TPlanLine& l : plan)
            if (l.Date >= from && l.Date <= to)
                lines << l;
        QString name;
        const QByteArray bytes = WriteFile(lines, month, name);
        TdtmPointage reader;
        reader.SetQuiet(true);
        if (!reader.LoadReleve(bytes, name))
            qFatal("file of month %d not read (%s)", month, qPrintable(name));
        TImport import(store, *compte);
        import.SetFile(reader.Statements(), bytes, name);
        // The person's review: every probable duplicate is linked. Each new line found in the plan
        // has its suggestion scored, then is set to the intended category.
        for (int row = 0; row < import.Lines().size(); ++row) {
            TImportLine& l = import.Lines()[row];
            const TPlanLine* p = byBank.value(l.Op.Text());
            if (l.Mark == TImportMark::DoublonProbable) {
                // EarlyFound counts only linked lines whose plan line was typed early. Other
                // probable duplicates are still linked.
                if (p && p->TypedEarly)
                    ++fig.EarlyFound;
                import.SetLinked(row, true);
                continue;
            }
            // Lines with other marks, and lines whose text matches no plan line, stay as imported
            // and are not scored.
            if (l.Mark != TImportMark::Nouveau || !p)
                continue;
            ++fig.Suggested;
            fig.SuggestedRight += l.Rubrique == p->Rubrique ? 1 : 0;
            l.Rubrique = p->Rubrique; // the person corrects it
            l.UserRubrique = true;
        }
        import.Apply();
    }
    TMyClientDataSet* t = store.Ta_Mois;
    // The filter is dropped so the count covers the whole account, not one period.
    t->SetFiltered(false);
    fig.Operations = t->RecordCount() - 1;
    // Twins: both of every pair are there.
    QHash<QString, int> count;
    for (int row = 0; row < t->RecordCount(); ++row) {
        const TDataRecord* r = t->RecordAt(row);
        const QString key = t->RecordValue(r, t->FieldIndex(QStringLiteral("Banque libellé"))).toString()
                            + t->RecordValue(r, t->FieldIndex(QStringLiteral("Banque date"))).toDate().toString();
        ++count[key];
    }
    for (const TPlanLine& l : plan)
        if (l.Twin && l.Date.month() >= 4 && count.value(l.Bank.simplified().left(40) + l.Date.toString()) < 2)
            ++fig.TwinsLost;
    return fig;
}

// --- Speed ---

const int KOperations = 100000;
const int KLines = 2000;

// The 100,000-operation account plus a 2,000-line statement built directly in memory, so no file
// is parsed.
struct TBenchImport : TBenchAccountStore {
    TStatementFile File;
    QByteArray Bytes;
    TBenchImport() : TBenchAccountStore(KOperations)
    {
        if (!Store.LoadDataCompte(Compte, true))
            qFatal("account not loaded");
        std::mt19937 rng(11);
        TStatement st;
        for (int i = 0; i < KLines; ++i) {
            TStatementOperation op;
            // Dates fall within 70 days from 1 January 2011, and amounts run from −1.00 to
            // −200.99.
            op.Date = QDate(2011, 1, 1).addDays(int(rng() % 70));
            op.Amount = TMoney::FromCents(-qint64(100 + rng() % 20000));
            const TMerchant& m = KMerchants[rng() % std::size(KMerchants)];
            op.Detail = QStringLiteral("CARTE X1234 %1 %2").arg(op.Date.toString(QStringLiteral("dd/MM")), QString::fromUtf8(m.Bank));
            st.Operations << op;
            // Bytes joins each detail with its index and is handed to SetFile as the file's raw
            // content.
            Bytes += op.Detail.toUtf8() + QByteArray::number(i);
        }
        File.Format = QStringLiteral("CSV");
        File.Statements << st;
    }
};
// Set in main before the benchmarks run and cleared after them; both benchmarks dereference it.
TBenchImport* Bench = nullptr;

void BM_Review2000(benchmark::State& state)
{
    // Each pass builds the import and its form anew. processEvents lets the work queued by show
    // run inside the timed loop.
    for (auto _ : state) {
        TImport import(Bench->Store, *Bench->Compte);
        import.SetFile(Bench->File, Bench->Bytes, QStringLiteral("releve.csv"));
        TFormImport form(import, Bench->Store.ListRefLib(), 1);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.GridImport->rowCount());
    }
}
BENCHMARK(BM_Review2000)->Unit(benchmark::kMillisecond);

void BM_ImportDurable2000(benchmark::State& state)
{
    int added = 0;
    for (auto _ : state) {
        // Only Apply is timed. The Undo after it returns the account to its earlier state, so
        // every pass imports into the same account, and added keeps the last pass's count.
        state.PauseTiming();
        TImport import(Bench->Store, *Bench->Compte);
        import.SetFile(Bench->File, Bench->Bytes, QStringLiteral("releve.csv"));
        state.ResumeTiming();
        added = import.Apply();
        state.PauseTiming();
        Bench->Store.Undo();
        state.ResumeTiming();
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_ImportDurable2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless one is already set. QApplication is needed because the
    // review form is shown.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InitBench();
    {
        const TYearFigures f = RunYear(20240101u);
        std::printf("Synthetic year (seed 20240101): %d planned lines, %d operations in the account\n", f.Planned, f.Operations);
        // Operations minus planned lines, as printed.
        std::printf("  duplicates created       %d\n", f.Operations - f.Planned);
        std::printf("  twins lost               %d of %d\n", f.TwinsLost, f.Twins);
        // With no early lines the rate prints as 100 %, and with no suggestions as 0 %.
        std::printf("  probable duplicates found %d of %d (%.1f %%)\n", f.EarlyFound, f.Early, f.Early ? 100.0 * f.EarlyFound / f.Early : 100.0);
        std::printf("  suggested category right %d of %d (%.1f %%)\n\n", f.SuggestedRight, f.Suggested,
                    f.Suggested ? 100.0 * f.SuggestedRight / f.Suggested : 0.0);
    }
    // Called again so the speed part starts from a fresh set-up after the year.
    InitBench();
    // Lives on main's stack, so it outlasts RunSpecifiedBenchmarks.
    TBenchImport bench;
    Bench = &bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench = nullptr;
    return 0;
}
