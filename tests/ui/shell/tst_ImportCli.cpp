// "vesk --import FILE --account NAME --dry-run|--apply [--json]" run as a
// process on saved account files: the review printed without writing
// anything, the new lines recorded by --apply and never twice, a refusal
// while the program is open, usage errors.
#include "VeskTest.h"

#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unSchemas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Path of a named statement fixture in the folder that VESK_BANK_CSV_FIXTURES gives at build time.
QString BankCsv(const char* name) { return QStringLiteral(VESK_BANK_CSV_FIXTURES "/") + QString::fromLatin1(name); }

// Code stays -1 on a 30 s timeout and becomes -2 on a crash, otherwise it is the exit code; Out
// and Err are read as UTF-8.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Account 1 "Courant": its opening balance on 2024-01-01 and a train ticket
// typed by hand on 2024-03-27, the day before the bank's line.
class TSavedFiles {
public:
    // One account, number 1, dated 2024 month 4. Its Solde and SoldeI are set to −6561 cents, the
    // negative of the 65.61 train operation added below.
    TSavedFiles()
    {
        DirAppli = FHome.path() + QStringLiteral("/share/Vesk/");
        DirData = DirAppli + QStringLiteral("Data/");
        QDir().mkpath(DirData);
        QFile ini(DirAppli + QStringLiteral("Vesk.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Data]\nNbCompte=1\nNumero0=1\n");
        ini.close();
        TCompte c;
        c.SetInternalNumber(1);
        c.SetName(QStringLiteral("Courant"));
        c.Annee = 2024;
        c.Mois = 4;
        c.Solde = c.SoldeI = TMoney::FromCents(-6561);
        c.SaveToFile();
        QObject owner;
        TMyClientDataSet* t = CreateTaMois(&owner);
        t->CreateDataSet();
        // Every row belongs to account 1 and takes as Solde the negated amount: 0 for the opening
        // line, −65.61 for the train.
        const auto add = [&](const QDate& d, const QString& pointe, double montant, const QString& rubrique, const QString& libelle) {
            t->Append();
            t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(1);
            t->FieldByName(QStringLiteral("Pointe"))->SetAsString(pointe);
            t->FieldByName(QStringLiteral("Date"))->SetAsDate(d);
            t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(rubrique);
            t->FieldByName(QStringLiteral("Libellé"))->SetAsString(libelle);
            t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(montant);
            t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
            t->FieldByName(QStringLiteral("Solde"))->SetAsFloat(-montant);
            t->Post();
        };
        add(QDate(2024, 1, 1), QStringLiteral("X"), 0, QStringLiteral("Solde initial"), QString());
        // Entered as 65.61 on 27 March. The bank line for it is dated 28 March at −6561 cents, and
        // the tests expect that line to be marked "probable" rather than "new" or "present".
        add(QDate(2024, 3, 27), QStringLiteral("C"), 65.61, QStringLiteral("Transports"), QStringLiteral("Train"));
        t->SaveToFile(DirData + QStringLiteral("Compte1.cds"));
    }
    QString Home() const { return FHome.path(); }

    // Sorted path, size and millisecond time of every file, including hidden ones, under the user
    // folder; equal snapshots mean nothing there was written.
    QStringList Snapshot() const
    {
        QStringList l;
        QDirIterator it(DirAppli, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            l << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ')
                     + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
        l.sort();
        return l;
    }

    // Same environment as the export test: a temporary home, XDG folders and TMPDIR inside it, and
    // no display variables. Standard input is closed at once, since an import reads nothing from
    // it.
    TRun Run(const QStringList& args) const
    {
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
        p.closeWriteChannel();
        TRun r;
        if (!p.waitForFinished(30000))
            return r;
        r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.Out = QString::fromUtf8(p.readAllStandardOutput());
        r.Err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir FHome;
};

// --json output is read as one object per non-empty line. A line that is not valid JSON gives an
// empty object, which counts under no non-empty mark.
QList<QJsonObject> JsonLines(const QString& out)
{
    QList<QJsonObject> l;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        l << QJsonDocument::fromJson(line.toUtf8()).object();
    return l;
}

// Counts the lines whose "mark" string equals mark exactly.
int Marks(const QList<QJsonObject>& lines, const QString& mark)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QJsonObject& o) { return o.value(QStringLiteral("mark")).toString() == mark; }));
}

} // namespace

class TestImportCli : public QObject {
    Q_OBJECT
private slots:
    void dryRunWritesNothing();
    void applyThenNothingTwice();
    void refusedWhileOpen();
    void usage_data();
    void usage();
};

// The March fixture gives 37 lines: 36 new and the train as probable. Account "courant" is matched
// in lower case.
void TestImportCli::dryRunWritesNothing()
{
    TTestEnv env;
    TSavedFiles files;
    const QStringList before = files.Snapshot();
    const TRun r = files.Run({QStringLiteral("--import"), BankCsv("sg-releve-2024-03.csv"), QStringLiteral("--account"),
                              QStringLiteral("courant"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
    QCOMPARE(r.Code, 0);
    QVERIFY2(r.Err.isEmpty(), qPrintable(r.Err));
    const QList<QJsonObject> lines = JsonLines(r.Out);
    QCOMPARE(lines.size(), 37);
    QCOMPARE(Marks(lines, QStringLiteral("new")), 36);
    QCOMPARE(Marks(lines, QStringLiteral("probable")), 1);
    // Dereferenced without a check, which is valid because exactly one probable line was just
    // counted.
    const auto train = std::find_if(lines.begin(), lines.end(), [](const QJsonObject& o) {
        return o.value(QStringLiteral("mark")).toString() == QLatin1String("probable");
    });
    QCOMPARE(train->value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-28"));
    QCOMPARE(train->value(QStringLiteral("amount_cents")).toInt(), -6561);
    QCOMPARE(train->value(QStringLiteral("label")).toString(), QStringLiteral("CARTE X1234 26/03 SNCF PARIS"));
    const QJsonObject first = lines.first();
    // Every key is looked for in the first line only.
    for (const char* key : {"date", "amount_cents", "label", "mark", "category", "libelle", "kind"})
        QVERIFY2(first.contains(QLatin1String(key)), key);
    QCOMPARE(files.Snapshot(), before);

    // The same as text.
    const TRun text = files.Run({QStringLiteral("--import"), BankCsv("sg-releve-2024-03.csv"), QStringLiteral("--account"),
                                 QStringLiteral("1"), QStringLiteral("--dry-run")});
    QCOMPARE(text.Code, 0);
    // The text output holds, tab-separated, the date, the cents, the bank label and the French
    // mark for a probable duplicate.
    QVERIFY(text.Out.contains(QStringLiteral("2024-03-28\t-6561\tCARTE X1234 26/03 SNCF PARIS\tDoublon probable")));
}

// The argument list carries no mode, so --apply is added to each run.
void TestImportCli::applyThenNothingTwice()
{
    TTestEnv env;
    TSavedFiles files;
    const QStringList args{QStringLiteral("--import"), BankCsv("sg-releve-2024-03.csv"), QStringLiteral("--account"),
                           QStringLiteral("Courant"), QStringLiteral("--json")};
    const TRun r = files.Run(args + QStringList{QStringLiteral("--apply")});
    QCOMPARE(r.Code, 0);
    QCOMPARE(Marks(JsonLines(r.Out), QStringLiteral("new")), 36);
    // The same file applied again: the 36 lines recorded by the first run are now present and none
    // is new. The train stays probable, so it is not recorded automatically.
    const TRun again = files.Run(args + QStringList{QStringLiteral("--apply")});
    QCOMPARE(again.Code, 0);
    const QList<QJsonObject> lines = JsonLines(again.Out);
    QCOMPARE(Marks(lines, QStringLiteral("present")), 36);
    QCOMPARE(Marks(lines, QStringLiteral("probable")), 1); // left to the user
    // A statement from mid-March to mid-April, which shares part of its period with the one
    // already applied, adds 20 new lines.
    const TRun overlap = files.Run({QStringLiteral("--import"), BankCsv("sg-releve-2024-03-15_2024-04-15.csv"),
                                    QStringLiteral("--account"), QStringLiteral("Courant"), QStringLiteral("--apply"),
                                    QStringLiteral("--json")});
    QCOMPARE(overlap.Code, 0);
    QCOMPARE(Marks(JsonLines(overlap.Out), QStringLiteral("new")), 20);
}

// An import with --apply is refused while a program instance is running on the same data, but a
// dry run is still allowed.
void TestImportCli::refusedWhileOpen()
{
    TTestEnv env;
    TSavedFiles files;
    // The running program's single-instance socket.
    QLocalServer running;
    // The socket name holds the user id and is made in the temporary home, which Run gives the
    // child as XDG_RUNTIME_DIR and TMPDIR. running listens until the end of this function, so both
    // runs below see it.
    QVERIFY(running.listen(files.Home() + QStringLiteral("/UnPas2vesk-%1").arg(getuid())));
    const QStringList before = files.Snapshot();
    const TRun r = files.Run({QStringLiteral("--import"), BankCsv("sg-releve-2024-03.csv"), QStringLiteral("--account"),
                              QStringLiteral("Courant"), QStringLiteral("--apply")});
    // Exit code 8 with a French message, and the snapshot shows the files were left untouched.
    QCOMPARE(r.Code, 8);
    QVERIFY2(r.Err.contains(QStringLiteral("Vesk est ouvert sur ces données")), qPrintable(r.Err));
    QCOMPARE(files.Snapshot(), before);
    // Looking is allowed.
    QCOMPARE(files.Run({QStringLiteral("--import"), BankCsv("sg-releve-2024-03.csv"), QStringLiteral("--account"),
                        QStringLiteral("Courant"), QStringLiteral("--dry-run")}).Code, 0);
}

// Code 2 is for a missing account or a mode that is missing or given twice, 3 for an unknown
// account whose name appears in the message, 5 for a missing file, and 7 for a file that exists
// but is not a statement; the source tree's README serves as that file.
void TestImportCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString file = BankCsv("sg-releve-2024-03.csv");
    QTest::newRow("no account") << QStringList{"--import", file, "--dry-run"} << 2 << "indiquez le compte avec --account";
    QTest::newRow("neither mode") << QStringList{"--import", file, "--account", "Courant"} << 2 << "choisissez --dry-run";
    QTest::newRow("both modes") << QStringList{"--import", file, "--account", "Courant", "--dry-run", "--apply"} << 2
                                << "choisissez --dry-run";
    QTest::newRow("unknown account") << QStringList{"--import", file, "--account", "Livret", "--dry-run"} << 3 << "Livret";
    QTest::newRow("missing file") << QStringList{"--import", "/nulle/part.csv", "--account", "Courant", "--dry-run"} << 5
                                  << "fichier introuvable";
    QTest::newRow("not a statement") << QStringList{"--import", QStringLiteral(VESK_SOURCE_DIR "/README.md"), "--account",
                                                    "Courant", "--dry-run"}
                                     << 7 << "n'est pas un relevé bancaire lisible";
}

// Only the exit code and a fragment of standard error are checked, never standard output.
void TestImportCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    TTestEnv env;
    TSavedFiles files;
    const TRun r = files.Run(args);
    QCOMPARE(r.Code, code);
    QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
}

QTEST_MAIN(TestImportCli)
#include "tst_ImportCli.moc"
