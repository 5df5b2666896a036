// The main window's menus: captions and shortcuts, and the commands the
// window handles itself (calculator, help, About box, backup and restore,
// accounts editor's before/after steps, notification-area icon).
#include "VeskTest.h"
#include "ProgramSession.h"

#include "shell/fraCompte.h"
#include "services/frmAide.h"
#include "services/unCommandes.h"
#include "entry/fraSaisie.h"
#include "shell/frmVesk.h"
#include "reconcile/frmPointage.h"
#include "unBackup.h"
#include "unDefinition.h"
#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "update/frmInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

namespace {
// Checks by object name that the modal dialog is the accounts editor, then clicks its
// ButtonCancel; on a name mismatch QCOMPARE returns from this helper before the click, and the
// failure is recorded for the calling test.
void CloseEditor(QWidget* editor)
{
    QCOMPARE(editor->objectName(), QStringLiteral("TFormBase"));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonCancel")), Qt::LeftButton);
}

// Receives the addresses the window asks the desktop to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object as the desktop handler for the file scheme, so local files passed to
    // QDesktopServices::openUrl land in Urls instead of starting another program; the destructor
    // unregisters it, so the handler lives exactly as long as the catcher on the stack.
    TUrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> Urls;
public slots:
    // The slot name must match the "open" string given to setUrlHandler, which invokes it by name;
    // renaming it silently stops the catching.
    void open(const QUrl& url) { Urls << url; }
};

// The help window is scrolled down to the heading reading `heading`, which
// is in view.
void VerifyHeadingInView(TFormAide* aide, const QString& heading)
{
    // Walks the document block by block from the start and stops at the first block whose whole
    // text equals heading; a heading that only contains the text does not match.
    QVERIFY(aide && aide->isVisible());
    QTextBrowser* b = aide->Browser;
    QTextBlock block = b->document()->begin();
    while (block.isValid() && block.text() != heading)
        block = block.next();
    QVERIFY2(block.isValid(), qPrintable(heading));
    const QRectF r = b->document()->documentLayout()->blockBoundingRect(block);
    // A scroll value of zero fails even if the heading happens to be visible, because the window
    // must have scrolled to the section. Example: with value 1200 and a 400-pixel viewport, a
    // block from 1350 to 1380 passes, and one from 100 to 130 fails.
    const int top = b->verticalScrollBar()->value();
    QVERIFY(top > 0);
    QVERIFY2(r.bottom() > top && r.top() < top + b->viewport()->height(),
             qPrintable(QStringLiteral("%1 at %2, view from %3").arg(heading).arg(r.top()).arg(top)));
}
}

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data fills the rows for the
// test of the same name, which runs once per row.
class TestFrmVeskMenu : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void trayMenu();
    void calculatrice();
    void calculatriceMissing();
    void aide();
    void aideSections_data();
    void aideSections();
    void aideButtonOpensItsSection();
    void aPropos();
    void backupAndRestore();
    void editBaseWithoutAccount();
    void editBaseReopensCurrent_data();
    void editBaseReopensCurrent();
    void unreadableTables();
    void trayClick();
    void toolsOpenTheirWindows_data();
    void toolsOpenTheirWindows();
    void addressNotOpenedOfferedToCopy();
};

void TestFrmVeskMenu::captions_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // Each row holds the action's object name, its menu's object name, its caption and its
    // shortcut. The first field becomes the data tag rather than a column, so captions() reads it
    // back with currentDataTag. An empty shortcut gives an empty QKeySequence, which matches an
    // action with none.
    const char* rows[][4] = {
        {"MI_OpenCompte", "MI_Fichier", "Ouvrir un &Compte", "Ctrl+C"},
        {"MI_ReadMonth", "MI_Fichier", "Lire un &Mois", "Ctrl+M"},
        {"MI_Pointage", "MI_Fichier", "&Pointage des Relevés", "Ctrl+P"},
        {"MI_Export", "MI_Fichier", "&Exporter ...", ""},
        {"MI_Imprimer", "MI_Fichier", "&Imprimer", "Ctrl+I"},
        {"MI_ImprimerRIB", "MI_Fichier", "Imprimer &RIB", "Ctrl+R"},
        {"MI_Close", "MI_Fichier", "&Quitter", "Ctrl+Q"},
        {"MI_Annuler", "MI_Edition", "Annuler", "Ctrl+Z"},
        {"MI_Retablir", "MI_Edition", "Rétablir", "Ctrl+Shift+Z"},
        {"MI_CodeRef", "MI_Comptes", "C&odes références", "Ctrl+O"},
        {"MI_Echeancier", "MI_Comptes", "&Echéancier", "Ctrl+E"},
        {"MI_Virement", "MI_Comptes", "&Virement inter-compte", "Ctrl+V"},
        {"MI_AddCompte", "MI_Comptes", "A&ddition de compte", "Ctrl+D"},
        {"MI_EditSolde", "MI_Comptes", "Corriger le &solde initial", ""},
        {"MI_EditBase", "MI_Comptes", "&Mise à jour du fichier base", ""},
        {"MI_Statistique", "MI_Outils", "S&tatistique", "Ctrl+S"},
        {"MI_Calculatrice", "MI_Outils", "C&alculatrice", ""},
        {"MI_Credit", "MI_Outils", "Coût d'un créd&it", ""},
        {"MI_Connexion", "MI_Outils", "Connexion &Internet", "F10"},
        {"MI_Backup", "MI_Outils", "&Sauvegarde", ""},
        {"MI_Restore", "MI_Outils", "&Restauration", ""},
        {"MI_Configuration", "MI_Outils", "Confi&guration", ""},
        {"MI_AideVesk", "MI_Aide", "&Aide", "F1"},
        {"MI_Update", "MI_Aide", "Vérifier les mises à jour", ""},
        {"MI_APropos", "MI_Aide", "A &propos", ""},
    };
    // fromUtf8 keeps the accented letters that the captions carry as UTF-8 literals.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]) << QString::fromUtf8(r[3]);
}

void TestFrmVeskMenu::captions()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "captions"));
    auto* m = form.menuBar()->findChild<QMenu*>(menu);
    QVERIFY(m);
    QAction* a = nullptr;
    // Only the menu's direct actions are searched, so an action moved into a submenu fails as not
    // in its menu.
    for (QAction* x : m->actions())
        if (x->objectName() == QString::fromLatin1(QTest::currentDataTag()))
            a = x;
    QVERIFY2(a, "not in its menu");
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    // Menu titles in order.
    QStringList titles;
    // The menu bar's own actions are the top-level menus, read in display order; '&' marks each
    // title's mnemonic letter.
    for (QAction* x : form.menuBar()->actions())
        titles << x->text();
    QCOMPARE(titles, QStringList({QStringLiteral("&Fichier"), QStringLiteral("É&dition"), QStringLiteral("&Comptes"),
                                  QStringLiteral("&Outils"), QStringLiteral("&Aide")}));
}

void TestFrmVeskMenu::trayMenu()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "traymenu"));
    QStringList items;
    // The tray popup must hold exactly these two actions in this order, each checked as
    // objectName=text.
    for (QAction* a : form.PopupMenuTray->actions())
        items << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(items, QStringList({QStringLiteral("MIP_Connexion=Connexion Internet"), QStringLiteral("MIP_Close=Quitter")}));
    QCOMPARE(form.TrayIcon->toolTip(), QStringLiteral("Vesk"));

    // "Connexion Internet" without an open account does nothing; "Quitter" closes.
    ShowAndSettle(form);
    // With no account open, triggering Connexion raises no prompt at all.
    form.MIP_Connexion->trigger();
    QVERIFY(env.Prompt.Requests.isEmpty());
    form.MIP_Close->trigger();
    QTRY_VERIFY(!form.isVisible());
    // Vesk.ini in DirAppli is checked after the window has closed through the tray's Quitter.
    QVERIFY(QFileInfo::exists(DirAppli + QStringLiteral("Vesk.ini")));
}

void TestFrmVeskMenu::calculatrice()
{
    TTestEnv env;
    // A stand-in calculator on the PATH leaves a mark when started.
    const QString bin = env.Root() + QStringLiteral("bin");
    QDir().mkpath(bin);
    const QString mark = env.Root() + QStringLiteral("calc-started");
    QFile script(bin + QStringLiteral("/galculator"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The test waits for the mark file because the calculator runs as a separate process, so its
    // effect is not there when trigger returns.
    script.write(QStringLiteral("#!/bin/sh\necho > '%1'\n").arg(mark).toUtf8());
    script.close();
    // Without the owner execute bit the PATH search would not treat the script as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "calc"));
    QCOMPARE(TFormVesk::FindCalculatrice(), bin + QStringLiteral("/galculator"));
    form.MI_Calculatrice->trigger();
    // PATH is restored before the wait, so a timeout in QTRY_VERIFY, which returns from the test,
    // still leaves the original value for later tests.
    qputenv("PATH", oldPath);
    QTRY_VERIFY(QFileInfo::exists(mark));
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestFrmVeskMenu::calculatriceMissing()
{
    TTestEnv env;
    const QByteArray oldPath = qgetenv("PATH");
    // The environment root holds no calculator, so the PATH search finds nothing and the user gets
    // the message below through the prompt service.
    qputenv("PATH", env.Root().toLocal8Bit());
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "nocalc"));
    form.MI_Calculatrice->trigger();
    qputenv("PATH", oldPath);
    QCOMPARE(env.Prompt.LastText(), QStringLiteral("Aucune calculatrice n'a été trouvée sur cet ordinateur."));
}

void TestFrmVeskMenu::aide()
{
    TTestEnv env;
    // The catcher is in place before F1 is pressed, so an empty Urls proves the help was shown
    // inside the program and no file was handed to the desktop.
    TUrlCatcher catcher;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "aide"));
    form.show();
    // F1 goes to the focused widget, and only an active window has one, hence the wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // F1 opens the program's own help window, also with no file beside the
    // program (the copy built into it) and whatever the desktop can open.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
    // The help window is looked up as a child of the main window named FormAide.
    auto* aide = form.findChild<TFormAide*>(QStringLiteral("FormAide"));
    QVERIFY(aide);
    QVERIFY(aide->isVisible());
    QVERIFY(catcher.Urls.isEmpty());
    // No Aide directory exists beside the program yet, so the page comes from the copy compiled
    // into resources.
    QCOMPARE(aide->Browser->source(), QUrl(QStringLiteral("qrc:/Aide/Vesk.html")));
    QVERIFY(aide->Browser->toPlainText().contains(QStringLiteral("Premier démarrage")));
    // Its picture is found.
    QVERIFY(!aide->Browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("../Icones/vesk.png")))
                 .isNull());
    // A link is reached by Tab and followed with Enter, like in any browser.
    aide->activateWindow();
    // Making the help window active moves the focus there, so the following key clicks reach its
    // browser.
    QApplication::setActiveWindow(aide);
    // Clicking at (2,2) in the viewport puts the focus in the browser; Tab then selects the first
    // link and Return follows it, which must land on the demarrage anchor.
    QTest::mouseClick(aide->Browser->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(aide->Browser->source().fragment(), QStringLiteral("demarrage"));
    // Following the link adds a history entry, so the Previous button becomes enabled.
    QVERIFY(aide->ButtonPrevious->isEnabled());
    aide->close();
    // Closing must destroy the help window, not only hide it; QTRY_VERIFY leaves time for a
    // deferred deletion.
    QTRY_VERIFY(!form.findChild<TFormAide*>(QStringLiteral("FormAide")));

    // The help beside the program is the one shown.
    QDir().mkpath(DirProgram + QStringLiteral("Aide"));
    // Copies the page from the source tree to the path HelpFileName returns under DirProgram, so a
    // help file now sits beside the program and must be preferred over the built-in copy.
    QVERIFY(QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/resources/Aide/Vesk.html"), TFormVesk::HelpFileName()));
    // clickMenuCommand goes through the menu bar like a user rather than calling trigger directly.
    clickMenuCommand(form.menuBar(), form.MI_AideVesk);
    aide = form.findChild<TFormAide*>(QStringLiteral("FormAide"));
    QVERIFY(aide);
    // The source is now the local file, and it is still shown by the program's own window, since
    // catcher.Urls stays empty.
    QCOMPARE(aide->Browser->source(), QUrl::fromLocalFile(DirProgram + QStringLiteral("Aide/Vesk.html")));
    QVERIFY(catcher.Urls.isEmpty());

    // The page is French and covers the main window's commands.
    QFile f(TFormVesk::HelpFileName());
    // Reads the copied page as UTF-8 to check its lang attribute and the presence of a few French
    // phrases.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    QVERIFY(page.contains(QStringLiteral("lang=\"fr\"")));
    for (const char* text : {"Ouvrir un compte", "Sauvegarde", "Bienvenue dans Vesk"})
        QVERIFY2(page.contains(QString::fromUtf8(text)), text);
}

// The help opens at each section the windows' "Aide" buttons ask for, also
// when the help window is made and shown for the first time.
void TestFrmVeskMenu::aideSections_data()
{
    // Each row pairs an anchor that a window's Aide button asks for with the exact heading text
    // found under that anchor.
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("heading");
    QTest::newRow("saisie") << "saisie" << "L'écran de saisie";
    QTest::newRow("rubriques") << "rubriques" << "Rubriques, libellés et transactions";
    QTest::newRow("echeances") << "echeances" << "Echéancier et virements";
    QTest::newRow("pointage") << "pointage" << "Pointage des relevés";
    QTest::newRow("recherche") << "recherche" << "Recherche d'opération";
    QTest::newRow("impression") << "impression" << "Impression";
    QTest::newRow("export") << "export" << "Exportation";
    QTest::newRow("statistiques") << "statistiques" << "Statistiques et coût d'un crédit";
}

void TestFrmVeskMenu::aideSections()
{
    QFETCH(QString, anchor);
    QFETCH(QString, heading);
    TTestEnv env;
    QWidget owner;
    // ShowFor is given a plain widget, so opening at a section needs no main window; this also
    // covers the first creation of the help window, when the scroll must happen after the page is
    // laid out.
    TFormAide* aide = TFormAide::ShowFor(&owner, anchor);
    QVERIFY(QTest::qWaitForWindowExposed(aide));
    // The heading must be in the scrolled view, and the page's contents line must link to the same
    // anchor.
    VerifyHeadingInView(aide, heading);
    // The section is listed in the contents line.
    QVERIFY(aide->Browser->toHtml().contains(QStringLiteral("href=\"#%1\"").arg(anchor)));
}

void TestFrmVeskMenu::aideButtonOpensItsSection()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TCompte compte;
    compte.SetName(QStringLiteral("Courant"));
    // The pointage window gets an account built in memory with only a name, enough to show it and
    // press its Aide button.
    TFormPointage pointage(session.Store(), compte);
    pointage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pointage));
    QTest::mouseClick(pointage.findChild<QPushButton*>(QStringLiteral("ButtonAide")), Qt::LeftButton);
    // The help window appears as a child of the pointage window, which is where the button's
    // ShowFor placed it.
    auto* aide = pointage.findChild<TFormAide*>(QStringLiteral("FormAide"));
    QVERIFY(aide);
    QVERIFY(QTest::qWaitForWindowExposed(aide));
    VerifyHeadingInView(aide, QStringLiteral("Pointage des relevés"));
}

void TestFrmVeskMenu::aPropos()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "apropos"));
    // answerModal runs the first function and hands the modal dialog it opens to the second, which
    // checks the labels and closes it with its OK button.
    answerModal([&] { form.MI_APropos->trigger(); },
                [](QWidget* d) {
                    QCOMPARE(d->windowTitle(), QStringLiteral("À propos"));
                    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lVersion"))->text(),
                             QStringLiteral("Version 5.0 - Janvier 2011"));
                    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lBienvenue"))->text(), QStringLiteral("Bienvenue !"));
                    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lProduit"))->text(), QStringLiteral("Vesk"));
                    auto* ok = d->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
                    QCOMPARE(ok->text(), QStringLiteral("Ok"));
                    QVERIFY(!ok->icon().isNull()); // the same icon as every OK
                    QTest::mouseClick(ok, Qt::LeftButton);
                });
}

void TestFrmVeskMenu::backupAndRestore()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    // Two accounts are created before the window is built, so it lists them at start-up.
    MakeAccounts({QStringLiteral("Courant"), QStringLiteral("Livret")});
    TFormVesk form(session, nullptr, instanceName("menu", "backup"));
    ShowAndSettle(form);
    form.MI_Backup->trigger(); // no open account: disabled, nothing asked
    QVERIFY(env.Prompt.Requests.isEmpty());

    // Index 1 is the second account made, Livret, which the restore below must reopen.
    form.OpenCompte(1);
    QVERIFY(form.MI_Backup->isEnabled());
    const QString archive = env.Root() + QStringLiteral("livret.bck");
    // Answer queues the reply for the next prompt, here the archive path asked for by the backup;
    // replies must be queued before the command that asks.
    env.Prompt.Answer(archive);
    form.MI_Backup->trigger();
    // On failure the message joins every prompt text with '|', showing what the backup said
    // instead.
    QVERIFY2(QFileInfo::exists(archive), qPrintable(env.Prompt.Texts().join(QLatin1Char('|'))));
    QCOMPARE(env.Prompt.LastText(), BackupText::Termine);

    // Restore from the summary view: the restored account is opened.
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameSaisie);
    // The close of the entry screen is posted as an event, so it takes effect on a later turn of
    // the event loop, hence QTRY_VERIFY.
    QTRY_VERIFY(!form.WindowSaisie);
    QVERIFY(!form.MI_Backup->isEnabled());
    // Two replies are used in order: the archive to restore from, then yes to the confirmation.
    env.Prompt.Answer(archive);
    env.Prompt.Answer(true);
    form.MI_Restore->trigger();
    QCOMPARE(env.Prompt.LastText(), BackupText::RestaurationTerminee);
    QVERIFY(ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Suivi de compte : Livret - Saisie"));
    QVERIFY(form.MI_Backup->isEnabled());
    // The entry screen of the restored account fills the window.
    QVERIFY(form.FrameSaisie);
    // The restored account's entry screen becomes the central widget, and the summary panel is
    // hidden.
    QCOMPARE(form.centralWidget(), static_cast<QWidget*>(form.FrameSaisie));
    QVERIFY(!form.pCompte->isVisible());
}

void TestFrmVeskMenu::editBaseWithoutAccount()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "editbase0"));
    ShowAndSettle(form);
    // An empty Vesk.ini is created so that its removal by the editor's after-step can be observed.
    QFile ini(DirAppli + QStringLiteral("Vesk.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    // "Créer" opens the accounts editor; closed without an account, Vesk.ini
    // goes, the welcome panel stays and the day timer stays off.
    answerModal([&] { QTest::mouseClick(form.B_New, Qt::LeftButton); }, [](QWidget* d) { CloseEditor(d); });
    // Closing the editor with no account deletes Vesk.ini, keeps the welcome panel and leaves the
    // day timer stopped.
    QVERIFY(!QFileInfo::exists(DirAppli + QStringLiteral("Vesk.ini")));
    QVERIFY(form.pWelcome->isVisible());
    QVERIFY(!form.pCompte->isVisible());
    QVERIFY(!form.TimerDate->isActive());

    // An account created in the editor: its frame replaces the welcome panel.
    env.Prompt.Answer(QStringLiteral("Courant"));
    // The editor's B_AddCompte asks for a name, answered from the queue with "Courant"; the editor
    // is then cancelled, and the new account still counts.
    answerModal([&] { QTest::mouseClick(form.B_New, Qt::LeftButton); },
                [](QWidget* d) {
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("B_AddCompte")), Qt::LeftButton);
                    CloseEditor(d);
                });
    QCOMPARE(ProgramSession().ListCompte()->NbCompte(), 1);
    QVERIFY(!form.pWelcome->isVisible());
    // The new account is current: its entry screen is shown, its summary is ready behind.
    QVERIFY(form.SaisieDocked());
    QCOMPARE(form.centralWidget(), static_cast<QWidget*>(form.FrameSaisie));
    // FrameOf(0) is the new account's summary frame, built even though the entry screen is what is
    // shown.
    auto* frame = form.FrameOf(0);
    QVERIFY(frame);
    QCOMPARE(frame->lNomCompte->text(), QStringLiteral("Courant"));
    QVERIFY(form.TimerDate->isActive());
    // A list loaded fresh from disk proves the account was written to file, not only kept in
    // memory.
    TListCompte saved;
    saved.LoadFromFile();
    QCOMPARE(saved.NbCompte(), 1);

    // Deleting every account brings the welcome panel back.
    env.Prompt.Answer(true);
    // The queued yes confirms B_DelCompte's deletion of the only account, after which Vesk.ini is
    // gone again and the welcome panel returns.
    answerModal([&] { form.MI_EditBase->trigger(); },
                [](QWidget* d) {
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("B_DelCompte")), Qt::LeftButton);
                    CloseEditor(d);
                });
    QCOMPARE(ProgramSession().ListCompte()->NbCompte(), 0);
    QVERIFY(form.pWelcome->isVisible());
    QVERIFY(!QFileInfo::exists(DirAppli + QStringLiteral("Vesk.ini")));
}

void TestFrmVeskMenu::editBaseReopensCurrent_data()
{
    // The archive flag chooses whether the open account is archived inside the editor before it is
    // closed.
    QTest::addColumn<bool>("archive");
    QTest::newRow("open account reopens") << false;
    QTest::newRow("archived in the editor: summary view") << true;
}

void TestFrmVeskMenu::editBaseReopensCurrent()
{
    QFETCH(bool, archive);
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant"), QStringLiteral("Livret")});
    TFormVesk form(session, nullptr, instanceName("menu", "editbase"));
    ShowAndSettle(form);
    form.OpenCompte(1);
    // The handler captures by reference to read the form while the editor is still open.
    answerModal([&] { form.MI_EditBase->trigger(); },
                [&](QWidget* d) {
                    // While the editor is open, the account frames are taken out, the day timer is
                    // stopped and no account is current.
                    QVERIFY(!form.pCompte->isVisible()); // frames undocked meanwhile
                    QVERIFY(!form.TimerDate->isActive());
                    QVERIFY(!ProgramSession().CurrentCompte());
                    if (archive)
                        d->findChild<QCheckBox*>(QStringLiteral("cbArchive"))->setChecked(true);
                    CloseEditor(d);
                });
    // The timer restarts in both rows; the summary panel is visible only when the account was
    // archived.
    QVERIFY(form.TimerDate->isActive());
    QCOMPARE(form.pCompte->isVisible(), archive);
    if (archive) {
        // An archived account is not reopened: the window stays on the summary view with the plain
        // title, backup is disabled and its frame is hidden.
        QVERIFY(ProgramSession().ListCompte()->Compte(1)->IsArchive);
        QVERIFY(!form.SaisieDocked());
        QCOMPARE(form.windowTitle(), QStringLiteral("Suivi de compte"));
        QVERIFY(!form.MI_Backup->isEnabled());
        QVERIFY(!form.FrameOf(1)->isVisible());
        return;
    }
    // The account open before comes back on the current month.
    QVERIFY(ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));
    QVERIFY(form.SaisieDocked());
    // Otherwise the same account comes back on its entry screen at month 3, and backup is enabled
    // again.
    QCOMPARE(form.SaisieMois(), 3);
    QVERIFY(form.MI_Backup->isEnabled());
}

void TestFrmVeskMenu::unreadableTables()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Abîmé")});
    // Both the table and its .bak copy are overwritten with bytes that are not a table, so neither
    // can be loaded; each QFile is closed when it leaves the loop body.
    for (const char* name : {"Compte1.cds", "Compte1.cds.bak"}) {
        QFile f(DirData + QString::fromLatin1(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas une table");
    }
    TFormVesk form(session, nullptr, instanceName("menu", "abime"));
    ShowAndSettle(form);
    // Clearing earlier prompts makes LastText the message from opening this account.
    env.Prompt.Reset();
    form.OpenCompte(0);
    QCOMPARE(env.Prompt.LastText(),
             QStringLiteral("Impossible d'ouvrir les données du compte \"Abîmé\".\nSes fichiers n'ont pas été modifiés. "
                            "Si ses données sont abîmées, faites une restauration de ce compte."));
    // The failed open leaves no entry window and backup stays disabled.
    QVERIFY(!form.WindowSaisie);
    QVERIFY(!form.MI_Backup->isEnabled());
}

void TestFrmVeskMenu::trayClick()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("menu", "trayclick"));
    ShowAndSettle(form);
    // The first click must hide or minimize the window, either being accepted; the second click
    // must bring it back visible and not minimized.
    form.TrayIconClick();
    QTRY_VERIFY(form.isMinimized() || !form.isVisible());
    form.TrayIconClick();
    QTRY_VERIFY(form.isVisible() && !form.isMinimized());
}


// The statistics and the credit calculator open as modal windows, the
// calculator in the open account's currency.
void TestFrmVeskMenu::toolsOpenTheirWindows_data()
{
    // Each row names the action by object name and gives the title its modal window must have.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("statistics") << "MI_Statistique" << "Statistique";
    QTest::newRow("credit") << "MI_Credit" << "Calcul du coût d'un crédit";
}

void TestFrmVeskMenu::toolsOpenTheirWindows()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant")});
    TFormVesk form(session, nullptr, instanceName("menu", "tools"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    // The window is made active so that the menu bar accepts the click that opens the command.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* a = form.findChild<QAction*>(action);
    QVERIFY(a && a->isEnabled());
    QString shown;
    // answerModal's result is checked, so the test fails if no modal window appeared; the handler
    // records the title and rejects the dialog to close it.
    QVERIFY(answerModal([&] { clickMenuCommand(form.menuBar(), a); },
                        [&](QWidget* w) {
                            shown = w->windowTitle();
                            static_cast<QDialog*>(w)->reject();
                        }));
    QCOMPARE(shown, title);
    // Either no prompt was raised, or the last one is not the not-yet-available message.
    QVERIFY(env.Prompt.Requests.isEmpty() || !env.Prompt.LastText().contains("pas encore disponible"));
}

// An address the desktop cannot open is said so, and offered to the clipboard.
void TestFrmVeskMenu::addressNotOpenedOfferedToCopy()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    {
        // The account is written in its own scope, with an Internet address in its RIB, before the
        // window is built, so the window loads it from file.
        TListCompte list;
        list.LoadFromFile();
        const int i = list.Add(list.Vesk().FCpCompte + 1, QStringLiteral("Courant"));
        list.Compte(i)->RIB.Internet = QStringLiteral("https://banque.example/");
        list.Compte(i)->RIB.Compte = QStringLiteral("0001234");
        list.SaveToFile(true, true);
    }
    QList<QUrl> asked;
    // SetUrlOpener returns the previous opener, which is put back after F10; the replacement
    // records each address and reports failure.
    const TUrlOpener old = SetUrlOpener([&](const QUrl& url) {
        asked << url;
        return false; // no browser on this desktop
    });
    TFormVesk form(session, nullptr, instanceName("menu", "address"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The queued yes accepts the offer to copy the address that could not be opened.
    env.Prompt.Answer(true);
    // F10 is MI_Connexion's shortcut, which opens the current account's Internet address.
    QTest::keyClick(&form, Qt::Key_F10);
    SetUrlOpener(old);
    // The address was asked for exactly once, and then a yes/no prompt naming it was raised.
    QCOMPARE(asked, QList<QUrl>({QUrl(QStringLiteral("https://banque.example/"))}));
    QCOMPARE(env.Prompt.Requests.last().kind, TPromptRequest::YesNo);
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("Aucun programme de ce bureau ne sait ouvrir l'adresse")));
    QVERIFY(env.Prompt.LastText().contains(QStringLiteral("https://banque.example/")));
    // Answering yes leaves the address in the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://banque.example/"));
}

// QTEST_MAIN makes the main function that creates the application and runs every test slot; the
// .moc include is needed because the Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestFrmVeskMenu)
#include "tst_frmVeskMenu.moc"
