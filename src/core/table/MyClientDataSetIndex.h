#pragma once
// Runtime side of a named index: its key parts and the sorted records.
#include "MyClientDataSet.h"

class TRecordStore;

struct TIndexKeyPart {
    int Field = -1;
    TFieldType Type = TFieldType::ftUnknown;
    bool Desc = false;
    bool CaseIns = false;
};

struct TDataSetIndex {
    const TRecordStore* Store = nullptr;
    TIndexDef Def;
    std::vector<TIndexKeyPart> Parts;
    std::vector<TDataRecord*> Order; // valid when Built
    bool Built = false;

    // Total order: key parts, then creation order.
    int Compare(const TDataRecord* a, const TDataRecord* b) const;
    bool Less(const TDataRecord* a, const TDataRecord* b) const { return Compare(a, b) < 0; }
    bool UsesField(int field) const;
    // Takes a saved order (record positions in the table) when it is a
    // permutation sorted by this index; `checked`: the file reader has
    // already made sure of it.
    bool Adopt(const std::vector<TDataRecord*>& records, const std::vector<quint32>& order, bool checked = false);
};

// The key parts of an index over these fields (a named field that is
// missing is left out).
std::vector<TIndexKeyPart> IndexKeyParts(const QList<TFieldDef>& defs, const TIndexDef& def);
