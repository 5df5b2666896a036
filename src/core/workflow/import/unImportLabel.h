#pragma once
// Bank labels as the import compares them: the same purchase written by the
// bank on two statements, or two months of the same direct debit, give the
// same normalised label.
#include <QString>

// Upper case without accents; card prefixes ("CB", "CARTE X1234 12/03"),
// transfer and debit prefixes ("PRLV SEPA", "VIR INST"), references, card
// numbers, dates, times, months and years removed; words separated by one
// space. "CARTE X1234 06/03 BOULANGERIE DU MARCHÉ PARIS" gives
// "BOULANGERIE DU MARCHE PARIS".
QString NormaliseLabel(const QString& label);

// The kind of operation a bank label announces ("Carte", "Chèque",
// "Virement", "Prélèvement", "DAB"), empty when it says nothing.
QString LabelKindHint(const QString& label);

// The card number a label carries ("CARTE X1234" gives "X1234"), else empty.
QString LabelCardHint(const QString& label);
