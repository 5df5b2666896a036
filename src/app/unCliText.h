#pragma once
// What the command-line modes print: lines on standard output, French
// refusals on standard error, JSON strings.
#include <QString>

void Out(const QString& line);
// "vesk : message" on standard error; returns `code` (the exit status).
int Fail(int code, const QString& message);
// A JSON string literal, control characters escaped.
QString Json(const QString& s);
QString JsonOrNull(const QString& s);
