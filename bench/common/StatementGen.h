#pragma once
// Statement files for the benchmarks: a bank's OFX 1.02 (SGML) export and
// the same operations as QIF.
#include <QByteArray>

// n operations over about a year, Windows-1252, comma decimal amounts.
QByteArray GenerateOfxStatement(int n);
QByteArray GenerateQifStatement(int n);
