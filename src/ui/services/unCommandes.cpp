/*
 * Sends desktop requests through one replaceable opener and falls back to French prompts when the
 * desktop fails.
 */
#include "unCommandes.h"

#include "TPrompt.h"
#include "services/frmAide.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace {
TUrlOpener& Opener()
{
    // Built on first use; QDesktopServices does the opening until SetUrlOpener replaces it.
    static TUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}
} // namespace

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener old = Opener();
    // Returning the old opener lets a test put it back.
    Opener() = std::move(opener);
    return old;
}

void CommandeNonDisponible(const QString& caption)
{
    QString name = caption;
    // "&Imprimer" both titles the message and fills it as "Imprimer".
    name.remove(QLatin1Char('&'));
    Prompt().Information(
        QStringLiteral("La commande « %1 » n'est pas encore disponible dans cette version de Vesk.").arg(name), name);
}

bool OuvrirAdresse(const QUrl& url)
{
    // An empty opener counts as a failure, so the user is still asked.
    if (Opener() && Opener()(url))
        return true;
    // Local files are shown as paths, and anything else as the full address.
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (Prompt().YesNo(QStringLiteral("Aucun programme de ce bureau ne sait ouvrir l'adresse :\n%1\n\n"
                                      "Voulez-vous la copier dans le presse-papiers ?")
                           .arg(address),
                       QStringLiteral("Ouverture impossible")))
        QGuiApplication::clipboard()->setText(address);
    return false;
}

void ShowAide(QWidget* parent, const QString& anchor) { TFormAide::ShowFor(parent, anchor); }
