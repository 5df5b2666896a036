// Migration of older data folders to the data version "5.0".
#include "dmTransfert.h"

#include "MyClientDataSet.h"
#include "IniFile.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unSchemas.h"
#include "unTransactionsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {
// Lists the field types a table may have for ReFormatField to rewrite it. Any other type makes
// ReFormatField throw before anything is written, so the file stays as it was.
bool KnownType(TFieldType t)
{
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftFloat:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftAutoInc:
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
        return true;
    default:
        return false;
    }
}

// Appends a record to `to` numbered `id` when its counter allows: the
// numbers below are appended and deleted at once, so that they are used up.
void AppendKeepingId(TMyClientDataSet* to, TField* newId, int id)
{
    // The first Append takes the next counter value. While that value is below `id`, the record is
    // posted and deleted, and a new one is appended. For example, with the counter at 3 and id 5,
    // numbers 3 and 4 are used up and the open record gets 5. With a null newId, exactly one
    // record is appended and its number is not checked.
    to->Append();
    while (newId && newId->AsInteger() < id) {
        to->Post();
        to->Delete();
        to->Append();
    }
}

// Numbers freed after the last record are not handed out again either.
void UseUpNumbers(TMyClientDataSet* to, int upTo)
{
    // Each round posts and deletes one empty record, which moves AutoValue up by one, until it
    // reaches upTo. The next record added later therefore cannot take a number that the source
    // table had already given out.
    while (to->AutoValue() < upTo) {
        to->Append();
        to->Post();
        to->Delete();
    }
}

// Closes a working table and forgets its structure.
void ResetTable(TMyClientDataSet* t)
{
    // Clearing the field definitions lets the next AddFieldDef calls start from an empty
    // structure. Without it, the fields of the previous file would stay in front of the new ones.
    t->Close();
    t->ClearIndexDataSet();
    t->ClearFieldDefs();
}
} // namespace

TdtmTransfert& dtmTransfert()
{
    // A function-local static is built on the first call. Its constructor reads ::DirAppli once at
    // that moment.
    static TdtmTransfert instance;
    return instance;
}

TdtmTransfert::TdtmTransfert(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmTransfert"));
    Ta_Mois = CreateTransfertMois(this);
    Ta_Echeance = CreateTransfertEcheance(this);
    Ta_Echeance_New = CreateTransfertEcheanceNew(this);
    cdsNew = CreateTransfertCdsNew(this);
    // Later changes to ::DirAppli do not reach this object unless SetDirAppli is called again.
    SetDirAppli(::DirAppli);
}

void TdtmTransfert::SetDirAppli(const QString& value)
{
    // A slash is added only when one is missing. For example, "C:/App" and "C:/App/" both give
    // FDirData "C:/App/Data/".
    FDirAppli = value;
    if (!FDirAppli.endsWith(QLatin1Char('/')))
        FDirAppli += QLatin1Char('/');
    FDirData = FDirAppli + QStringLiteral("Data/");
}

QString TdtmTransfert::RepairFieldName(const QString& name)
{
    QString n = name;
    // Every '?' and every U+FFFD becomes U+00E9. For example, "Libell?" becomes "Libellé". A name
    // that really contains '?' is changed too.
    n.replace(QLatin1Char('?'), QChar(0xE9));
    n.replace(QChar(0xFFFD), QChar(0xE9));
    return n;
}

bool TdtmTransfert::CheckVersion(TListCompte& aComptes)
{
    QString& version = aComptes.Vesk().FVersion;
    // A folder already at VeskDataVersion does nothing and returns false, so nothing is saved.
    if (version == VeskDataVersion)
        return false;
    try {
        bool ok = false;
        const double v = version.trimmed().toDouble(&ok);
        // Text that is not a number, is not finite, or is below 4 stops the conversion before any
        // file is touched.
        if (!ok || !std::isfinite(v) || v < 4) {
            Prompt().Information(QStringLiteral("Version trop ancienne"));
            return false;
        }
        // The steps add up by threshold. Version "4.5" runs all three steps, "4.6" runs the last
        // two, and "4.8" runs only ReFormatAll. The step order matters: UpdateEcheanceNombre
        // repairs each schedule file's names before it copies by name.
        if (v <= 4.51)
            for (int i = 0; i < aComptes.NbCompte(); ++i)
                AddCommentaire(aComptes.Compte(i)->InternalNumber());
        if (v < 4.7)
            for (int i = 0; i < aComptes.NbCompte(); ++i)
                UpdateEcheanceNombre(aComptes.Compte(i)->InternalNumber());
        if (v < 5)
            ReFormatAll();
        // The version is set only after every step has succeeded. A std::exception thrown by any
        // step leaves the version as it was.
        version = VeskDataVersion;
        return true;
    } catch (const std::exception&) {
        // The version stays: the conversion is tried again at the next start.
        Prompt().Warning(QStringLiteral("Les données proviennent d'une ancienne version et\n"
                                        "n'ont pu être correctement converties. Contactez-moi !"));
        return false;
    }
}

void TdtmTransfert::AddCommentaire(int aIdCompte)
{
    // The account's settings file is Compte<N>.ini under the data folder, with N being the
    // account's internal number.
    TIniFile ini(FDirData + QStringLiteral("Compte%1.ini").arg(aIdCompte));
    QStringList list = ReadTransactions(ini);
    // A conversion run again after a failure adds it only once.
    const QString commentaire = QStringLiteral("Commentaire");
    if (!list.contains(commentaire))
        list << commentaire;
    WriteTransactions(ini, list);
    QString error;
    // The list is written to disk here. A failed write throws EVeskError, so CheckVersion does not
    // mark the folder as converted.
    if (!ini.UpdateFile(&error))
        throw EVeskError(error);
}

void TdtmTransfert::UpdateEcheanceNombre(int aIdCompte)
{
    const QString file = FDirData + QStringLiteral("Echeance%1.cds").arg(aIdCompte);
    // An account with no schedule file is skipped. A file holding no records is deleted instead of
    // being converted.
    if (!QFileInfo::exists(file))
        return;
    // The names are repaired first so that FindField below matches old fields to the new schema by
    // their correct names.
    ReFormatField(file);
    Ta_Echeance->Close();
    Ta_Echeance->LoadFromFile(true, file);
    if (Ta_Echeance->IsEmpty()) {
        Ta_Echeance->Close();
        QFile::remove(file);
        return;
    }
    try {
        // Walked by identifier so that the copy keeps them.
        if (const QString id = Ta_Echeance->GetAutoIncField(); !id.isEmpty())
            Ta_Echeance->SetIndexFieldNames(id);
        Ta_Echeance_New->Close();
        Ta_Echeance_New->CreateDataSet();
        TField* nombre = Ta_Echeance_New->FieldByName(QStringLiteral("Nombre"));
        const QString newAuto = Ta_Echeance_New->GetAutoIncField();
        TField* newId = newAuto.isEmpty() ? nullptr : Ta_Echeance_New->FieldByName(newAuto);
        const QString oldAuto = Ta_Echeance->GetAutoIncField();
        TField* oldId = oldAuto.isEmpty() ? nullptr : Ta_Echeance->FieldByName(oldAuto);
        for (Ta_Echeance->First(); !Ta_Echeance->Eof(); Ta_Echeance->Next()) {
            // The identifier is kept only when the old table has an auto-increment field.
            // Otherwise each record takes the new table's next number.
            AppendKeepingId(Ta_Echeance_New, oldId ? newId : nullptr, oldId ? oldId->AsInteger() : 0);
            for (int i = 0; i < Ta_Echeance->FieldCount(); ++i) {
                const TField* from = Ta_Echeance->Fields(i);
                TField* to = Ta_Echeance_New->FindField(from->FieldName());
                // Only fields that share a name are copied, calculated fields on either side are
                // not, and the identifier already set by AppendKeepingId is not.
                if (!to || to->Calculated() || from->Calculated() || to == newId)
                    continue;
                try {
                    to->SetValue(from->Value());
                } catch (const std::exception&) {
                    // A value the new field cannot hold is left out.
                }
            }
            // Every converted schedule gets Nombre set to 0, whatever the old record held.
            nombre->SetAsInteger(0);
            Ta_Echeance_New->Post();
        }
        // Numbers freed after the last old record stay used up in the new file too.
        if (oldId && newId)
            UseUpNumbers(Ta_Echeance_New, Ta_Echeance->AutoValue());
        Ta_Echeance_New->SaveToFile(file, false); // the previous file becomes Echeance<N>.bak
    } catch (...) {
        // Both tables are closed before the exception is rethrown, so the next account starts from
        // closed tables.
        Ta_Echeance_New->Close();
        Ta_Echeance->Close();
        throw;
    }
    Ta_Echeance_New->Close();
    Ta_Echeance->Close();
}

void TdtmTransfert::ReFormatField(const QString& aName)
{
    if (!QFileInfo::exists(aName))
        return;
    TMyClientDataSet source;
    // The source is opened only to be read. The rewritten file is saved from cdsNew under the same
    // name.
    source.AutoMergeChange = false;
    source.Backup = false;
    source.LoadFromFile(true, aName);
    // cdsNew is rebuilt from nothing for each file, with the structure of that file.
    ResetTable(cdsNew);
    try {
        for (const TFieldDef& d : source.FieldDefs()) {
            if (!KnownType(d.DataType))
                throw EVeskError(QStringLiteral("Type inconnu"));
            // The definitions keep the source order, and CopyRecords relies on this when it copies
            // by position. A size is given only for string types; every other type gets 0.
            cdsNew->AddFieldDef(RepairFieldName(d.Name), d.DataType, IsStringType(d.DataType) ? d.Size : 0, d.Calculated);
        }
        cdsNew->CreateDataSet();
        CopyRecords(source);
        // An empty source still gets its file rewritten.
        if (cdsNew->IsEmpty())
            cdsNew->EmptyDataSet(); // written all the same: the names are repaired
        cdsNew->SaveToFile(aName, false);
    } catch (...) {
        // On failure, the original file on disk has not been overwritten by SaveToFile, and cdsNew
        // is left without a structure.
        ResetTable(cdsNew);
        throw;
    }
    ResetTable(cdsNew);
}

void TdtmTransfert::CopyRecords(TMyClientDataSet& from)
{
    const QString autoField = from.GetAutoIncField();
    const int autoIndex = autoField.isEmpty() ? -1 : from.FieldIndex(autoField);
    auto copyValues = [&] {
        // The copy goes field by field at the same position in both tables, because ReFormatField
        // built cdsNew in the source order. A negative FFirstField counts as 0. Values that cannot
        // be converted are skipped silently.
        for (int i = std::max(FFirstField, 0); i < from.FieldCount() && i < cdsNew->FieldCount(); ++i) {
            TField* to = cdsNew->Fields(i);
            if (i == autoIndex || to->Calculated() || to->DataType() == TFieldType::ftAutoInc)
                continue; // the record already carries its number
            try {
                to->SetValue(from.Fields(i)->Value());
            } catch (const std::exception&) {
            }
        }
    };
    // A table without an auto-increment field is copied in its current order, and the new numbers
    // are not matched to anything.
    if (autoIndex < 0) {
        for (from.First(); !from.Eof(); from.Next()) {
            cdsNew->Append();
            copyValues();
            cdsNew->Post();
        }
        return;
    }
    // Walked by identifier (an unnamed order never clashes with the file's own indexes).
    from.SetIndexFieldNames(autoField);
    const QString newAuto = cdsNew->GetAutoIncField();
    TField* sourceId = from.Fields(autoIndex);
    TField* newId = cdsNew->FieldByName(newAuto);
    for (from.First(); !from.Eof(); from.Next()) {
        AppendKeepingId(cdsNew, newId, sourceId->AsInteger());
        copyValues();
        cdsNew->Post();
    }
    // After the copy, cdsNew's counter is moved up to the source's AutoValue.
    UseUpNumbers(cdsNew, from.AutoValue());
}

void TdtmTransfert::ReFormatAll()
{
    const QDir dir(FDirData);
    // Every .cds file in the data folder is rewritten, in name order. The first failure stops the
    // loop and leaves the files that come after it unchanged.
    for (const QString& name : dir.entryList({QStringLiteral("*.cds")}, QDir::Files, QDir::Name))
        ReFormatField(FDirData + name);
}
