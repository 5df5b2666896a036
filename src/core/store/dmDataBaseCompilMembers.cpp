// The store's compilations and totals work on its own tables.
#include "dmDataBase.h"

// A new TDataBaseCompil is built for every call. It holds references to the store's current tables
// and its rate at that moment, so nothing is cached between calls.
TDataBaseCompil TdtmVesk::Compil() const { return TDataBaseCompil(*Ta_Mois, *Ta_Compil, *Ta_Search, *Ta_Tableau, FTaux); }

// aDataSet is dereferenced without a check, so it must not be null.
void TdtmVesk::FillcdsCompil(const QString& aFilter, TMyClientDataSet* aDataSet)
{
    Compil().FillcdsCompil(aFilter, *aDataSet);
}

void TdtmVesk::MakeCompil(int annee, int mdeb, int mfin, bool euro, bool comment)
{
    Compil().MakeCompil(annee, mdeb, mfin, euro, comment);
}

void TdtmVesk::MakeCompil(const QDate& datedeb, const QDate& datefin, bool euro, bool comment)
{
    Compil().MakeCompil(datedeb, datefin, euro, comment);
}

void TdtmVesk::MakeCompilFilter(const QString& aFilter, bool euro) { Compil().MakeCompilFilter(aFilter, euro); }

void TdtmVesk::MakeCompilRubrique(int annee, int mdeb, int mfin, bool euro, QStringList& rubrique)
{
    Compil().MakeCompilRubrique(annee, mdeb, mfin, euro, rubrique);
}

void TdtmVesk::MakeCompilTableau(int annee, int mdeb, int mfin, bool euro, const QStringList& rubrique,
                                 TMoneyTable& tab)
{
    Compil().MakeCompilTableau(annee, mdeb, mfin, euro, rubrique, tab);
}

// Only "Mois", "Compil" or "Search" are accepted as names; any other name throws with both totals
// zeroed.
void TdtmVesk::MakeCumul(const QString& aDataSet, TMoney& Credit, TMoney& Debit)
{
    Compil().MakeCumul(aDataSet, Credit, Debit);
}
