#pragma once
// Process-wide values set by the start-up and read by every part that
// touches a file or the open account.
#include <QString>

class TListCompte;
class TCompte;

// Written by the start-up (unStartUp) only.
extern QString DirProgram; // folder of the executable, ends with '/'
extern QString DirAppli;   // user folder (Vesk.ini, Backup, Relevés, Export), ends with '/'
extern QString DirData;    // DirAppli + "Data/"

extern TListCompte* ListCompte;    // written by the main window (LoadListCompte, destructor)
extern TCompte* CurrentCompte;     // written by the main window and by TListCompte when it drops the account
