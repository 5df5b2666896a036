#pragma once
// TdtmVesk, the operations store: the tables of the open account (its
// operations Ta_Mois and schedules Ta_Echeance) and the working tables, the
// opening-balance record, running balances, month states, renames, the
// identity sheet and the reference codes. The session holds one; it holds
// the data of one account at a time.
#include "MyClientDataSet.h"
#include "dmDataBaseCompil.h"
#include "unEditEntry.h"
#include "unJournal.h"
#include "unJoursFeries.h"
#include "unGlobals.h"
#include "unListLibelle.h"
#include "unOperationMois.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCompte;
struct TRIB;
class TListRefLib;
class TListVirement;
class TListNomCompte;
class TListCompte;

enum TEtatMois { emNotExist, emExist, emArchi };

class TdtmVesk;

// One user action on the open account's data: every change of its tables,
// balances and files made while the first guard of an action is open is one
// step of the change journal and of the undo history. A guard that goes out
// of scope without Commit takes all of it back. Guards opened inside an
// action's guard belong to that action.
class TStoreEdit {
public:
    TStoreEdit(TdtmVesk& store, const QString& label);
    ~TStoreEdit();
    TStoreEdit(const TStoreEdit&) = delete;
    TStoreEdit& operator=(const TStoreEdit&) = delete;
    // On the disk when it returns (raises EVeskError when it cannot be written;
    // the change is then taken back).
    void Commit();

private:
    TdtmVesk& FStore;
    bool FOuter = false;
    bool FDone = false;
};

// Balances as the operations table gives them.
struct TTableBalances {
    TMoney Solde;
    TMoney SoldeI;
    std::vector<std::pair<TMoney, TMoney>> Cards; // per card: DebitMois, DebitMoisPlus
    bool CardsKnown = true;  // every card operation belongs to a known card
    bool RunningOk = true;   // the last running "Solde" equals the sum
};

class TdtmVesk : public QObject {
    Q_OBJECT
public:
    // dirData: the data folder its files are in (ends with '/').
    explicit TdtmVesk(const QString& dirData = ::DirData, QObject* owner = nullptr); // Ta_Rib created empty and open
    ~TdtmVesk() override;

    const QString& DirData() const { return FDirData; }
    // The account list of the session (nullptr: none; transfers then only
    // know the names they are given).
    TListCompte* ListCompte() const { return FListCompte; }
    void SetListCompte(TListCompte* aList) { FListCompte = aList; }
    // The reference codes and transaction kinds of the account loaded last.
    TListRefLib& ListRefLib() { return FListRefLib; }
    const TListRefLib& ListRefLib() const { return FListRefLib; }
    QStringList& ListTransaction() { return FListTransaction; }
    const QStringList& ListTransaction() const { return FListTransaction; }

    TMyClientDataSet* Ta_Mois = nullptr;
    TMyClientDataSet* Ta_Echeance = nullptr;
    TMyClientDataSet* Ta_Rib = nullptr;
    TMyClientDataSet* Ta_Compil = nullptr;   // provider dtsCompil: Ta_Mois
    TMyClientDataSet* Ta_Search = nullptr;   // provider dtsSearch: Ta_Mois
    TMyClientDataSet* Ta_Tableau = nullptr;  // provider dtsTableau: Ta_Mois
    TMyClientDataSet* Ta_Lecture = nullptr;

    // --- Operations and schedules of one account (dmDataBase.cpp). ---
    // Loads or creates the operations table; false when it cannot (the
    // error is not passed on). A missing account raises EVeskError.
    bool LoadDataCompte(TCompte* aCompte, bool aCheckDate);
    // Saves the account's settings and operations; aClose closes both tables.
    void SaveDataCompte(TCompte* aCompte, bool aClose);
    bool LoadDataEcheance(int aId);
    void SaveDataEcheance();
    void AddFirstRecord(TMyClientDataSet* aDataSet, int aId, const QDate& aDate, TMoney aSolde);
    // Before any deletion in Ta_Mois: the opening-balance record stays.
    void Ta_MoisBeforeDelete(TMyClientDataSet& dataSet);
    // No operation is dated before the opening-balance record: dates that
    // record aDate when it is later. True when it moved (the running
    // balances are then to be recomputed from it).
    bool KeepOpeningFirst(const QDate& aDate);
    // Selects "IXDate"; returns whether it is descending and the previous
    // index name in oldIndexName (callers restore it).
    bool ControlDateIndex(QString& oldIndexName);
    // Applies aFilter to Ta_Mois: true when a record passes. The previous
    // filter and record come back when aClearFilter or nothing passes.
    bool FilterMois(const QString& aFilter, bool aClearFilter);
    TEtatMois MoisExists(TCompte* aCompte, int aAnnee, int aMois);
    // "Date >= 'd1' and Date < 'd2'" for the month.
    static QString MonthFilter(int aAnnee, int aMois);

    // --- Balances, renames, identity sheet (dmDataBaseSolde.cpp). ---
    // Recomputes the running "Solde" from the operation aIndex on.
    void UpdateSolde(int aIndex);
    // Lines "old=new"; with aRenameRef (parallel: the category of each
    // label) labels are renamed, else categories.
    void RenameField(const QStringList& aRenameList, const QStringList* aRenameRef = nullptr);
    void FillRIB(TCompte* aCompte);
    // The same from an identity record (the accounts editor prints what is
    // typed, saved or not).
    void FillRIB(const TRIB& rib);

    // --- Reference codes (dmDataBaseRefLib.cpp). ---
    static QString RefLibFileName(int nCompte, const QString& dirData = ::DirData);
    void InitListRefLib(int nCompte, TListRefLib& list);
    void InitTransaction(int nCompte, QStringList& transaction);
    void ClearList(TListRefLib& list);

    // --- Compilations and totals (dmDataBaseCompilMembers.cpp, see
    // TDataBaseCompil for what each does). ---
    void FillcdsCompil(const QString& aFilter, TMyClientDataSet* aDataSet);
    // Euros into the open account's currency (its "Change", taken at load).
    double Taux() const { return FTaux; }
    void SetTaux(double taux) { FTaux = taux; }
    void MakeCompil(int annee, int mdeb, int mfin, bool euro, bool comment);
    void MakeCompil(const QDate& datedeb, const QDate& datefin, bool euro, bool comment);
    void MakeCompilFilter(const QString& aFilter, bool euro);
    void MakeCompilRubrique(int annee, int mdeb, int mfin, bool euro, QStringList& rubrique);
    void MakeCompilTableau(int annee, int mdeb, int mfin, bool euro, const QStringList& rubrique, TMoneyTable& tab);
    // "Mois", "Compil" or "Search"; any other name raises "Pas de dataset".
    void MakeCumul(const QString& aDataSet, TMoney& Credit, TMoney& Debit);

    // --- Scheduled operations and letter changes (dmDataBaseEcheance.cpp). ---
    // Carries out every schedule falling due in month mm of year aa; true
    // when at least one was carried out.
    // With aCarry false only the schedules move on (counts, one-offs), as
    // when their operations are already in the table.
    bool MiseAJourEcheance(TCompte* aCompte, int aa, int mm, bool aCarry = true);
    // In month mm of year aa, operations lettered op get op2 (U only once
    // their date has come, moving SoldeI); true when any changed. With
    // aTransactions, only operations whose "Transaction" is one of them.
    bool MiseAJourMois(TCompte* aCompte, int aa, int mm, TPointe op, TPointe op2,
                       const std::optional<QStringList>& aTransactions = std::nullopt);
    // Lists next month's scheduled operations in Ta_Compil and totals them;
    // their dates follow the bank days of aCompte (none given: no Alsace-Moselle days).
    void ComputeNextEcheance(int& aMois, TMoney& credit, TMoney& debit, const TCompte* aCompte = nullptr);
    // The date of the occurrence, in month mm of year aa, of a schedule first
    // due on aDate: its day (lowered to the month's last), moved to a bank day
    // by the rule.
    static QDate EcheanceDate(const QDate& aDate, TDecalage aDecalage, int aa, int mm, bool aAlsaceMoselle);

    // --- Transfers between accounts (dmDataBaseVirement.cpp). ---
    // Writes the current operation of Ta_Mois to the mailbox of every
    // receiving account whose transfer it matches. Deferred, the lines wait
    // in the table and leave once it is saved (EnvoyerVirements): a stop
    // before the save then never sends a transfer the table does not hold.
    void TestVirement(const TListVirement& aVirement, const TListNomCompte& aListCompte, bool aShowMessage,
                      bool aDefer = false);
    // Sends the deferred lines of the saved table, each as its own mailbox
    // file under a name the receiver remembers, so sending twice is harmless.
    void EnvoyerVirements();
    // Takes the account's mailbox over into Ta_Mois and deletes it; true
    // when at least one line was taken over.
    bool MiseAJourVirement(TCompte* aCompte);
    // DirData + "VirCompte" + N + ".dat"
    static QString VirementFileName(int aIdCompte, const QString& dirData = ::DirData);
    // The operation a mailbox line became once the account took it over (the
    // last taken when several match); 0 when none.
    int FindTakenTransfer(const QString& aLine) const;
    // Deletes that operation from the account open in this store, with its
    // balances, as one step of its journal and history; false when absent.
    bool DeleteTakenTransfer(TCompte& aCompte, const QString& aLine);

    // --- Edits of operations, journal and undo (dmDataBaseEdit.cpp). ---
    // The operation aId, found whatever the filter; false when absent.
    bool ReadOperation(int aId, TOperationMois& op) const;
    // The current record of Ta_Mois; false when the table is empty.
    bool CurrentOperation(TOperationMois& op) const;
    // Appends op ("IdData" from the table unless op gives one); its "IdData".
    int AppendOperation(const TOperationMois& op);
    // Rewrites the stored fields of operation op.IdData ("Solde" aside).
    void WriteOperation(const TOperationMois& op);
    // Deletes the operation aId and, unless it was a comment, recomputes the
    // running balances from the one before it. The record that followed it in
    // the present view becomes current.
    void DeleteOperation(int aId);
    // "Boulangerie 4,20 €": how an operation is named in the undo commands.
    static QString OperationCaption(const TOperationMois& op);
    // A whole file of the data folder replaced by the action under way, on the
    // disk once its journal entry is (a rename: all or nothing).
    void StageFile(const QString& aName, const QByteArray& aAfter);
    // A transfer line the action under way wrote into another mailbox.
    void NoteMail(int aCompte, const QString& aLine);
    bool EditOpen() const { return FEdit != nullptr; }

    bool CanUndo() const { return !FUndo.isEmpty(); }
    bool CanRedo() const { return !FRedo.isEmpty(); }
    // "la suppression de « Boulangerie 4,20 € »"; empty when none.
    QString UndoLabel() const { return FUndo.isEmpty() ? QString() : FUndo.last().Label; }
    QString RedoLabel() const { return FRedo.isEmpty() ? QString() : FRedo.last().Label; }
    // Takes the last step back (or forward again); false when there is none
    // or it cannot be (its month archived since).
    bool Undo();
    bool Redo();
    // The number of steps kept.
    static constexpr int KUndoSteps = 200;
    // Told after every committed change, undo or redo (menus, views).
    std::function<void()> OnEdited;
    // Told after an undo or redo replaced files of the data folder (the
    // reference codes are to be read again).
    std::function<void()> OnFilesRestored;
    // The journal and history of account N.
    static QString JournalFileName(int nCompte, const QString& dirData = ::DirData);
    static QString HistoryFileName(int nCompte, const QString& dirData = ::DirData);

    // --- Checks of a loaded account against its table (dmDataBaseControl.cpp). ---
    TTableBalances TableBalances(const TCompte* aCompte);
    // Repairs the settings' balances from the table; true (and the user is
    // told once) when any was wrong.
    bool CheckBalances(TCompte* aCompte);
    // Amounts are compared in whole cents.

private:
    friend class TStoreEdit;
    struct TOpenEdit;
    void BeginEdit(const QString& label);
    void CommitEdit();
    void RollbackEdit();
    void CaptureWrite(TEditTable table, const TDataRecord* rec, int field);
    TMyClientDataSet* EditTable(TEditTable table) const;
    // Applies the changes of an entry, forward; true when running balances
    // are to be recomputed from `from` on.
    void ApplyRecords(const QList<TRecordChange>& records, QDate& from);
    void RecomputeFrom(const QDate& from);
    // True when a file was written.
    bool ApplyFiles(const QList<TFileChange>& files);
    // Takes the mail lines back out of their mailboxes (forward false) or
    // writes them again; the lines another account already took are returned.
    QList<TMailLine> ApplyMails(const QList<TMailLine>& mails, bool forward);
    // Asks, for each transfer already taken by its account, whether to delete
    // it there too, and does so on yes (on the disk at once); returns the
    // ones left there.
    QList<TMailLine> WithdrawTaken(const QList<TMailLine>& taken);
    // Deletes one such transfer from account aCompte, which is not open here.
    bool WithdrawFromOther(TCompte& aCompte, const QString& aLine);
    TAccountBalances Balances() const;
    void SetBalances(const TAccountBalances& b);
    // Moves the balances as a step moved them from `from` to `to`: by the
    // difference, so that a value set since outside the steps (the accounts
    // editor) keeps its own change.
    void ShiftBalances(const TAccountBalances& from, const TAccountBalances& to);
    // Anything changed outside an edit since the last step is saved first, so
    // that the table on disk and the journal together are what memory holds.
    void FoldIfChangedOutside();
    void RememberSerials();
    void OpenJournal(TCompte* aCompte);
    void ReplayJournal();
    // After the table and settings were saved: history file, journal emptied.
    void WriteHistory();
    void ClearJournal();
    // The transfer lines found already taken are returned (an undo).
    QList<TMailLine> Step(const TEditEntry& entry, bool undo);
    bool Archived(const TEditEntry& entry) const;

    QString FDirData;
    TListCompte* FListCompte = nullptr;
    TListRefLib FListRefLib;
    QStringList FListTransaction;
    std::unique_ptr<TOpenEdit> FEdit;
    int FEditDepth = 0;
    TChangeJournal FJournal;
    TCompte* FJournalCompte = nullptr;
    double FTaux = CTauxFranc; // the open account's rate
    qint64 FJournalSeq = 0;
    quint64 FSerialMois = 0;
    quint64 FSerialEcheance = 0;
    TAccountBalances FLastBalances;
    QList<TEditEntry> FUndo;
    QList<TEditEntry> FRedo;
    bool FHistoryChanged = false;

    // Says that a table came back from its backup.
    void ReportLoad(const TMyClientDataSet* aTable);
    // The save count and catch-up progress written with the table; taken back
    // at load when the settings file is older than the table.
    void RecordTableState(TCompte* aCompte);
    void RecordEcheanceState(TCompte* aCompte);
    bool AdoptTableState(TCompte* aCompte);
    // Schedules saved behind the operations (a stop between the two) are
    // moved on to the month the operations reached.
    void ReplayEcheance(TCompte* aCompte);
    // Mailbox files whose transfers are in Ta_Mois, deleted once it is saved.
    void RemoveTakenMailboxes();
    // Appends the transfers of mailbox lines; `failed` is set when a line
    // does not read. True when any was taken.
    bool TakeOverLines(TCompte* aCompte, const QList<QByteArray>& lines, bool& failed);
    // Deferred lines ("token,account,line" each) held in the table's tags.
    QStringList PendingEnvois() const;
    QStringList FTakenMailboxes;
    QStringList FLoadedMailboxTokens; // mailboxes the table read from disk holds

    bool FStateAdopted = false;
    TDataBaseCompil Compil() const;
    // Row of the operation aId in the present view of Ta_Mois, -1 when absent.
    int LocateMoisId(int aId);
    void ResetMoisSchema();
    void ResetEcheanceSchema();
    // A schedule table of the layout before the bank-day rule is brought to
    // the current one (rule "none" for each).
    void UpgradeEcheanceSchema();
};

