// A file given to the program ("Ouvrir avec Vesk"): statements go to the
// reconciliation, backup archives to the restore, each through its usual
// questions; anything else is refused in French.
#include "VeskTest.h"
#include "ProgramSession.h"

#include "shell/frmVesk.h"
#include "unBackup.h"
#include "unDefinition.h"
#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "unOpenFile.h"
#include "dmDataBase.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Writes bytes to path and returns the path so the call can sit inside an argument list. Whether
// the file opened is not checked.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// True when any recorded prompt request has this kind.
bool Asked(const TScriptedPrompt& prompt, TPromptRequest::Kind kind)
{
    for (const TPromptRequest& r : prompt.Requests)
        if (r.kind == kind)
            return true;
    return false;
}
} // namespace

// Lets TFileOpening be used as a QTest data column and in QCOMPARE.
Q_DECLARE_METATYPE(TFileOpening)

class TestOpenFile : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void fileArgument();
    void archiveOpensTheRestore();
    void statementOpensTheImport();
    void statementWithNoAccountOpenAsksWhichAccount();
    void statementBeforeAnyAccount();
    void refused_data();
    void refused();
};

// The kind comes from the last suffix, whatever its case ("OFX", "Qif"). "a.ofx.txt" and the
// suffix-less "/tmp/ofx" are unknown, and so are CSV and the empty path. ".bck" is an archive.
void TestOpenFile::kinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TFileOpening>("kind");
    QTest::newRow("ofx") << "/tmp/releve.ofx" << TFileOpening::Statement;
    QTest::newRow("OFX upper case") << "/tmp/RELEVE.OFX" << TFileOpening::Statement;
    QTest::newRow("qfx") << "Relevé mars.qfx" << TFileOpening::Statement;
    QTest::newRow("qif") << "/home/a/compte.Qif" << TFileOpening::Statement;
    QTest::newRow("backup") << "/home/a/Courant (3)05_2011.bck" << TFileOpening::Archive;
    QTest::newRow("csv not offered") << "/tmp/releve.csv" << TFileOpening::Unknown;
    QTest::newRow("no extension") << "/tmp/ofx" << TFileOpening::Unknown;
    QTest::newRow("extension inside the name") << "/tmp/a.ofx.txt" << TFileOpening::Unknown;
    QTest::newRow("empty") << "" << TFileOpening::Unknown;
}

void TestOpenFile::kinds()
{
    QFETCH(QString, path);
    QFETCH(TFileOpening, kind);
    QCOMPARE(FileOpening(path), kind);
}

// Returns the first argument after the program name that is not an option, and an empty string
// when there is none, so "--verbose" is skipped before "b.bck".
void TestOpenFile::fileArgument()
{
    QCOMPARE(FileArgument({QStringLiteral("vesk")}), QString());
    QCOMPARE(FileArgument({QStringLiteral("vesk"), QStringLiteral("/tmp/a.ofx")}), QStringLiteral("/tmp/a.ofx"));
    QCOMPARE(FileArgument({QStringLiteral("vesk"), QStringLiteral("--verbose"), QStringLiteral("b.bck")}),
             QStringLiteral("b.bck"));
}

void TestOpenFile::archiveOpensTheRestore()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant"), QStringLiteral("Livret")});
    TFormVesk form(session, nullptr, instanceName("openfile", "archive"));
    ShowAndSettle(form);
    // Opens "Livret", the account the restore question below is expected to name.
    form.OpenCompte(1);
    const QString archive = env.Root() + QStringLiteral("livret.bck");
    // The answer gives the path where the backup menu writes the archive.
    env.Prompt.Answer(archive);
    form.MI_Backup->trigger();
    QVERIFY(QFileInfo::exists(archive));
    // The entry window is closed through a posted event, and QTRY waits until it is gone before
    // the archive is opened.
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameSaisie);
    QTRY_VERIFY(!form.WindowSaisie);

    // The archive is not asked for again; the restore's own question is.
    env.Prompt.Reset();
    // Yes to the restore question. The first prompt text is that question for "Livret", the last
    // is the completion message, and Livret ends up as the current account.
    env.Prompt.Answer(true);
    OpenFileWith(form, archive);
    QVERIFY(!Asked(env.Prompt, TPromptRequest::OpenFile));
    QVERIFY2(env.Prompt.Texts().first().startsWith(BackupText::Restauration.arg(QStringLiteral("Livret"))),
             qPrintable(env.Prompt.Texts().join(QLatin1Char('|'))));
    QCOMPARE(env.Prompt.LastText(), BackupText::RestaurationTerminee);
    QVERIFY(ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));

    // Its question answered No: nothing is restored.
    env.Prompt.Reset();
    env.Prompt.Answer(false);
    OpenFileWith(form, archive);
    // One request only: the restore question and nothing after it.
    QCOMPARE(env.Prompt.Requests.size(), 1);
}

void TestOpenFile::statementOpensTheImport()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant")});
    TFormVesk form(session, nullptr, instanceName("openfile", "statement"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    QVERIFY(ProgramSession().CurrentCompte());
    // An OFX header with no transaction.
    const QString releve = WriteFile(env.Root() + QStringLiteral("releve.ofx"), "OFXHEADER:100\n");
    env.Prompt.Reset();
    OpenFileWith(form, releve);
    // Read for the import: this one holds no line to bring in.
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(env.Prompt.LastText(), QStringLiteral("Ce relevé ne contient aucune opération à importer."));
}

// With no account open, opening a statement shows the account chooser. Rejecting it ends there: no
// account becomes current and no prompt is asked.
void TestOpenFile::statementWithNoAccountOpenAsksWhichAccount()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant"), QStringLiteral("Livret")});
    TFormVesk form(session, nullptr, instanceName("openfile", "noaccount"));
    ShowAndSettle(form);
    QVERIFY(!ProgramSession().CurrentCompte());
    const QString releve = WriteFile(env.Root() + QStringLiteral("releve.qif"), "!Type:Bank\n");
    QString title;
    answerModal([&] { OpenFileWith(form, releve); },
                [&](QWidget* d) {
                    title = d->windowTitle();
                    static_cast<QDialog*>(d)->reject();
                });
    QCOMPARE(title, QStringLiteral("Ouverture compte"));
    QVERIFY(!ProgramSession().CurrentCompte()); // no account chosen: nothing more
    QVERIFY(env.Prompt.Requests.isEmpty());
}

// With no account at all, a statement gives a single information message and nothing else.
void TestOpenFile::statementBeforeAnyAccount()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("openfile", "noaccountatall"));
    ShowAndSettle(form);
    env.Prompt.Reset();
    OpenFileWith(form, WriteFile(env.Root() + QStringLiteral("releve.ofx"), "OFXHEADER:100\n"));
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(env.Prompt.Requests.first().kind, TPromptRequest::Information);
    QVERIFY(env.Prompt.LastText().startsWith(QStringLiteral("Aucun compte n'existe encore")));
}

// An existing ".txt" file is refused as an unknown kind, and an absent ".ofx" file as not found.
// Each case is a single Error request.
void TestOpenFile::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown kind") << "notes.txt" << true << "Vesk ne sait pas ouvrir le fichier « notes.txt »";
    QTest::newRow("missing statement") << "absent.ofx" << false << "est introuvable";
}

void TestOpenFile::refused()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("openfile", "refused"));
    ShowAndSettle(form);
    env.Prompt.Reset();
    const QString path = env.Root() + name;
    // Only the "unknown kind" row creates its file, so the statement stays missing.
    if (exists)
        WriteFile(path, "texte");
    OpenFileWith(form, path);
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(env.Prompt.Requests.first().kind, TPromptRequest::Error);
    QVERIFY2(env.Prompt.LastText().contains(message), qPrintable(env.Prompt.LastText()));
}

QTEST_MAIN(TestOpenFile)
#include "tst_OpenFile.moc"
