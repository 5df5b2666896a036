/*
 * Checks the account helpers from unBase.h with Qt Test slots, most of them data-driven: a _data
 * slot declares columns and rows, and its partner runs once per row, reading the columns with
 * QFETCH. Card switch and settlement dates are computed against a fixed moment. The slots also
 * cover resetting an account and reloading it from settings, the bounds on the last archived
 * month, IBAN grouping, logo discovery in a folder, the list of transaction kinds and its
 * per-account file, the currency table, and the currency that new and stored accounts end up with.
 * Slots that depend on today's date, DirProgram or DirData construct a TTestEnv before anything
 * else.
 */
#include "VeskTest.h"

#include "unBase.h"
#include "IniFile.h"
#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "dmDataBase.h"
#include "unTransactionsFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

class TestUnBase : public QObject {
    Q_OBJECT

private slots:
    void computeCarteDates_data();
    void computeCarteDates();
    void clearCompte_data();
    void clearCompte();
    void monthLimits_data();
    void monthLimits();
    void ibanGrouping_data();
    void ibanGrouping();
    void searchLogos();
    void transactionNames();
    void transactionsFile();
    void currencies();
    void currencyOfNewAndStoredAccounts_data();
    void currencyOfNewAndStoredAccounts();
};

// Each row gives a fixed moment, a switch day (Bascule) and a settlement day (Liquidation), and
// the three dates expected back. In every row BasMois is the last switch day that falls on or
// before LiqMois. For example, switch 25 and settle 10 on 5 March 2011 give 25 Feb, 10 March and
// 10 April.
void TestUnBase::computeCarteDates_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("bascule");
    QTest::addColumn<int>("liquidation");
    QTest::addColumn<QDate>("basMois");
    QTest::addColumn<QDate>("liqMois");
    QTest::addColumn<QDate>("liqMoisPlus");

    // Rows that give no time are taken at 10:00, so only the edge rows depend on the hour.
    auto at = [](int y, int m, int d, int h = 10, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); };
    QTest::newRow("month end, mid-month") << at(2011, 3, 15) << 15 << 31 << QDate(2011, 3, 15) << QDate(2011, 3, 31)
                                          << QDate(2011, 4, 30);
    // Rows one and two stay in March whatever the hour: at 23:59 on the 30th the 31st is still
    // ahead.
    QTest::newRow("month end, day before the last") << at(2011, 3, 30, 23, 59) << 15 << 31 << QDate(2011, 3, 15)
                                                    << QDate(2011, 3, 31) << QDate(2011, 4, 30);
    // One minute into the settlement day already moves every date a month on. The settlement day
    // therefore counts as passed from its first minute.
    QTest::newRow("month end, last day after midnight") << at(2011, 3, 31, 0, 1) << 15 << 31 << QDate(2011, 4, 15)
                                                        << QDate(2011, 4, 30) << QDate(2011, 5, 31);
    // Day 31 is cut to 29 in a leap February, so 29 Feb is itself the settlement day and the dates
    // move to March.
    QTest::newRow("month end, leap February") << at(2012, 2, 29, 0, 0) << 15 << 31 << QDate(2012, 3, 15)
                                              << QDate(2012, 3, 31) << QDate(2012, 4, 30);
    // The year rolls over, and day 31 is cut to 29 in February 2012 for LiqMoisPlus.
    QTest::newRow("month end, December") << at(2011, 12, 31) << 15 << 31 << QDate(2012, 1, 15)
                                         << QDate(2012, 1, 31) << QDate(2012, 2, 29);
    QTest::newRow("switch 25, settle 10, before the 10th")
        << at(2011, 3, 5) << 25 << 10 << QDate(2011, 2, 25) << QDate(2011, 3, 10) << QDate(2011, 4, 10);
    // Even at 08:00 on the 10th the March settlement counts as passed, so LiqMois is April.
    QTest::newRow("switch 25, settle 10, on the 10th")
        << at(2011, 3, 10, 8) << 25 << 10 << QDate(2011, 3, 25) << QDate(2011, 4, 10) << QDate(2011, 5, 10);
    QTest::newRow("switch 5, settle 10, December to January")
        << at(2011, 12, 20) << 5 << 10 << QDate(2012, 1, 5) << QDate(2012, 1, 10) << QDate(2012, 2, 10);
    // A switch day later than the settlement day puts BasMois in the previous month, here across
    // the year boundary into December 2010.
    QTest::newRow("switch 25, settle 10, January back to December")
        << at(2011, 1, 3) << 25 << 10 << QDate(2010, 12, 25) << QDate(2011, 1, 10) << QDate(2011, 2, 10);
    // On 31 January the 30th has passed, so LiqMois is February's 30th cut to the 28th, and the
    // 31st switch day is cut to the 28th as well. LiqMoisPlus goes back to the full day 30 in
    // March.
    QTest::newRow("days clamped to a short month")
        << at(2011, 1, 31) << 31 << 30 << QDate(2011, 2, 28) << QDate(2011, 2, 28) << QDate(2011, 3, 30);
}

void TestUnBase::computeCarteDates()
{
    QFETCH(QDateTime, now);
    QFETCH(int, bascule);
    QFETCH(int, liquidation);
    QFETCH(QDate, basMois);
    QFETCH(QDate, liqMois);
    QFETCH(QDate, liqMoisPlus);
    // The environment fixes "now" for both passes of the loop.
    TTestEnv env(now);
    for (int liquidationM : {1, 2}) { // takes no part in the dates
        // A fresh card on each pass, so nothing from the first pass can satisfy the second.
        TCarte c;
        c.Bascule = bascule;
        c.Liquidation = liquidation;
        c.LiquidationM = liquidationM;
        ComputeCarteDates(c);
        QCOMPARE(c.BasMois, basMois);
        QCOMPARE(c.LiqMois, liqMois);
        QCOMPARE(c.LiqMoisPlus, liqMoisPlus);
    }
}

// AnneeP/MoisP are expected to be the month before today's, a year earlier: March 2011 gives
// February 2010, January 2011 gives December 2009, and December 2011 gives November 2010.
void TestUnBase::clearCompte_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("anneeP");
    QTest::addColumn<int>("moisP");
    QTest::newRow("March") << QDate(2011, 3, 15) << 2010 << 2;
    QTest::newRow("January: December of the year before") << QDate(2011, 1, 20) << 2009 << 12;
    QTest::newRow("December") << QDate(2011, 12, 1) << 2010 << 11;
}

void TestUnBase::clearCompte()
{
    QFETCH(QDate, today);
    QFETCH(int, anneeP);
    QFETCH(int, moisP);
    TTestEnv env(QDateTime(today, QTime(9, 0)));
    // Every field is first given a non-default value so that each reset checked below is visible.
    TCompte c;
    c.Monnaie = "Euro";
    c.RIB.Titulaire = "X";
    c.RIB.Iban = "DE89";
    c.Solde = Eur(12);
    c.SoldeR = Eur(1);
    c.SoldeI = Eur(2);
    c.DebitAut = Eur(3);
    c.PointeOut = 2;
    c.PointeCheck = false;
    c.IsArchive = true;
    c.ColorFond = clRed;
    c.Euro = false;
    c.Local = false;
    ClearCompte(c);
    QCOMPARE(c.Monnaie, QString("Euro (EUR)"));
    QCOMPARE(c.Symbole, QString("€"));
    QCOMPARE(c.Change, 1.0);
    QCOMPARE(c.RIB.Titulaire, QString());
    // The IBAN is not emptied but reset to the prefix "FR76", while the holder is cleared.
    QCOMPARE(c.RIB.Iban, QString("FR76"));
    QCOMPARE(c.Backup, DirAppli + "Backup");
    QCOMPARE(c.Releve, DirAppli + "Relevés");
    QCOMPARE(c.ColorFond, clWhite);
    QVERIFY(!c.IsArchive);
    QCOMPARE(c.Annee, today.year());
    QCOMPARE(c.Mois, today.month());
    QCOMPARE(c.AnneeP, anneeP);
    QCOMPARE(c.MoisP, moisP);
    // Only the sum of the four balances is compared with an empty amount.
    QCOMPARE(c.Solde + c.SoldeR + c.SoldeI + c.DebitAut, TMoney());
    // PointeOut is reset to 6 from the 2 set above.
    QCOMPARE(c.PointeOut, 6);
    QVERIFY(!c.PointeCheck); // the warning flag keeps its state
    // Euro is switched on while Local stays off, so the two flags are reset independently.
    QVERIFY(c.Euro);
    QVERIFY(!c.Local);

    // The settings file reads the same last archived month when it lacks it.
    TIniFile ini;
    // Only Annee and Mois are written. AnneeP/MoisP must therefore come from LoadFromIni's own
    // fallback, which has to agree with what ClearCompte computed.
    ini.WriteInteger(c.SectionName(), "Annee", c.Annee);
    ini.WriteInteger(c.SectionName(), "Mois", c.Mois);
    TCompte loaded;
    loaded.LoadFromIni(ini);
    QCOMPARE(loaded.AnneeP, anneeP);
    QCOMPARE(loaded.MoisP, moisP);
}

// MaxAnneeP is checked as annee - 1 on every row. MaxMoisP is mois - 1 when anneeP is the year
// just before annee, except that January gives 12 instead of 0. An older anneeP allows all twelve
// months.
void TestUnBase::monthLimits_data()
{
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("anneeP");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("maxMoisP");
    QTest::newRow("same year: up to the month before") << 2011 << 2010 << 3 << 2;
    QTest::newRow("same year in January") << 2011 << 2010 << 1 << 12;
    QTest::newRow("an earlier year: any month") << 2011 << 2009 << 3 << 12;
    QTest::newRow("much earlier") << 2011 << 1995 << 7 << 12;
}

void TestUnBase::monthLimits()
{
    QFETCH(int, annee);
    QFETCH(int, anneeP);
    QFETCH(int, mois);
    QFETCH(int, maxMoisP);
    QCOMPARE(MaxAnneeP(annee), annee - 1);
    QCOMPARE(MaxMoisP(annee, anneeP, mois), maxMoisP);
}

// The expected text joins Iban, Banque, Agence, Compte and Cle, then puts a blank after every
// fourth character. "FR76"+"1234" is 8 characters, so it ends with a blank, and "FR12x" becomes
// "FR12 x". No field is validated.
void TestUnBase::ibanGrouping_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("banque");
    QTest::addColumn<QString>("agence");
    QTest::addColumn<QString>("compte");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("text");
    QTest::newRow("FR76 and 23 characters") << "FR76" << "30002" << "00550" << "0000157845Z" << "02"
                                           << "FR76 3000 2005 5000 0015 7845 Z02";
    QTest::newRow("a multiple of 4 ends with a blank") << "FR76" << "1234" << "" << "" << "" << "FR76 1234 ";
    QTest::newRow("empty") << "" << "" << "" << "" << "" << "";
    QTest::newRow("as typed, nothing checked") << "FR" << "1" << "2" << "x" << "" << "FR12 x";
}

void TestUnBase::ibanGrouping()
{
    TRIB rib;
    QFETCH(QString, iban);
    QFETCH(QString, banque);
    QFETCH(QString, agence);
    QFETCH(QString, compte);
    QFETCH(QString, cle);
    rib.Iban = iban;
    rib.Banque = banque;
    rib.Agence = agence;
    rib.Compte = compte;
    rib.Cle = cle;
    // QTEST compares with the row's "text" column.
    QTEST(FormatIbanRib(rib), "text");
    const QString text = FormatIbanRib(rib);
    // Positions 4, 9, 14… must all be blanks in every row, whatever the field lengths; the empty
    // row skips the loop.
    for (int i = 4; i < text.size(); i += 5)
        QCOMPARE(text.at(i), QChar(' '));
}

void TestUnBase::searchLogos()
{
    TTestEnv env;
    // Before Ressources exists the search returns nothing rather than failing.
    QVERIFY(SearchLogos(DirProgram).empty()); // no folder
    const QString dir = DirProgram + "Ressources/";
    // A folder whose name ends in .png must not be taken for a logo.
    QVERIFY(QDir().mkpath(dir + "Sous-dossier.png"));
    // Of these names only the .png, the two-dot .bmp and the upper-case .JPG are expected back;
    // the text file and Euro.bmp are not.
    for (const char* f : {"Banque Alpha.png", "Euro.bmp", "crédit.mutuel.bmp", "notes.txt", "Zeta.JPG"}) {
        QFile file(dir + QString::fromUtf8(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto logos = SearchLogos(DirProgram);
    QCOMPARE(int(logos.size()), 3);
    // Results come sorted without regard to case: "Banque", then "crédit", then "Zeta". Nom is the
    // name up to its first dot, and Image starts with "~/" in place of the program folder.
    QCOMPARE(logos[0].Nom, QString("Banque Alpha"));
    QCOMPARE(logos[0].Image, QString("~/Ressources/Banque Alpha.png"));
    QCOMPARE(logos[1].Nom, QString("crédit"));
    QCOMPARE(logos[1].Image, QString("~/Ressources/crédit.mutuel.bmp"));
    QCOMPARE(logos[2].Nom, QString("Zeta"));

    // The logos shipped beside the program are pictures.
    const QString shipped = QStringLiteral(VESK_SOURCE_DIR) + "/resources/";
    // The real resources folder of the source tree must yield at least two logos.
    const auto ours = SearchLogos(shipped);
    QVERIFY(ours.size() >= 2);
    for (const TLogo& l : ours) {
        QString path = l.Image;
        QVERIFY(path.startsWith("~/Ressources/"));
        // mid(2) drops "~/" to get a path relative to the folder, and a null QImage means the file
        // does not decode as a picture.
        QVERIFY(!QImage(shipped + path.mid(2)).isNull());
    }
}

void TestUnBase::transactionNames()
{
    // The two entries at the front are expected to stay in place through every change.
    QStringList t{"Virement", "Commentaire"};
    // A true flag adds the name and the name followed by " DAB"; a false flag adds the name only.
    // A repeated add changes nothing.
    AddTransactionNames(t, "C.B. 1", true);
    AddTransactionNames(t, "C.B. 1", true); // once only
    AddTransactionNames(t, "Chéquier 1", false);
    QCOMPARE(t, QStringList({"Virement", "Commentaire", "C.B. 1", "C.B. 1 DAB", "Chéquier 1"}));
    // Renaming removes the old pair and appends the new one at the end, so "Chéquier 1" now comes
    // before "Visa".
    UpdateTransactionNames(t, "C.B. 1", "Visa", true);
    QCOMPARE(t, QStringList({"Virement", "Commentaire", "Chéquier 1", "Visa", "Visa DAB"}));
    UpdateTransactionNames(t, "Chéquier 1", "Poste", false);
    QCOMPARE(t, QStringList({"Virement", "Commentaire", "Visa", "Visa DAB", "Poste"}));
    // The flag must match how the name was added: true removes both entries, false removes one.
    RemoveTransactionNames(t, "Visa", true);
    RemoveTransactionNames(t, "Poste", false);
    QCOMPARE(t, QStringList({"Virement", "Commentaire"}));

    // The match ignores case. With a third argument of 1, the match at index 1 is no longer
    // reported.
    QCOMPARE(IndexOfNom({"Courant", "Livret"}, "livret"), 1);
    QCOMPARE(IndexOfNom({"Courant", "Livret"}, "livret", 1), -1);
}

void TestUnBase::transactionsFile()
{
    TTestEnv env;
    // With no file yet for account 3, the two defaults are returned.
    QCOMPARE(LoadTransactions(3), QStringList({"Virement", "Commentaire"}));

    // Other sections survive; a shorter list leaves no stale numbered key.
    const QString path = TdtmVesk::RefLibFileName(3);
    QCOMPARE(path, DirData + "Compte3.ini");
    {
        TIniFile ini(path);
        ini.WriteInteger("RefVeskZ", "Total", 1);
        ini.WriteString("RefVeskZ", "Ref1", "Alimentation");
        ini.WriteString("Virement", "Total", "0");
        // Four entries are written, so Trans3 and Trans4 exist before the shorter save.
        WriteTransactions(ini, {"Virement", "Commentaire", "C.B. 1", "C.B. 1 DAB"});
        QVERIFY(ini.UpdateFile());
    }
    QVERIFY(SaveTransactionsFile(3, {"Virement", "Chèque"}));
    TIniFile ini(path);
    QCOMPARE(ReadTransactions(ini), QStringList({"Virement", "Chèque"}));
    // Saving two entries must delete the higher numbered keys, or a later read would revive them.
    QVERIFY(!ini.ValueExists("Transactions", "Trans3"));
    QVERIFY(!ini.ValueExists("Transactions", "Trans4"));
    QCOMPARE(ini.ReadString("RefVeskZ", "Ref1", ""), QString("Alimentation"));
    QVERIFY(ini.SectionExists("Virement"));
    QCOMPARE(LoadTransactions(3), QStringList({"Virement", "Chèque"}));

    // Empty entries are skipped when read.
    TIniFile gap = TIniFile::FromText("[Transactions]\nTotal=3\nTrans1=A\nTrans2=\nTrans3=C\n");
    QCOMPARE(ReadTransactions(gap), QStringList({"A", "C"}));
}

void TestUnBase::currencies()
{
    // The table is indexed by position, so the order of its 13 entries is part of what is checked,
    // with the euro last at index 12.
    const auto& m = ListMonnaies();
    QCOMPARE(int(m.size()), 13);
    QCOMPARE(m[0].Nom, QString("Franc français (FRF)"));
    QCOMPARE(m[2].Nom, QString("Lire italienne(ITL)"));
    QCOMPARE(m[9].Symbole, QString("£"));
    // The rates are compared as exact doubles, so they must be stored exactly as these literals.
    QCOMPARE(m[9].Change, 0.787564);
    QCOMPARE(m[11].Change, 340.75);
    QCOMPARE(m[12].Nom, QString("Euro (EUR)"));
    QCOMPARE(MonnaieSymboles().size(), 13);
}

// Stored rows use the settings file's decimal comma in Change. The empty row stands for settings
// written before these keys existed, and must load as francs with Local on.
void TestUnBase::currencyOfNewAndStoredAccounts_data()
{
    QTest::addColumn<QString>("settings"); // the account's settings as stored; "new": a new account
    QTest::addColumn<QString>("monnaie");
    QTest::addColumn<bool>("local");
    QTest::newRow("new account") << "new" << "Euro (EUR)" << false;
    QTest::newRow("stored francs, recalled") << "Monnaie=Franc français (FRF)\nSymbole=F\nChange=6,55957\nLocal=1"
                                             << "Franc français (FRF)" << true;
    QTest::newRow("stored marks, not recalled") << "Monnaie=Mark allemand (DEM)\nSymbole=DM\nChange=1,95583\nLocal=0"
                                                << "Mark allemand (DEM)" << false;
    QTest::newRow("stored before these keys") << "" << "Franc français (FRF)" << true;
}

// A new account is in euros and recalls no other currency; an existing
// account keeps the currency and the recall it was saved with.
void TestUnBase::currencyOfNewAndStoredAccounts()
{
    QFETCH(QString, settings);
    QFETCH(QString, monnaie);
    QFETCH(bool, local);
    TTestEnv env;
    TCompte c;
    // "new" is a marker, not settings text: it selects ClearCompte instead of loading.
    if (settings == QLatin1String("new")) {
        ClearCompte(c);
    } else {
        TIniFile ini;
        // Each line is split at its first '=', and section(…, 1) keeps everything after it.
        // SkipEmptyParts makes the empty row write no key at all.
        for (const QString& line : settings.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ini.WriteString(c.SectionName(), line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        c.LoadFromIni(ini);
    }
    QCOMPARE(c.Monnaie, monnaie);
    QCOMPARE(c.Local, local);
    // Euro is expected on in every row, whatever currency is stored.
    QVERIFY(c.Euro); // amounts shown in euros
}

QTEST_MAIN(TestUnBase)
#include "tst_unBase.moc"
