/*
 * Storage for the folder paths declared in the header, empty until set.
 */
#include "unGlobals.h"

QString DirProgram;
QString DirAppli;
QString DirData;
