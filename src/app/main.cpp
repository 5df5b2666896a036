#include "shell/TQtPrompt.h"
#include "shell/unRoutine.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    InitRoutines();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vesk"));
    SetupLocale();
    InstallQtTranslations();
    TQtPrompt prompt;
    SetPrompt(&prompt);

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Suivi de compte"));
    auto* fichier = w.menuBar()->addMenu(QStringLiteral("&Fichier"));
    auto* quit = fichier->addAction(QStringLiteral("&Quitter"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    QObject::connect(quit, &QAction::triggered, &w, &QWidget::close);
    w.resize(800, 600);
    w.show();
    const int rc = app.exec();
    SetPrompt(nullptr);
    return rc;
}
