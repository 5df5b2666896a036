#include "unGlobals.h"

QString DirProgram;
QString DirAppli;
QString DirData;
TListCompte* ListCompte = nullptr;
TCompte* CurrentCompte = nullptr;
