#pragma once
// A realistic account for benchmarks: operations spread over ten years with
// categories, labels, kinds, status letters and a few comments.
#include "MyClientDataSet.h"

#include <QString>

// Opens `table` (a Ta_Mois-shaped table) if needed and appends n operations.
void MakeBenchAccount(TMyClientDataSet& table, int n);
// Writes an account of n operations to `path` (a .cds table file).
void WriteBenchAccountFile(const QString& path, int n);
// Locale and clock for benchmark programs.
void InitBench();
