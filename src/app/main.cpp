#include "services/TQtPrompt.h"
#include "unExportCli.h"
#include "unOpenFile.h"
#include "services/UnPas2.h"
#include "shell/frmVesk.h"
#include "unRoutine.h"
#include "unStartUp.h"
#include "unGlobals.h"
#include "unVeskSession.h"
#include "tools/unConnexionLauncher.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    InitRoutines();
    // The command line runs before anything that could move files or take
    // the single-instance guard.
    if (IsCommandLineRun(argc, argv))
        return RunCommandLine(argc, argv);

    // The folders are settled before the application object exists; a failure
    // is reported once there is one to show it.
    const QString localAppData = GetSpecialFolder(TSpecialFolder::LocalAppData);
    TakeOverVirtualStore(localAppData);
    QString error;
    const bool foldersOk = InitDataFolders(ExecutableFolder(QString::fromLocal8Bit(argv[0])), localAppData, &error);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vesk"));
    SetupLocale();
    InstallQtTranslations();
    TQtPrompt prompt;
    SetPrompt(&prompt);

    int rc = 1;
    if (!foldersOk) {
        Prompt().Error(error, QStringLiteral("Vesk"));
    } else {
        TVeskSession session(DirAppli);
        TFormVesk form(session);
        prompt.SetParentWidget(&form);
        form.OpenBrowser = [](QWidget*, const QString& title, const QString& address, const QString& logo) {
            return StartConnexionWindow(QCoreApplication::applicationDirPath(), title, address, logo);
        };
        // "Ouvrir avec Vesk": the file opens once the start is over.
        const QString file = FileArgument(QCoreApplication::arguments());
        if (!file.isEmpty())
            form.OnStarted = [&form, file] { OpenFileWith(form, file); };
        form.OnOpenFile = [&form](const QString& path) { OpenFileWith(form, path); };
        if (form.Terminated()) {
            // Already running: the file goes to that window.
            if (!file.isEmpty())
                TUnPas2::SendOpen(form.UnPas2->ServerName(), QFileInfo(file).absoluteFilePath());
            rc = 0;
        } else if (!form.CreationFailed()) {
            form.show();
            rc = app.exec();
        }
    }
    SetPrompt(nullptr);
    return rc;
}
