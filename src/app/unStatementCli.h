#pragma once
// "vesk --read-statement FILE [--json]": what the statement readers
// understood of a file, without any window.
#include <QString>

// Runs it; the process exit code (those of the command line, see --help).
int RunReadStatement(const QString& fileName, bool json);
