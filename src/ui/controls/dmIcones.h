#pragma once
// The icon store of the program's buttons: the desktop theme's icon of a
// standard name, or our own bundled copy when the desktop has none. Every
// dialog takes its button icons from here, so the same action always shows
// the same picture.
#include <QIcon>
#include <QString>

class QAbstractButton;
class QWidget;

namespace Icones {
inline const QString Ok = QStringLiteral("dialog-ok");
inline const QString Annuler = QStringLiteral("dialog-cancel");
inline const QString Fermer = QStringLiteral("window-close");
inline const QString Aide = QStringLiteral("help-browser");
inline const QString Ajouter = QStringLiteral("list-add");
inline const QString Supprimer = QStringLiteral("list-remove");
inline const QString Imprimer = QStringLiteral("document-print");
inline const QString Ouvrir = QStringLiteral("document-open");
inline const QString MotDePasse = QStringLiteral("dialog-password");
inline const QString Couleur = QStringLiteral("color-select");
inline const QString Copier = QStringLiteral("edit-copy");
inline const QString Precedent = QStringLiteral("go-previous");
inline const QString Suivant = QStringLiteral("go-next");
inline const QString Accueil = QStringLiteral("go-home");
inline const QString Dossier = QStringLiteral("folder-open");
inline const QString APropos = QStringLiteral("help-about");
} // namespace Icones

// The theme's icon `name`, else ours (null only for a name we do not ship).
QIcon Icone(const QString& name);
void SetIcone(QAbstractButton* button, const QString& name);
// The program's own icon (windows, tray, welcome panel, summary frames).
QIcon IconeProgramme();
// Gives the usual buttons of a dialog their icons, found by their names:
// ButtonOK/ButtonOk, ButtonCancel ("&Fermer" or "Annuler"), ButtonHelp.
void DialogButtonIcons(QWidget* dialog);
