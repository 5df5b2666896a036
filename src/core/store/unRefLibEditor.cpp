/*
 * Validates and applies edits to an account's categories, their labels and its transaction kinds,
 * all held by reference from the caller, and writes them to the account's reference-code file.
 * Each Add or Rename first runs the matching Check, which returns a French message or an empty
 * string, and nothing changes unless the check passes. Renames are kept as "old=new" pairs in
 * FRenameRef and FRenameLib, with FRenameRefLib holding the category of each label rename. Save
 * hands these pairs to the store to rewrite operations and schedules. It either stages the file
 * and the renames in one store edit, or writes the file first and puts the old one back if
 * carrying the renames fails.
 */
#include "unRefLibEditor.h"

#include "IniFile.h"
#include "dmDataBase.h"
#include "unDefinitionCompte.h"
#include "unListLibelle.h"
#include "unTableGuard.h"
#include "unTransactionsFile.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <exception>

namespace {
// Section whose "Total" and "Ref1".."RefN" keys list the category names in order.
const QString SectionRefs = QStringLiteral("RefVeskZ");
const QString SectionVirement = QStringLiteral("Virement");
const QString KeyTotal = QStringLiteral("Total");

// Category names are section names of the file: these would share their
// section with the lists themselves.
bool ReservedSection(const QString& name)
{
    for (const char* s : {"Transactions", "RefVeskZ", "Virement"})
        if (name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Counts records whose "Rubrique" equals `rubrique` and, when `libelle` is non-null, whose
// "Libellé" equals *libelle too; both comparisons are exact and case-sensitive. An inactive table,
// or one lacking either field, counts 0.
int CountIn(TMyClientDataSet* table, const QString& rubrique, const QString* libelle)
{
    if (!table->Active())
        return 0;
    const int rubriqueIx = table->FieldIndex(QStringLiteral("Rubrique"));
    const int libelleIx = table->FieldIndex(QStringLiteral("Libellé"));
    if (rubriqueIx < 0 || libelleIx < 0)
        return 0;
    // The guard puts back the filter, the index and the current record when the scan ends;
    // IdEcheance is the key used to find the record again when the table has it, otherwise the
    // guard falls back to the auto-increment field.
    TTableStateGuard guard(table, table->FindField(QStringLiteral("IdEcheance")) ? QStringLiteral("IdEcheance") : QString());
    // Turning the filter off makes every record count, not just the ones currently shown.
    table->SetFiltered(false);
    int n = 0;
    // Records are read by position through RecordAt, so the current index order does not change
    // the count.
    for (int row = 0, count = table->RecordCount(); row < count; ++row) {
        const TDataRecord* r = table->RecordAt(row);
        if (r->Values[size_t(rubriqueIx)].toString() == rubrique
            && (!libelle || r->Values[size_t(libelleIx)].toString() == *libelle))
            ++n;
    }
    return n;
}
} // namespace

// Keeps references to the caller's lists, so every edit is visible to the caller at once; a null
// compte disables the card and chequebook lookups and makes Save refuse.
TRefLibEditor::TRefLibEditor(TdtmVesk& store, TListRefLib& refLib, QStringList& transactions, TCompte* compte)
    : FStore(store)
    , FRefLib(refLib)
    , FTransactions(transactions)
    , FCompte(compte)
{
}

// Rules shared by every kind of name, in this order: not blank, no leading or trailing whitespace,
// none of the characters " = ; [ ], no control character, then length. For example, " Loyer" fails
// on the second rule before its length is looked at.
QString TRefLibEditor::CheckName(const QString& name, int maxLength)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Le nom ne peut pas être vide.");
    if (name != name.trimmed())
        return QStringLiteral("Le nom ne peut pas commencer ni finir par un espace.");
    for (QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('=') || c == QLatin1Char(';') || c == QLatin1Char('[')
            || c == QLatin1Char(']'))
            return QStringLiteral("Le nom ne peut pas contenir les caractères \" = ; [ ].");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("Le nom ne peut pas contenir de caractère de contrôle.");
    }
    // Length is checked last, in UTF-16 code units as QString::size counts them.
    if (name.size() > maxLength)
        return QStringLiteral("Le nom ne peut pas dépasser %1 caractères.").arg(maxLength);
    return {};
}

// `except` lets a rename keep its own slot: IndexOf finding the entry being renamed is not a
// clash.
QString TRefLibEditor::CheckRubrique(const QString& name, int except) const
{
    QString e = CheckName(name, MaxNameLength);
    if (!e.isEmpty())
        return e;
    if (ReservedSection(name))
        return QStringLiteral("Le nom « %1 » est réservé.").arg(name);
    const int found = FRefLib.IndexOf(name);
    if (found >= 0 && found != except)
        return QStringLiteral("La rubrique « %1 » existe déjà.").arg(FRefLib.Strings(found));
    return {};
}

QString TRefLibEditor::CheckLibelle(int rubrique, const QString& name, int except) const
{
    // An out-of-range category, such as -1 for no selection, yields a prompt to pick one.
    if (rubrique < 0 || rubrique >= FRefLib.Count())
        return QStringLiteral("Sélectionnez d'abord une rubrique.");
    QString e = CheckName(name, MaxNameLength);
    if (!e.isEmpty())
        return e;
    const TListLibelle* libs = FRefLib.Objects(rubrique);
    // Duplicates are looked for only inside this category and with exact case, so the same label
    // may exist under another category.
    for (int i = 0; i < libs->Count(); ++i)
        if (i != except && libs->GetLibelle(i) == name)
            return QStringLiteral("Le libellé « %1 » existe déjà dans cette rubrique.").arg(name);
    return {};
}

QString TRefLibEditor::CheckTransaction(const QString& name) const
{
    QString e = CheckName(name, MaxTransLength);
    if (!e.isEmpty())
        return e;
    // Unlike categories and labels, kinds clash case-insensitively: "Cb" is refused when "CB"
    // exists.
    if (FTransactions.contains(name, Qt::CaseInsensitive))
        return QStringLiteral("La transaction « %1 » existe déjà.").arg(name);
    return {};
}

QString TRefLibEditor::AddRubrique(const QString& name, bool credit, int* index)
{
    QString e = CheckRubrique(name);
    if (!e.isEmpty())
        return e;
    // The new category starts with no labels; SetRD records whether it is a credit category, which
    // Save writes as its "RD" key.
    auto libs = std::make_unique<TListLibelle>();
    libs->SetRD(credit);
    const int at = FRefLib.Add(name, std::move(libs));
    if (index)
        *index = at;
    return {};
}

QString TRefLibEditor::AddLibelle(int rubrique, const QString& name)
{
    QString e = CheckLibelle(rubrique, name);
    if (!e.isEmpty())
        return e;
    // New labels get an empty transaction; re-sorting a sorted list afterwards means the new label
    // need not sit at the end.
    FRefLib.Objects(rubrique)->Add(name, QString());
    if (FRefLib.Objects(rubrique)->Sorted())
        FRefLib.Objects(rubrique)->Sort();
    return {};
}

QString TRefLibEditor::AddTransaction(const QString& name)
{
    QString e = CheckTransaction(name);
    if (!e.isEmpty())
        return e;
    // Kinds are appended at the end and the list is not sorted.
    FTransactions << name;
    return {};
}

QString TRefLibEditor::RenameRubrique(int index, const QString& name)
{
    // An out-of-range index or an unchanged name returns empty without recording anything, so no
    // empty rename reaches the stored operations.
    if (index < 0 || index >= FRefLib.Count())
        return {};
    const QString old = FRefLib.Strings(index);
    if (old == name)
        return {};
    QString e = CheckRubrique(name, index);
    if (!e.isEmpty())
        return e;
    FRefLib.SetString(index, name);
    if (FRefLib.Sorted())
        FRefLib.Sort();
    // Pairs are stored as "old=new"; CheckName forbids '=' in names, so the first '=' splits each
    // pair.
    FRenameRef << old + QLatin1Char('=') + name;
    // Category renames reach the operations before label renames: a label
    // renamed earlier then finds its operations under the new name.
    for (QString& r : FRenameRefLib)
        if (r == old)
            r = name;
    return {};
}

QString TRefLibEditor::RenameLibelle(int rubrique, int index, const QString& name)
{
    if (rubrique < 0 || rubrique >= FRefLib.Count())
        return {};
    TListLibelle* libs = FRefLib.Objects(rubrique);
    if (index < 0 || index >= libs->Count())
        return {};
    const QString old = libs->GetLibelle(index);
    if (old == name)
        return {};
    QString e = CheckLibelle(rubrique, name, index);
    if (!e.isEmpty())
        return e;
    libs->SetLibelle(index, name);
    // FRenameLib and FRenameRefLib grow together, one entry each per label rename. Example:
    // renaming "EDF" to "Électricité" under "Maison" appends "EDF=Électricité" and "Maison"; a
    // later rename of "Maison" updates that second entry.
    FRenameLib << old + QLatin1Char('=') + name;
    FRenameRefLib << FRefLib.Strings(rubrique);
    if (libs->Sorted())
        libs->Sort();
    return {};
}

// Deleting records no rename and leaves operations that still name the category as they are;
// CountUse tells how many there are.
void TRefLibEditor::DeleteRubrique(int index)
{
    if (index >= 0 && index < FRefLib.Count())
        FRefLib.Delete(index);
}

void TRefLibEditor::DeleteLibelle(int rubrique, int index)
{
    if (rubrique >= 0 && rubrique < FRefLib.Count())
        FRefLib.Objects(rubrique)->Delete(index);
}

// Cuts the name at the first " DAB", then looks for a card with exactly that name; scanning goes
// on after a match, so the last matching card wins. For example, "Visa DAB" and "Visa" both give
// "Visa" when a card of that name exists.
QString TRefLibEditor::FindCarteTrans(const QString& t) const
{
    if (!FCompte)
        return {};
    QString name = t;
    const int dab = t.indexOf(QStringLiteral(" DAB"));
    if (dab >= 0)
        name = t.left(dab);
    QString found;
    for (const auto& c : FCompte->Carte)
        if (c->Nom == name)
            found = c->Nom;
    return found;
}

QString TRefLibEditor::FindChequeTrans(const QString& t) const
{
    if (!FCompte)
        return {};
    for (const auto& c : FCompte->Cheque)
        if (c->Nom == t)
            return c->Nom;
    return {};
}

// Checked in order: the two built-in kinds, then card-linked kinds, then chequebook-linked ones;
// the first reason found is returned.
QString TRefLibEditor::TransactionLocked(const QString& t) const
{
    if (t == QLatin1String("Virement") || t == QLatin1String("Commentaire"))
        return QStringLiteral("Impossible de supprimer ce mode de transaction.");
    const QString carte = FindCarteTrans(t);
    if (!carte.isEmpty())
        return QStringLiteral("Impossible de supprimer cette transaction qui est liée à la carte : ") + carte;
    const QString cheque = FindChequeTrans(t);
    if (!cheque.isEmpty())
        return QStringLiteral("Impossible de supprimer cette transaction qui est liée au chéquier : ") + cheque;
    return {};
}

void TRefLibEditor::DeleteTransaction(int index)
{
    // A locked kind or a bad index is ignored silently; callers that need the reason call
    // TransactionLocked first.
    if (index >= 0 && index < FTransactions.size() && TransactionLocked(FTransactions.at(index)).isEmpty())
        FTransactions.removeAt(index);
}

// Sums the loaded operations and the schedules; each table is scanned in full with its filter off.
int TRefLibEditor::CountUse(const QString& rubrique, const QString* libelle) const
{
    return CountIn(FStore.Ta_Mois, rubrique, libelle) + CountIn(FStore.Ta_Echeance, rubrique, libelle);
}

// Reads account 0's file, the model, into a scratch list first, so a missing or empty model leaves
// the live lists untouched. Only then are both live lists refilled. Card and chequebook kinds are
// appended afterwards because they belong to this account, not to the model.
bool TRefLibEditor::LoadModel(QString* error)
{
    const QString model = TdtmVesk::RefLibFileName(0);
    TListRefLib refLib;
    if (QFileInfo::exists(model))
        FStore.InitListRefLib(0, refLib);
    if (refLib.IsEmpty()) {
        if (error)
            *error = QStringLiteral("Le modèle de compte %1 est introuvable ou ne contient aucune rubrique.\n"
                                    "Vos rubriques restent telles qu'elles étaient.")
                         .arg(QDir::toNativeSeparators(model));
        return false;
    }
    FStore.InitListRefLib(0, FRefLib);
    FStore.InitTransaction(0, FTransactions);
    if (!FCompte)
        return true;
    // Each card brings two kinds, its name and its name plus " DAB", the two forms FindCarteTrans
    // recognises.
    for (const auto& c : FCompte->Carte) {
        FTransactions << c->Nom;
        FTransactions << c->Nom + QStringLiteral(" DAB");
    }
    for (const auto& c : FCompte->Cheque)
        FTransactions << c->Nom;
    return true;
}

// Builds the whole new file in memory from the lists and keeps only the old file's "Virement"
// section. With renames pending and this account's operations open, the store stages the file and
// the renames in one edit; otherwise the file is written first and put back if the renames fail.
// The rename lists are cleared only on success.
bool TRefLibEditor::Save(QString* error)
{
    // An account number of 0, with or without an account, is refused below, so this method never
    // writes the model file.
    const int n = FCompte ? FCompte->InternalNumber() : 0;
    const QString file = TdtmVesk::RefLibFileName(n);
    const QString failed = QStringLiteral("Erreur lors de la sauvegarde des données. Les données n'ont pu être sauvées.");
    auto fail = [&](const QString& why) {
        if (error)
            *error = why.isEmpty() ? failed : failed + QStringLiteral("\r") + why;
        return false;
    };
    if (n == 0)
        return fail(QStringLiteral("Aucun compte ouvert."));
    // The file is written whole and replaced in one step (no half-written
    // file after a stop); the standing transfers of the old one are kept.
    TIniFile old;
    const bool existed = QFile::exists(file);
    try {
        // A failure to read the old file aborts before anything is written.
        old = TIniFile(file);
    } catch (const std::exception&) {
        return fail(QString());
    }
    // Kept as text so the old file can be written back exactly on rollback.
    const QString oldText = old.Text();

    // A fresh file: sections of the old one other than "Virement" are not carried over, so
    // categories deleted since loading disappear from disk.
    TIniFile ini;
    ini.SetFileName(file);
    WriteTransactions(ini, FTransactions);
    // Categories are numbered from 1: three categories give Total=3 and Ref1..Ref3. Each category
    // then gets its own section, named after it, with RD, Total and Lib/Trans keys.
    ini.WriteInteger(SectionRefs, KeyTotal, FRefLib.Count());
    for (int j = 0; j < FRefLib.Count(); ++j)
        ini.WriteString(SectionRefs, QStringLiteral("Ref%1").arg(j + 1), FRefLib.Strings(j));
    for (int j = 0; j < FRefLib.Count(); ++j) {
        const QString& name = FRefLib.Strings(j);
        const TListLibelle* libs = FRefLib.Objects(j);
        ini.WriteInteger(name, QStringLiteral("RD"), libs->RD() ? 1 : 0);
        ini.WriteInteger(name, KeyTotal, libs->Count());
        for (int l = 0; l < libs->Count(); ++l) {
            ini.WriteString(name, QStringLiteral("Lib%1").arg(l + 1), libs->GetLibelle(l));
            // Trans keys are written only for labels that have a transaction, so the numbers can
            // skip, for example Lib1, Lib2, Trans2.
            if (!libs->GetTransaction(l).isEmpty())
                ini.WriteString(name, QStringLiteral("Trans%1").arg(l + 1), libs->GetTransaction(l));
        }
    }
    // Only "key=value" lines with a non-empty key are copied; a line that starts with '=' or has
    // none is dropped.
    for (const QString& line : old.ReadSectionValues(SectionVirement)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            ini.WriteString(SectionVirement, line.left(eq), line.mid(eq + 1));
    }
    const bool renamed = !FRenameRef.isEmpty() || !FRenameLib.isEmpty();
    // The single-edit path needs the operations table open on this account's own file, judged by
    // its name ending in Compte<n>.cds.
    if (renamed && FCompte && FStore.Ta_Mois->Active() && FStore.Ta_Mois->FileName.endsWith(QStringLiteral("Compte%1.cds").arg(n))) {
        // The file, the operations and the schedules change in one journal
        // entry: after any stop, all of them have the new names or none.
        try {
            // The edit's label names the first pair, taking category renames before label renames.
            const QString first = (!FRenameRef.isEmpty() ? FRenameRef : FRenameLib).first();
            const int eq = first.indexOf(QLatin1Char('='));
            TStoreEdit edit(FStore, QStringLiteral("le renommage de « %1 » en « %2 »").arg(first.left(eq), first.mid(eq + 1)));
            if (!FRenameRef.isEmpty())
                FStore.RenameField(FRenameRef);
            if (!FRenameLib.isEmpty())
                FStore.RenameField(FRenameLib, &FRenameRefLib);
            FStore.StageFile(QFileInfo(file).fileName(), ini.Text().toUtf8());
            edit.Commit();
        } catch (const std::exception& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    } else {
        QString why;
        // On this path the file goes to disk first; if writing it fails, the tables are not
        // touched.
        if (!ini.UpdateFile(&why))
            return fail(why);

        try {
            if (!FRenameRef.isEmpty())
                FStore.RenameField(FRenameRef);
            if (!FRenameLib.isEmpty())
                FStore.RenameField(FRenameLib, &FRenameRefLib);
            // Tables are saved only when renames happened; otherwise only the file changed.
            if (renamed) {
                FStore.SaveDataCompte(FCompte, false);
                FStore.SaveDataEcheance();
            }
        } catch (const std::exception& e) {
            // Rollback writes the old text back, or removes a file that did not exist before, so
            // the file on disk is as it was before Save.
            if (existed) {
                TIniFile back = TIniFile::FromText(oldText);
                back.SetFileName(file);
                back.UpdateFile();
            } else {
                QFile::remove(file);
            }
            return fail(QString::fromUtf8(e.what()));
        }
    }
    // Cleared only after success: a failed save leaves the renames for the next attempt.
    FRenameRef.clear();
    FRenameLib.clear();
    FRenameRefLib.clear();
    return true;
}
