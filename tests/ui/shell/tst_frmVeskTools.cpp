// The main window's commands that hand over to the tools: "Connexion
// Internet" (clipboard, desktop browser or built-in window, web addresses
// only), "Addition de compte" and "Corriger le solde initial".
#include "VeskTest.h"
#include "ProgramSession.h"

#include "shell/frmVesk.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "store/frmCompilCompte.h"
#include "store/frmInitialSolde.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {
// Adds an account numbered one past FCpCompte to the list already on disk and saves it. The
// account number ends up on the clipboard after every connection attempt. The address is the one
// under test. The "~/" image path is expected to resolve under DirProgram. The navigateur flag
// picks the built-in window over the desktop browser.
void MakeAccount(const QString& internet, bool navigateur)
{
    TListCompte list;
    list.LoadFromFile();
    TCompte* c = list.Compte(list.Add(list.Vesk().FCpCompte + 1, QStringLiteral("Courant")));
    c->RIB.Compte = QStringLiteral("00012345678");
    c->RIB.Nom = QStringLiteral("Banque Exemple");
    c->RIB.Internet = internet;
    c->RIB.Image = QStringLiteral("~/Ressources/logo.png");
    list.Vesk().FNavigateur = navigateur;
    list.SaveToFile(true, true);
}

// QTRY_VERIFY polls until the first-show work has cleared First. The auto-open timer is then
// stopped before account 0 is opened, so each test starts with a current account.
void OpenFirst(TFormVesk& form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.First);
    form.TimerAutoOpen->stop();
    form.OpenCompte(0);
    QVERIFY(ProgramSession().CurrentCompte());
}

// While it lives, it takes over the http, https and file schemes, so QDesktopServices::openUrl
// lands in Urls instead of starting a real browser. The destructor hands the schemes back.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher()
    {
        for (const char* s : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), this, "open");
    }
    ~TUrlCatcher() override
    {
        for (const char* s : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    }
    QList<QUrl> Urls;
public slots:
    void open(const QUrl& url) { Urls << url; }
};
} // namespace

class TestFrmVeskTools : public QObject {
    Q_OBJECT
private slots:
    void connexionDesktopBrowser();
    void connexionBuiltInBrowser();
    void connexionBuiltInCannotStart();
    void connexionRefusesOtherAddresses_data();
    void connexionRefusesOtherAddresses();
    void addCompte();
    void editSoldeOpensDialog();
};

void TestFrmVeskTools::connexionDesktopBrowser()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccount(QStringLiteral("www.banque-exemple.fr"), false);
    TFormVesk form(session, nullptr, instanceName("tools", "desktop"));
    bool builtIn = false;
    // With FNavigateur false, this built-in browser hook must stay unused.
    form.OpenBrowser = [&](QWidget*, const QString&, const QString&, const QString&) { return builtIn = true; };
    OpenFirst(form);
    TUrlCatcher catcher;
    // Clearing first shows that the command itself put the account number on the clipboard.
    QGuiApplication::clipboard()->clear();
    form.MI_Connexion->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("00012345678"));
    QCOMPARE(catcher.Urls, QList<QUrl>{QUrl(QStringLiteral("http://www.banque-exemple.fr"))});
    QVERIFY(!builtIn);
    // The tray menu's item does the same.
    form.MIP_Connexion->trigger();
    // Each trigger opens the address once more, so the tray command makes the count two.
    QCOMPARE(catcher.Urls.size(), 2);
}

void TestFrmVeskTools::connexionBuiltInBrowser()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccount(QStringLiteral("https://www.banque-exemple.fr/"), true);
    // The logo is copied to where "~/Ressources/logo.png" resolves, DirProgram +
    // "Ressources/logo.png", which is the path the hook must receive.
    QDir().mkpath(DirProgram + QStringLiteral("Ressources"));
    QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/resources/Ressources/Banque Exemple.png"),
                DirProgram + QStringLiteral("Ressources/logo.png"));
    TFormVesk form(session, nullptr, instanceName("tools", "builtin"));
    QStringList call;
    QWidget* parentSeen = nullptr;
    form.OpenBrowser = [&](QWidget* parent, const QString& title, const QString& address, const QString& logo) {
        parentSeen = parent;
        call << title << address << logo;
        return true;
    };
    OpenFirst(form);
    TUrlCatcher catcher;
    form.MI_Connexion->trigger();
    QCOMPARE(parentSeen, &form);
    // The title is "Connexion Internet : " followed by the bank name. An address that already has
    // a scheme is passed on unchanged.
    QCOMPARE(call, (QStringList{QStringLiteral("Connexion Internet : Banque Exemple"),
                                QStringLiteral("https://www.banque-exemple.fr/"),
                                DirProgram + QStringLiteral("Ressources/logo.png")}));
    // When the built-in window starts, the desktop browser is not used, but the account number is
    // still copied.
    QVERIFY(catcher.Urls.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("00012345678"));
}

void TestFrmVeskTools::connexionBuiltInCannotStart()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccount(QStringLiteral("https://www.banque-exemple.fr/"), true);
    TFormVesk form(session, nullptr, instanceName("tools", "builtinmissing"));
    int tries = 0;
    // The comma expression counts the call and returns false, as if the built-in window could not
    // start.
    form.OpenBrowser = [&](QWidget*, const QString&, const QString&, const QString&) { return ++tries, false; };
    OpenFirst(form);
    TUrlCatcher catcher;
    form.MI_Connexion->trigger();
    QCOMPARE(tries, 1);
    // After one failed try, the command falls back to the desktop browser with the same address.
    QCOMPARE(catcher.Urls, QList<QUrl>{QUrl(QStringLiteral("https://www.banque-exemple.fr/"))});
}

void TestFrmVeskTools::connexionRefusesOtherAddresses_data()
{
    QTest::addColumn<QString>("address");
    // None of these three is a web address: a file URL, a program path and an empty string.
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("program") << "/usr/bin/xterm";
    QTest::newRow("empty") << "";
}

void TestFrmVeskTools::connexionRefusesOtherAddresses()
{
    QFETCH(QString, address);
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccount(address, false);
    TFormVesk form(session, nullptr, instanceName("tools", "refuse"));
    OpenFirst(form);
    TUrlCatcher catcher;
    // The menu command is disabled for such addresses, so the tray command is used to reach the
    // refusal message.
    QVERIFY(!form.MI_Connexion->isEnabled());
    // The tray menu's item is never disabled.
    form.MIP_Connexion->trigger();
    QVERIFY(catcher.Urls.isEmpty());
    // The refusal is shown as a prompt, and no URL is opened.
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("L'adresse du site de la banque n'est pas une adresse Internet")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("00012345678"));
}

void TestFrmVeskTools::addCompte()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    // An empty address is enough here, since the connection command is not used.
    MakeAccount(QString(), false);
    TFormVesk form(session, nullptr, instanceName("tools", "addcompte"));
    OpenFirst(form);
    // The trigger runs while the callback answers the modal dialog it opens: it must be a
    // TFormCompilCompte titled "Addition de compte", and it is closed with OK.
    QVERIFY(answerModal([&] { form.MI_AddCompte->trigger(); },
                        [](QWidget* d) {
                            auto* compil = qobject_cast<TFormCompilCompte*>(d);
                            QVERIFY(compil);
                            QCOMPARE(compil->windowTitle(), QStringLiteral("Addition de compte"));
                            QTest::mouseClick(compil->ButtonOK, Qt::LeftButton);
                        }));
}

void TestFrmVeskTools::editSoldeOpensDialog()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccount(QString(), false);
    TFormVesk form(session, nullptr, instanceName("tools", "editsolde"));
    OpenFirst(form);
    // With an account open, the initial-balance command is available. The dialog only has to be of
    // the right type before it is cancelled.
    QVERIFY(form.MI_EditSolde->isEnabled());
    QVERIFY(answerModal([&] { form.MI_EditSolde->trigger(); },
                        [](QWidget* d) {
                            auto* dialog = qobject_cast<TFormInitialSolde*>(d);
                            QVERIFY(dialog);
                            QTest::mouseClick(dialog->ButtonAnnuler, Qt::LeftButton);
                        }));
}

QTEST_MAIN(TestFrmVeskTools)
#include "tst_frmVeskTools.moc"
