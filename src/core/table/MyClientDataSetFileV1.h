#pragma once
// Reader of the first table-file layout (one SQLite row per record), kept so
// that files written before the column chunks still open. Such a file is
// rewritten in the current layout at its next save; its ".bak" keeps the old one.
#include "MyClientDataSet.h"

#include <vector>

struct sqlite3;
class TRecordStore;

// Reads the "records" table of a version 1 file into `store`; false when it
// does not decode (the caller asks SQLite why).
bool ReadTableRowsV1(sqlite3* db, const QList<TFieldDef>& defs, TRecordStore& store,
                     std::vector<TDataRecord*>& records, quint64 firstSeq);
