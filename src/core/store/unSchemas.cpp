/*
 * Builds the program's tables: field lists for operation and schedule records, the calculated
 * credit and debit split, the indexes added when a table opens, and one factory per named table
 * with its indexes, events and save flags. The operations table is the hub. Schedules and snapshot
 * tables pass it to TableAfterOpen, and snapshots take it as their provider. The migration
 * factories reuse the same field lists but set no AfterOpen and no Backup.
 */
#include "unSchemas.h"

using FT = TFieldType;

// Field order matters to TableAfterOpen, which skips position 0, the IdData key. Crédit and Débit
// take an extra true argument; TableCalcFields fills them from Montant and RD.
void DefineMoisFields(TMyClientDataSet& t)
{
    t.AddFieldDef(QStringLiteral("IdData"), FT::ftAutoInc);
    t.AddFieldDef(QStringLiteral("IdCompte"), FT::ftInteger);
    t.AddFieldDef(QStringLiteral("Pointe"), FT::ftString, 1);
    t.AddFieldDef(QStringLiteral("Banque pointage"), FT::ftBoolean);
    t.AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    t.AddFieldDef(QStringLiteral("Banque date"), FT::ftDate);
    // The 40-character Rubrique and Libellé match TRefLibEditor::MaxNameLength, and the
    // 20-character Transaction matches MaxTransLength.
    t.AddFieldDef(QStringLiteral("Rubrique"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Libellé"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Banque libellé"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Transaction"), FT::ftString, 20);
    t.AddFieldDef(QStringLiteral("Montant"), FT::ftFloat);
    t.AddFieldDef(QStringLiteral("Crédit"), FT::ftFloat, 0, true);
    t.AddFieldDef(QStringLiteral("Débit"), FT::ftFloat, 0, true);
    t.AddFieldDef(QStringLiteral("Solde"), FT::ftFloat);
    t.AddFieldDef(QStringLiteral("RD"), FT::ftString, 1);
    t.AddFieldDef(QStringLiteral("Comment"), FT::ftMemo);
}

// withNombre false gives the oldest schedule layout, with neither Nombre nor Decalage.
void DefineEcheanceFields(TMyClientDataSet& t, bool withNombre)
{
    t.AddFieldDef(QStringLiteral("IdEcheance"), FT::ftAutoInc);
    t.AddFieldDef(QStringLiteral("IdCompte"), FT::ftInteger);
    t.AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    t.AddFieldDef(QStringLiteral("Periode"), FT::ftInteger);
    if (withNombre)
        t.AddFieldDef(QStringLiteral("Nombre"), FT::ftInteger);
    t.AddFieldDef(QStringLiteral("Rubrique"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Libellé"), FT::ftString, 40);
    t.AddFieldDef(QStringLiteral("Transaction"), FT::ftString, 20);
    t.AddFieldDef(QStringLiteral("Montant"), FT::ftFloat);
    t.AddFieldDef(QStringLiteral("Crédit"), FT::ftFloat, 0, true);
    t.AddFieldDef(QStringLiteral("Débit"), FT::ftFloat, 0, true);
    t.AddFieldDef(QStringLiteral("RD"), FT::ftString, 1);
    t.AddFieldDef(QStringLiteral("Comment"), FT::ftMemo);
    // The bank-day rule (TDecalage); older files have none and read as 0.
    if (withNombre)
        t.AddFieldDef(QStringLiteral("Decalage"), FT::ftInteger);
}

namespace {
// Field lookup by name is a case-insensitive scan; the calculated fields run
// twice per change, so the position found last time is tried first.
TField* HintedField(TMyClientDataSet& t, int& hint, const QString& name)
{
    // The hint is used only if the field at that position still has exactly this name; otherwise a
    // full lookup refreshes it, to -1 when the field is missing.
    if (hint >= 0 && hint < t.FieldCount() && t.Fields(hint)->FieldName() == name)
        return t.Fields(hint);
    TField* f = t.FindField(name);
    hint = f ? f->Index() : -1;
    return f;
}
} // namespace

// The hints are function statics shared by every table using this handler. Montant sits at
// different positions in operation and schedule records, so when tables alternate the code simply
// falls back to the lookup.
void TableCalcFields(TMyClientDataSet& t)
{
    static int hMontant = -1, hRd = -1, hCredit = -1, hDebit = -1;
    static const QString kMontant = QStringLiteral("Montant"), kRd = QStringLiteral("RD"),
                         kCredit = QStringLiteral("Crédit"), kDebit = QStringLiteral("Débit");
    TField* montant = HintedField(t, hMontant, kMontant);
    TField* rd = HintedField(t, hRd, kRd);
    TField* credit = HintedField(t, hCredit, kCredit);
    TField* debit = HintedField(t, hDebit, kDebit);
    // A table lacking any of the four fields is left alone.
    if (!montant || !rd || !credit || !debit)
        return;
    // RD "+" puts the amount in Crédit; any other value, empty included, puts it in Débit. Only
    // one of the two fields is set.
    if (rd->AsString() == QLatin1String("+"))
        credit->SetValue(montant->Value());
    else
        debit->SetValue(montant->Value());
}

// Adds a case-insensitive index "IX<field>" for each stored string, integer or float field after
// the first, with Date and then the key as tie-breakers. For example, operations get IXMontant
// over "Montant;Date;IdData" and schedules get IXMontant over "Montant;Date". Date, boolean and
// memo fields get none.
void TableAfterOpen(TMyClientDataSet& t, TMyClientDataSet* taMois, bool isEcheance)
{
    const QString tail = isEcheance ? QStringLiteral(";Date") : QStringLiteral(";Date;IdData");
    const auto& defs = t.FieldDefs();
    for (int i = 1; i < defs.size(); ++i) {
        const TFieldDef& d = defs[i];
        if (d.Calculated)
            continue;
        if (d.DataType == FT::ftString || d.DataType == FT::ftInteger || d.DataType == FT::ftFloat)
            t.AddIndex(QStringLiteral("IX") + d.Name, d.Name + tail, ixCaseInsensitive);
    }
    // For an operations-shaped table, IXCreditDebit goes on taMois: the table itself for Ta_Mois,
    // the main operations table for snapshots.
    if (!isEcheance && taMois)
        taMois->AddIndex(QStringLiteral("IXCreditDebit"), QStringLiteral("RD;Montant;Date;IdData"));
}

static TMyClientDataSet* NewTable(QObject* owner, const QString& name)
{
    auto* t = new TMyClientDataSet(owner);
    t->setObjectName(name);
    return t;
}

// Shared by Ta_Mois and the snapshots; a null taMois makes the table its own target for
// IXCreditDebit.
static void MoisLike(TMyClientDataSet* t, TMyClientDataSet* taMois)
{
    DefineMoisFields(*t);
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdData"));
    t->SetIndexName(QStringLiteral("IXDate"));
    t->OnCalcFields = TableCalcFields;
    t->AfterOpen = [taMois](TMyClientDataSet& d) { TableAfterOpen(d, taMois ? taMois : &d, false); };
}

// The live operations table; Backup and AutoMergeChange are set on it, unlike on the snapshots.
TMyClientDataSet* CreateTaMois(QObject* owner)
{
    auto* t = NewTable(owner, QStringLiteral("Ta_Mois"));
    MoisLike(t, nullptr);
    t->AutoMergeChange = true;
    t->Backup = true;
    return t;
}

// Schedules keep Nombre and Decalage. Their AfterOpen passes isEcheance true, so taMois is never
// touched from there.
TMyClientDataSet* CreateTaEcheance(QObject* owner, TMyClientDataSet* taMois)
{
    auto* t = NewTable(owner, QStringLiteral("Ta_Echeance"));
    DefineEcheanceFields(*t, true);
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdEcheance"));
    t->SetIndexName(QStringLiteral("IXDate"));
    t->OnCalcFields = TableCalcFields;
    t->AfterOpen = [taMois](TMyClientDataSet& d) { TableAfterOpen(d, taMois, true); };
    t->AutoMergeChange = true;
    t->Backup = true;
    return t;
}

// Snapshots take their data from taMois through SetProvider, are not backed up and do not refresh
// on apply.
TMyClientDataSet* CreateTaSnapshot(QObject* owner, const QString& name, TMyClientDataSet* taMois)
{
    auto* t = NewTable(owner, name);
    MoisLike(t, taMois);
    t->Backup = false;
    t->RefreshOnApply = false;
    t->SetProvider(taMois);
    return t;
}

// Bank details: an auto key, a date and fixed-width strings, with no indexes or events.
TMyClientDataSet* CreateTaRib(QObject* owner)
{
    auto* t = NewTable(owner, QStringLiteral("Ta_Rib"));
    t->AddFieldDef(QStringLiteral("IdRib"), FT::ftAutoInc);
    t->AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    const struct {
        const char* Name;
        int Size;
    } strings[] = {{"Titulaire", 60}, {"AdresseTitulaire", 50}, {"CPVilleTitulaire", 50}, {"Banque", 5},
                   {"Agence", 5},     {"Compte", 15},           {"Cle", 2},                {"Iban", 40},
                   {"BIC", 20},       {"NomBanque", 50},        {"AdresseBanque", 50},     {"CPVilleBanque", 50},
                   {"TelBanque", 30}};
    for (const auto& s : strings)
        t->AddFieldDef(QString::fromLatin1(s.Name), FT::ftString, s.Size);
    t->Backup = false;
    return t;
}

// Field names differ from the operations table ("Libelle" without the accent, "DateValeur"), and
// IXDate is added but not made current.
TMyClientDataSet* CreateTaLecture(QObject* owner)
{
    auto* t = NewTable(owner, QStringLiteral("Ta_Lecture"));
    t->AddFieldDef(QStringLiteral("IdData"), FT::ftAutoInc);
    t->AddFieldDef(QStringLiteral("IdCompte"), FT::ftInteger);
    t->AddFieldDef(QStringLiteral("Pointe"), FT::ftString, 1);
    t->AddFieldDef(QStringLiteral("Date"), FT::ftDate);
    t->AddFieldDef(QStringLiteral("DateValeur"), FT::ftDate);
    t->AddFieldDef(QStringLiteral("Rubrique"), FT::ftString, 40);
    t->AddFieldDef(QStringLiteral("Libelle"), FT::ftString, 40);
    t->AddFieldDef(QStringLiteral("Transaction"), FT::ftString, 20);
    t->AddFieldDef(QStringLiteral("Montant"), FT::ftFloat);
    t->AddFieldDef(QStringLiteral("Solde"), FT::ftFloat);
    t->AddFieldDef(QStringLiteral("RD"), FT::ftString, 1);
    t->AddFieldDef(QStringLiteral("Comment"), FT::ftMemo);
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date"));
    t->AutoMergeChange = true;
    return t;
}

// Same fields, IXDate and object name as Ta_Mois, but no AfterOpen and Backup is not set.
TMyClientDataSet* CreateTransfertMois(QObject* owner)
{
    auto* t = NewTable(owner, QStringLiteral("Ta_Mois"));
    DefineMoisFields(*t);
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdData"));
    t->SetIndexName(QStringLiteral("IXDate"));
    t->OnCalcFields = TableCalcFields;
    t->AutoMergeChange = true;
    return t;
}

// The name and withNombre together choose the old or the current schedule layout.
static TMyClientDataSet* TransfertEcheance(QObject* owner, const QString& name, bool withNombre)
{
    auto* t = NewTable(owner, name);
    DefineEcheanceFields(*t, withNombre);
    t->AddIndex(QStringLiteral("IXDate"), QStringLiteral("Date;IdEcheance"));
    t->SetIndexName(QStringLiteral("IXDate"));
    t->OnCalcFields = TableCalcFields;
    t->AutoMergeChange = true;
    return t;
}

TMyClientDataSet* CreateTransfertEcheance(QObject* owner) { return TransfertEcheance(owner, QStringLiteral("Ta_Echeance"), false); }
TMyClientDataSet* CreateTransfertEcheanceNew(QObject* owner) { return TransfertEcheance(owner, QStringLiteral("Ta_Echeance_New"), true); }

// No fields are defined here.
TMyClientDataSet* CreateTransfertCdsNew(QObject* owner)
{
    auto* t = NewTable(owner, QStringLiteral("cdsNew"));
    t->AutoMergeChange = true;
    t->Backup = false;
    return t;
}
