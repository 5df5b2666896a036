#pragma once
// The operations of one saved account, read for an export outside the
// window: only the saved files are read, nothing is written, repaired or
// locked, so a running instance of the program is never disturbed.
#include "unDefinitionCompte.h"
#include "unExportSource.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

// The columns the export dialog checks at first, with their titles.
QList<TExportColumn> DefaultExportColumns();

class TSavedCompte {
public:
    // Finds the account by its name (any letter case) or its internal number
    // among the accounts of Vesk.ini. False with a French message when none
    // or more than one matches, or when the list cannot be read.
    bool Find(const QString& nameOrNumber, QString* error);
    TCompte* Compte() const { return FCompte.get(); }
    // Protected by a password other than the empty one.
    bool HasPassWord() const;
    bool CheckPassWord(const QString& typed) const;
    // Reads the operations table (never its backup); false with a French message.
    bool ReadOperations(QString* error);
    // The table's operations dated from..to (either may be invalid: no
    // bound), comments left out unless withComments, in date order.
    const TMyClientDataSet& Operations(const QDate& from, const QDate& to, bool withComments);

private:
    std::unique_ptr<TCompte> FCompte;
    std::unique_ptr<TMyClientDataSet> FTable;
};
