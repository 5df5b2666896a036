#include "unGlobals.h"

QString DirProgram;
QString DirAppli;
QString DirData;
TListCompte* ListCompte = nullptr;
TCompte* CurrentCompte = nullptr;
int AnneeEnCours = 0;
int MoisEnCours = 0;
int JourEnCours = 0;
