// Running balances, renames inside the operations, the identity sheet and
// the opening-balance dialog hook.
#include "dmDataBase.h"

#include "shell/unDefinition.h"
#include "shell/unRoutine.h"
#include "unTableGuard.h"

void TdtmVesk::UpdateSolde(int aIndex)
{
    if (!Ta_Mois->Active())
        return;
    TTableStateGuard guard(Ta_Mois);
    Ta_Mois->SetFiltered(false);
    QString oldIndex;
    const bool desc = ControlDateIndex(oldIndex);
    if (!Ta_Mois->Locate(QStringLiteral("IdData"), aIndex))
        return; // the guard puts everything back
    guard.SetCurrentId(aIndex);

    TField* pointe = Ta_Mois->FieldByName(QStringLiteral("Pointe"));
    TField* rd = Ta_Mois->FieldByName(QStringLiteral("RD"));
    TField* montant = Ta_Mois->FieldByName(QStringLiteral("Montant"));
    TField* solde = Ta_Mois->FieldByName(QStringLiteral("Solde"));
    const int n = Ta_Mois->RecordCount();
    // Chronological rank c <-> position in the view, whichever way IXDate runs.
    auto pos = [n, desc](int c) { return desc ? n - 1 - c : c; };
    auto go = [&](int c) { Ta_Mois->SetRecNo(pos(c) + 1); };
    auto isComment = [&] { return pointe->AsString() == QLatin1String("X"); };
    auto write = [&](double value) {
        Ta_Mois->Edit();
        solde->SetAsFloat(value);
        Ta_Mois->Post();
    };

    const int located = pos(Ta_Mois->RecNo() - 1);
    double r = 0;
    int from;
    if (located == 0) {
        r = SignedMontant(rd->AsString(), montant->AsFloat());
        write(r);
        from = 1;
    } else {
        int base = located - 1;
        go(base);
        while (base > 0 && isComment())
            go(--base);
        r = solde->IsNull() ? 0 : solde->AsFloat();
        from = base + 1;
    }
    for (int c = from; c < n; ++c) {
        go(c);
        if (isComment())
            continue;
        r += SignedMontant(rd->AsString(), montant->AsFloat());
        write(r);
    }
}

void TdtmVesk::RenameField(const QStringList& aRenameList, const QStringList* aRenameRef)
{
    if (!Ta_Mois->Active())
        return;
    TTableStateGuard guard(Ta_Mois);
    TField* rubrique = Ta_Mois->FieldByName(QStringLiteral("Rubrique"));
    TField* libelle = Ta_Mois->FieldByName(QStringLiteral("Libellé"));
    for (int i = 0; i < aRenameList.size(); ++i) {
        const QString& line = aRenameList[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString oldName = line.left(eq);
        const QString newName = line.mid(eq + 1);
        TField* target = aRenameRef ? libelle : rubrique;
        if (newName.left(target->Size()) == oldName)
            continue;
        QString filter;
        if (aRenameRef) {
            const QString category = i < aRenameRef->size() ? aRenameRef->at(i) : QString();
            filter = QStringLiteral("(Rubrique = %1) and ([Libellé] = %2)").arg(QuoteFilterValue(category), QuoteFilterValue(oldName));
        } else {
            filter = QStringLiteral("Rubrique = %1").arg(QuoteFilterValue(oldName));
        }
        Ta_Mois->SetFilter(filter);
        Ta_Mois->SetFiltered(true);
        // Each changed operation leaves the filtered view; the bound keeps a
        // value the field cannot hold from looping.
        for (int left = Ta_Mois->RecordCount(); left > 0 && !Ta_Mois->IsEmpty(); --left) {
            Ta_Mois->First();
            Ta_Mois->Edit();
            target->SetAsString(newName.left(target->Size()));
            Ta_Mois->Post();
        }
    }
}

void TdtmVesk::FillRIB(TCompte* aCompte)
{
    if (aCompte)
        FillRIB(aCompte->RIB);
}

void TdtmVesk::FillRIB(const TRIB& rib)
{
    const QString raw = rib.Iban + rib.Banque + rib.Agence + rib.Compte + rib.Cle;
    QString iban;
    for (int i = 0; i < raw.size(); ++i) {
        iban += raw[i];
        if ((i + 1) % 4 == 0)
            iban += QLatin1Char(' ');
    }
    if (!Ta_Rib->Active())
        Ta_Rib->CreateDataSet();
    Ta_Rib->DisableControls();
    try {
        Ta_Rib->EmptyDataSet();
        auto put = [this](const char* field, const QString& value) {
            TField* f = Ta_Rib->FieldByName(QString::fromLatin1(field));
            f->SetAsString(f->Size() > 0 ? value.left(f->Size()) : value);
        };
        for (int copy = 0; copy < 3; ++copy) {
            Ta_Rib->Append();
            Ta_Rib->FieldByName(QStringLiteral("Date"))->SetAsDate(Today());
            put("Titulaire", rib.Genre + QLatin1Char(' ') + rib.Titulaire);
            put("AdresseTitulaire", rib.AdresseTitulaire);
            put("CPVilleTitulaire", rib.CPTitulaire + QLatin1Char(' ') + rib.VilleTitulaire);
            put("Banque", rib.Banque);
            put("Agence", rib.Agence);
            put("Compte", rib.Compte);
            put("Cle", rib.Cle);
            put("Iban", iban);
            put("BIC", rib.BIC);
            put("NomBanque", rib.Nom);
            put("AdresseBanque", rib.AdresseBanque);
            put("CPVilleBanque", rib.CPBanque + QLatin1Char(' ') + rib.VilleBanque);
            put("TelBanque", QStringLiteral("Tél. : ") + rib.TelBanque);
            Ta_Rib->Post();
        }
        Ta_Rib->First();
    } catch (...) {
        Ta_Rib->EnableControls();
        throw;
    }
    Ta_Rib->EnableControls();
}

bool TdtmVesk::ChangeInitialSolde() { return OnChangeInitialSolde ? OnChangeInitialSolde() : false; }
