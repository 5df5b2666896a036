// The change journal of the open account: opened and replayed when its
// table is loaded, folded into the table by every save, and the undo
// history kept beside it between folds.
#include "dmDataBase.h"
#include "dmDataBaseEditOpen.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString TdtmVesk::JournalFileName(int nCompte, const QString& dirData) { return dirData + QStringLiteral("Compte%1.jnl").arg(nCompte); }
QString TdtmVesk::HistoryFileName(int nCompte, const QString& dirData) { return dirData + QStringLiteral("Compte%1.hst").arg(nCompte); }

void TdtmVesk::OpenJournal(TCompte* aCompte)
{
    FEdit.reset();
    FEditDepth = 0;
    FJournalCompte = aCompte;
    FJournal.SetPath(JournalFileName(aCompte->InternalNumber(), FDirData));
    FJournalSeq = 0;
    FUndo.clear();
    FRedo.clear();
    FHistoryChanged = false;
}

void TdtmVesk::ReplayJournal()
{
    TEditHistory history;
    QFile hist(HistoryFileName(FJournalCompte->InternalNumber(), FDirData));
    if (hist.open(QIODevice::ReadOnly)) {
        try {
            history = TEditHistory::Decode(hist.readAll());
        } catch (const EVeskError&) {
            history = TEditHistory(); // the history alone is lost, never the data
        }
    }
    FUndo = history.Undo;
    FRedo = history.Redo;
    FJournalSeq = history.Seq;

    bool torn = false;
    const QList<QByteArray> raw = FJournal.ReadAll(torn);
    QList<TEditEntry> entries;
    bool damaged = false;
    TEntryDecoder decoder;
    for (const QByteArray& bytes : raw) {
        try {
            entries << decoder.Decode(bytes);
        } catch (const EVeskError&) {
            damaged = true;
            break;
        }
    }
    bool files = false;
    if (!entries.isEmpty()) {
        // Every change in one walk of each table, in the order written.
        QList<TRecordChange> records;
        for (const TEditEntry& e : entries)
            records.append(e.Records);
        QDate from;
        ApplyRecords(records, from);
        // Each file as the last entry that replaced it left it.
        QList<TFileChange> lastFiles;
        for (const TEditEntry& e : entries)
            for (const TFileChange& f : e.Files) {
                lastFiles.erase(std::remove_if(lastFiles.begin(), lastFiles.end(), [&](const TFileChange& o) { return o.Name == f.Name; }),
                                lastFiles.end());
                lastFiles.append(f);
            }
        files = ApplyFiles(lastFiles);
        for (const TEditEntry& e : entries) {
            if (e.Seq <= history.Seq)
                continue; // already in the history file
            switch (e.Kind) {
            case TEditKind::Change:
                FUndo.append(e);
                FRedo.clear();
                break;
            case TEditKind::Undo:
                if (!FUndo.isEmpty())
                    FRedo.append(FUndo.takeLast());
                break;
            case TEditKind::Redo:
                if (!FRedo.isEmpty())
                    FUndo.append(FRedo.takeLast());
                break;
            }
            while (FUndo.size() > KUndoSteps)
                FUndo.removeFirst();
            FJournalSeq = std::max(FJournalSeq, e.Seq);
            FHistoryChanged = true;
        }
        RecomputeFrom(from);
        // The settings file was written when the journal was last emptied:
        // what it holds is the first entry's "before". A value saved since
        // (the accounts editor) is left as it is.
        TAccountBalances now = Balances();
        const TAccountBalances& first = entries.first().Before;
        const TAccountBalances& last = entries.last().After;
        if (now.Solde == first.Solde)
            now.Solde = last.Solde;
        if (now.SoldeI == first.SoldeI)
            now.SoldeI = last.SoldeI;
        if (now.SoldeR == first.SoldeR)
            now.SoldeR = last.SoldeR;
        if (now.AnneeP == first.AnneeP && now.MoisP == first.MoisP) {
            now.AnneeP = last.AnneeP;
            now.MoisP = last.MoisP;
        }
        if (now.Cards.size() == first.Cards.size() && now.Cards.size() == last.Cards.size())
            for (qsizetype i = 0; i < now.Cards.size(); ++i)
                if (now.Cards[i] == first.Cards[i])
                    now.Cards[i] = last.Cards[i];
        SetBalances(now);
    }
    // A rename whose file had not been written yet: the lists read before
    // the table are read again.
    if (files && OnFilesRestored)
        OnFilesRestored();
    if (torn || damaged)
        Prompt().Warning(QStringLiteral("La dernière modification du compte « %1 » n'a pas été entièrement écrite sur le "
                                        "disque avant l'arrêt du programme : elle est ignorée.\rToutes les modifications "
                                        "précédentes sont conservées.")
                             .arg(FJournalCompte->Nom()));
}

void TdtmVesk::WriteHistory()
{
    if (!FJournalCompte || !FHistoryChanged)
        return;
    TEditHistory h;
    h.Seq = FJournalSeq;
    h.Undo = FUndo;
    h.Redo = FRedo;
    // An empty history still records how far the journal went.
    if (WriteFileDurably(HistoryFileName(FJournalCompte->InternalNumber(), FDirData), h.Encode()))
        FHistoryChanged = false;
}

void TdtmVesk::ClearJournal()
{
    if (FJournalCompte)
        FJournal.Clear();
}
