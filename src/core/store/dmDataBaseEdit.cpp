// The one way the windows and workflows change an account's operations: a
// typed operation under an edit guard. What an action changed becomes one
// entry of the change journal and one step of the undo history.
#include "dmDataBase.h"
#include "dmDataBaseEditOpen.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unTableGuard.h"

#include <QFile>

#include <algorithm>

namespace {
// Number field of an operation, used for look-ups and as the anchor of balance recomputation.
const QString KIdData = QStringLiteral("IdData");
// Running-balance field: derived, so edits to it are neither captured nor journaled.
const QString KSolde = QStringLiteral("Solde");

// Fields whose change moves the running balances.
bool MovesBalances(const QString& field)
{
    // Used by ApplyRecords: a change to one of these fields makes the earliest date it touches the
    // start of a balance recomputation.
    return field == QLatin1String("Date") || field == QLatin1String("Montant") || field == QLatin1String("RD")
           || field == QLatin1String("Pointe");
}

// The table value goes into the top byte and the record number below it, so the same number in
// both tables gives two keys while numbers stay below 2^56.
quint64 TouchKey(TEditTable table, qint64 id) { return (quint64(table) << 56) ^ quint64(id); }
} // namespace

// --- Typed operations ---

QString PointeLetter(TPointe p) { return QString(QLatin1Char(PointeChar(p))); }

// Anything but a single known letter, empty included, gives nullopt.
std::optional<TPointe> PointeFromLetter(const QString& letter)
{
    // Read for every row a grid paints: no string made.
    if (letter.size() != 1)
        return std::nullopt;
    for (TPointe p : {TPointe::P, TPointe::C, TPointe::U, TPointe::M, TPointe::D, TPointe::X})
        if (letter.at(0) == QLatin1Char(PointeChar(p)))
            return p;
    return std::nullopt;
}

namespace {
// Each field is found by name, and a missing one yields an empty QVariant and the default. An
// unknown letter reads as C. Credit is true only for RD "+". A null "Banque pointage" stays
// nullopt.
void ReadRecord(const TMyClientDataSet* t, const TDataRecord* r, TOperationMois& op)
{
    auto v = [&](const char* name) {
        const int f = t->FieldIndex(QString::fromUtf8(name));
        return f < 0 ? QVariant() : t->RecordValue(r, f);
    };
    op.IdData = v("IdData").toInt();
    op.IdCompte = v("IdCompte").toInt();
    op.Pointe = PointeFromLetter(v("Pointe").toString()).value_or(TPointe::C);
    const QVariant banque = v("Banque pointage");
    op.BanquePointage = banque.isNull() || !banque.isValid() ? std::nullopt : std::optional<bool>(banque.toBool());
    op.Date = v("Date").toDate();
    op.BanqueDate = v("Banque date").toDate();
    op.Rubrique = v("Rubrique").toString();
    op.Libelle = v("Libellé").toString();
    op.BanqueLibelle = v("Banque libellé").toString();
    op.Transaction = v("Transaction").toString();
    op.Montant = TMoney::FromDouble(v("Montant").toDouble());
    op.Credit = v("RD").toString() == QLatin1String("+");
    op.Comment = v("Comment").toString();
}

// Writes op into the record being edited or appended.
void WriteFields(TMyClientDataSet* t, const TOperationMois& op)
{
    // Fields missing from the layout are skipped. The amount is stored as its absolute value with
    // the sign in RD: Montant -12.50 with Credit false is written as 12.50 and "-". An empty
    // comment and an invalid bank date are written as null.
    auto set = [&](const char* name, const QVariant& value) {
        if (TField* f = t->FindField(QString::fromUtf8(name)))
            f->SetValue(value);
    };
    set("IdCompte", op.IdCompte);
    set("Pointe", PointeLetter(op.Pointe));
    set("Banque pointage", op.BanquePointage ? QVariant(*op.BanquePointage) : QVariant());
    set("Date", op.Date);
    set("Banque date", op.BanqueDate.isValid() ? QVariant(op.BanqueDate) : QVariant());
    set("Rubrique", op.Rubrique);
    set("Libellé", op.Libelle);
    set("Banque libellé", op.BanqueLibelle.isNull() ? QVariant() : QVariant(op.BanqueLibelle));
    set("Transaction", op.Transaction);
    set("Montant", op.Montant.Abs().ToDouble());
    set("RD", op.Credit ? QStringLiteral("+") : QStringLiteral("-"));
    set("Comment", op.Comment.isEmpty() ? QVariant() : QVariant(op.Comment));
}
} // namespace

// Found by number through RecordById; returns false when the table is inactive or the number is
// unknown.
bool TdtmVesk::ReadOperation(int aId, TOperationMois& op) const
{
    if (!Ta_Mois->Active())
        return false;
    const TDataRecord* r = Ta_Mois->RecordById(aId);
    if (!r)
        return false;
    ReadRecord(Ta_Mois, r, op);
    return true;
}

bool TdtmVesk::CurrentOperation(TOperationMois& op) const
{
    if (!Ta_Mois->Active() || Ta_Mois->IsEmpty())
        return false;
    // RecNo counts from 1 and RecordAt from 0.
    const TDataRecord* r = Ta_Mois->RecordAt(Ta_Mois->RecNo() - 1);
    if (!r)
        return false;
    ReadRecord(Ta_Mois, r, op);
    return true;
}

// A positive op.IdData keeps that number, as in a replay; otherwise the table's counter issues
// one. The counter is then raised to at least the given number: counter 40 and IdData 57 give 57,
// so later appends never reuse 57. Returns the number of the new record.
int TdtmVesk::AppendOperation(const TOperationMois& op)
{
    TMyClientDataSet* t = Ta_Mois;
    int id = 0;
    t->DisableControls();
    try {
        const int counter = t->AutoValue();
        t->Append();
        if (op.IdData > 0)
            t->FieldByName(KIdData)->SetAsInteger(op.IdData);
        id = t->FieldByName(KIdData)->AsInteger();
        WriteFields(t, op);
        t->Post();
        if (op.IdData > 0)
            t->SetAutoValue(std::max(counter, op.IdData));
    } catch (...) {
        // Cancel drops the half-written record before the error goes on.
        t->Cancel();
        t->EnableControls();
        throw;
    }
    t->EnableControls();
    return id;
}

// The filter is lifted so an operation outside the window shown can still be changed. A missing
// number throws before anything is edited.
void TdtmVesk::WriteOperation(const TOperationMois& op)
{
    TMyClientDataSet* t = Ta_Mois;
    TTableStateGuard guard(t);
    t->SetFiltered(false);
    if (!t->Locate(KIdData, op.IdData))
        throw EVeskError(QStringLiteral("Opération n° %1 introuvable").arg(op.IdData));
    try {
        t->Edit();
        WriteFields(t, op);
        t->Post();
    } catch (...) {
        t->Cancel();
        throw;
    }
}

// An unknown number changes nothing.
void TdtmVesk::DeleteOperation(int aId)
{
    TMyClientDataSet* t = Ta_Mois;
    TOperationMois op;
    if (!ReadOperation(aId, op))
        return;
    t->DisableControls();
    QString oldIndex;
    try {
        // The date order is set for the walk; oldIndex holds the order to restore on both exits.
        const bool desc = ControlDateIndex(oldIndex);
        // The running balances are recomputed from the operation that now
        // comes chronologically before the deleted one, over the whole table:
        // the window shown may hold nothing else.
        int base = 0;
        {
            TTableStateGuard guard(t);
            t->SetFiltered(false);
            if (t->Locate(KIdData, aId)) {
                const int rec = t->RecNo();
                // In ascending order, the operation at position 7 has its predecessor at 6. When
                // it is the first (position 1), 0 is out of range and the one after it, at 2, is
                // taken.
                const int before = desc ? rec + 1 : rec - 1;
                const int after = desc ? rec - 1 : rec + 1;
                const int target = (before >= 1 && before <= t->RecordCount()) ? before : after;
                if (target >= 1 && target <= t->RecordCount()) {
                    t->SetRecNo(target);
                    base = t->FieldByName(KIdData)->AsInteger();
                }
            }
        }
        // Located under the current filter first; the unfiltered path handles a record the window
        // does not show.
        if (!t->Locate(KIdData, aId)) {
            // Outside the window shown: deleted with the filter off.
            TTableStateGuard guard(t);
            t->SetFiltered(false);
            t->Locate(KIdData, aId);
            t->Delete();
        } else {
            t->Delete();
        }
        // The cursor position is remembered because UpdateSolde may move it.
        const int current = t->IsEmpty() ? 0 : t->FieldByName(KIdData)->AsInteger();
        // An X line never counted in the balances. base 0 means no other operation was found, so
        // nothing is recomputed.
        if (op.Pointe != TPointe::X && base > 0) {
            UpdateSolde(base);
            if (current > 0)
                t->Locate(KIdData, current);
        }
    } catch (...) {
        t->SetIndexName(oldIndex);
        t->EnableControls();
        throw;
    }
    t->SetIndexName(oldIndex);
    t->EnableControls();
}

QString TdtmVesk::OperationCaption(const TOperationMois& op)
{
    // A blank label falls back to the category.
    const QString name = op.Libelle.trimmed().isEmpty() ? op.Rubrique : op.Libelle;
    return QStringLiteral("%1 %2").arg(name, FormatMontant(true, true, QString(), 1.0, op.Montant));
}

// Outside an edit, the file is written at once. Inside one, the first staging of a name records
// the file's content on disk as Before, and later stagings only replace After. The file itself is
// written when the edit is committed, through ApplyFiles.
void TdtmVesk::StageFile(const QString& aName, const QByteArray& aAfter)
{
    if (!FEdit) {
        WriteFileDurably(FDirData + aName, aAfter);
        return;
    }
    for (TFileChange& f : FEdit->Files)
        if (f.Name == aName) {
            f.After = aAfter;
            return;
        }
    TFileChange f;
    f.Name = aName;
    QFile file(FDirData + aName);
    f.ExistedBefore = file.open(QIODevice::ReadOnly);
    if (f.ExistedBefore)
        f.Before = file.readAll();
    f.After = aAfter;
    FEdit->Files << f;
}

void TdtmVesk::NoteMail(int aCompte, const QString& aLine)
{
    // Outside an edit, the line is not recorded anywhere.
    if (FEdit)
        FEdit->Mails.append(TMailLine{aCompte, aLine});
}

// --- The guard ---

TStoreEdit::TStoreEdit(TdtmVesk& store, const QString& label) : FStore(store)
{
    // Only the outermost guard opens, commits or takes back the edit; nested guards only count the
    // depth. If BeginEdit throws, the depth is restored here, since the destructor will not run.
    FOuter = store.FEditDepth == 0;
    ++store.FEditDepth;
    if (FOuter) {
        try {
            store.BeginEdit(label);
        } catch (...) {
            --store.FEditDepth;
            throw;
        }
    }
}

TStoreEdit::~TStoreEdit()
{
    --FStore.FEditDepth;
    // An outer guard left without Commit takes back everything the action wrote.
    if (FOuter && !FDone) {
        try {
            FStore.RollbackEdit();
        } catch (...) {
            // Taking back is best effort: the action's own error is the one reported.
        }
    }
}

void TStoreEdit::Commit()
{
    // A second Commit does nothing; an inner Commit only marks the guard done.
    if (FDone)
        return;
    FDone = true;
    if (!FOuter)
        return;
    try {
        FStore.CommitEdit();
    } catch (...) {
        // A failed commit is taken back at once, and the error goes on to the caller.
        FStore.RollbackEdit();
        throw;
    }
}

// Every value other than Mois maps to the schedule table.
TMyClientDataSet* TdtmVesk::EditTable(TEditTable table) const { return table == TEditTable::Mois ? Ta_Mois : Ta_Echeance; }

TAccountBalances TdtmVesk::Balances() const
{
    TAccountBalances b;
    // Without a journal account, default balances are returned.
    if (!FJournalCompte)
        return b;
    const TCompte* c = FJournalCompte;
    b.Solde = c->Solde;
    b.SoldeI = c->SoldeI;
    b.SoldeR = c->SoldeR;
    b.AnneeP = c->AnneeP;
    b.MoisP = c->MoisP;
    for (const auto& carte : c->Carte)
        b.Cards.append({carte->DebitMois, carte->DebitMoisPlus});
    return b;
}

void TdtmVesk::SetBalances(const TAccountBalances& b)
{
    if (!FJournalCompte)
        return;
    TCompte* c = FJournalCompte;
    c->Solde = b.Solde;
    c->SoldeI = b.SoldeI;
    c->SoldeR = b.SoldeR;
    c->AnneeP = b.AnneeP;
    c->MoisP = b.MoisP;
    // Card debits are copied only when the card counts match, so a differing list leaves them
    // untouched.
    if (qsizetype(c->Carte.size()) == b.Cards.size())
        for (size_t i = 0; i < c->Carte.size(); ++i) {
            c->Carte[i]->DebitMois = b.Cards[qsizetype(i)].first;
            c->Carte[i]->DebitMoisPlus = b.Cards[qsizetype(i)].second;
        }
}

// Moves the current balances by the difference between from and to instead of setting them. For
// example, current Solde 150, from 100, to 80 gives 130. The period moves only when it still
// equals from's, and card debits only when all three counts agree.
void TdtmVesk::ShiftBalances(const TAccountBalances& from, const TAccountBalances& to)
{
    TAccountBalances b = Balances();
    b.Solde += to.Solde - from.Solde;
    b.SoldeI += to.SoldeI - from.SoldeI;
    b.SoldeR += to.SoldeR - from.SoldeR;
    if (b.AnneeP == from.AnneeP && b.MoisP == from.MoisP) {
        b.AnneeP = to.AnneeP;
        b.MoisP = to.MoisP;
    }
    if (b.Cards.size() == from.Cards.size() && b.Cards.size() == to.Cards.size())
        for (qsizetype i = 0; i < b.Cards.size(); ++i) {
            b.Cards[i].first += to.Cards[i].first - from.Cards[i].first;
            b.Cards[i].second += to.Cards[i].second - from.Cards[i].second;
        }
    SetBalances(b);
}

void TdtmVesk::RememberSerials()
{
    // Snapshot compared by FoldIfChangedOutside to see whether anything wrote since the last edit
    // or step.
    FSerialMois = Ta_Mois->WriteSerial();
    FSerialEcheance = Ta_Echeance->WriteSerial();
    FLastBalances = Balances();
}

void TdtmVesk::FoldIfChangedOutside()
{
    if (!FJournalCompte || !Ta_Mois->Active())
        return;
    // Something changed the tables or balances outside the edit history, so the account is saved
    // before a new entry builds on that state.
    if (Ta_Mois->WriteSerial() == FSerialMois && Ta_Echeance->WriteSerial() == FSerialEcheance && Balances() == FLastBalances)
        return;
    SaveDataCompte(FJournalCompte, false);
}

void TdtmVesk::BeginEdit(const QString& label)
{
    FoldIfChangedOutside();
    FEdit = std::make_unique<TOpenEdit>();
    FEdit->Label = label;
    // Balances at the start, kept for the journal entry and for taking the edit back.
    FEdit->Before = Balances();
}

// Keeps the first image of each record an edit writes, and later writes to the same record add
// nothing. A null rec means a record being appended: it did not exist before, and its number comes
// from the current field values.
void TdtmVesk::CaptureWrite(TEditTable table, const TDataRecord* rec, int field)
{
    TMyClientDataSet* t = EditTable(table);
    // Running balances follow from the operations: recomputed, never kept.
    if (table == TEditTable::Mois && field >= 0 && t->Fields(field)->FieldName() == KSolde)
        return;
    // The autoincrement field when the table has one, otherwise the first field.
    const int idField = t->AutoIndex() >= 0 ? t->AutoIndex() : 0;
    const qint64 id = rec ? t->RecordValue(rec, idField).toLongLong() : t->Fields(idField)->Value().toLongLong();
    const quint64 key = TouchKey(table, id);
    if (FEdit->Index.contains(key))
        return;
    FEdit->Index.insert(key, FEdit->Touches.size());
    FEdit->Touches.push_back({table, id, rec != nullptr, rec ? t->RecordValues(rec) : std::vector<QVariant>()});
}

// Compares each touched record's first image with its present state and builds one journal entry
// from the changed fields, with files, mail lines and balances before and after. The entry is
// written to the journal, then the staged files are written and the undo history updated.
void TdtmVesk::CommitEdit()
{
    std::unique_ptr<TOpenEdit> edit = std::move(FEdit);
    if (!edit)
        return;
    TEditEntry e;
    e.Kind = TEditKind::Change;
    e.Label = edit->Label;
    e.Before = edit->Before;
    e.After = Balances();
    e.Files = edit->Files;
    e.Mails = edit->Mails;
    for (const TOpenEdit::TTouch& touch : edit->Touches) {
        TMyClientDataSet* t = EditTable(touch.Table);
        const TDataRecord* r = t->RecordById(touch.Id);
        // A record created and deleted within the same edit leaves no trace.
        if (!touch.Existed && !r)
            continue;
        const std::vector<QVariant> after = r ? t->RecordValues(r) : std::vector<QVariant>();
        TRecordChange c;
        c.Table = touch.Table;
        c.Id = touch.Id;
        c.ExistedBefore = touch.Existed;
        c.ExistsAfter = r != nullptr;
        for (int i = 0; i < t->FieldCount(); ++i) {
            const TField* f = t->Fields(i);
            if (f->Calculated())
                continue;
            // Before values are matched by field position, as RecordValues stored them.
            const QVariant b = touch.Existed && size_t(i) < touch.Before.size() ? touch.Before[size_t(i)] : QVariant();
            const QVariant a = r ? after[size_t(i)] : QVariant();
            const bool bNull = b.isNull() || !b.isValid(), aNull = a.isNull() || !a.isValid();
            if (c.ExistedBefore && c.ExistsAfter) {
                // Solde is left out only for records that exist on both sides; a created or
                // deleted record keeps every non-null field.
                if (touch.Table == TEditTable::Mois && f->FieldName() == KSolde)
                    continue;
                // A field counts as changed when its nullness differs, or when both are set and
                // unequal.
                if (bNull == aNull && (bNull || b == a))
                    continue;
            } else if (bNull && aNull) {
                continue;
            }
            c.Fields.append(TFieldChange{f->FieldName(), bNull ? QVariant() : b, aNull ? QVariant() : a});
        }
        // A record written back to its first values is dropped.
        if (c.ExistedBefore && c.ExistsAfter && c.Fields.isEmpty())
            continue;
        e.Records.append(c);
    }
    // An edit that changed nothing journals nothing but refreshes the snapshot.
    if (e.IsEmpty()) {
        RememberSerials();
        return;
    }
    e.Seq = FJournalSeq + 1;
    if (FJournalCompte) {
        try {
            // Written before the files and history, so a failed write leaves the journal and
            // history unchanged.
            FJournal.Append(e.Encode());
        } catch (...) {
            // Put back so the RollbackEdit that Commit calls after this can take back the record
            // changes.
            FEdit = std::move(edit); // taken back by the caller
            throw;
        }
    }
    FJournalSeq = e.Seq;
    ApplyFiles(e.Files);
    FUndo.append(e);
    // The history keeps the last KUndoSteps entries, and a new change drops every redo step.
    while (FUndo.size() > KUndoSteps)
        FUndo.removeFirst();
    FRedo.clear();
    FHistoryChanged = true;
    RememberSerials();
    if (OnEdited)
        OnEdited();
}

// Builds, from last to first, one change per touched record that puts back its first image. A
// record that did not exist is deleted. Balances are then set back, and the noted mail lines are
// removed from the transfer files where they are found. Staged files were never written, so they
// need nothing.
void TdtmVesk::RollbackEdit()
{
    std::unique_ptr<TOpenEdit> edit = std::move(FEdit);
    if (!edit)
        return;
    QList<TRecordChange> back;
    for (auto it = edit->Touches.rbegin(); it != edit->Touches.rend(); ++it) {
        TMyClientDataSet* t = EditTable(it->Table);
        TRecordChange c;
        c.Table = it->Table;
        c.Id = it->Id;
        c.ExistsAfter = it->Existed;
        if (it->Existed)
            for (int i = 0; i < t->FieldCount(); ++i)
                if (!t->Fields(i)->Calculated() && size_t(i) < it->Before.size())
                    c.Fields.append(TFieldChange{t->Fields(i)->FieldName(), QVariant(), it->Before[size_t(i)]});
        back.append(c);
    }
    QDate from;
    ApplyRecords(back, from);
    RecomputeFrom(from);
    SetBalances(edit->Before);
    ApplyMails(edit->Mails, false);
}

// --- Applying entries ---

void TdtmVesk::ApplyRecords(const QList<TRecordChange>& records, QDate& from)
{
    // Keeps in from the earliest valid date it is given.
    auto earlier = [&from](const QVariant& v) {
        const QDate d = v.toDate();
        if (d.isValid() && (!from.isValid() || d < from))
            from = d;
    };
    // The operations are applied before the schedules; a table untouched by the list, or inactive,
    // is skipped.
    for (const TEditTable table : {TEditTable::Mois, TEditTable::Echeance}) {
        TMyClientDataSet* t = EditTable(table);
        if (!t->Active())
            continue;
        bool any = false;
        for (const TRecordChange& c : records)
            any = any || c.Table == table;
        if (!any)
            continue;
        TTableStateGuard guard(t);
        t->SetFiltered(false);
        const int dateField = t->FieldIndex(QStringLiteral("Date"));
        // Numbers are never issued twice: one above the counter is new (no
        // look-up, which would index the whole table by number).
        const qint64 counter = t->AutoValue();
        // The same names in every change, most often sharing their text.
        std::vector<std::pair<QString, int>> fieldOf;
        // Names are first compared by their shared text, which costs no character comparison, then
        // by value. A missing or calculated field is cached as -1 and so skipped.
        auto field = [&](const QString& name) {
            for (const auto& [n, f] : fieldOf)
                if (n.constData() == name.constData() && n.size() == name.size())
                    return f;
            for (const auto& [n, f] : fieldOf)
                if (n == name)
                    return f;
            const int f = t->FieldIndex(name);
            fieldOf.emplace_back(name, f >= 0 && !t->Fields(f)->Calculated() ? f : -1);
            return fieldOf.back().second;
        };
        std::vector<TRecordPut> puts;
        puts.reserve(size_t(records.size()));
        for (const TRecordChange& c : records) {
            if (c.Table != table)
                continue;
            // Creating or deleting an operation always moves the balances.
            bool moves = table == TEditTable::Mois && c.ExistedBefore != c.ExistsAfter;
            for (const TFieldChange& f : c.Fields)
                if (table == TEditTable::Mois && MovesBalances(f.Field)) {
                    moves = true;
                    earlier(f.Before);
                    earlier(f.After);
                }
            // The day the record had before: a record made by an earlier
            // change of the list has its day among that change's values.
            if (moves && dateField >= 0 && c.Id <= counter)
                if (const TDataRecord* r = t->RecordById(c.Id))
                    earlier(t->RecordValue(r, dateField));
            // A put for a record that no longer exists carries no values.
            TRecordPut put;
            put.Id = c.Id;
            put.Exists = c.ExistsAfter;
            put.Values.reserve(size_t(c.Fields.size()));
            if (c.ExistsAfter)
                for (const TFieldChange& f : c.Fields)
                    if (const int i = field(f.Field); i >= 0)
                        put.Values.emplace_back(i, f.After);
            puts.push_back(std::move(put));
        }
        // All changes of one table go in one call.
        t->PutRecords(puts);
    }
}

// Recomputes the running balances from the first operation dated from on. Bounds are tried in one
// direction and then the other, so either direction of the date index is covered. The earliest
// record by date, then by number, is taken from either end of the range.
void TdtmVesk::RecomputeFrom(const QDate& from)
{
    if (!from.isValid() || !Ta_Mois->Active() || Ta_Mois->IsEmpty())
        return;
    // The operations from that day on, in the date order whichever way it runs.
    const QString ix = QStringLiteral("IXDate");
    const QDate end(9999, 12, 31);
    std::vector<const TDataRecord*> after = Ta_Mois->IndexRange(ix, {from}, {end});
    if (after.empty())
        after = Ta_Mois->IndexRange(ix, {end}, {from});
    if (after.empty())
        return;
    const int date = Ta_Mois->FieldIndex(QStringLiteral("Date"));
    const int idx = Ta_Mois->FieldIndex(KIdData);
    auto key = [&](const TDataRecord* r) {
        return std::make_pair(Ta_Mois->RecordValue(r, date).toDate(), Ta_Mois->RecordValue(r, idx).toLongLong());
    };
    const TDataRecord* first = key(after.front()) <= key(after.back()) ? after.front() : after.back();
    UpdateSolde(int(key(first).second));
}

bool TdtmVesk::ApplyFiles(const QList<TFileChange>& files)
{
    bool written = false;
    for (const TFileChange& f : files) {
        const QString path = FDirData + f.Name;
        QFile current(path);
        // A file already holding its target content is not rewritten.
        if (current.open(QIODevice::ReadOnly) && current.readAll() == f.After)
            continue;
        current.close();
        if (!WriteFileDurably(path, f.After))
            throw EVeskError(QStringLiteral("Le fichier %1 ne peut être écrit.").arg(f.Name));
        written = true;
    }
    return written;
}

// Forward, each line is appended to its account's transfer file. Backward, the first occurrence is
// removed, and the file is deleted once empty. Lines no longer found are returned, since the other
// account has already taken them.
QList<TMailLine> TdtmVesk::ApplyMails(const QList<TMailLine>& mails, bool forward)
{
    QList<TMailLine> taken;
    for (const TMailLine& m : mails) {
        const QString path = VirementFileName(m.Compte, FDirData);
        QFile f(path);
        if (forward) {
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write(m.Line.toUtf8());
            continue;
        }
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
            f.close();
        }
        const QByteArray line = m.Line.toUtf8();
        const qsizetype at = bytes.indexOf(line);
        if (at < 0) {
            taken << m;
            continue;
        }
        bytes.remove(at, line.size());
        if (bytes.isEmpty())
            QFile::remove(path);
        else
            WriteFileDurably(path, bytes);
    }
    return taken;
}

// --- Undo and redo ---

bool TdtmVesk::Archived(const TEditEntry& entry) const
{
    if (!FJournalCompte)
        return false;
    // Boundary: the month one year after AnneeP/MoisP. With AnneeP 2023 and MoisP 6, an operation
    // dated 15 June 2024 falls in a month not after June 2024 and blocks the step.
    const QDate archive(FJournalCompte->AnneeP + 1, FJournalCompte->MoisP, 1);
    if (!archive.isValid())
        return false;
    for (const TRecordChange& c : entry.Records) {
        if (c.Table != TEditTable::Mois)
            continue;
        for (const TFieldChange& f : c.Fields)
            if (f.Field == QLatin1String("Date"))
                for (const QVariant& v : {f.Before, f.After}) {
                    const QDate d = v.toDate();
                    if (d.isValid() && QDate(d.year(), d.month(), 1) <= archive)
                        return true;
                }
        // The record's present date counts too, so a step whose changes don't touch its date is
        // still refused when it lies in an archived month.
        if (const TDataRecord* r = Ta_Mois->RecordById(c.Id)) {
            const QDate d = Ta_Mois->RecordValue(r, Ta_Mois->FieldIndex(QStringLiteral("Date"))).toDate();
            if (d.isValid() && QDate(d.year(), d.month(), 1) <= archive)
                return true;
        }
    }
    return false;
}

QList<TMailLine> TdtmVesk::Step(const TEditEntry& entry, bool undo)
{
    // Undo replays the inverted entry. Its mail lines are cleared from the journaled step, but
    // ApplyMails below still works from the original entry's lines.
    TEditEntry step = undo ? entry.Inverted() : entry;
    step.Kind = undo ? TEditKind::Undo : TEditKind::Redo;
    step.Seq = FJournalSeq + 1;
    step.Mails.clear(); // the mailboxes are not part of the replay
    QDate from;
    ApplyRecords(step.Records, from);
    RecomputeFrom(from);
    const TAccountBalances before = Balances();
    // Shifted rather than set, so balance changes made since the entry are kept.
    ShiftBalances(step.Before, step.After);
    // The journal keeps what the balances really were and became.
    step.Before = before;
    step.After = Balances();
    if (FJournalCompte) {
        try {
            FJournal.Append(step.Encode());
        } catch (...) {
            // When the journal cannot be written, the inverse of the step puts records and
            // balances back before the error goes on.
            const TEditEntry back = step.Inverted();
            QDate from2;
            ApplyRecords(back.Records, from2);
            RecomputeFrom(from2);
            ShiftBalances(back.Before, back.After);
            throw;
        }
    }
    FJournalSeq = step.Seq;
    ApplyFiles(step.Files);
    const QList<TMailLine> taken = ApplyMails(entry.Mails, !undo);
    FHistoryChanged = true;
    RememberSerials();
    return taken;
}

// Refused while an edit is open or when there is nothing to undo.
bool TdtmVesk::Undo()
{
    if (FUndo.isEmpty() || FEdit)
        return false;
    const TEditEntry e = FUndo.last();
    // An archived month cannot be taken back: both histories are dropped, since every older step
    // could touch it as well.
    if (Archived(e)) {
        Prompt().Information(QStringLiteral("Impossible d'annuler %1 : le mois concerné est archivé.").arg(e.Label));
        FUndo.clear();
        FRedo.clear();
        FHistoryChanged = true;
        if (OnEdited)
            OnEdited();
        return false;
    }
    // Changes made outside the history are saved first, so the step starts from a saved state.
    FoldIfChangedOutside();
    const QList<TMailLine> taken = Step(e, true);
    FUndo.removeLast();
    FRedo.append(e);
    if (!e.Files.isEmpty() && OnFilesRestored)
        OnFilesRestored();
    if (OnEdited)
        OnEdited();
    // A counterpart the user keeps in the other account is not sent again by a redo.
    const QList<TMailLine> kept = WithdrawTaken(taken);
    // Those lines are dropped from the redo entry.
    if (!kept.isEmpty()) {
        QList<TMailLine>& mails = FRedo.last().Mails;
        for (const TMailLine& k : kept)
            mails.removeOne(k);
        FHistoryChanged = true;
    }
    return true;
}

bool TdtmVesk::Redo()
{
    // Refused while an edit is open or when there is nothing to redo.
    if (FRedo.isEmpty() || FEdit)
        return false;
    const TEditEntry e = FRedo.last();
    // Only the redo history is dropped; undo steps stay.
    if (Archived(e)) {
        Prompt().Information(QStringLiteral("Impossible de rétablir %1 : le mois concerné est archivé.").arg(e.Label));
        FRedo.clear();
        if (OnEdited)
            OnEdited();
        return false;
    }
    FoldIfChangedOutside();
    Step(e, false);
    FRedo.removeLast();
    FUndo.append(e);
    if (!e.Files.isEmpty() && OnFilesRestored)
        OnFilesRestored();
    if (OnEdited)
        OnEdited();
    return true;
}
