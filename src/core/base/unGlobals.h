#pragma once
// The program's folders, settled by the start-up before anything reads a
// file. A session may work on other folders (its own copies of these).
#include <QString>

// Written by the start-up (unStartUp) only.
extern QString DirProgram; // folder of the executable, ends with '/'
extern QString DirAppli;   // user folder (Vesk.ini, Backup, Relevés, Export), ends with '/'
extern QString DirData;    // DirAppli + "Data/"
