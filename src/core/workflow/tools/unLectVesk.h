#pragma once
// Engine of the direct table viewer: reads any table file into a spare
// table and writes it back. A file that is not a readable table file is
// refused and never touched (no recovery from its ".bak" here: this is a
// maintenance tool, it must not replace what it was asked to look at).
#include <QString>

class TMyClientDataSet;

// Loads `fileName` into `table` (structure and records). False with a
// French message in *error when the file is missing or not a table file;
// the table is then closed.
bool LoadLecture(TMyClientDataSet& table, const QString& fileName, QString* error);
// Writes the table to `fileName` (new file beside it, the old one kept as
// ".bak"), keeping the current row, even when nothing was changed since the
// load. False with a French message in *error on failure.
bool SaveLecture(TMyClientDataSet& table, const QString& fileName, QString* error);
