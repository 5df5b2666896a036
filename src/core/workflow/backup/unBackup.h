#pragma once
// Backup of one account into a ".bck" archive and its restore.
//
// An account archive holds, in this order, a marker entry named
// "V=" + data version + "_Compte=" + N + "#" + account name (its content, the
// list of the backed-up paths, is not used), then "Vesk<N>.ini",
// "Compte<N>.ini", "Compte<N>.cds" and "Echeance<N>.cds" (empty ones left out).
#include "unDefinitionVesk.h"

#include <QString>
#include <QStringList>

class TCompte;
class TListCompte;

// What backup and restore need from the main window.
class TRestoreHost {
public:
    virtual ~TRestoreHost() = default;
    virtual void SaveSaisie() = 0;                          // docked frame saved, tables on disk current
    virtual void CloseSaisie(bool aClose, bool aRefresh) = 0;
    virtual void EnableMenuCompte(bool aValue) = 0;
    virtual void HideFramesCompte() = 0;                    // hide pCompte, undock every account frame
    virtual void RefreshFramesCompte(bool aShow, bool aDock) = 0;
    virtual bool LoadCompte(int aIndex, bool aCheckDate) = 0;
    virtual void SelectCompte(int aIdCompte, int aAnnee, int aMois) = 0;
};

// Marker name and the four account files (full paths in DirData) of account N.
QString BackupMarkerName(int aIdCompte, const QString& aNom, const QString& aVersion);
// A file name made from any account name: "/", NUL, control characters and
// what removable disks refuse (\ : * ? " < > |) become "_", a leading "."
// too.
QString BackupFileStem(const QString& aNom);
QStringList BackupCompteFiles(int aIdCompte);
// Automatic archive: name + month on two digits + "_" + year + ".bck" in the
// account's Backup folder when it exists, else DirAppli + "Backup". When an
// archive of another account already has that name, the account's number
// follows the name: "Courant (3)05_2011.bck".
QString AutoBackupPath(const TCompte& aCompte);

// Writes the archive of one account. Interactive: asks where through the
// prompt and reports the outcome. Automatic (the monthly catch-up): writes
// AutoBackupPath() silently and raises EVeskError on failure. The marker is
// written from memory, never as a file. `host`, when given, saves the docked
// frame first. aVersion: the data version the marker carries.
// Returns true when an archive was written.
bool BackupCompte(TCompte* aCompte, bool aInteractive, TRestoreHost* host = nullptr,
                  const QString& aVersion = VeskDataVersion);

// Account number and name carried by a marker name ("V=5.0_Compte=3#Nom" or
// "Compte=3#Nom"); false with a French message when it is not one.
struct TBackupMarker {
    int IdCompte = -1;
    QString Nom;
};
bool ParseBackupMarker(const QString& aMarker, TBackupMarker& out, QString* error = nullptr);

// The restore command: asks for an archive, checks it, asks for confirmation
// and replaces the account's files with the archive's, creating the account
// when the installation does not know its number. A damaged or hostile
// archive (one whose settings file is missing or cannot be read among them)
// changes nothing; the switch itself is recoverable (unRestoreSwitch.h).
// `archive` given (a file opened with the program) skips the file question.
// `list` is the account list the account goes into; `current` (or none),
// the open account, whose backup folder the question starts in.
// Returns true when the account was restored.
bool RestoreCompte(TRestoreHost& host, TListCompte& list, const TCompte* current, const QString& archive = QString());

// Texts shown by backup and restore.
namespace BackupText {
inline const QString Filter = QStringLiteral("Sauvegarde Vesk (*.bck)");
inline const QString Termine = QStringLiteral("Sauvegarde du compte terminée");
inline const QString Echec = QStringLiteral("La sauvegarde a échoué, vérifiez l'espace disque disponible.");
inline const QString TropAncienne = QStringLiteral(
    "Cette archive semble trop ancienne, ses données ne sont peut-être plus exploitables par le programme. "
    "Souhaitez-vous poursuivre la restauration ?");
inline const QString Incompatible = QStringLiteral("Fichier de restauration incompatible.");
inline const QString Restauration = QStringLiteral("Restauration du compte : %1. ");
inline const QString Ecraser = QStringLiteral(
    "Cette opération va écraser toutes les opérations qui ont été effectuées depuis votre dernière sauvegarde. "
    "On continue ?");
inline const QString NumeroInterne = QStringLiteral(
    "Attention, le numéro interne de cette archive indique que celle-ci correspond au compte : %1, or "
    "actuellement ce numéro est attribué au compte : %2. Souhaitez-vous quand même faire la restauration et "
    "perdre les données du compte : %3 ?");
inline const QString RestaurationTerminee = QStringLiteral("Restauration terminée");
inline const QString RestaurationEchec = QStringLiteral("La restauration n'a pu être effectuée ...");
} // namespace BackupText
