// The main window's creation converts a data folder of an older version and
// writes the account list back with the new version.
#include "VeskTest.h"
#include "ProgramSession.h"

#include "shell/frmVesk.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "MyClientDataSet.h"
#include "unSchemas.h"

#include <QTest>

// Creating the main window is expected to convert the folder it finds and to save the account list
// under version 5.0 with no prompt shown.
class TestFrmVeskMigration : public QObject {
    Q_OBJECT
private slots:
    void olderFolderConvertedAtCreation()
    {
        TTestEnv env;
        {
            // An account list with one account, stamped as version 4.8 and saved, stands for a
            // data folder written by an older version.
            TListCompte list;
            list.Add(1, QStringLiteral("Courant"));
            list.Vesk().FVersion = QStringLiteral("4.8");
            list.SaveToFile(true, true);
            // The account table is written with a label field named "Libell?", and after
            // conversion the test expects to read the same row under "Libellé".
            TMyClientDataSet t;
            t.Backup = false;
            t.AddFieldDef(QStringLiteral("IdData"), TFieldType::ftAutoInc);
            t.AddFieldDef(QStringLiteral("Libell?"), TFieldType::ftString, 40);
            t.CreateDataSet();
            t.Append();
            t.Fields(1)->SetAsString(QStringLiteral("Loyer"));
            t.Post();
            t.SaveToFile(DirData + QStringLiteral("Compte1.cds"), false);
        }
        // Adding the process id gives each test process its own instance name.
        const QString instance = QStringLiteral("vesk-test-%1-migration").arg(QCoreApplication::applicationPid());
        TVeskSession session(DirAppli);
        // Building the form runs the conversion, so CreationFailed must be false before anything
        // else is checked.
        TFormVesk form(session, nullptr, instance);
        QVERIFY(!form.CreationFailed());
        QCOMPARE(ProgramSession().ListCompte()->Vesk().FVersion, QStringLiteral("5.0"));
        // A fresh load from disk shows that the new version and the account count were written to
        // file, not only held in the session.
        TVesk saved;
        saved.LoadFromFile();
        QCOMPARE(saved.FVersion, QStringLiteral("5.0"));
        QCOMPARE(saved.FNbCompte, 1);
        TMyClientDataSet t;
        t.LoadFromFile(true, DirData + QStringLiteral("Compte1.cds"));
        QCOMPARE(t.FieldByName(QStringLiteral("Libellé"))->AsString(), QStringLiteral("Loyer"));
        QVERIFY(env.Prompt.Requests.isEmpty());
    }
};

QTEST_MAIN(TestFrmVeskMigration)
#include "tst_frmVeskMigration.moc"
