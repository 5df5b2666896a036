/*
 * Reads a TSaisieLine field by field: whether each field is empty, whether the line is complete
 * with the label left optional, where Enter moves next, and which amounts are accepted.
 */
#include "unSaisieLine.h"

bool FieldEmpty(const TSaisieLine& line, TSaisieField field)
{
    switch (field) {
    case sfDate:
        return !line.Date.isValid();
    case sfRubrique:
        return line.Rubrique.trimmed().isEmpty();
    case sfLibelle:
        return line.Libelle.trimmed().isEmpty();
    case sfTrans:
        // A comment needs no transaction, so an empty one then counts as filled.
        return line.Trans.trimmed().isEmpty() && !line.IsTransComment;
    case sfMontant:
        return line.Montant.IsZero();
    case sfCount:
        break;
    }
    return false;
}

namespace {
bool Needed(TSaisieField f) { return f != sfLibelle; }
} // namespace

bool LineComplete(const TSaisieLine& line)
{
    for (int f = 0; f < sfCount; ++f)
        if (Needed(TSaisieField(f)) && FieldEmpty(line, TSaisieField(f)))
            return false;
    return true;
}

TSaisieField NextEmptyField(const TSaisieLine& line, TSaisieField from)
{
    // Past `from`, any empty field is offered, the label included; after wrapping round, only the
    // fields the line needs. For example, from sfMontant with only the label empty, nothing is
    // found and `from` comes back.
    for (int f = from + 1; f < sfCount; ++f)
        if (FieldEmpty(line, TSaisieField(f)))
            return TSaisieField(f);
    for (int f = 0; f < sfCount; ++f)
        if (Needed(TSaisieField(f)) && FieldEmpty(line, TSaisieField(f)))
            return TSaisieField(f);
    return from;
}

TMoney MontantMax() { return TMoney::FromCents(99999999999LL); }

QString MontantRefuse(TMoney montant)
{
    if (montant.Abs() <= MontantMax())
        return {};
    return QStringLiteral("Montant trop grand : une opération va au plus jusqu'à 999 999 999,99.");
}
