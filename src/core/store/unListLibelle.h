#pragma once
// Reference codes of the open account: its categories ("Rubrique"), each a
// credit or a debit category holding its labels with their default kind of
// transaction, and its list of transaction kinds.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The default transaction kind of one label.
class TTransaction {
public:
    explicit TTransaction(const QString& trans = {}) : Trans(trans) {}
    QString Trans;
};

// The labels of one category, in their stored order (duplicates allowed).
class TListLibelle {
public:
    TListLibelle() = default;
    TListLibelle(const TListLibelle& other);
    TListLibelle& operator=(const TListLibelle& other);

    bool RD() const { return FRD; } // true: credit category
    void SetRD(bool value) { FRD = value; }
    int Count() const { return int(FS.size()); }
    QStringList Libelles() const;

    void Add(const QString& libelle, const QString& transaction);
    void Delete(int index);                       // nothing when out of range
    QString GetLibelle(int index) const;          // empty when out of range
    void SetLibelle(int index, const QString& value); // out of range: appended without a kind
    QString GetTransaction(int index) const;      // empty when out of range or none
    bool HasTransaction(int index) const;
    void SetTransaction(int index, const QString& value); // nothing when out of range
    int IndexOf(const QString& libelle) const;    // exact match, -1 when absent
    void Move(int from, int to);
    void Clear() { FS.clear(); }
    // "Ordre alpha" of the editor: sorting now when switched on.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    void Sort();

private:
    struct Item {
        QString Libelle;
        std::unique_ptr<TTransaction> Transaction; // none for a label added by SetLibelle
    };
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    std::vector<Item> FS;
    bool FRD = false;
    bool FSorted = false;
};

// Category names in file order, each owning its label list.
class TListRefLib {
public:
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString& Strings(int index) const { return FItems.at(size_t(index)).Name; }
    TListLibelle* Objects(int index) const { return FItems.at(size_t(index)).List.get(); }
    QStringList Names() const;
    // Case-insensitive, as category names are also INI section names.
    int IndexOf(const QString& name) const;

    // Appends, or inserts at its alphabetical place while Sorted; returns the position.
    int Add(const QString& name, std::unique_ptr<TListLibelle> list);
    void Insert(int index, const QString& name, std::unique_ptr<TListLibelle> list);
    void Delete(int index);
    void SetString(int index, const QString& name);
    void Move(int from, int to);
    void Clear() { FItems.clear(); }

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value); // sorting now when switched on
    void Sort();

private:
    struct Item {
        QString Name;
        std::unique_ptr<TListLibelle> List;
    };
    std::vector<Item> FItems;
    bool FSorted = false;
};

