// The store's tables and the loading, saving and protection of the open
// account's operations and schedules; filters and month states.
#include "dmDataBase.h"
#include "dmDataBaseEditOpen.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unSchemas.h"
#include "unException.h"
#include "unTableGuard.h"

#include <QFile>
#include <QFileInfo>


namespace {
const QString KIdData = QStringLiteral("IdData");
const QString KDate = QStringLiteral("Date");
const QString KIXDate = QStringLiteral("IXDate");

// Puts back the date order a file may lack, and selects it.
void EnsureDateIndex(TMyClientDataSet* t, const QString& idField)
{
    bool found = false;
    for (const TIndexDef& d : t->IndexDefs())
        if (d.Name.compare(KIXDate, Qt::CaseInsensitive) == 0)
            found = true;
    if (!found)
        t->AddIndex(KIXDate, KDate + QLatin1Char(';') + idField);
    t->SetIndexName(KIXDate);
}

bool IndexDescending(const TMyClientDataSet* t, const QString& name)
{
    for (const TIndexDef& d : t->IndexDefs())
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            return (d.Options & ixDescending) || d.DescFields.split(QLatin1Char(';')).contains(KDate, Qt::CaseInsensitive);
    return false;
}

// Records without a date are dropped at every load; the opening-balance
// record is kept whatever it holds.
void DeleteUndated(TMyClientDataSet* t, bool descending, const QString& idField, bool keepFirst)
{
    TField* date = t->FieldByName(KDate);
    TField* id = t->FieldByName(idField);
    int skipped = 0;
    for (;;) {
        const int n = t->RecordCount();
        if (n - skipped <= 0)
            break;
        t->SetRecNo(descending ? n - skipped : 1 + skipped);
        if (!date->IsNull())
            break;
        if (keepFirst && id->AsInteger() == 1)
            ++skipped;
        else
            t->Delete();
    }
}
// A save that stopped after moving the old file to ".bak" and before putting
// the new one in its place leaves only "<file>.new", complete: that is the
// latest table. A ".new" that does not read is what a failed write left.
void TakeBackInterruptedSave(const QString& file)
{
    const QString pending = file + QStringLiteral(".new");
    if (QFileInfo::exists(file) || !QFileInfo::exists(pending))
        return;
    try {
        TMyClientDataSet probe;
        probe.Backup = false; // only a look: nothing is recovered or moved
        probe.LoadFromFile(true, pending);
    } catch (const std::exception&) {
        return;
    }
    QFile::rename(pending, file);
}

const QString KRecovery = QStringLiteral("Erreur lors de la lecture des données.\rLe programme essaie avec le fichier de sauvegarde ...");
} // namespace

void TdtmVesk::ReportLoad(const TMyClientDataSet* aTable)
{
    const TTableLoadReport& r = aTable->LastLoad();
    if (!r.FromBackup)
        return;
    QString text = KRecovery;
    const QString bak = QFileInfo(TMyClientDataSet::BackupName(aTable->FileName)).fileName();
    text += QStringLiteral("\rLe fichier %1 a été remplacé par sa sauvegarde %2 : les changements faits depuis cette "
                           "sauvegarde sont perdus.")
                .arg(QFileInfo(aTable->FileName).fileName(), bak);
    if (!r.DamagedKeptAs.isEmpty())
        text += QStringLiteral("\rLe fichier abîmé est conservé sous le nom %1.").arg(QFileInfo(r.DamagedKeptAs).fileName());
    Prompt().Information(text);
}

TdtmVesk::TdtmVesk(const QString& dirData, QObject* owner) : QObject(owner), FDirData(dirData)
{
    setObjectName(QStringLiteral("dtmVesk"));
    Ta_Mois = CreateTaMois(this);
    Ta_Mois->BeforeDelete = [this](TMyClientDataSet& d) { Ta_MoisBeforeDelete(d); };
    Ta_Echeance = CreateTaEcheance(this, Ta_Mois);
    Ta_Mois->OnRecordWrite = [this](const TDataRecord* r, int f) { if (FEdit) CaptureWrite(TEditTable::Mois, r, f); };
    Ta_Echeance->OnRecordWrite = [this](const TDataRecord* r, int f) { if (FEdit) CaptureWrite(TEditTable::Echeance, r, f); };
    Ta_Rib = CreateTaRib(this);
    Ta_Compil = CreateTaSnapshot(this, QStringLiteral("Ta_Compil"), Ta_Mois);
    Ta_Search = CreateTaSnapshot(this, QStringLiteral("Ta_Search"), Ta_Mois);
    Ta_Tableau = CreateTaSnapshot(this, QStringLiteral("Ta_Tableau"), Ta_Mois);
    Ta_Lecture = CreateTaLecture(this);
    Ta_Rib->CreateDataSet();
}

TdtmVesk::~TdtmVesk() = default;

void TdtmVesk::ResetMoisSchema()
{
    Ta_Mois->Close();
    Ta_Mois->ClearIndexDataSet();
    Ta_Mois->ClearFieldDefs();
    DefineMoisFields(*Ta_Mois);
    Ta_Mois->AddIndex(KIXDate, QStringLiteral("Date;IdData"));
    Ta_Mois->SetIndexName(KIXDate);
}

void TdtmVesk::ResetEcheanceSchema()
{
    Ta_Echeance->Close();
    Ta_Echeance->ClearIndexDataSet();
    Ta_Echeance->ClearFieldDefs();
    DefineEcheanceFields(*Ta_Echeance, true);
    Ta_Echeance->AddIndex(KIXDate, QStringLiteral("Date;IdEcheance"));
    Ta_Echeance->SetIndexName(KIXDate);
}

bool TdtmVesk::LoadDataCompte(TCompte* aCompte, bool aCheckDate)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    try {
        // A table still open belongs to the previous account: written under its own name.
        Ta_Mois->Close();
        Ta_Mois->SetFilter(QString());
        QString oldIndex;
        ControlDateIndex(oldIndex);
        const QString file = FDirData + QStringLiteral("Compte%1.cds").arg(aCompte->InternalNumber());
        TakeBackInterruptedSave(file);
        FTakenMailboxes.clear();
        FLoadedMailboxTokens.clear();
        FStateAdopted = false;
        FTaux = aCompte->Change;
        OpenJournal(aCompte);
        // A missing table whose backup is there lost its file (a stop during a
        // recovery, a file removed outside): the backup is read, unless the
        // program removed the table itself when only the opening balance was left.
        const bool fromBackupOnly = !QFileInfo::exists(file) && !aCompte->TableVide
                                    && QFileInfo::exists(TMyClientDataSet::BackupName(file));
        if (QFileInfo::exists(file) || fromBackupOnly) {
            Ta_Mois->FileName = file;
            Ta_Mois->LoadFromFile(true, QString());
            ReportLoad(Ta_Mois);
            EnsureDateIndex(Ta_Mois, KIdData);
            const bool desc = IndexDescending(Ta_Mois, KIXDate);
            DeleteUndated(Ta_Mois, desc, KIdData, true);
            ReplayJournal();
            if (aCheckDate) {
                aCompte->FirstDate = Today();
                aCompte->LastDate = Today();
                if (Ta_Mois->RecordCount() >= 2) {
                    TField* date = Ta_Mois->FieldByName(KDate);
                    desc ? Ta_Mois->Last() : Ta_Mois->First();
                    aCompte->FirstDate = date->AsDate();
                    desc ? Ta_Mois->First() : Ta_Mois->Last();
                    aCompte->LastDate = date->AsDate();
                }
            }
            Ta_Mois->First();
            FLoadedMailboxTokens = Ta_Mois->FileTags.value(QStringLiteral("Virements")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            AdoptTableState(aCompte);
            ReplayEcheance(aCompte);
            CheckBalances(aCompte);
        } else {
            ResetMoisSchema();
            Ta_Mois->FileName = file;
            Ta_Mois->FileTags.clear();
            Ta_Mois->CreateDataSet();
            const QDate today = Today();
            if (aCheckDate) {
                aCompte->FirstDate = QDate(today.year(), today.month(), 1);
                aCompte->LastDate = today;
                AddFirstRecord(Ta_Mois, aCompte->InternalNumber(), aCompte->FirstDate, aCompte->Solde);
            } else {
                // Every operations table begins with its opening balance, also
                // when the catch-up creates it: dated at the account's last
                // month brought up to date, before anything the catch-up adds.
                QDate start(aCompte->Annee, aCompte->Mois, 1);
                if (!start.isValid() || start > today)
                    start = QDate(today.year(), today.month(), 1);
                AddFirstRecord(Ta_Mois, aCompte->InternalNumber(), start, aCompte->Solde);
            }
            ReplayJournal();
        }
        RememberSerials();
        return true;
    } catch (const ETableFileError& e) {
        // Not opened; the file is as it was.
        Prompt().Error(e.Message());
        return false;
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
        return false;
    } catch (const EDataSetError& e) {
        Prompt().Error(e.Message());
        return false;
    } catch (const std::exception& e) {
        // Never a silent failure: the caller's message alone would not say why.
        Prompt().Error(QStringLiteral("Erreur lors du chargement du compte : %1").arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
}

void TdtmVesk::SaveDataCompte(TCompte* aCompte, bool aClose)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    // The operations table first: it is what the balances and the month
    // reached are checked against at the next load. Then the schedules (a
    // stop before them is recognised by the month recorded in each table),
    // the settings last, and the mailboxes taken over once the table holding
    // their transfers is on disk.
    bool fewRecords = false;
    const bool moisActive = Ta_Mois->Active();
    if (moisActive) {
        TTableStateGuard guard(Ta_Mois);
        guard.KeepIndex();
        Ta_Mois->SetFiltered(false);
        fewRecords = Ta_Mois->RecordCount() <= 1;
    }
    const bool removeTable = aClose && moisActive && fewRecords && !Ta_Mois->FileName.isEmpty();
    // The undo history first: what the journal holds is then in it, should the
    // journal be emptied before the next load.
    const bool journal = moisActive && FJournalCompte == aCompte;
    if (journal)
        WriteHistory();
    if (moisActive && !removeTable) {
        RecordTableState(aCompte);
        aCompte->TableVide = false;
    }
    if (aClose) {
        const QString file = Ta_Mois->FileName;
        if (removeTable) {
            // Nothing but the opening balance: no operations file (the .bak
            // stays). The settings say so first, so that a stop in between
            // never brings the backup's operations back.
            aCompte->TableVide = true;
            aCompte->SaveToFile();
            Ta_Mois->Close();
            QFile::remove(file);
        } else {
            Ta_Mois->Close();
        }
        RemoveTakenMailboxes();
        EnvoyerVirements();
        if (Ta_Echeance->Active())
            RecordEcheanceState(aCompte);
        Ta_Echeance->Close();
        aCompte->SaveToFile();
        if (journal)
            ClearJournal();
        FJournalCompte = nullptr;
        FUndo.clear();
        FRedo.clear();
        if (FListCompte)
            FListCompte->SetIdCompte(-1);
    } else {
        if (moisActive) {
            Ta_Mois->SaveToFile(QString(), true);
            RemoveTakenMailboxes();
            EnvoyerVirements();
            // The journal may hold schedule changes too.
            if (journal && Ta_Echeance->Active() && Ta_Echeance->DataChanged()) {
                RecordEcheanceState(aCompte);
                SaveDataEcheance();
            }
        }
        aCompte->SaveToFile();
        if (journal) {
            ClearJournal();
            RememberSerials();
        }
    }
}

bool TdtmVesk::LoadDataEcheance(int aId)
{
    try {
        Ta_Echeance->Close();
        const QString file = FDirData + QStringLiteral("Echeance%1.cds").arg(aId);
        TakeBackInterruptedSave(file);
        if (QFileInfo::exists(file) || QFileInfo::exists(TMyClientDataSet::BackupName(file))) {
            Ta_Echeance->FileName = file;
            try {
                Ta_Echeance->LoadFromFile(true, QString());
            } catch (const ETableFileError& e) {
                if (e.Fault != TTableFileFault::Damaged)
                    throw;
                // The schedules alone are lost, not the account: the damaged
                // file is kept aside and the account opens without schedules.
                const QString aside = TMyClientDataSet::DamagedName(file);
                if (!QFile::rename(file, aside))
                    throw;
                Prompt().Warning(QStringLiteral("Le fichier des opérations programmées %1 est abîmé et n'a pas de "
                                                "sauvegarde.\rLe compte s'ouvre sans opérations programmées : "
                                                "saisissez-les à nouveau.\rLe fichier abîmé est conservé sous le nom %2.")
                                     .arg(QFileInfo(file).fileName(), QFileInfo(aside).fileName()));
                ResetEcheanceSchema();
                Ta_Echeance->FileName = file;
                Ta_Echeance->FileTags.clear();
                Ta_Echeance->CreateDataSet();
                return true;
            }
            ReportLoad(Ta_Echeance);
            UpgradeEcheanceSchema();
            EnsureDateIndex(Ta_Echeance, QStringLiteral("IdEcheance"));
            DeleteUndated(Ta_Echeance, IndexDescending(Ta_Echeance, KIXDate), QStringLiteral("IdEcheance"), false);
            Ta_Echeance->First();
        } else {
            ResetEcheanceSchema();
            Ta_Echeance->FileName = file;
            Ta_Echeance->FileTags.clear();
            Ta_Echeance->CreateDataSet();
        }
        return true;
    } catch (const ETableFileError& e) {
        Prompt().Error(e.Message());
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void TdtmVesk::SaveDataEcheance()
{
    if (Ta_Echeance->Active())
        Ta_Echeance->SaveToFile(QString(), true);
}

void TdtmVesk::AddFirstRecord(TMyClientDataSet* aDataSet, int aId, const QDate& aDate, TMoney aSolde)
{
    aDataSet->Append();
    aDataSet->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(aId);
    aDataSet->FieldByName(QStringLiteral("RD"))->SetAsString(!aSolde.IsNegative() ? QStringLiteral("+") : QStringLiteral("-"));
    aDataSet->FieldByName(QStringLiteral("Pointe"))->SetAsString(PointeLetter(TPointe::P));
    aDataSet->FieldByName(KDate)->SetAsDate(aDate);
    aDataSet->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Solde"));
    aDataSet->FieldByName(QStringLiteral("Libellé"))->SetAsString(QStringLiteral("Mise à jour"));
    aDataSet->FieldByName(QStringLiteral("Transaction"))->SetAsString(QString());
    aDataSet->FieldByName(QStringLiteral("Montant"))->SetAsMoney(aSolde.Abs());
    aDataSet->FieldByName(QStringLiteral("Solde"))->SetAsMoney(aSolde);
    aDataSet->FieldByName(QStringLiteral("Comment"))
        ->SetAsString(QStringLiteral("Solde de départ du compte. Pour corriger cet enregistrement utilisez le menu "
                                     "\"Comptes/Corriger le solde initial\"."));
    aDataSet->Post();
}

void TdtmVesk::Ta_MoisBeforeDelete(TMyClientDataSet& dataSet)
{
    if (dataSet.FieldByName(KIdData)->AsInteger() == 1)
        throw EVeskError(QStringLiteral("On ne peut supprimer le premier enregistrement qui correspond au solde initial du compte"));
}

bool TdtmVesk::KeepOpeningFirst(const QDate& aDate)
{
    if (!aDate.isValid() || !Ta_Mois->Active())
        return false;
    TTableStateGuard guard(Ta_Mois);
    Ta_Mois->SetFiltered(false);
    QString oldIndex;
    ControlDateIndex(oldIndex);
    const int row = LocateMoisId(1);
    if (row < 0)
        return false;
    Ta_Mois->SetRecNo(row + 1);
    TField* date = Ta_Mois->FieldByName(KDate);
    if (!(aDate < date->AsDate()))
        return false;
    Ta_Mois->Edit();
    date->SetAsDate(aDate);
    Ta_Mois->Post();
    return true;
}

bool TdtmVesk::ControlDateIndex(QString& oldIndexName)
{
    // Selecting an order keeps the current record current.
    const bool desc = IndexDescending(Ta_Mois, KIXDate);
    oldIndexName = Ta_Mois->IndexName();
    EnsureDateIndex(Ta_Mois, KIdData);
    return desc;
}

bool TdtmVesk::FilterMois(const QString& aFilter, bool aClearFilter)
{
    if (!Ta_Mois->Active())
        return false;
    TTableStateGuard guard(Ta_Mois);
    bool found = false;
    try {
        Ta_Mois->SetFilter(aFilter);
        Ta_Mois->SetFiltered(true);
        found = !Ta_Mois->IsEmpty();
    } catch (const std::exception&) {
        found = false;
    }
    if (found && !aClearFilter) {
        guard.KeepState();
        Ta_Mois->First();
    }
    return found;
}

QString TdtmVesk::MonthFilter(int aAnnee, int aMois)
{
    const QDate d1(aAnnee, aMois, 1);
    const QDate d2 = d1.addMonths(1);
    return QStringLiteral("Date >= %1 and Date < %2").arg(QuoteFilterDate(d1), QuoteFilterDate(d2));
}

TEtatMois TdtmVesk::MoisExists(TCompte* aCompte, int aAnnee, int aMois)
{
    const QDate d1(aAnnee, aMois, 1);
    if (!d1.isValid() || !FilterMois(MonthFilter(aAnnee, aMois), true))
        return emNotExist;
    if (aCompte) {
        const QDate archi(aCompte->AnneeP + 1, aCompte->MoisP, 1);
        if (archi.isValid() && d1 <= archi)
            return emArchi;
    }
    return emExist;
}
