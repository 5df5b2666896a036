/*
 * Remembers, for each category, the labels already used with the date, id, amount and transaction
 * of their latest use, most recent first. Load rebuilds that memory from a table and Note updates
 * it after one entry. Suggestions and LastUse read it. Both writers keep each label at most once
 * per category, in MoreRecent order. Prefix matching ignores case and accents through Folded.
 */
#include "unLibelleMemoire.h"

#include "MyClientDataSet.h"
#include "unTableGuard.h"

#include <algorithm>

namespace {
bool MoreRecent(const TLibelleUse& a, const TLibelleUse& b)
{
    // Later date first, and the higher IdData first on the same date; this is the strict order
    // that std::sort and upper_bound need.
    return a.Date != b.Date ? a.Date > b.Date : a.Id > b.Id;
}
} // namespace

QString TLibelleMemoire::Folded(const QString& text)
{
    bool plain = true;
    // Text holding only non-uppercase ASCII is returned unchanged, since folding would not alter
    // it.
    for (QChar c : text)
        if (c.unicode() >= 128 || c.isUpper()) {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString out;
    // Decomposing splits accented letters so their marks can be dropped: "Électricité" becomes
    // "electricite".
    const QString d = text.normalized(QString::NormalizationForm_D);
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toCaseFolded();
    return out;
}

void TLibelleMemoire::Load(TMyClientDataSet* t)
{
    // Cleared first, so a null, inactive or incomplete table leaves an empty memory.
    FUses.clear();
    if (!t || !t->Active())
        return;
    const int fRub = t->FieldIndex(QStringLiteral("Rubrique"));
    const int fLib = t->FieldIndex(QStringLiteral("Libellé"));
    const int fDate = t->FieldIndex(QStringLiteral("Date"));
    const int fId = t->FieldIndex(QStringLiteral("IdData"));
    const int fMontant = t->FieldIndex(QStringLiteral("Montant"));
    const int fTrans = t->FieldIndex(QStringLiteral("Transaction"));
    if (fRub < 0 || fLib < 0 || fDate < 0 || fId < 0 || fMontant < 0 || fTrans < 0)
        return;
    // Latest use of each label of each category.
    QHash<QString, QHash<QString, TLibelleUse>> latest;
    {
        TTableStateGuard guard(t);
        // Filter off, so rows hidden by the current filter are read as well.
        t->SetFiltered(false);
        for (int row = 0, n = t->RecordCount(); row < n; ++row) {
            const TDataRecord* rec = t->RecordAt(row);
            const QString libelle = t->RecordValue(rec, fLib).toString();
            if (libelle.trimmed().isEmpty())
                continue;
            TLibelleUse use{libelle, t->RecordValue(rec, fDate).toDate(), t->RecordValue(rec, fId).toInt(), {}, {}};
            TLibelleUse& kept = latest[t->RecordValue(rec, fRub).toString()][libelle];
            // A default entry's empty label marks it unset. Amount and transaction are read only
            // for the use that is kept.
            if (kept.Libelle.isEmpty() || MoreRecent(use, kept)) {
                use.Montant = TMoney::FromDouble(t->RecordValue(rec, fMontant).toDouble());
                use.Trans = t->RecordValue(rec, fTrans).toString();
                kept = use;
            }
        }
    }
    for (auto r = latest.cbegin(); r != latest.cend(); ++r) {
        std::vector<TLibelleUse>& uses = FUses[r.key()];
        uses.reserve(size_t(r.value().size()));
        for (const TLibelleUse& u : r.value())
            uses.push_back(u);
        std::sort(uses.begin(), uses.end(), MoreRecent);
    }
}

void TLibelleMemoire::Note(const QString& rubrique, const TLibelleUse& use)
{
    if (use.Libelle.trimmed().isEmpty())
        return;
    std::vector<TLibelleUse>& uses = FUses[rubrique];
    // Matched exactly, case included, so the label's older use is dropped before the new one goes
    // in.
    uses.erase(std::remove_if(uses.begin(), uses.end(), [&](const TLibelleUse& u) { return u.Libelle == use.Libelle; }),
               uses.end());
    // Placed after every entry at least as recent: a use of 5 May goes between uses of 10 May and
    // 3 May.
    uses.insert(std::upper_bound(uses.begin(), uses.end(), use, MoreRecent), use);
}

QStringList TLibelleMemoire::Suggestions(const QString& rubrique, const QString& prefix, const QStringList& own) const
{
    const QString wanted = Folded(prefix);
    QStringList out;
    const auto it = FUses.constFind(rubrique);
    if (it != FUses.cend())
        for (const TLibelleUse& u : *it)
            if (Folded(u.Libelle).startsWith(wanted))
                out << u.Libelle;
    // Own labels follow the remembered ones, skipping any already listed; an empty prefix matches
    // all.
    for (const QString& l : own)
        if (!out.contains(l) && Folded(l).startsWith(wanted))
            out << l;
    return out;
}

bool TLibelleMemoire::LastUse(const QString& rubrique, const QString& libelle, TLibelleUse& use) const
{
    const auto it = FUses.constFind(rubrique);
    if (it == FUses.cend())
        return false;
    // Each label appears once per category, so the first match is its latest use.
    for (const TLibelleUse& u : *it)
        if (u.Libelle == libelle) {
            use = u;
            return true;
        }
    return false;
}
