#pragma once
// The checks a new standing transfer must pass before it joins an account's
// list: a receiving account that exists and is not the sending one, both
// categories and labels given, and no second copy of a transfer already
// defined (each would credit the receiving account once more).
#include <QString>

class TListNomCompte;
class TListVirement;
class TVirement;

// The French message refusing `v` for the account numbered aIdCompteD;
// empty when it can be added to `list`.
QString CheckVirement(const TVirement& v, int aIdCompteD, const TListVirement& list, const TListNomCompte& names);
