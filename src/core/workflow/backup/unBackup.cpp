#include "unBackup.h"

#include "TPrompt.h"
#include "unArchive.h"
#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unDefinitionIni.h"
#include "unRestoreSwitch.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

QString BackupFolder() { return DirAppli + NomDossierBackup + QLatin1Char('/'); }


QString WithBckSuffix(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".bck") : path;
}

// Cuts `stem` so that stem + suffix fits a file name (255 bytes of UTF-8).
QString FitFileName(QString stem, const QString& suffix)
{
    const int room = 255 - int(suffix.toUtf8().size());
    while (!stem.isEmpty() && stem.toUtf8().size() > room)
        stem.chop(stem.at(stem.size() - 1).isLowSurrogate() && stem.size() > 1 ? 2 : 1);
    return stem + suffix;
}

// The account number named by the marker of an existing archive, -1 when
// the file is no archive of ours.
int ArchiveOwner(const QString& path)
{
    TArchiveReader reader;
    TBackupMarker marker;
    if (!reader.Open(path) || reader.Entries().isEmpty() || !reader.Entries().first().Path.isEmpty()
        || !ParseBackupMarker(reader.Entries().first().Name, marker))
        return -1;
    return marker.IdCompte;
}

} // namespace

QString BackupMarkerName(int aIdCompte, const QString& aNom, const QString& aVersion)
{
    return QStringLiteral("V=%1_Compte=%2#%3").arg(aVersion).arg(aIdCompte).arg(aNom);
}

QString BackupFileStem(const QString& aNom)
{
    // Replaced: what no file name may hold here ("/", NUL), and what the
    // removable disks backups often go to refuse.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString r;
    r.reserve(aNom.size());
    for (QChar c : aNom)
        r += (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c)) ? QLatin1Char('_') : c;
    // No hidden file.
    if (r.startsWith(QLatin1Char('.')))
        r[0] = QLatin1Char('_');
    return r;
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
    const QString suffix =
        IntToStr2(today.month()) + QLatin1Char('_') + QString::number(today.year()) + QStringLiteral(".bck");
    const QString stem = BackupFileStem(aCompte.Nom());
    const int n = aCompte.InternalNumber();
    // Two accounts of the same name (or names that differ only by replaced
    // characters) must not replace each other's archive: an archive of
    // another account keeps its name, this one takes its number along.
    for (int k = 1;; ++k) {
        const QString candidate = k == 1 ? stem
            : k == 2                     ? stem + QStringLiteral(" (%1)").arg(n)
                                         : stem + QStringLiteral(" (%1-%2)").arg(n).arg(k - 1);
        const QString path = dir + FitFileName(candidate, suffix);
        if (!QFileInfo::exists(path))
            return path;
        const int owner = ArchiveOwner(path);
        if (owner == -1 || owner == n)
            return path;
    }
}

bool BackupCompte(TCompte* aCompte, bool aInteractive, TRestoreHost* host, const QString& aVersion)
{
    if (!aCompte)
        throw EVeskError(QStringLiteral("Erreur: Compte inexistant"));
    if (host)
        host->SaveSaisie();
    const int n = aCompte->InternalNumber();
    // The marker carries the account's number and name into the archive. It
    // is written from memory: the name need not be a possible file name.
    const QString markerName = BackupMarkerName(n, aCompte->Nom(), aVersion);
    QStringList files;
    // A file the account never wrote (no schedule yet, no operation) is
    // left out like an empty one.
    for (const QString& f : BackupCompteFiles(n))
        if (QFileInfo::exists(f))
            files << f;
    QList<TArchiveSource> sources{{markerName, {}, (QStringList{BackupFolder() + markerName} + files)
                                                       .join(QStringLiteral("\r\n"))
                                                       .toUtf8()
                                                   + "\r\n"}};
    for (const QString& f : files)
        sources << TArchiveSource{QFileInfo(f).fileName(), f, {}};

    QString error;
    if (!aInteractive) {
        const QString archive = AutoBackupPath(*aCompte);
        if (!CompressEntries(archive, sources, &error))
            throw EVeskError(error);
        return true;
    }

    QString folder = aCompte->Backup.isEmpty() ? BackupFolder() : aCompte->Backup;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString proposed = FitFileName(BackupFileStem(aCompte->Nom()), QStringLiteral(".bck")).chopped(4);
    QString archive = Prompt().SaveFile(QStringLiteral("Sauvegarde"), folder + proposed, BackupText::Filter);
    if (archive.isEmpty())
        return false;
    archive = WithBckSuffix(archive);
    if (!CompressEntries(archive, sources, &error)) {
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

namespace {

// An archive always brings the account's settings file, and it must be
// one: without it the restored account would be listed with no name and
// defaults written over its balances.
bool CheckRestoredSettings(const QString& folder, int n, const QStringList& restored)
{
    const QString name = QStringLiteral("Vesk%1.ini").arg(n);
    if (!restored.contains(name))
        return false;
    try {
        const TIniFile ini = TCompte::ReadSettingsFile(folder + name, n);
        if (!ini.SectionExists(QStringLiteral("Compte%1").arg(n)))
            return false;
        ReadColor(ini, QStringLiteral("Compte%1").arg(n), QStringLiteral("ColorFond"), QStringLiteral("clWhite"));
    } catch (const EVeskError&) {
        return false;
    }
    return true;
}

} // namespace

bool RestoreCompte(TRestoreHost& host, TListCompte& list, const TCompte* current, const QString& archiveGiven)
{
    QString folder = current && !current->Backup.isEmpty() ? current->Backup : BackupFolder();
    const QString archive = !archiveGiven.isEmpty()
                                ? archiveGiven
                                : Prompt().OpenFile(QStringLiteral("Restauration"), folder, BackupText::Filter);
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

    const int idx = list.GetIndex(n);
    QString question;
    if (idx == -1) {
        question = BackupText::Restauration.arg(marker.Nom);
    } else {
        const QString current = list.Compte(idx)->Nom();
        question = current != marker.Nom ? BackupText::NumeroInterne.arg(marker.Nom, current, current)
                                         : BackupText::Restauration.arg(marker.Nom) + BackupText::Ecraser;
    }
    if (!Prompt().YesNo(question))
        return false;

    // The whole archive is read before anything changes: only the account's
    // own files, as plain names, within the size caps, all of them complete
    // on disk in the account's staging folder. The marker is skipped.
    QSet<QString> expected;
    for (const QString& f : BackupCompteFiles(n))
        expected.insert(QFileInfo(f).fileName());
    TRestoreSwitch restore(n);
    if (!restore.Prepare(&error)) {
        Prompt().Error(error);
        return false;
    }
    TArchiveExtraction extraction;
    const bool staged = extraction.StageInto(archive, restore.StagingFolder(), [&](const TArchiveEntry& e) {
        if (e.Path.isEmpty() && e.Name == markerEntry.Name)
            return TArchiveAction::Skip;
        return e.Path.isEmpty() && expected.contains(e.Name) ? TArchiveAction::Extract : TArchiveAction::Reject;
    });
    const QStringList restored = extraction.Names();
    if (!staged || !CheckRestoredSettings(restore.StagingFolder(), n, restored)) {
        restore.Abandon();
        Prompt().Error(BackupText::Incompatible);
        return false;
    }

    host.CloseSaisie(true, false);
    host.EnableMenuCompte(false);
    host.HideFramesCompte();
    // One decided switch: a stop from here on is finished by the next start;
    // a failure puts the account's files back.
    if (!restore.Switch(restored, marker.Nom, idx == -1, &error)) {
        restore.Abandon();
        Prompt().Error(error);
        host.RefreshFramesCompte(false, true);
        if (idx >= 0 && host.LoadCompte(idx, true))
            host.EnableMenuCompte(true);
        return false;
    }

    if (idx == -1) {
        list.Add(n, marker.Nom);
        if (list.Vesk().FCpCompte < n)
            list.Vesk().FCpCompte = n;
    }
    list.SetIdCompte(n);
    const int index = list.GetIndex(n);
    try {
        list.Compte(index)->LoadFromFile();
        // An account listed as unreadable takes back its own name.
        list.ChangeNomCompte(index, list.Compte(index)->Nom());
        list.SaveToFile(true, false);
        // The list knows the account: the switch is over.
        restore.Finish();
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    }
    host.RefreshFramesCompte(false, true);
    if (host.LoadCompte(list.GetIndex(n), true)) {
        host.EnableMenuCompte(true);
        host.SelectCompte(n, Today().year(), Today().month());
        Prompt().Information(BackupText::RestaurationTerminee);
        return true;
    }
    Prompt().Error(BackupText::RestaurationEchec);
    return false;
}
