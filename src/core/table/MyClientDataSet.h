#pragma once
// TMyClientDataSet: the one in-memory table of the program.
//
//  - Structure: FieldDefs() (name, type, size, calculated) set before opening
//    with AddFieldDef(); CreateDataSet() opens the table empty, Open() copies
//    from the provider table or loads FileName, LoadFromFile() replaces
//    structure and content by a table file (.cds, a SQLite database).
//  - Values: FieldByName("Libellé")->AsString(); setters need the Edit or
//    Insert state (Append/Insert/Edit, then Post or Cancel). Calculated
//    fields are filled by OnCalcFields after every change and load.
//  - Cursor: First/Last/Next/Prior/Eof/Bof/RecNo/RecordCount over the visible
//    records, i.e. the records passing Filter (when Filtered) in the order of
//    the current index (IndexName, or insertion order when empty).
//  - Indexes are named, kept as sorted record vectors built on first use and
//    updated in place on post/delete, so large tables stay fluid.
//  - Views: DisableControls/EnableControls nest; while disabled no change
//    signal is sent, and one Changed() follows the last EnableControls.
//  - Errors are EDataSetError (French message); EAbort thrown from a Before*
//    event cancels the action silently.
#include "unMoney.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

class TMyClientDataSet;
class TFilterExpr;
struct TDataSetIndex;

// An internal error of the table engine, with a French message.
class EDataSetError : public std::runtime_error {
public:
    explicit EDataSetError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// Why a table file could not be used. Only Damaged is about the content;
// the others leave the file as it is.
enum class TTableFileFault {
    None,
    Missing,        // no such file
    Damaged,        // the content does not decode
    UnknownVersion, // written by a newer program
    Locked,         // held by another program
    Denied          // no permission, or the system cannot read it
};

// A table file that could not be loaded, and why; nothing was changed on disk.
class ETableFileError : public EDataSetError {
public:
    ETableFileError(TTableFileFault fault, const QString& path, const QString& message)
        : EDataSetError(message), Fault(fault), Path(path) {}
    TTableFileFault Fault;
    QString Path;
};

// What a load had to do besides reading the file.
struct TTableLoadReport {
    bool FromBackup = false; // the file was unreadable or missing: its ".bak" took its place
    QString DamagedKeptAs;   // where the damaged file was put aside (empty: none)
    int Version = 0;         // format version of the file read
};

// Thrown by an event handler to cancel the action without a message.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Abort"; }
};

enum class TFieldType {
    ftUnknown,
    ftAutoInc,
    ftInteger,
    ftString,
    ftDate,
    ftBoolean,
    ftFloat,
    ftMemo,
    // Older tables only.
    ftSmallint,
    ftWord,
    ftTime,
    ftDateTime,
    ftBlob,
    ftGraphic,
    ftShortint,
    ftByte,
    ftWideString
};
QString FieldTypeName(TFieldType type);
TFieldType FieldTypeFromName(const QString& name);
bool IsIntegerType(TFieldType type);
bool IsStringType(TFieldType type);

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0; // characters of a string field
    bool Calculated = false;
};

enum TIndexOption { ixCaseInsensitive = 1, ixDescending = 2 };

struct TIndexDef {
    QString Name;
    QString Fields;     // "Date;IdData"
    QString DescFields; // fields sorted in descending order
    int Options = 0;    // TIndexOption flags

    bool SameAs(const TIndexDef& o) const;
    // "IXDate: Date;IdData" with " [insensible à la casse]", " [décroissant]",
    // " [décroissant: X]" as they apply.
    QString ToText() const;
};

enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4 };

// A column of an open table; owned by the table, valid until its structure
// changes.
class TField {
public:
    const QString& FieldName() const { return FDef.Name; }
    TFieldType DataType() const { return FDef.DataType; }
    int Size() const { return FDef.Size; }
    bool Calculated() const { return FDef.Calculated; }
    int Index() const { return FIndex; }
    bool ReadOnly = false;
    int ProviderFlags = pfInUpdate | pfInWhere;

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    // A float field read or written as an exact amount.
    TMoney AsMoney() const { return TMoney::FromDouble(AsFloat()); }
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    // Text for a grid: floats "#,##0.00", dates in the short format.
    QString DisplayText() const;

    void SetValue(const QVariant& v);
    void SetAsString(const QString& v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsMoney(TMoney v) { SetValue(v.ToDouble()); }
    void SetAsBoolean(bool v) { SetValue(v); }
    void SetAsDate(const QDate& v) { SetValue(v); }
    void SetAsDateTime(const QDateTime& v) { SetValue(v); }
    void Clear() { SetValue(QVariant()); }

private:
    friend class TMyClientDataSet;
    TField(TMyClientDataSet* owner, const TFieldDef& def, int index) : FOwner(owner), FDef(def), FIndex(index) {}
    TMyClientDataSet* FOwner;
    TFieldDef FDef;
    int FIndex;
};

// Value conversions shared by fields, filters and files.
QVariant CoerceValue(const QVariant& v, const TFieldDef& def);
QString ValueToString(const QVariant& v, TFieldType type);
QString ValueDisplayText(const QVariant& v, TFieldType type);
// <0, 0, >0; empty values first; strings by the French collation.
int CompareFieldValues(const QVariant& a, const QVariant& b, TFieldType type, bool caseInsensitive);

// Puts a text into a filter expression: 'O''Neil'.
QString QuoteFilterValue(const QString& value);
// Puts a date into a filter expression in the form the filter reads back.
QString QuoteFilterDate(const QDate& date);

// Read-only values of a stored record by field position, decoded on read
// (calculated fields are computed on demand): `rec->Values[f]`, by value.
struct TRecordValues {
    QVariant operator[](size_t field) const;
    size_t size() const;
};

// A stored record; its values live in the table's record store (one 8-byte
// slot per field right after this header).
struct TDataRecord {
    quint64 Seq = 0;     // creation order: stable tie-break and bookmark
    quint64 Present = 0; // bit f: field f holds a value
    const TMyClientDataSet* Owner = nullptr;
    quint32 Flags = 0;   // rfCalcDone
    quint32 Mark = 0;    // scratch number while saving
    TRecordValues Values;
};
enum TRecordFlag : quint32 {
    rfCalcDone = 1,
    rfPlacing = 2, // PutRecords: placed in the built orders at its end
    rfGone = 4     // PutRecords: deleted, freed at its end
};
class TRecordStore;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TBookmark = quint64; // 0: none
using TDataSetEvent = std::function<void(TMyClientDataSet&)>;

// One value written in place into a stored record (SetRecordValues).
struct TRecordWrite {
    const TDataRecord* Record = nullptr;
    QVariant Value;
};

// One record written by its auto-increment number (PutRecords).
struct TRecordPut {
    qint64 Id = 0;
    bool Exists = true; // false: the record is deleted
    std::vector<std::pair<int, QVariant>> Values; // field position, value
};

class TMyClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit TMyClientDataSet(QObject* owner = nullptr);
    ~TMyClientDataSet() override;

    // --- Properties (defaults as a new table has them). ---
    bool Backup = true;
    bool AutoInc = true;
    int AutoIncMin = 0;
    bool RefreshOnApply = true;
    bool PFlagsToUpdate = true;
    bool AutoMergeChange = false;
    QString FileName;
    // Small named texts saved inside the table file with the records, so that
    // they reach the disk in the same step (the store's record of how far
    // the table was brought up to date).
    QMap<QString, QString> FileTags;

    // --- Events. ---
    TDataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetEvent BeforeDelete, AfterDelete, AfterScroll, OnCalcFields;
    TDataSetEvent BeforeDuplicate, AfterDuplicate;
    TDataSetEvent BeforeSaveToFile, AfterSaveToFile, BeforeLoadFromFile, AfterLoadFromFile;

    // --- Structure. ---
    const QList<TFieldDef>& FieldDefs() const { return FFieldDefs; }
    void AddFieldDef(const QString& name, TFieldType type, int size = 0, bool calculated = false);
    void ClearFieldDefs();
    int FieldCount() const { return int(FFields.size()); }
    TField* Fields(int i) const { return FFields[size_t(i)].get(); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const; // raises when absent
    int FieldIndex(const QString& name) const;      // -1 when absent

    // --- Opening and closing. ---
    bool Active() const { return FState != TDataSetState::dsInactive; }
    TDataSetState State() const { return FState; }
    void CreateDataSet();
    void Open();
    void Close();
    // Snapshot tables copy the provider table's visible records on Open().
    void SetProvider(TMyClientDataSet* source) { FProvider = source; }
    TMyClientDataSet* Provider() const { return FProvider; }

    // --- Files. ---
    void LoadFromFile(bool controlEnabled = true, const QString& fileName = {});
    void SaveToFile(const QString& fileName = {}, bool keepRecord = true);
    // What the last LoadFromFile did (recovery from the backup, damaged file
    // put aside); the caller tells the user.
    const TTableLoadReport& LastLoad() const { return FLastLoad; }
    // A changed tag makes the next save write the file.
    void SetFileTag(const QString& key, const QString& value)
    {
        if (FileTags.value(key) != value || !FileTags.contains(key)) {
            FileTags.insert(key, value);
            FDataChanged = true;
        }
    }
    // The next free "<file>.damaged" name (".damaged2", ... when taken).
    static QString DamagedName(const QString& file);
    // The backup of a table file: "<path>/<base>.bak".
    static QString BackupName(const QString& file);
    bool DataChanged() const { return FDataChanged; }

    // --- Cursor. ---
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    int RecNo() const; // 1-based, 0 when empty
    void SetRecNo(int recNo);
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark b) const;
    void GotoBookmark(TBookmark b); // raises when the record is gone
    void FreeBookmark(TBookmark) {}
    bool Locate(const QString& fields, const QVariant& values, int options = 0);

    // Reads a visible record without moving the cursor (views use it).
    const TDataRecord* RecordAt(int row) const;
    QVariant ValueAt(int row, int field) const;
    // A value of a stored record (calculated fields are computed on demand).
    QVariant RecordValue(const TDataRecord* rec, int field) const;

    // --- Changes. ---
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    // Writes one stored field of records of this table in place, in browse
    // state, without Edit/Post: no record copy, no Before/AfterPost, the
    // cursor stays. The table counts as changed (saved on close), built
    // indexes on the field stay right, the records' calculated fields are
    // computed again on their next read, views hear of it once (nothing
    // while DisableControls holds). Writes of the value already held are
    // skipped. Raises on a calculated or read-only field.
    void SetRecordValue(const TDataRecord* rec, int field, const QVariant& value);
    void SetRecordValues(int field, std::span<const TRecordWrite> writes);
    void Duplicate(bool post, bool append);
    // Many records written by number in one go (a replay): a number not in
    // the table is a new record appended with that number (the numbering
    // goes on above it), a deleted one that is absent is skipped, any other
    // is changed in place. The table ends as Locate, Append or Edit, Post and
    // Delete one by one would leave it, but the built orders are merged once
    // at the end instead of moving a record each time, and calculated fields
    // are computed on their next read. Of the events only BeforeDelete (the
    // record readable as the current one) and OnRecordWrite run. Browse
    // state; raises on a table without an auto-increment field.
    void PutRecords(std::span<const TRecordPut> puts);
    int ChangeCount() const { return FChangeCount; }
    // Told before a stored record changes: `field` is the one written in
    // place, -1 a whole record (edit or deletion), -2 an insertion (`rec`
    // null, the new record's values in the edit buffer). The store's edits
    // keep what the record held from it.
    std::function<void(const TDataRecord* rec, int field)> OnRecordWrite;
    // Raised by every write of a record, never lowered: tells whether the
    // table changed since a moment remembered.
    quint64 WriteSerial() const { return FWriteSerial; }
    // The record whose auto-increment field holds `id`, null when none.
    const TDataRecord* RecordById(qint64 id) const { return FindById(id); }
    // The stored values of a record (calculated fields left empty).
    std::vector<QVariant> RecordValues(const TDataRecord* rec) const;
    // The last number issued; a record put back with its own number keeps
    // the numbering above it.
    void SetAutoValue(int value) { FAutoValue = value; }
    void MergeChangeLog();
    int ApplyUpdates(int maxErrors);
    void EmptyDataSet();

    // --- Auto-increment numbering. ---
    QString GetAutoIncField() const;
    int AutoValue() const { return FAutoValue; }
    int AutoIndex() const { return FAutoIndex; }

    // --- Indexes. ---
    const QList<TIndexDef>& IndexDefs() const { return FIndexDefs; }
    QStringList IndexDefsText() const;
    void AddIndex(const QString& name, const QString& fields, int options = 0, const QString& descFields = {});
    void DeleteIndex(const QString& name);
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString& name);
    // An unnamed order on a field list ("Date;IdData"); clears IndexName.
    void SetIndexFieldNames(const QString& fields, bool descending = false);
    QString IndexFieldNames() const { return FIndexFieldNames; }
    QString AddIndexAutoInc();
    void AddIndexOnField(const QString& field);
    void AddIndexOnField(const QStringList& fields);
    void AddIndexTable(const QString& masterField);
    void ClearIndexDataSet();
    // Records whose leading key fields of a named index lie between `low` and
    // `high` (one value per leading field, both ends included, in the
    // index's own direction), in index order and whatever the filter: a
    // binary search instead of a walk of the table. Raises on an unknown index.
    std::vector<const TDataRecord*> IndexRange(const QString& name, const QVariantList& low, const QVariantList& high) const;

    // --- Filter. ---
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& expression); // raises on a bad expression
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool on);

    // --- Bound views. ---
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Copies structure (fields, indexes) from another table; closed.
    void CopyStructure(const TMyClientDataSet& from);

signals:
    // Visible records or their order changed: views reload.
    void Changed();
    // The values of one visible record changed in place (row 0-based).
    void RecordChanged(int row);
    // The current record moved (row 0-based, -1 when empty).
    void CursorMoved(int row);

private:
    friend class TField;
    friend class TDataSetFile;

    // Fields and values (MyClientDataSet.cpp).
    void BuildFields();
    QVariant GetFieldValue(int field) const;
    void SetFieldValue(int field, const QVariant& v);
    void CalcRecord(TDataRecord* rec) const; // computes its calculated fields
    void CalcBuffer();
    void RunCalcFields(TDataRecord* rec, bool onBuffer) const;
    void MarkCalcPending();                  // loaded records compute on demand
    void EnsureCalcAll() const;
    bool HasCalcFields() const;
    void ResetStore();
    void StoreBuffer(TDataRecord* rec, quint64 fields); // fields of the edit buffer into a record
    std::vector<QVariant> ReadRecord(const TDataRecord* rec) const;
    TDataRecord* FindById(qint64 id) const; // nullptr: absent or not unique
    void InvalidateIds() { FIdsValid = false; }
    void SetupAutoInc();
    void DoAfterOpen();
    void ClearRecords();
    void FireEvent(const TDataSetEvent& e) { if (e) e(*this); }
    TDataRecord* NewRecord();

    // Cursor and view (MyClientDataSetCursor.cpp).
    const std::vector<TDataRecord*>& View() const;
    void InvalidateView();
    int PositionOf(const TDataRecord* rec) const;
    int CurPos() const; // -1 when the view is empty
    void SetCurrent(int pos);
    void NotifyChanged();
    void NotifyRecord(int row);
    void NotifyCursor();
    bool PassesFilter(const TDataRecord* rec) const;
    void ViewInsert(TDataRecord* rec);
    void ViewRemove(TDataRecord* rec);

    // In-place writes (MyClientDataSetInPlace.cpp).
    bool MoveInOrder(TDataSetIndex& ix, TDataRecord* rec, size_t pos) const;

    // Writes by number (MyClientDataSetBulk.cpp).
    struct TPutState;
    void PutOne(const TRecordPut& p, TPutState& st);
    void DeleteInBulk(TDataRecord* r, TPutState& st);
    void FinishPut(TPutState& st);

    // Indexes (MyClientDataSetIndex.cpp).
    TDataSetIndex* ActiveIndex() const;
    TDataSetIndex* FindIndex(const QString& name) const;
    void BuildIndex(TDataSetIndex& ix) const;
    void ResetIndexes();
    void IndexInsert(TDataRecord* rec);
    void IndexRemove(TDataRecord* rec);
    bool IndexKeyChanged(const TDataSetIndex& ix, const TDataRecord* before, const std::vector<QVariant>& after) const;
    std::unique_ptr<TDataSetIndex> MakeIndex(const TIndexDef& def) const;

    void RequireActive() const;
    void RequireBrowse();

    QList<TFieldDef> FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    QList<TIndexDef> FIndexDefs;
    std::vector<std::unique_ptr<TDataSetIndex>> FIndexes; // parallel to FIndexDefs
    std::unique_ptr<TDataSetIndex> FAdHocIndex;
    QString FIndexName;
    QString FIndexFieldNames;
    bool FIndexFieldsDesc = false;

    std::vector<TDataRecord*> FRecords; // owned, insertion order
    quint64 FNextSeq = 1;
    TDataSetState FState = TDataSetState::dsInactive;
    std::unique_ptr<TRecordStore> FStore;
    std::vector<QVariant> FBuffer;      // edit/insert buffer
    quint64 FBufferDirty = 0;           // fields set since Edit
    bool FBufferAppend = false;
    mutable TDataRecord* FCalcRecord = nullptr; // record under OnCalcFields
    mutable bool FCalcOnBuffer = false;        // OnCalcFields runs on the buffer
    mutable bool FCalcPending = false;         // some records not computed yet
    // Auto-increment value -> record, built on the first locate by it.
    mutable QHash<qint64, TDataRecord*> FIds;
    mutable bool FIdsValid = false;
    mutable bool FIdsUnique = true;
    mutable TDataRecord* FCurrent = nullptr;
    mutable int FCurPos = -1; // position of FCurrent in the view, when known
    mutable bool FCurPosKnown = false;
    bool FBof = true;
    bool FEof = true;

    mutable std::vector<TDataRecord*> FFilteredView;
    mutable const std::vector<TDataRecord*>* FView = nullptr;
    mutable bool FViewValid = false;

    QString FFilter;
    bool FFiltered = false;
    std::unique_ptr<TFilterExpr> FFilterExpr;

    int FAutoValue = 0;
    int FAutoIndex = -1;
    int FAutoFloor = 0; // counter stored in the file being loaded
    qint64 FAutoRecordsTop = -1; // largest number among the loaded records, when the file read told
    bool FDataChanged = false;
    TTableLoadReport FLastLoad;
    int FChangeCount = 0;
    quint64 FWriteSerial = 0;
    std::vector<quint64> FInsertedSinceApply;
    int FDisableCount = 0;
    TMyClientDataSet* FProvider = nullptr;
};
