#pragma once
// "Connexion Internet" in its own small program (vesk-connexion): the browser
// engine's libraries and drawing contexts are loaded only by the people who
// open that window, never by the main program.
#include <QString>

// The name of the browser window's program.
QString ConnexionProgramName();

// Where that program is: beside `programDir` (the running program's folder),
// else in the installed package's library folder; empty when neither has it.
QString FindConnexionProgram(const QString& programDir);

// Starts the browser window on `address` with its title and logo, detached
// from the program. False when the program is missing or cannot start; `pid`
// receives the process id when it started.
bool StartConnexionWindow(const QString& programDir, const QString& title, const QString& address,
                          const QString& logo, qint64* pid = nullptr);
