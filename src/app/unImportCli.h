#pragma once
// "vesk --import FILE --account NAME --dry-run|--apply [--json]": the review
// of a bank file against an account without any window; --apply records
// its new lines with their suggestions.
#include <QString>

struct TImportCliArgs {
    QString File;
    QString Account;
    bool Apply = false;
    bool Json = false;
    bool PasswordStdin = false;
};

// Runs it; the process exit code (those of the command line, see --help).
int RunImport(const TImportCliArgs& args);
