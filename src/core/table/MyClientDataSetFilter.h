#pragma once
// Filter expressions of the tables: comparisons (= <> < > <= >=) between
// field names (bare or [bracketed]) and literals ('text' with '' for a quote,
// numbers, dates as 'dd/MM/yyyy'), combined with and / or / not and
// parentheses. Parsed once into a tree, bound to a table's fields, then
// evaluated per record. Dates compare by calendar day, texts exactly; an
// empty date or number satisfies no comparison, an empty text is ''.
#include "MyClientDataSet.h"

class TRecordStore;

#include <memory>

struct TFilterNode;

class TFilterExpr {
public:
    ~TFilterExpr();
    // Raises EDataSetError with a French message on a syntax error.
    static std::unique_ptr<TFilterExpr> Parse(const QString& text);
    // Resolves field names and converts literals to the fields' types;
    // raises EDataSetError on an unknown field or a literal of the wrong kind.
    void Bind(const QList<TFieldDef>& fields);
    bool Bound() const { return FBound; }
    bool Evaluate(const TRecordStore& store, const TDataRecord& rec) const;
    // Positions of the fields the expression reads (once bound).
    std::vector<int> FieldsUsed() const;
    // Bounds the whole expression puts on a date or number field through
    // comparisons joined by "and" at its top (NaN: no bound). Lets a view
    // ordered on that field look only at the matching range.
    bool RangeOn(int field, double& low, double& high) const;

private:
    TFilterExpr() = default;
    std::unique_ptr<TFilterNode> FRoot;
    QString FText;
    bool FBound = false;
};
