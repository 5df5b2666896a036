#pragma once
// "vesk --export ...": writes an account's operations to a file without any
// window, from the saved files only (no single-instance guard, no write
// besides the export itself).

// True when the arguments ask for the command line (--export or --help).
bool IsCommandLineRun(int argc, char* argv[]);
// Runs it; the process exit code.
int RunCommandLine(int argc, char* argv[]);
