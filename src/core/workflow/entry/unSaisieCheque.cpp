// Chequebooks of the entry line: which transaction names one, and whether a
// cheque number was already written.
#include "unSaisie.h"

#include "unDefinition.h"
#include "dmDataBase.h"
#include "unTableGuard.h"

int TSaisie::FindCheque(const TCompte& compte, const QString& nom)
{
    if (nom.isEmpty())
        return -1;
    for (int i = compte.NbCheque() - 1; i >= 0; --i)
        if (compte.Cheque[size_t(i)]->Nom == nom)
            return i;
    return -1;
}

bool TSaisie::ChequeUsed(const QString& numero) const
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active() || numero.isEmpty())
        return false;
    const int f = t->FieldIndex(QStringLiteral("Transaction"));
    if (f < 0)
        return false;
    // Over every operation, whatever window the grid shows.
    TTableStateGuard guard(t);
    t->SetFiltered(false);
    for (int row = 0, n = t->RecordCount(); row < n; ++row)
        if (t->ValueAt(row, f).toString() == numero)
            return true;
    return false;
}
