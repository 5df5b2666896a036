/*
 * Two owning lists kept in std::vector. TListLibelle holds labels, each with an optional default
 * transaction, and TListRefLib holds category names, each owning a TListLibelle. When sorted, both
 * order items by a lowercased, locale-aware comparison that is stable, so equal names keep their
 * order. Most index-taking methods ignore out-of-range indices.
 */
#include "unListLibelle.h"

#include <algorithm>

// --- TListLibelle ---

TListLibelle::TListLibelle(const TListLibelle& other) { *this = other; }

// Makes a deep copy: each transaction is cloned, so the two lists never share one, and a label
// without a transaction stays without one. FSorted is copied without re-sorting; the order is
// taken as is.
TListLibelle& TListLibelle::operator=(const TListLibelle& other)
{
    if (this == &other)
        return *this;
    FRD = other.FRD;
    FSorted = other.FSorted;
    FS.clear();
    for (const Item& i : other.FS)
        FS.push_back({i.Libelle, i.Transaction ? std::make_unique<TTransaction>(*i.Transaction) : nullptr});
    return *this;
}

QStringList TListLibelle::Libelles() const
{
    QStringList l;
    for (const Item& i : FS)
        l << i.Libelle;
    return l;
}

void TListLibelle::Add(const QString& libelle, const QString& transaction)
{
    FS.push_back({libelle, std::make_unique<TTransaction>(transaction)});
}

void TListLibelle::Delete(int index)
{
    if (InRange(index))
        FS.erase(FS.begin() + index);
}

QString TListLibelle::GetLibelle(int index) const { return InRange(index) ? FS[size_t(index)].Libelle : QString(); }

void TListLibelle::SetLibelle(int index, const QString& value)
{
    if (InRange(index))
        FS[size_t(index)].Libelle = value;
    else
        FS.push_back({value, nullptr});
}

QString TListLibelle::GetTransaction(int index) const
{
    if (!InRange(index) || !FS[size_t(index)].Transaction)
        return {};
    return FS[size_t(index)].Transaction->Trans;
}

bool TListLibelle::HasTransaction(int index) const { return InRange(index) && FS[size_t(index)].Transaction; }

void TListLibelle::SetTransaction(int index, const QString& value)
{
    if (!InRange(index))
        return;
    Item& i = FS[size_t(index)];
    // A label added by SetLibelle gets its transaction object here on its first assignment.
    if (!i.Transaction)
        i.Transaction = std::make_unique<TTransaction>();
    i.Transaction->Trans = value;
}

int TListLibelle::IndexOf(const QString& libelle) const
{
    for (int i = 0; i < Count(); ++i)
        if (FS[size_t(i)].Libelle == libelle)
            return i;
    return -1;
}

void TListLibelle::Move(int from, int to)
{
    if (!InRange(from) || !InRange(to) || from == to)
        return;
    // After the erase, positions above from shift down, so the item lands exactly at to: moving 0
    // to 2 in [a, b, c] gives [b, c, a].
    Item it = std::move(FS[size_t(from)]);
    FS.erase(FS.begin() + from);
    FS.insert(FS.begin() + to, std::move(it));
}

// Declared ahead because TListLibelle::Sort uses it before its definition below.
static bool NameLess(const QString& a, const QString& b);

void TListLibelle::SetSorted(bool value)
{
    // Switching off keeps the current order. Add always appends to the end, whatever FSorted is.
    FSorted = value;
    if (FSorted)
        Sort();
}

void TListLibelle::Sort()
{
    std::stable_sort(FS.begin(), FS.end(), [](const Item& a, const Item& b) { return NameLess(a.Libelle, b.Libelle); });
}

// --- TListRefLib ---

static bool NameLess(const QString& a, const QString& b)
{
    // Both sides are lowered before the locale-aware comparison, so "banque" and "Banque" compare
    // equal.
    return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
}

QStringList TListRefLib::Names() const
{
    QStringList l;
    for (const Item& i : FItems)
        l << i.Name;
    return l;
}

int TListRefLib::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TListRefLib::Add(const QString& name, std::unique_ptr<TListLibelle> list)
{
    int pos = Count();
    // upper_bound puts the new name after any equal ones: with ["Auto", "Loyer"] sorted, "banque"
    // lands at 1.
    if (FSorted)
        pos = int(std::upper_bound(FItems.begin(), FItems.end(), name,
                                   [](const QString& n, const Item& i) { return NameLess(n, i.Name); })
                  - FItems.begin());
    FItems.insert(FItems.begin() + pos, {name, std::move(list)});
    return pos;
}

void TListRefLib::Insert(int index, const QString& name, std::unique_ptr<TListLibelle> list)
{
    // An index below 0 inserts first, and one above Count() appends.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, {name, std::move(list)});
}

void TListRefLib::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TListRefLib::SetString(int index, const QString& name)
{
    if (index >= 0 && index < Count())
        FItems[size_t(index)].Name = name;
}

void TListRefLib::Move(int from, int to)
{
    // Same shifting as TListLibelle::Move: the item ends at index to.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    Item it = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(it));
}

void TListRefLib::SetSorted(bool value)
{
    FSorted = value;
    if (FSorted)
        Sort();
}

void TListRefLib::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const Item& a, const Item& b) { return NameLess(a.Name, b.Name); });
}
