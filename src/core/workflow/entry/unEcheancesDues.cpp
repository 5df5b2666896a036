/*
 * Lists the occurrences that every account's schedules still have to write up to a chosen day,
 * with the balance each one brings its account to. ListEcheancesDues walks the account list and
 * takes each account's schedule rows either from the store's open table or from the account's file
 * through FromFile. OccurrencesDues turns those rows into dated, signed occurrences. The
 * occurrences are then run through that account's running balance, and all accounts' lines are
 * merged by date. HorizonTexts and HorizonEnd share their index order, so an index picked from the
 * texts gives the matching end day.
 */
#include "unEcheancesDues.h"

#include "MyClientDataSet.h"
#include "dmDataBase.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace {
// Bank days move a date by a few days at most: the months looked at run
// that far past the last day listed.
constexpr int KMaxShiftDays = 7;

QString EcheanceFile(int n) { return DirData + QStringLiteral("Echeance%1.cds").arg(n); }

QList<TEcheanceDue> FromFile(const TCompte& compte, const QDate& until, bool& unreadable)
{
    // Cleared first, so a missing file, which gives an empty list, is not reported as unreadable.
    unreadable = false;
    const QString file = EcheanceFile(compte.InternalNumber());
    if (!QFileInfo::exists(file))
        return {};
    // No backup, no file name: a damaged file is reported, never replaced,
    // and closing the table writes nothing.
    TMyClientDataSet table;
    table.Backup = false;
    try {
        table.LoadFromFile(true, file);
    } catch (const EDataSetError&) {
        unreadable = true;
        return {};
    }
    return OccurrencesDues(table, compte, until);
}
} // namespace

QStringList HorizonTexts()
{
    return {QStringLiteral("Une semaine"), QStringLiteral("Deux semaines"), QStringLiteral("Un mois"),
            QStringLiteral("Deux mois"), QStringLiteral("Trois mois")};
}

QDate HorizonEnd(const QDate& today, int index)
{
    switch (index) {
    case 0: return today.addDays(7);
    case 1: return today.addDays(14);
    case 3: return today.addMonths(2);
    case 4: return today.addMonths(3);
    default: return today.addMonths(1);
    }
}

QList<TEcheanceDue> OccurrencesDues(const TMyClientDataSet& table, const TCompte& compte, const QDate& until)
{
    QList<TEcheanceDue> out;
    if (!table.Active() || !until.isValid())
        return out;
    const int fDate = table.FieldIndex(QStringLiteral("Date"));
    const int fPeriode = table.FieldIndex(QStringLiteral("Periode"));
    const int fNombre = table.FieldIndex(QStringLiteral("Nombre"));
    const int fDecalage = table.FieldIndex(QStringLiteral("Decalage"));
    const int fRubrique = table.FieldIndex(QStringLiteral("Rubrique"));
    const int fLibelle = table.FieldIndex(QStringLiteral("Libellé"));
    const int fTrans = table.FieldIndex(QStringLiteral("Transaction"));
    const int fMontant = table.FieldIndex(QStringLiteral("Montant"));
    const int fRD = table.FieldIndex(QStringLiteral("RD"));
    // Date, period, amount and direction are required, and a table lacking any of them yields
    // nothing. A missing count, shift or text column reads as 0, no shift or an empty string.
    if (fDate < 0 || fPeriode < 0 || fMontant < 0 || fRD < 0)
        return out;
    auto text = [&](int row, int f) { return f < 0 ? QString() : table.ValueAt(row, f).toString(); };

    // The months whose occurrences are still to write: after the month reached.
    int annee = compte.Annee, mois = compte.Mois;
    if (mois < 1 || mois > 12) {
        annee = Today().year();
        mois = Today().month();
    }
    annee += MoisSuivant(mois);
    // A bank day can move an occurrence planned just after `until` back onto it, so months are
    // scanned a week further. With until = 30 June, last = 7 July, so July's occurrences are built
    // and then filtered by their moved date.
    const QDate last = until.addDays(KMaxShiftDays);

    for (int row = 0, n = table.RecordCount(); row < n; ++row) {
        const QDate first = table.ValueAt(row, fDate).toDate();
        if (!first.isValid())
            continue;
        const int periode = table.ValueAt(row, fPeriode).toInt();
        const int nombre = fNombre < 0 ? 0 : table.ValueAt(row, fNombre).toInt();
        const TDecalage decalage =
            fDecalage < 0 ? TDecalage::Aucun : DecalageFromInt(table.ValueAt(row, fDecalage).toInt());
        const TMoney montant = TMoney::FromDouble(table.ValueAt(row, fMontant).toDouble());
        const bool credit = text(row, fRD) == QLatin1String("+");
        int made = 0; // occurrences met from the first month on
        for (int y = annee, m = mois; QDate(y, m, 1) <= last; y += MoisSuivant(m)) {
            // A positive count stops the row after that many occurrences; 0 or less sets no limit.
            if (nombre > 0 && made >= nombre)
                break;
            const int diff = EcartMois(m, y, first.month(), first.year());
            // Period 0 is due only when diff is 0, and a negative period is never due. With a
            // period of 3, a diff of 0, 3 or 6 is due and a diff of 4 is not.
            const bool due = periode <= 0 ? (periode == 0 && diff == 0) : (diff >= 0 && diff % periode == 0);
            if (!due)
                continue;
            // Counted before the `until` test, so an occurrence moved past `until` still uses up
            // one of the count.
            ++made;
            TEcheanceDue d;
            d.Compte = compte.InternalNumber();
            d.NomCompte = compte.Nom();
            d.DatePrevue = EncodeDateSafe(y, m, first.day());
            d.Date = DecaleDate(d.DatePrevue, decalage, compte.AlsaceMoselle);
            if (d.Date > until)
                continue;
            d.Rubrique = text(row, fRubrique);
            d.Libelle = text(row, fLibelle);
            d.Transaction = text(row, fTrans);
            d.Montant = credit ? montant : -montant;
            d.Commentaire = d.Transaction == QLatin1String("Commentaire");
            out.append(d);
        }
    }
    // Stable, so occurrences on the same day keep the table's row order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TEcheanceDue& a, const TEcheanceDue& b) { return a.Date < b.Date; });
    return out;
}

TEcheancesDues ListEcheancesDues(const TListCompte& list, const TdtmVesk& store, const QDate& until)
{
    TEcheancesDues r;
    std::map<int, int> order; // internal number -> position in the list
    for (int i = 0; i < list.NbCompte(); ++i) {
        const TCompte* c = list.Compte(i);
        // Archived accounts and accounts already marked unreadable get neither lines nor a balance
        // entry.
        if (c->IsArchive || !c->Illisible.isEmpty())
            continue;
        QList<TEcheanceDue> lines;
        const TMyClientDataSet* open = store.Ta_Echeance;
        // When the open table holds this account's file, it is used instead of the file, so
        // schedules not yet saved are counted.
        if (open->Active() && open->FileName == EcheanceFile(c->InternalNumber())) {
            lines = OccurrencesDues(*open, *c, until);
        } else {
            bool unreadable = false;
            lines = FromFile(*c, until, unreadable);
            // An unreadable file still gives the account a balance entry with no occurrence, and
            // its name goes to Illisibles.
            if (unreadable)
                r.Illisibles << c->Nom();
        }
        TSoldeDue s;
        s.Compte = c->InternalNumber();
        s.Nom = c->Nom();
        s.Solde = c->Solde;
        TMoney running = c->Solde;
        // Lines come sorted by date, so the balance follows time. Comment lines take the balance
        // reached without moving it: Solde 100, then -30, a comment and +50 give 70, 70 and 120,
        // with Echeances 20.
        for (TEcheanceDue& d : lines) {
            if (!d.Commentaire) {
                running += d.Montant;
                s.Echeances += d.Montant;
            }
            d.Solde = running;
        }
        s.SoldeFinal = running;
        s.Nombre = int(lines.size());
        // Positions in Comptes let the final sort put same-day lines in the list's account order.
        order[s.Compte] = int(r.Comptes.size());
        r.Comptes.append(s);
        r.Lignes.append(lines);
    }
    // Stable, so each account's same-day lines keep their order, and every line keeps the balance
    // computed within its own account.
    std::stable_sort(r.Lignes.begin(), r.Lignes.end(), [&](const TEcheanceDue& a, const TEcheanceDue& b) {
        if (a.Date != b.Date)
            return a.Date < b.Date;
        return order[a.Compte] < order[b.Compte];
    });
    return r;
}
