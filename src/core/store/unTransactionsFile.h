#pragma once
// The transaction kinds of an account, section "Transactions" of its
// reference-code file Compte<N>.ini: "Total" = n, then "Trans1" ... "Transn".
// Shared by the accounts editor and the reference-code store.
#include <QString>
#include <QStringList>

class TIniFile;

// Kinds in file order; empty entries are skipped (a damaged count is capped).
QStringList ReadTransactions(const TIniFile& ini);
// Writes "Total" and "Trans1".."Transn", removes the numbered keys the
// previous list had beyond n; every other section and key is left alone.
void WriteTransactions(TIniFile& ini, const QStringList& transactions);

// Whole-file forms for account N (TdtmVesk::RefLibFileName). Saving returns false with a French
// message in `error` when the file cannot be written.
QStringList LoadTransactionsFile(int nCompte);
bool SaveTransactionsFile(int nCompte, const QStringList& transactions, QString* error = nullptr);
