// vesk-connexion: the "Connexion Internet" window, a program of its own so
// that only this window loads the browser engine.
//   vesk-connexion [--caption TITLE] [--logo FILE] -- ADDRESS
#include "tools/frmConnexion.h"
#include "services/TQtPrompt.h"
#include "unConnexion.h"
#include "unRoutine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // The browser's sandbox cannot run as root; it shares its drawing
    // contexts with the window.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vesk"));
    SetupLocale();
    InstallQtTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fenêtre « Connexion Internet » de Vesk."));
    const QCommandLineOption title(QStringLiteral("caption"), QStringLiteral("Titre de la fenêtre."),
                                   QStringLiteral("titre"), QStringLiteral("Connexion Internet"));
    const QCommandLineOption logo(QStringLiteral("logo"), QStringLiteral("Logo de l'établissement."),
                                  QStringLiteral("fichier"));
    parser.addOption(title);
    parser.addOption(logo);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("adresse"), QStringLiteral("Adresse du site (http ou https)."));
    parser.process(app);

    const QStringList rest = parser.positionalArguments();
    const QUrl url = rest.size() == 1 ? InstitutionUrl(rest.first()) : QUrl();
    if (url.isEmpty()) {
        QTextStream(stderr) << QStringLiteral("vesk-connexion : une adresse http ou https est attendue.\n");
        return 2;
    }
    TFormConnexion::ShowConnexion(nullptr, parser.value(title), url.toString(), parser.value(logo));
    return app.exec();
}
