#pragma once
// The entry line read as a whole: which of its fields still wait for the
// user, where Enter goes when the line is not complete, and the amounts the
// line accepts.
#include "unSaisie.h"

// The fields of the entry line in their Tab order.
enum TSaisieField { sfDate, sfRubrique, sfLibelle, sfTrans, sfMontant, sfCount };

// Whether a field holds nothing yet (a zero amount counts as nothing).
bool FieldEmpty(const TSaisieLine& line, TSaisieField field);
// A line is complete when it has a category, a transaction (a comment
// needs none) and an amount; the label may stay empty.
bool LineComplete(const TSaisieLine& line);
// Where Enter goes from `from` in an incomplete line: the next empty field
// after it in Tab order, else the first empty field the line needs.
TSaisieField NextEmptyField(const TSaisieLine& line, TSaisieField from);

// The largest amount an operation may have, either way: 999 999 999,99.
TMoney MontantMax();
// Empty when the amount is accepted, else why not, in French.
QString MontantRefuse(TMoney montant);
