/*
 * Produces the benchmark account. InitBench sets up routines, locale and the clock.
 * MakeBenchAccount appends n generated operations to a table, and WriteBenchAccountFile fills a
 * fresh table that way and saves it to a file. The generator has a fixed seed, so every run writes
 * the same data.
 */
#include "BenchAccount.h"

#include "unRoutine.h"
#include "unSchemas.h"

#include <QFile>
#include <memory>
#include <random>

void InitBench()
{
    InitRoutines();
    SetupLocale();
    // The clock is fixed, so the results do not depend on the day the benchmark runs.
    SetFixedNow(QDateTime(QDate(2011, 3, 15), QTime(10, 0)));
}

void MakeBenchAccount(TMyClientDataSet& t, int n)
{
    static const char* const rubriques[] = {"Alimentation", "Auto", "Logement", "Loisirs", "Santé", "Impôts",
                                            "Salaire", "Épargne", "Vêtements", "Banque", "Téléphone", "Cadeaux"};
    static const char* const libelles[] = {"Supermarché", "Essence", "Loyer", "Cinéma", "Pharmacie", "Taxe foncière",
                                           "Virement", "Livret A", "Chaussures", "Frais", "Abonnement", "Anniversaire",
                                           "Boulangerie", "Péage", "Électricité", "Restaurant"};
    static const char* const kinds[] = {"Carte Bleue", "Chèque", "Virement", "Prélèvement", "Espèces", "Commentaire"};
    // P fills four of the nine slots, so about four operations in nine get it.
    static const char* const letters[] = {"P", "P", "P", "P", "C", "U", "M", "D", "X"};
    if (!t.Active())
        t.CreateDataSet();
    std::mt19937 rng(42);
    const QDate start(2001, 1, 1);
    // Covers ten years, 2001 through 2010: 3652 days, counting two leap years.
    const int days = int(start.daysTo(QDate(2011, 1, 1)));
    TField* fCompte = t.FieldByName(QStringLiteral("IdCompte"));
    TField* fPointe = t.FieldByName(QStringLiteral("Pointe"));
    TField* fDate = t.FieldByName(QStringLiteral("Date"));
    TField* fRub = t.FieldByName(QStringLiteral("Rubrique"));
    TField* fLib = t.FieldByName(QStringLiteral("Libellé"));
    TField* fTr = t.FieldByName(QStringLiteral("Transaction"));
    TField* fMontant = t.FieldByName(QStringLiteral("Montant"));
    TField* fSolde = t.FieldByName(QStringLiteral("Solde"));
    TField* fRd = t.FieldByName(QStringLiteral("RD"));
    TField* fComment = t.FieldByName(QStringLiteral("Comment"));
    t.DisableControls();
    double solde = 0;
    // The random draws come in a fixed order for each record, so reordering or adding one changes
    // every later operation.
    for (int i = 0; i < n; ++i) {
        t.Append();
        const int r = int(rng() % 12);
        // Only the seventh and eighth categories are credits; every other operation lowers the
        // running balance.
        const bool credit = r == 6 || r == 7;
        // Amounts run from 0.00 to 1999.99.
        const double montant = double(rng() % 200000) / 100.0;
        solde += credit ? montant : -montant;
        fCompte->SetAsInteger(1);
        fPointe->SetAsString(QString::fromUtf8(letters[rng() % 9]));
        // Dates rise evenly with i, so with n = 100000, i = 50000 falls 1826 days after the start.
        // The product is computed in 64 bits because i * days passes the int limit for large n,
        // e.g. 999999 * 3652 for a million operations.
        fDate->SetAsDate(start.addDays(qint64(i) * days / n));
        fRub->SetAsString(QString::fromUtf8(rubriques[r]));
        fLib->SetAsString(QString::fromUtf8(libelles[rng() % 16]));
        fTr->SetAsString(QString::fromUtf8(kinds[rng() % 6]));
        fMontant->SetAsFloat(montant);
        fSolde->SetAsFloat(solde);
        fRd->SetAsString(credit ? QStringLiteral("+") : QStringLiteral("-"));
        // About one operation in ten gets a comment; the others leave the field unset.
        if (rng() % 10 == 0)
            fComment->SetAsString(QStringLiteral("Remarque n°%1 sur l'opération").arg(i));
        t.Post();
    }
    t.EnableControls();
}

void WriteBenchAccountFile(const QString& path, int n)
{
    std::unique_ptr<TMyClientDataSet> t(CreateTaMois(nullptr));
    t->Backup = false;
    MakeBenchAccount(*t, n);
    // Any file already at path is removed before the save.
    QFile::remove(path);
    t->SaveToFile(path);
    t->Close();
}
