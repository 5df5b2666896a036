// Running balances, renames inside the operations, the identity sheet and
// the opening-balance dialog hook.
#include "dmDataBase.h"

#include "unDefinition.h"
#include "unRoutine.h"
#include "unTableGuard.h"

#include <functional>
#include <vector>

namespace {
// The value a record holds in `field`, read without moving the cursor.
inline QVariant ValueOf(const TDataRecord* r, int field) { return r->Values[size_t(field)]; }

// A one-letter text field holding `letter`, compared without copying.
inline bool HoldsLetter(const QVariant& v, QLatin1Char letter)
{
    if (v.metaType().id() != QMetaType::QString)
        return v.isValid() && v.toString() == QString(letter);
    const QString& s = *static_cast<const QString*>(v.constData());
    return s.size() == 1 && s.at(0) == letter;
}

inline bool IsComment(const TDataRecord* r, int pointe)
{
    return HoldsLetter(ValueOf(r, pointe), QLatin1Char(PointeChar(TPointe::X)));
}

inline TMoney MoneyOf(const QVariant& v) { return TMoney::FromDouble(v.toDouble()); }

inline TMoney SignedOf(const TDataRecord* r, int rd, int montant)
{
    const TMoney m = MoneyOf(ValueOf(r, montant));
    return HoldsLetter(ValueOf(r, rd), QLatin1Char('+')) ? m : -m;
}
} // namespace

int TdtmVesk::LocateMoisId(int aId)
{
    return FindRowById(Ta_Mois, Ta_Mois->FieldIndex(QStringLiteral("IdData")), aId);
}

void TdtmVesk::UpdateSolde(int aIndex)
{
    if (!Ta_Mois->Active())
        return;
    TTableStateGuard guard(Ta_Mois);
    Ta_Mois->SetFiltered(false);
    QString oldIndex;
    const bool desc = ControlDateIndex(oldIndex);
    const int found = LocateMoisId(aIndex);
    if (found < 0)
        return; // the guard puts everything back
    guard.SetCurrentId(aIndex);

    const int pointe = Ta_Mois->FieldIndex(QStringLiteral("Pointe"));
    const int rd = Ta_Mois->FieldIndex(QStringLiteral("RD"));
    const int montant = Ta_Mois->FieldIndex(QStringLiteral("Montant"));
    const int soldeIx = Ta_Mois->FieldIndex(QStringLiteral("Solde"));
    const int n = Ta_Mois->RecordCount();
    // Chronological rank c <-> row of the view, whichever way IXDate runs.
    auto row = [n, desc](int c) { return desc ? n - 1 - c : c; };
    auto at = [&](int c) { return Ta_Mois->RecordAt(row(c)); };
    // Only a balance that differs is written: a walk over balances already
    // right changes nothing and leaves the table unchanged. The balances are
    // written in place once the walk is over ("Solde" orders nothing the
    // walk reads).
    std::vector<TRecordWrite> writes;
    auto write = [&](int c, TMoney value) {
        const TDataRecord* rec = at(c);
        const QVariant& old = ValueOf(rec, soldeIx);
        // What was written from the same amount reads back as the same double.
        const double d = value.ToDouble();
        if (old.isValid() && !old.isNull() && old.toDouble() == d)
            return;
        writes.push_back({rec, d});
    };

    const int located = row(found);
    TMoney r;
    int from;
    if (located == 0) {
        r = SignedOf(at(0), rd, montant);
        write(0, r);
        from = 1;
    } else {
        int base = located - 1;
        while (base > 0 && IsComment(at(base), pointe))
            --base;
        const QVariant& v = ValueOf(at(base), soldeIx);
        r = v.isValid() ? MoneyOf(v) : TMoney();
        from = base + 1;
    }
    for (int c = from; c < n; ++c) {
        const TDataRecord* rec = at(c);
        if (IsComment(rec, pointe))
            continue;
        r += SignedOf(rec, rd, montant);
        write(c, r);
    }
    Ta_Mois->SetRecordValues(soldeIx, writes);
}

namespace {
// Renames in one table (operations or schedules); rows are found first,
// then changed, since a rename never moves a row in the date order.
void RenameInTable(TMyClientDataSet* table, const QStringList& aRenameList, const QStringList* aRenameRef,
                   const std::function<void()>& dateOrder)
{
    if (!table->Active())
        return;
    TTableStateGuard guard(table, table->FindField(QStringLiteral("IdEcheance")) ? QStringLiteral("IdEcheance") : QString());
    table->SetFiltered(false);
    dateOrder();
    const int rubriqueIx = table->FieldIndex(QStringLiteral("Rubrique"));
    const int libelleIx = table->FieldIndex(QStringLiteral("Libellé"));
    if (rubriqueIx < 0 || libelleIx < 0)
        return;
    TField* target = table->Fields(aRenameRef ? libelleIx : rubriqueIx);
    auto text = [](const TDataRecord* r, int field) { return r->Values[size_t(field)].toString(); };
    for (int i = 0; i < aRenameList.size(); ++i) {
        const QString& line = aRenameList[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString oldName = line.left(eq);
        const QString newName = target->Size() > 0 ? line.mid(eq + 1).left(target->Size()) : line.mid(eq + 1);
        if (newName == oldName)
            continue;
        const QString category = aRenameRef && i < aRenameRef->size() ? aRenameRef->at(i) : QString();
        std::vector<int> rows;
        for (int row = 0, n = table->RecordCount(); row < n; ++row) {
            const TDataRecord* r = table->RecordAt(row);
            if (aRenameRef ? text(r, rubriqueIx) == category && text(r, libelleIx) == oldName
                           : text(r, rubriqueIx) == oldName)
                rows.push_back(row);
        }
        for (int row : rows) {
            table->SetRecNo(row + 1);
            table->Edit();
            target->SetAsString(newName);
            table->Post();
        }
    }
}
} // namespace

void TdtmVesk::RenameField(const QStringList& aRenameList, const QStringList* aRenameRef)
{
    RenameInTable(Ta_Mois, aRenameList, aRenameRef, [this] {
        QString oldIndex;
        ControlDateIndex(oldIndex);
    });
    // The schedules carry the same names: they would otherwise bring the old
    // ones back at their next due date.
    RenameInTable(Ta_Echeance, aRenameList, aRenameRef, [this] { Ta_Echeance->SetIndexName(QStringLiteral("IXDate")); });
}

void TdtmVesk::FillRIB(TCompte* aCompte)
{
    if (aCompte)
        FillRIB(aCompte->RIB);
}

void TdtmVesk::FillRIB(const TRIB& rib)
{
    const QString iban = FormatIbanRib(rib);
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

