/*
 * Resolves icons by standard name. The desktop theme is asked first, and the PNGs bundled at 16x16
 * and 32x32 serve as the fallback, so a name found in neither gives a null icon. SetIcone and
 * DialogButtonIcons build on Icone; DialogButtonIcons walks a dialog's push buttons and picks each
 * icon from the button's object name.
 */
#include "dmIcones.h"

#include <QAbstractButton>
#include <QFile>
#include <QPushButton>
#include <QWidget>

QIcon Icone(const QString& name)
{
    QIcon bundled;
    // Both sizes go into one QIcon so Qt can choose the nearer one when drawing; a size absent
    // from the resources is skipped.
    for (const char* size : {"16x16", "32x32"}) {
        const QString file = QStringLiteral(":/Icones/%1/%2.png").arg(QLatin1String(size), name);
        if (QFile::exists(file))
            bundled.addFile(file);
    }
    // fromTheme hands back the bundled icon whenever the current theme has no icon of that name.
    return QIcon::fromTheme(name, bundled);
}

void SetIcone(QAbstractButton* button, const QString& name)
{
    if (button)
        button->setIcon(Icone(name));
}

QIcon IconeProgramme() { return QIcon(QStringLiteral(":/Icones/vesk.png")); }

void DialogButtonIcons(QWidget* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        const QString name = b->objectName();
        // ButtonOK is matched ignoring case, so ButtonOk gets the same icon; the other two names
        // must match exactly.
        if (name.compare(QStringLiteral("ButtonOK"), Qt::CaseInsensitive) == 0)
            SetIcone(b, Icones::Ok);
        else if (name == QStringLiteral("ButtonCancel"))
            SetIcone(b, b->text().remove(QLatin1Char('&')) == QStringLiteral("Fermer") ? Icones::Fermer : Icones::Annuler);
        else if (name == QStringLiteral("ButtonHelp"))
            SetIcone(b, Icones::Aide);
    }
}
