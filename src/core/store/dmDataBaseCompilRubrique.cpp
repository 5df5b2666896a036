// Per-category compilation and month-by-category table (statistics).
#include "dmDataBaseCompil.h"

#include "unOperationMois.h"
#include "unException.h"
#include "unRoutine.h"
#include "unTableGuard.h"

#include <QHash>
#include <algorithm>

namespace {
const QString CSansCommentaire = QStringLiteral(" and Pointe <> '%1'").arg(PointeLetter(TPointe::X));

// Categories and labels are compared with letter case ignored.
QString CaseKey(const QString& s) { return s.toCaseFolded(); }

struct TLabelRow {
    QString Rubrique;
    QString Libelle;
    TMoney Montant;
    QString RD;
    int Categorie = -1; // into the category table
};

struct TCategorie {
    QString Nom; // spelling first met
    TMoney Total;
    QString RD; // of the category's last label row
};
} // namespace

void TDataBaseCompil::MakeCompilRubrique(int annee, int mdeb, int mfin, bool euro, QStringList& rubrique)
{
    rubrique.clear();
    TTableStateGuard quiet(&FCompil);
    quiet.KeepState(); // only view refresh is suspended
    const QString filter = FilterPeriode(annee, mdeb, mfin) + CSansCommentaire;

    // The operations are read where they are, under the period's filter,
    // instead of being copied into Ta_Compil and then into a scratch table
    // only to be emptied again: on a large account the copies cost more
    // than the whole compilation. They are taken in chronological order,
    // the order the copy would have had.
    std::vector<const TDataRecord*> ops;
    int fDate, fId, fRub, fLib, fMontant, fRd;
    {
        TTableStateGuard guard(&FMois);
        FMois.SetFilter(filter);
        FMois.SetFiltered(true);
        fDate = FMois.FieldByName(QStringLiteral("Date"))->Index();
        fId = FMois.FieldByName(QStringLiteral("IdData"))->Index();
        fRub = FMois.FieldByName(QStringLiteral("Rubrique"))->Index();
        fLib = FMois.FieldByName(QStringLiteral("Libellé"))->Index();
        fMontant = FMois.FieldByName(QStringLiteral("Montant"))->Index();
        fRd = FMois.FieldByName(QStringLiteral("RD"))->Index();
        const int n = FMois.RecordCount();
        ops.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            ops.push_back(FMois.RecordAt(i));
    }
    auto chrono = [fDate, fId](const TDataRecord* a, const TDataRecord* b) {
        const qint64 da = a->Values[size_t(fDate)].toDate().toJulianDay();
        const qint64 db = b->Values[size_t(fDate)].toDate().toJulianDay();
        if (da != db)
            return da < db;
        return a->Values[size_t(fId)].toInt() < b->Values[size_t(fId)].toInt();
    };
    if (!std::is_sorted(ops.begin(), ops.end(), chrono)) // another order shown in the grid
        std::stable_sort(ops.begin(), ops.end(), chrono);

    // Group by category and label (letter case ignored), in the order first
    // met. Category totals are made here too rather than by filtering the
    // rows per category: a filter compares exactly and would miss a label
    // row whose category differs from the listed one only by letter case.
    std::vector<TLabelRow> rows;
    std::vector<TCategorie> categories;
    QHash<std::pair<QString, QString>, int> rowByName; // as written: no case folding needed
    QHash<QString, int> rowByKey;
    QHash<QString, int> categorieByKey;
    for (const TDataRecord* r : ops) {
        const QString rub = r->Values[size_t(fRub)].toString();
        const QString lib = r->Values[size_t(fLib)].toString();
        const QVariant& v = r->Values[size_t(fMontant)];
        const TMoney montant = v.isValid() ? TMoney::FromDouble(v.toDouble()) : TMoney();
        const std::pair<QString, QString> name{rub, lib};
        int row = rowByName.value(name, -1);
        if (row < 0) {
            const QString catKey = CaseKey(rub);
            const QString key = catKey + QChar(0x1F) + CaseKey(lib);
            row = rowByKey.value(key, -1);
            if (row < 0) {
                int cat = categorieByKey.value(catKey, -1);
                if (cat < 0) {
                    cat = int(categories.size());
                    categories.push_back({rub, {}, {}});
                    categorieByKey.insert(catKey, cat);
                }
                row = int(rows.size());
                rows.push_back({rub, lib, {}, r->Values[size_t(fRd)].toString(), cat});
                rowByKey.insert(key, row);
            }
            rowByName.insert(name, row);
        }
        rows[size_t(row)].Montant += montant; // whatever its direction
    }

    for (TLabelRow& row : rows) {
        if (euro)
            row.Montant = row.Montant.ToLocal(FTaux);
        TCategorie& c = categories[size_t(row.Categorie)];
        c.Total += row.Montant;
        c.RD = row.RD;
    }
    std::vector<int> order(categories.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareFieldValues(categories[size_t(a)].Nom, categories[size_t(b)].Nom, TFieldType::ftString, true) < 0;
    });

    // Ta_Compil: the operations' schema, emptied, no filter.
    FCompil.SetFiltered(false);
    FCompil.SetFilter(QString());
    FCompil.Close();
    FCompil.CreateDataSet();
    TField* rub = FCompil.FieldByName(QStringLiteral("Rubrique"));
    TField* lib = FCompil.FieldByName(QStringLiteral("Libellé"));
    TField* montant = FCompil.FieldByName(QStringLiteral("Montant"));
    TField* rd = FCompil.FieldByName(QStringLiteral("RD"));
    auto append = [&](const QString& r, const QString& l, TMoney m, const QString& d) {
        FCompil.Append();
        rub->SetAsString(r);
        lib->SetAsString(l);
        montant->SetAsMoney(m);
        rd->SetAsString(d);
        FCompil.Post();
    };
    try {
        for (const TLabelRow& row : rows)
            append(row.Rubrique, row.Libelle, row.Montant, row.RD);
        for (int i : order) {
            const TCategorie& c = categories[size_t(i)];
            append(CToutesRubriques, c.Nom, c.Total, c.RD);
        }
    } catch (...) {
        FCompil.Cancel();
        throw;
    }
    FCompil.First();

    rubrique.append(CToutesRubriques);
    for (int i : order)
        rubrique.append(categories[size_t(i)].Nom);
}

void TDataBaseCompil::MakeCompilTableau(int annee, int mdeb, int mfin, bool euro, const QStringList& rubrique,
                                        TMoneyTable& tab)
{
    (void)euro; // the caller converts when it displays
    const size_t rowCount = tab.size();
    const size_t colCount = rowCount ? tab[0].size() : 0;
    if (rowCount < 1 || colCount < 3
        || std::any_of(tab.begin(), tab.end(), [colCount](const std::vector<TMoney>& r) { return r.size() != colCount; }))
        throw EVeskError(QStringLiteral("Erreur: tableau de compilation mal dimensionné"));
    const size_t cDebit = colCount - 3, cCredit = colCount - 2, cSolde = colCount - 1;
    const size_t months = rowCount - 1;

    TTableStateGuard quiet(&FTableau);
    quiet.KeepState(); // only view refresh is suspended
    FillcdsCompil(FilterPeriode(annee, mdeb, mfin) + CSansCommentaire, FTableau);

    // Position of each category in the caller's list (the first one when a
    // name appears twice, as a list lookup gives).
    QHash<QString, int> position;
    for (int p = 0; p < rubrique.size(); ++p)
        if (!position.contains(CaseKey(rubrique[p])))
            position.insert(CaseKey(rubrique[p]), p);

    const int fDate = FTableau.FieldByName(QStringLiteral("Date"))->Index();
    const int fRub = FTableau.FieldByName(QStringLiteral("Rubrique"))->Index();
    const int fMontant = FTableau.FieldByName(QStringLiteral("Montant"))->Index();
    const int fRd = FTableau.FieldByName(QStringLiteral("RD"))->Index();
    const int n = FTableau.RecordCount();
    for (int k = 0; k < n; ++k) {
        const TDataRecord* r = FTableau.RecordAt(k);
        const QDate date = r->Values[size_t(fDate)].toDate();
        const long i = long(date.year() - annee) * 12 + date.month() - mdeb;
        if (!date.isValid() || i < 0 || size_t(i) >= months)
            continue;
        const int p = position.value(CaseKey(r->Values[size_t(fRub)].toString()), -1);
        // Position 0 is "Toutes les rubriques"; a list longer than the table
        // is wide must not spill into the total columns.
        if (p <= 0 || size_t(p - 1) >= cDebit)
            continue;
        const QVariant& v = r->Values[size_t(fMontant)];
        const TMoney montant = v.isValid() ? TMoney::FromDouble(v.toDouble()) : TMoney();
        std::vector<TMoney>& line = tab[size_t(i)];
        line[size_t(p - 1)] += montant;
        if (r->Values[size_t(fRd)].toString() == QLatin1String("-"))
            line[cDebit] += montant;
        else
            line[cCredit] += montant;
    }
    for (size_t i = 0; i < months; ++i)
        tab[i][cSolde] = tab[i][cCredit] - tab[i][cDebit];
    for (size_t j = 0; j < colCount; ++j) {
        TMoney sum;
        for (size_t i = 0; i < months; ++i)
            sum += tab[i][j];
        tab[months][j] = sum;
    }
}
