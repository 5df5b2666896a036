/*
 * Places the program and data folders inside the temporary folder, creates the data folder, and
 * installs the yes-prompt, which the destructor removes.
 */
#include "BenchPrompt.h"

#include "unGlobals.h"

#include <QDir>

TBenchFolders::TBenchFolders()
{
    DirProgram = Dir.path() + QStringLiteral("/program/");
    DirAppli = Dir.path() + QStringLiteral("/appli/");
    DirData = DirAppli + QStringLiteral("Data/");
    QDir().mkpath(DirData);
    SetPrompt(&Prompt);
}

TBenchFolders::~TBenchFolders() { SetPrompt(nullptr); }
