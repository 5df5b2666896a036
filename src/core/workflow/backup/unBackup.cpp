#include "unBackup.h"

#include "TPrompt.h"
#include "unArchive.h"
#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

QString BackupFolder() { return DirAppli + NomDossierBackup + QLatin1Char('/'); }

QString DataVersion() { return ListCompte ? ListCompte->Vesk().FVersion : VeskDataVersion; }

// Removes the marker file however the backup ends.
struct TMarkerGuard {
    QString Path;
    ~TMarkerGuard()
    {
        if (!Path.isEmpty())
            QFile::remove(Path);
    }
};

QString WithBckSuffix(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".bck") : path;
}

} // namespace

QString BackupMarkerName(int aIdCompte, const QString& aNom, const QString& aVersion)
{
    return QStringLiteral("V=%1_Compte=%2#%3").arg(aVersion).arg(aIdCompte).arg(aNom);
}

QStringList BackupCompteFiles(int n)
{
    const QString s = QString::number(n);
    return {DirData + QStringLiteral("Vesk") + s + QStringLiteral(".ini"),
            DirData + QStringLiteral("Compte") + s + QStringLiteral(".ini"),
            DirData + QStringLiteral("Compte") + s + QStringLiteral(".cds"),
            DirData + QStringLiteral("Echeance") + s + QStringLiteral(".cds")};
}

QString AutoBackupPath(const TCompte& aCompte)
{
    const QDate today = Today();
    QString dir = aCompte.Backup;
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = BackupFolder();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + aCompte.Nom() + IntToStr2(today.month()) + QLatin1Char('_') + QString::number(today.year())
        + QStringLiteral(".bck");
}

bool BackupCompte(TCompte* aCompte, bool aInteractive, TRestoreHost* host)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    if (host)
        host->SaveSaisie();
    const int n = aCompte->InternalNumber();
    const QString markerName = BackupMarkerName(n, aCompte->Nom(), DataVersion());
    const QString marker = BackupFolder() + markerName;
    QStringList files{marker};
    // A file the account never wrote (no schedule yet, no operation) is
    // left out like an empty one.
    for (const QString& f : BackupCompteFiles(n))
        if (QFileInfo::exists(f))
            files << f;

    // The marker carries the account's number and name into the archive. A
    // name that cannot be part of a file name stops the backup here.
    TMarkerGuard guard;
    QString error;
    const bool written = IsPlainFileName(markerName)
        ? WriteFileAtomic(marker, files.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", &error)
        : (error = QStringLiteral("Impossible d'écrire le fichier %1 : nom de fichier incorrect.").arg(marker),
           false);
    if (!written) {
        if (aInteractive) {
            Prompt().Error(error);
            return false;
        }
        throw EVeskError(error);
    }
    guard.Path = marker;

    if (!aInteractive) {
        const QString archive = AutoBackupPath(*aCompte);
        if (!CompressFiles(archive, files, &error))
            throw EVeskError(error);
        return true;
    }

    QString folder = aCompte->Backup.isEmpty() ? BackupFolder() : aCompte->Backup;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString archive = Prompt().SaveFile(QStringLiteral("Sauvegarde"), folder + aCompte->Nom(), BackupText::Filter);
    if (archive.isEmpty())
        return false;
    archive = WithBckSuffix(archive);
    if (!CompressFiles(archive, files, &error)) {
        Prompt().Error(BackupText::Echec);
        return false;
    }
    Prompt().Information(BackupText::Termine);
    return true;
}

bool ParseBackupMarker(const QString& aMarker, TBackupMarker& out, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QString rest = aMarker;
    if (rest.startsWith(QLatin1Char('V'))) {
        // The version between "V=" and "_Compte" is not used.
        const qsizetype p = rest.indexOf(QStringLiteral("_Compte"));
        if (p < 0)
            return fail(BackupText::Incompatible);
        rest = rest.mid(p + 1);
    }
    const qsizetype eq = rest.indexOf(QLatin1Char('='));
    const qsizetype hash = eq < 0 ? -1 : rest.indexOf(QLatin1Char('#'), eq + 1);
    if (hash < 0)
        return fail(BackupText::Incompatible);
    const QString number = rest.mid(eq + 1, hash - eq - 1);
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    if (!ok)
        return fail(QStringLiteral("'%1' n'est pas une valeur entière correcte.").arg(number));
    if (n <= 0) // account numbers start at 1; anything else names no account file
        return fail(BackupText::Incompatible);
    out.IdCompte = n;
    out.Nom = rest.mid(hash + 1);
    return true;
}

bool RestoreCompte(TRestoreHost& host)
{
    if (!ListCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    QString folder = CurrentCompte && !CurrentCompte->Backup.isEmpty() ? CurrentCompte->Backup : BackupFolder();
    const QString archive = Prompt().OpenFile(QStringLiteral("Restauration"), folder, BackupText::Filter);
    if (archive.isEmpty())
        return false;
    if (QFileInfo(archive).lastModified().date() < QDate(2010, 2, 1) && !Prompt().YesNo(BackupText::TropAncienne))
        return false;

    TArchiveReader reader;
    if (!reader.Open(archive) || reader.Entries().isEmpty()) {
        Prompt().Error(BackupText::Incompatible);
        return false;
    }
    const TArchiveEntry markerEntry = reader.Entries().first();
    TBackupMarker marker;
    QString error;
    if (!markerEntry.Path.isEmpty() || !ParseBackupMarker(markerEntry.Name, marker, &error)) {
        Prompt().Error(error.isEmpty() ? BackupText::Incompatible : error);
        return false;
    }
    const int n = marker.IdCompte;

    const int idx = ListCompte->GetIndex(n);
    QString question;
    if (idx == -1) {
        question = BackupText::Restauration.arg(marker.Nom);
    } else {
        const QString current = ListCompte->Compte(idx)->Nom();
        question = current != marker.Nom ? BackupText::NumeroInterne.arg(marker.Nom, current, current)
                                         : BackupText::Restauration.arg(marker.Nom) + BackupText::Ecraser;
    }
    if (!Prompt().YesNo(question))
        return false;

    // The whole archive is read before anything changes: only the account's
    // own files, as plain names, within the size caps. The marker is skipped.
    QSet<QString> expected;
    for (const QString& f : BackupCompteFiles(n))
        expected.insert(QFileInfo(f).fileName());
    TArchiveExtraction extraction;
    const bool staged = extraction.Stage(archive, DirData, [&](const TArchiveEntry& e) {
        if (e.Path.isEmpty() && e.Name == markerEntry.Name)
            return TArchiveAction::Skip;
        return e.Path.isEmpty() && expected.contains(e.Name) ? TArchiveAction::Extract : TArchiveAction::Reject;
    });
    if (!staged) {
        Prompt().Error(BackupText::Incompatible);
        return false;
    }

    host.CloseSaisie(true, false);
    host.EnableMenuCompte(false);
    host.HideFramesCompte();
    // Every restored file takes its place before anything of the account is
    // deleted: a failure leaves its files (or the restored ones) on disk.
    const QStringList restored = extraction.Names();
    if (!extraction.Commit()) {
        Prompt().Error(extraction.ErrorString());
        host.RefreshFramesCompte(false, true);
        if (idx >= 0 && host.LoadCompte(idx, true))
            host.EnableMenuCompte(true);
        return false;
    }
    // What the archive did not bring goes, but transfers sent by the other
    // accounts and not taken over yet are in no backup: they stay.
    ListCompte->DeleteCompteFile(n, restored + QStringList{QStringLiteral("VirCompte%1.dat").arg(n)});

    if (idx == -1) {
        ListCompte->Add(n, marker.Nom);
        if (ListCompte->Vesk().FCpCompte < n)
            ListCompte->Vesk().FCpCompte = n;
    }
    ListCompte->SetIdCompte(n);
    const int index = ListCompte->GetIndex(n);
    try {
        ListCompte->Compte(index)->LoadFromFile();
        ListCompte->SaveToFile(true, false);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    }
    host.RefreshFramesCompte(false, true);
    if (host.LoadCompte(ListCompte->GetIndex(n), true)) {
        host.EnableMenuCompte(true);
        host.SelectCompte(n, AnneeEnCours, MoisEnCours);
        Prompt().Information(BackupText::RestaurationTerminee);
        return true;
    }
    Prompt().Error(BackupText::RestaurationEchec);
    return false;
}
