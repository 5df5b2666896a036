// "vesk --export" run as a process on saved account files: no display, no
// window, nothing written but the export, French messages and exit codes.
#include "VeskTest.h"

#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unSchemas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run of the program. Code stays -1 when the process has not finished within the 30
// s that Run waits, becomes -2 when it did not exit normally, and otherwise holds the exit code;
// Out and Err are decoded as UTF-8.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Fixture that builds a user folder with two saved accounts under a temporary home and removes it
// when the QTemporaryDir is destroyed. The constructor assigns the globals DirAppli and DirData
// before it writes the accounts, because Account saves each operations file under DirData.
class TSavedFiles {
public:
    TSavedFiles()
    {
        // The folder is Home/share/Vesk/, under the Home/share that Run gives the child as
        // XDG_DATA_HOME, so the program run by Run is pointed at this tree.
        DirAppli = FHome.path() + QStringLiteral("/share/Vesk/");
        DirData = DirAppli + QStringLiteral("Data/");
        QDir().mkpath(DirData);
        QFile ini(DirAppli + QStringLiteral("Vesk.ini"));
        ini.open(QIODevice::WriteOnly);
        // Lists two accounts numbered 1 and 2; NbCompte matches the two NumeroN keys.
        ini.write("[Data]\nNbCompte=2\nNumero0=1\nNumero1=2\n");
        ini.close();
        // Account 1 has no password and account 2 has "sésame". The "password" refusal row and
        // passwordFromStandardInput depend on account 2 being protected.
        Account(1, QStringLiteral("Courant"), NoPassWord);
        Account(2, QStringLiteral("Épargne"), EncodePassWord(QStringLiteral("sésame")));
    }
    QString Home() const { return FHome.path(); }

    // Every file under the user folder with its size and time.
    QStringList Snapshot() const
    {
        // Each entry is path, size and modification time in milliseconds. Exports are written to
        // Home, outside DirAppli, so they never show up here. Sorting makes two snapshots compare
        // equal whatever order the iterator walks in.
        QStringList l;
        // Hidden files count too, so a hidden file the program creates or touches in the user
        // folder also changes the snapshot.
        QDirIterator it(DirAppli, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            l << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ')
                     + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
        l.sort();
        return l;
    }

    // Runs the built program with optional standard input and returns its code and output.
    TRun Run(const QStringList& args, const QByteArray& input = {}) const
    {
        // HOME, the XDG folders and TMPDIR all point into the temporary home. The display
        // variables and QT_QPA_PLATFORM are removed, so the run has no display to use.
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("HOME"), FHome.path());
        pe.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path() + QStringLiteral("/share"));
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/config"));
        pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome.path());
        pe.insert(QStringLiteral("TMPDIR"), FHome.path());
        pe.remove(QStringLiteral("DISPLAY"));
        pe.remove(QStringLiteral("WAYLAND_DISPLAY"));
        pe.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess p;
        p.setProcessEnvironment(pe);
        p.start(QStringLiteral(VESK_BINARY), args);
        p.waitForStarted();
        // Input is written only when given. The write channel is closed in every case, so a
        // program reading standard input sees end of input instead of waiting.
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        TRun r;
        // After 30000 ms without exit, r keeps Code -1 and empty Out and Err.
        if (!p.waitForFinished(30000))
            return r;
        r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.Out = QString::fromUtf8(p.readAllStandardOutput());
        r.Err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    // Saves the definition of account number, then its operations file Compte<number>.cds with
    // three operations. Amounts are 10.5, 21 and 31.5, and balances are 100 minus each: 89.5, 79
    // and 68.5. The labels hold a semicolon with quotes, HTML markup with an emoji, and a line
    // break on the only April date.
    void Account(int number, const QString& name, const QString& password)
    {
        TCompte c;
        c.SetInternalNumber(number);
        c.SetName(name);
        c.PassWord = password;
        c.SaveToFile();
        // Parents the dataset so it is freed when Account returns.
        QObject owner;
        TMyClientDataSet* t = CreateTaMois(&owner);
        t->CreateDataSet();
        const QStringList labels = {QStringLiteral("Loyer; \"mars\""), QStringLiteral("Café <b>&</b> 🍰"),
                                    QStringLiteral("Avril\nsuite")};
        const QDate dates[] = {QDate(2026, 3, 2), QDate(2026, 3, 20), QDate(2026, 4, 1)};
        for (int i = 0; i < 3; ++i) {
            t->Append();
            t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(number);
            t->FieldByName(QStringLiteral("Date"))->SetAsDate(dates[i]);
            t->FieldByName(QStringLiteral("Libellé"))->SetAsString(labels[i]);
            t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(10.5 * (i + 1));
            t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
            t->FieldByName(QStringLiteral("Solde"))->SetAsFloat(100 - 10.5 * (i + 1));
            t->Post();
        }
        t->SaveToFile(DirData + QStringLiteral("Compte%1.cds").arg(number));
    }
    QTemporaryDir FHome;
};

} // namespace

class TestExportCli : public QObject {
    Q_OBJECT
private slots:
    void exportsSavedOperationsWithoutTouchingThem();
    void refusals_data();
    void refusals();
    void passwordFromStandardInput();
    void help();
};

// Exports March of account "Courant", named in lower case, to CSV and then the whole account to
// XLSX, and checks that the user folder is unchanged after each run.
void TestExportCli::exportsSavedOperationsWithoutTouchingThem()
{
    TTestEnv env;
    TSavedFiles files;
    const QStringList before = files.Snapshot();
    const QString out = files.Home() + QStringLiteral("/mars.csv");
    const TRun r = files.Run({QStringLiteral("--export"), QStringLiteral("courant"), QStringLiteral("--format"),
                              QStringLiteral("csv"), QStringLiteral("--output"), out, QStringLiteral("--from"),
                              QStringLiteral("2026-03"), QStringLiteral("--to"), QStringLiteral("2026-03")});
    QVERIFY2(r.Code == 0, qPrintable(r.Err));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The three bytes are skipped before decoding so that the header check below starts at the
    // first column name.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // the UTF-8 mark for spreadsheets
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY(text.startsWith(QStringLiteral("Pointe;Date;Rubrique;Libellé;Transaction;Crédit;Débit;Solde\r\n")));
    // The label holding ';' and '"' comes out wrapped in quotes with each inner quote doubled.
    QVERIFY(text.contains(QStringLiteral("\"Loyer; \"\"mars\"\"\"")));
    QVERIFY(text.contains(QStringLiteral("Café <b>&</b> 🍰")));
    QVERIFY(!text.contains(QStringLiteral("Avril"))); // April is outside the period
    // First operation: Montant 10.5 comes out as "10,50" in the Débit column, just before the
    // Solde 100 − 10.5 = "89,50", and the row ends in CRLF like the header.
    QVERIFY(text.contains(QStringLiteral(";10,50;89,50\r\n")));
    // Sizes and times match, so the export wrote nothing in the user folder.
    QCOMPARE(files.Snapshot(), before);

    // By number, to a spreadsheet.
    const QString xlsx = files.Home() + QStringLiteral("/tout.xlsx");
    // The account is chosen by its number and no period is given. The spreadsheet is checked only
    // as a sound zip archive, which needs an unzip tool on PATH.
    const TRun x = files.Run({QStringLiteral("--export"), QStringLiteral("1"), QStringLiteral("--format"),
                              QStringLiteral("xlsx"), QStringLiteral("--output"), xlsx});
    QVERIFY2(x.Code == 0, qPrintable(x.Err));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), xlsx});
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(unzip.exitCode(), 0);
    QCOMPARE(files.Snapshot(), before);
}

// Each row gives arguments, the expected exit code and a French fragment expected on standard
// error. Code 2 is for the format, month and missing --output errors, 3 for an unknown account, 4
// for a password and 6 for an unwritable output. "2026-13" asks for month 13. The password row
// names protected account 2 without --password-stdin.
void TestExportCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString o = QStringLiteral("--output");
    QTest::newRow("unknown account") << QStringList{QStringLiteral("--export"), QStringLiteral("Inconnu"), QStringLiteral("--format"), QStringLiteral("csv"), o, QStringLiteral("x.csv")}
                                     << 3 << QStringLiteral("Aucun compte");
    QTest::newRow("bad format") << QStringList{QStringLiteral("--export"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("pdf"), o, QStringLiteral("x.pdf")}
                                << 2 << QStringLiteral("format inconnu");
    QTest::newRow("bad month") << QStringList{QStringLiteral("--export"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv"), o, QStringLiteral("x.csv"), QStringLiteral("--from"), QStringLiteral("2026-13")}
                               << 2 << QStringLiteral("mois incorrect");
    QTest::newRow("no output") << QStringList{QStringLiteral("--export"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv")}
                               << 2 << QStringLiteral("--output");
    QTest::newRow("password") << QStringList{QStringLiteral("--export"), QStringLiteral("épargne"), QStringLiteral("--format"), QStringLiteral("csv"), o, QStringLiteral("x.csv")}
                              << 4 << QStringLiteral("mot de passe");
    QTest::newRow("unwritable") << QStringList{QStringLiteral("--export"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("html"), o, QStringLiteral("/nonexistent/dir/x.html")}
                                << 6 << QStringLiteral("Impossible d'écrire");
}

// Relative output names are moved under the temporary home, so any file a refused run might leave
// is checked there. The absolute "/nonexistent" path is kept as is.
void TestExportCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    TTestEnv env;
    TSavedFiles files;
    const int o = args.indexOf(QStringLiteral("--output"));
    if (o >= 0 && !args[o + 1].startsWith(QLatin1Char('/')))
        args[o + 1] = files.Home() + QLatin1Char('/') + args[o + 1];
    const TRun r = files.Run(args);
    QCOMPARE(r.Code, code);
    QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
    // Skipped for the "no output" row, where indexOf gives -1.
    if (o >= 0)
        QVERIFY(!QFile::exists(args[o + 1]));
}

// Account 2 read with its password from standard input: first a wrong one, then "sésame" sent as
// UTF-8 with a final newline.
void TestExportCli::passwordFromStandardInput()
{
    TTestEnv env;
    TSavedFiles files;
    const QString out = files.Home() + QStringLiteral("/e.xml");
    const QStringList args = {QStringLiteral("--export"), QStringLiteral("2"), QStringLiteral("--format"),
                              QStringLiteral("xml"), QStringLiteral("--output"), out, QStringLiteral("--password-stdin")};
    const TRun wrong = files.Run(args, "faux\n");
    // Code 4 is the same password refusal as in refusals, and no file may be left behind.
    QCOMPARE(wrong.Code, 4);
    QVERIFY(!QFile::exists(out));
    const TRun right = files.Run(args, QStringLiteral("sésame\n").toUtf8());
    QVERIFY2(right.Code == 0, qPrintable(right.Err));
    QVERIFY(QFile::exists(out));
}

// Help needs no account to exist; it exits 0 and prints its usage on standard output.
void TestExportCli::help()
{
    TTestEnv env;
    TSavedFiles files;
    const TRun r = files.Run({QStringLiteral("--help")});
    QCOMPARE(r.Code, 0);
    QVERIFY(r.Out.contains(QStringLiteral("--export COMPTE")));
    QVERIFY(r.Out.contains(QStringLiteral("--password-stdin")));
}

QTEST_MAIN(TestExportCli)
#include "tst_ExportCli.moc"
