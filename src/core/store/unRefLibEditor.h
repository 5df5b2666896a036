#pragma once
// The editing rules of an account's reference codes: adding, renaming,
// deleting and moving categories, labels and transaction kinds in the two
// lists in memory, the renames carried into the stored operations and
// schedules, and the all-or-nothing save of Compte<N>.ini. The editor window
// only shows what this decides.
#include <QString>
#include <QStringList>

class TCompte;
class TdtmVesk;
class TListRefLib;

class TRefLibEditor {
public:
    // Edits `refLib` and `transactions` in place for `compte` (may be null
    // in tests that only check names).
    TRefLibEditor(TdtmVesk& store, TListRefLib& refLib, QStringList& transactions, TCompte* compte);

    // Longest names the operations table keeps.
    static constexpr int MaxNameLength = 40;
    static constexpr int MaxTransLength = 20;

    // Each check gives an empty text when the name can be used, else the
    // French reason. `except` is the position being renamed (-1 for none).
    QString CheckRubrique(const QString& name, int except = -1) const;
    QString CheckLibelle(int rubrique, const QString& name, int except = -1) const;
    QString CheckTransaction(const QString& name) const;

    // Each returns an empty text when done, else the French reason and
    // nothing changed. AddRubrique gives the new category's position.
    QString AddRubrique(const QString& name, bool credit, int* index = nullptr);
    QString AddLibelle(int rubrique, const QString& name);
    QString AddTransaction(const QString& name);
    QString RenameRubrique(int index, const QString& name);
    QString RenameLibelle(int rubrique, int index, const QString& name);

    void DeleteRubrique(int index);
    void DeleteLibelle(int rubrique, int index);
    // Why the kind `t` cannot be deleted, empty when it can.
    QString TransactionLocked(const QString& t) const;
    void DeleteTransaction(int index);

    // Operations and schedules that name the category (and the label when
    // `libelle` is given).
    int CountUse(const QString& rubrique, const QString* libelle = nullptr) const;

    // The model's lists, then each card's name and name + " DAB" and each
    // chequebook's name. The renames made so far stay. A model file that is
    // missing or holds no category changes nothing: false, `error` says why.
    bool LoadModel(QString* error = nullptr);

    // Writes the file (keeping its standing transfers), then carries the
    // renames into the operations and schedules and saves them. On failure
    // the previous file comes back, `error` says why and the renames stay
    // to be carried by the next save.
    bool Save(QString* error = nullptr);

    const QStringList& RenameRef() const { return FRenameRef; }
    const QStringList& RenameLib() const { return FRenameLib; }
    const QStringList& RenameRefLib() const { return FRenameRefLib; }

    // The card of the account `t` belongs to ("Nom" or "Nom DAB"), and the
    // chequebook named `t`; empty when none.
    QString FindCarteTrans(const QString& t) const;
    QString FindChequeTrans(const QString& t) const;

private:
    static QString CheckName(const QString& name, int maxLength);

    TdtmVesk& FStore;
    TListRefLib& FRefLib;
    QStringList& FTransactions;
    TCompte* FCompte;
    QStringList FRenameRef;
    QStringList FRenameLib;
    QStringList FRenameRefLib;
};
