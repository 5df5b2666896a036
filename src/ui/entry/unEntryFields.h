#pragma once
// The fields the entry line and the schedule line share, read from their
// controls the same way.
#include "controls/EditBtnMath.h"
#include "entry/fraLibelle.h"

template <class TLine>
void ReadEntryFields(const TFrameLibelle& libelle, const TEditBtnCurrency& montant, TLine& line)
{
    line.Rubrique = libelle.Rubrique();
    line.Libelle = libelle.Libelle();
    line.Trans = libelle.Trans();
    line.Montant = montant.SecondaryValue();
    line.Credit = libelle.Credit();
    line.IsTransComment = libelle.IsTransComment();
}
