#pragma once
// The account a command-line mode works on: the data folders found from the
// program's place, the account found by name or number, its password read
// from standard input when it has one.
#include <QString>

class TSavedCompte;

// Exit codes the command-line modes share (see --help).
enum { KCliAccount = 3, KCliPassword = 4, KCliRead = 5 };

// 0 when `saved` holds the account; else the refusal is printed and its exit
// code returned.
int OpenCliAccount(const QString& executable, const QString& account, bool passwordStdin, TSavedCompte& saved);
