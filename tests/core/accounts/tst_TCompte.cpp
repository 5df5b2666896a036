/*
 * Tests how TCompte saves its settings to DirData as Vesk<n>.ini, with every byte shifted by
 * CesarShift, and how it loads them back. The tests cover defaults for a missing file, missing
 * keys or unreadable values, and the dates a card derives from the current moment. They also cover
 * exceptions on damaged files, card and cheque deletion, and the transfer list saved with the
 * account. Each test first builds a TTestEnv, optionally with a date-time; the defaults and dates
 * expected below follow from the moment it sets. Accounts are linked to their files only through
 * SetInternalNumber, so a fresh TCompte given the same number reads what another one saved.
 */
#include "VeskTest.h"

#include "IniFile.h"
#include "unCesar.h"
#include "unDefinitionCompte.h"
#include "unDefinitionVirement.h"
#include "unException.h"
#include "unGlobals.h"
#include "unText.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// An unopenable or missing file gives an empty array, so comparisons against expected bytes still
// run.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a settings file as the program stores it: clear text scrambled.
void WriteScrambled(int n, const QString& clear)
{
    // The text goes in as UTF-8 before the shift, so an accented letter becomes two shifted bytes.
    QVERIFY(WriteFileAtomic(DirData + "Vesk" + QString::number(n) + ".ini",
                            CesarEncode(clear.toUtf8(), CesarShift)));
}

// Sets every field away from the defaults that missingFileGivesDefaults checks, such as Euro,
// Local and ShowSolde false, a non-white colour and nonzero balances. This way a field that is not
// saved or not loaded shows up in CompareAccounts. The two cards differ in every field, so swapped
// order also fails.
void FillAccount(TCompte& c)
{
    c.SetName("Compte joint Épargne");
    c.PassWord = "$argon2id$v=19$m=65536,t=2,p=1$abc$def";
    c.Annee = 2011;
    c.Mois = 2;
    c.AnneeP = 2009;
    c.MoisP = 11;
    c.FilterMois = 3;
    c.Solde = Eur(1234.56);
    c.SoldeR = Eur(-78.9);
    c.SoldeI = Eur(0.01);
    c.ShowSolde = false;
    c.IsAdded = true;
    c.DebitAut = Eur(500);
    c.Euro = false;
    c.Local = false;
    c.Change = 655.957;
    c.Monnaie = "Franc CFA";
    c.Symbole = "FCFA";
    c.PointeCheck = false;
    c.PointeOut = 3;
    c.DatePointage = QDate(2010, 12, 1);
    c.RIB = {"M & Mme", "Dupont", "1 rue des Lilas", "75001", "Paris", "30004", "00123", "00012345678",
             "42", "FR76", "BNPAFRPP", "Banque", "Lyon", "01 02 03 04 05", "2 place Bellecour", "69002",
             "~Ressources/logo.png", "https://banque.example"};
    c.Backup = "/home/u/sauvegardes";
    c.Releve = "/home/u/relevés";
    // This colour is written as "$00E0F0FF": a dollar sign and eight hex digits.
    c.ColorFond = TColor(0xE0F0FF);
    for (int i = 0; i < 2; ++i) {
        // AddCarte returns the new index; get() borrows the card that Carte keeps owning.
        TCarte* k = c.Carte[size_t(c.AddCarte())].get();
        k->Nom = QStringLiteral("Carte %1").arg(i + 1);
        k->Numero = QStringLiteral("4970 0000 0000 000%1").arg(i);
        k->DebitMois = Eur(120.5 + i);
        k->DebitMoisPlus = Eur(33.25 * i);
        k->LiqMois = QDate(2011, 3, 31);
        k->LiqMoisPlus = QDate(2011, 4, 30);
        k->BasMois = QDate(2011, 3, 20 + i);
        k->DebitDiff = i == 0;
        k->Bascule = 20 + i;
        k->Liquidation = 31 - i;
        k->LiquidationM = 1 + i;
    }
    TCheque* q = c.Cheque[size_t(c.AddCheque())].get();
    q->Nom = "Chéquier";
    q->Numero = 4521;
    c.IsArchive = true;
}

// A failed QCOMPARE returns from this helper only, but QTest still marks the calling test as
// failed.
void CompareAccounts(const TCompte& a, const TCompte& b)
{
    QCOMPARE(b.Nom(), a.Nom());
    QCOMPARE(b.PassWord, a.PassWord);
    QCOMPARE(b.Annee, a.Annee);
    QCOMPARE(b.Mois, a.Mois);
    QCOMPARE(b.AnneeP, a.AnneeP);
    QCOMPARE(b.MoisP, a.MoisP);
    QCOMPARE(b.FilterMois, a.FilterMois);
    QCOMPARE(b.Solde, a.Solde);
    QCOMPARE(b.SoldeR, a.SoldeR);
    QCOMPARE(b.SoldeI, a.SoldeI);
    QCOMPARE(b.ShowSolde, a.ShowSolde);
    QCOMPARE(b.IsAdded, a.IsAdded);
    QCOMPARE(b.DebitAut, a.DebitAut);
    QCOMPARE(b.Euro, a.Euro);
    QCOMPARE(b.Local, a.Local);
    QCOMPARE(b.Change, a.Change);
    QCOMPARE(b.Monnaie, a.Monnaie);
    QCOMPARE(b.Symbole, a.Symbole);
    QCOMPARE(b.PointeCheck, a.PointeCheck);
    QCOMPARE(b.PointeOut, a.PointeOut);
    QCOMPARE(b.DatePointage, a.DatePointage);
    QVERIFY(b.RIB == a.RIB);
    QCOMPARE(b.Backup, a.Backup);
    QCOMPARE(b.Releve, a.Releve);
    QCOMPARE(b.ColorFond, a.ColorFond);
    QCOMPARE(b.NbCarte(), a.NbCarte());
    // This is reached only when the counts matched, because a failed comparison returns first, so
    // b's cards are never indexed past their end.
    for (int i = 0; i < a.NbCarte(); ++i) {
        const TCarte& x = *a.Carte[size_t(i)];
        const TCarte& y = *b.Carte[size_t(i)];
        QCOMPARE(y.Nom, x.Nom);
        QCOMPARE(y.Numero, x.Numero);
        QCOMPARE(y.DebitMois, x.DebitMois);
        QCOMPARE(y.DebitMoisPlus, x.DebitMoisPlus);
        QCOMPARE(y.LiqMois, x.LiqMois);
        QCOMPARE(y.LiqMoisPlus, x.LiqMoisPlus);
        QCOMPARE(y.BasMois, x.BasMois);
        QCOMPARE(y.DebitDiff, x.DebitDiff);
        QCOMPARE(y.Bascule, x.Bascule);
        QCOMPARE(y.Liquidation, x.Liquidation);
        QCOMPARE(y.LiquidationM, x.LiquidationM);
    }
    QCOMPARE(b.NbCheque(), a.NbCheque());
    for (int i = 0; i < a.NbCheque(); ++i) {
        QCOMPARE(b.Cheque[size_t(i)]->Nom, a.Cheque[size_t(i)]->Nom);
        QCOMPARE(b.Cheque[size_t(i)]->Numero, a.Cheque[size_t(i)]->Numero);
    }
    QCOMPARE(b.IsArchive, a.IsArchive);
}

} // namespace

class TestTCompte : public QObject {
    Q_OBJECT
private slots:
    void saveLoadGivesSameValues();
    void fileIsScrambledIni();
    void keysInOrder();
    void missingFileGivesDefaults();
    void missingKeysGiveDefaults();
    void defaultsInJanuary();
    void cardDefaultDates_data();
    void cardDefaultDates();
    void unreadableValuesGiveDefaults();
    void unreadableColourRaises();
    void damagedFileRaises_data();
    void damagedFileRaises();
    void clearFileOfAnOlderBackupIsRead();
    void deleteCarteCheque();
    void transferListFollowsTheAccount();
};

// The second round trip catches a field that loads correctly but is written back differently from
// what was read.
void TestTCompte::saveLoadGivesSameValues()
{
    TTestEnv env;
    TCompte a;
    a.SetInternalNumber(7);
    FillAccount(a);
    a.SaveToFile();

    TCompte b;
    b.SetInternalNumber(7);
    b.LoadFromFile();
    CompareAccounts(a, b);
    // Saving again what was loaded changes nothing but the time stamp.
    b.SaveToFile();
    TCompte c;
    c.SetInternalNumber(7);
    c.LoadFromFile();
    CompareAccounts(a, c);
}

void TestTCompte::fileIsScrambledIni()
{
    TTestEnv env;
    TCompte a;
    a.SetInternalNumber(12);
    FillAccount(a);
    a.SaveToFile();
    // FileName has no extension; the file on disk is DirData plus that name plus ".ini".
    QCOMPARE(a.FileName(), QStringLiteral("Vesk12"));

    const QByteArray raw = ReadBytes(DirData + "Vesk12.ini");
    // The section name must not appear as plain text in the stored bytes.
    QVERIFY(!raw.contains("Compte12"));
    QVERIFY(!IsClearIniText(raw));
    QByteArray clear = raw;
    // Undoes the shift byte by byte with wrap-around through uchar: with a shift of 5, a stored
    // byte 0x02 comes back as 0xFD.
    for (char& ch : clear)
        ch = char(uchar(ch) - CesarShift);
    // Lines end with CR LF, and Nom is the first key of the section.
    QVERIFY(clear.startsWith("[Compte12]\r\nNom=Compte joint "));
    const TIniFile ini = TIniFile::FromText(DecodeText(clear));
    QCOMPARE(ini.ReadSections(), QStringList{"Compte12"});
    QCOMPARE(ini.ReadString("Compte12", "Nom", ""), QStringLiteral("Compte joint Épargne"));
    // Amounts and the exchange rate use a decimal comma, and dates use day/month/year: 1234.56 is
    // stored as "1234,56", and 1 December 2010 as "01/12/2010".
    QCOMPARE(ini.ReadString("Compte12", "Solde", ""), QStringLiteral("1234,56"));
    QCOMPARE(ini.ReadString("Compte12", "Change", ""), QStringLiteral("655,957"));
    QCOMPARE(ini.ReadString("Compte12", "DatePointage", ""), QStringLiteral("01/12/2010"));
    QCOMPARE(ini.ReadString("Compte12", "ColorFond", ""), QStringLiteral("$00E0F0FF"));
    // The time stamp is compared exactly, so it only holds under the fixed moment of TTestEnv.
    QCOMPARE(ini.ReadString("Compte12", "DateTime", ""), QStringLiteral("40617,4166666667"));

    // Loading leaves nothing clear behind.
    const QStringList before = QDir(DirData).entryList(QDir::Files);
    TCompte b;
    b.SetInternalNumber(12);
    b.LoadFromFile();
    QCOMPARE(QDir(DirData).entryList(QDir::Files), before);
    QCOMPARE(ReadBytes(DirData + "Vesk12.ini"), raw);
}

void TestTCompte::keysInOrder()
{
    TTestEnv env;
    TCompte a;
    a.SetInternalNumber(3);
    // One card and one cheque make the numbered keys appear with suffix 0. SaveToIni fills an
    // in-memory TIniFile, and the section's keys must come in exactly this order.
    a.AddCarte();
    a.AddCheque();
    TIniFile ini;
    a.SaveToIni(ini);
    const QStringList expected{
        "Nom", "PassWord", "Annee", "Mois", "AnneeP", "MoisP", "FilterMois", "Solde", "SoldeReleve", "SoldeInst",
        "ShowSolde", "IsAdded", "DebitAut", "Euro", "Local", "Monnaie", "Symbole", "Change", "PointeCheck",
        "PointeOut", "DatePointage", "Genre", "Titulaire", "AdresseTitulaire", "CPTitulaire", "VilleTitulaire",
        "Agence", "Banque", "Cle", "IBAN", "BIC", "Compte", "NomBanque", "Ville", "Tel", "AdresseBanque",
        "CPBanque", "Image", "Internet", "Backup", "Releve", "ColorFond", "NbCarte", "NomCarte0", "NumeroCarte0",
        "Debit0", "DebitMois0", "DebitMoisPlus0", "Bascule0", "Liquidation0", "LiquidationM0", "BasMois0",
        "LiqMois0", "LiqMoisPlus0", "NbCheque", "NomCheque0", "NumeroCheque0", "IsArchive", "DateTime", "TableVide", "Sequence",
        "AlsaceMoselle"};
    QCOMPARE(ini.ReadSection("Compte3"), expected);
}

void TestTCompte::missingFileGivesDefaults()
{
    TTestEnv env;
    TCompte c;
    c.SetInternalNumber(5);
    c.LoadFromFile();
    QCOMPARE(c.Nom(), QString());
    // A missing file gives this fixed password value, not an empty one.
    QCOMPARE(c.PassWord, QStringLiteral("QZTR73915"));
    QCOMPARE(c.Annee, 2011);
    // Under the default moment, Mois is 3 of 2011. MoisP is the month before, 2, and AnneeP is
    // that month's year minus one, 2010. DatePointage is the first day of that previous month, 1
    // February 2011.
    QCOMPARE(c.Mois, 3);
    QCOMPARE(c.AnneeP, 2010);
    QCOMPARE(c.MoisP, 2);
    QCOMPARE(c.DatePointage, QDate(2011, 2, 1));
    QVERIFY(c.Euro && c.Local && c.ShowSolde && c.PointeCheck);
    QVERIFY(!c.IsAdded && !c.IsArchive);
    QCOMPARE(c.Change, 6.55957);
    QCOMPARE(c.Monnaie, QStringLiteral("Franc français (FRF)"));
    QCOMPARE(c.Symbole, QStringLiteral("F"));
    QCOMPARE(c.PointeOut, 6);
    QCOMPARE(c.Backup, DirAppli + "Backup");
    QCOMPARE(c.Releve, DirAppli + "Relevés");
    QCOMPARE(c.ColorFond, clWhite);
    QCOMPARE(c.NbCarte(), 0);
    QVERIFY(c.VirChecked);
    // Loading with no file writes none.
    QVERIFY(!QFile::exists(DirData + "Vesk5.ini"));
}

void TestTCompte::missingKeysGiveDefaults()
{
    TTestEnv env;
    // Only a name, a year and month, and counts of one card and one cheque; every other value
    // comes from defaults.
    WriteScrambled(4, "[Compte4]\r\nNom=Livret\r\nAnnee=2010\r\nMois=7\r\nNbCarte=1\r\nNbCheque=1\r\n");
    TCompte c;
    c.SetInternalNumber(4);
    c.LoadFromFile();
    QCOMPARE(c.Nom(), QStringLiteral("Livret"));
    QCOMPARE(c.PassWord, QStringLiteral("QZTR73915"));
    QCOMPARE(c.AnneeP, 2009); // from the year and month read
    QCOMPARE(c.MoisP, 6);
    // Worked from the file's July 2010: the month before is June 2010, so DatePointage is 1 June
    // 2010, MoisP is 6 and AnneeP is 2010 − 1 = 2009.
    QCOMPARE(c.DatePointage, QDate(2010, 6, 1));
    QCOMPARE(c.NbCarte(), 1);
    const TCarte& k = *c.Carte[0];
    // A card with no keys takes number "0", switch day 15, settlement day 31 and LiquidationM 1.
    // Its dates are computed from the default moment: March 15, March 31, and April 30 for the
    // month after.
    QCOMPARE(k.Numero, QStringLiteral("0"));
    QCOMPARE(k.Bascule, 15);
    QCOMPARE(k.Liquidation, 31);
    QCOMPARE(k.LiquidationM, 1);
    QVERIFY(!k.DebitDiff);
    QCOMPARE(k.LiqMois, QDate(2011, 3, 31));
    QCOMPARE(k.BasMois, QDate(2011, 3, 15));
    QCOMPARE(k.LiqMoisPlus, QDate(2011, 4, 30));
    QCOMPARE(c.NbCheque(), 1);
    QCOMPARE(c.Cheque[0]->Numero, 0);
}

void TestTCompte::defaultsInJanuary()
{
    // The month before January is December of the previous year, stored
    // with that year minus one.
    TTestEnv env(QDateTime(QDate(2011, 1, 10), QTime(9, 0)));
    TCompte c;
    c.SetInternalNumber(1);
    c.LoadFromFile();
    QCOMPARE(c.Mois, 1);
    QCOMPARE(c.MoisP, 12);
    QCOMPARE(c.AnneeP, 2009);
    QCOMPARE(c.DatePointage, QDate(2010, 12, 1));
}

void TestTCompte::cardDefaultDates_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("bascule");
    QTest::addColumn<int>("liquidation");
    QTest::addColumn<QDate>("basMois");
    QTest::addColumn<QDate>("liqMois");
    QTest::addColumn<QDate>("liqMoisPlus");
    const QDateTime mid(QDate(2011, 3, 15), QTime(10, 0));
    // On 15 March the 31st is still ahead, so settlement is March 31. The month after is clamped
    // to April 30, and switch day 15 falls in the same month.
    QTest::newRow("month end") << mid << 15 << 31 << QDate(2011, 3, 15) << QDate(2011, 3, 31) << QDate(2011, 4, 30);
    // In February, days 31 clamp to the 28th for both dates; the month after is March 31.
    QTest::newRow("month end, switch clamped")
        << QDateTime(QDate(2011, 2, 10), QTime(8, 0)) << 31 << 31 << QDate(2011, 2, 28) << QDate(2011, 2, 28)
        << QDate(2011, 3, 31);
    // The 5th has passed on 15 March, so settlement moves to April 5 and then May 5. Switch day 20
    // comes after the settlement day, so it falls in the month before: March 20.
    QTest::newRow("settlement passed") << mid << 20 << 5 << QDate(2011, 3, 20) << QDate(2011, 4, 5)
                                       << QDate(2011, 5, 5);
    // A settlement day equal to today counts as passed once the day has begun, so it moves to
    // April 15. Switch day 10 is not after 15, so it stays in April.
    QTest::newRow("settlement today after midnight")
        << mid << 10 << 15 << QDate(2011, 4, 10) << QDate(2011, 4, 15) << QDate(2011, 5, 15);
    // Settlement on 30 January is still ahead. Switch day 31 is after it, so it falls in the month
    // before: 31 December 2010. The month after is clamped to February 28.
    QTest::newRow("settlement ahead, switch after it")
        << QDateTime(QDate(2011, 1, 20), QTime(8, 0)) << 31 << 30 << QDate(2010, 12, 31) << QDate(2011, 1, 30)
        << QDate(2011, 2, 28);
}

void TestTCompte::cardDefaultDates()
{
    QFETCH(QDateTime, now);
    QFETCH(int, bascule);
    QFETCH(int, liquidation);
    QFETCH(QDate, basMois);
    QFETCH(QDate, liqMois);
    QFETCH(QDate, liqMoisPlus);
    TTestEnv env(now);
    // The file holds only the card count and the two days, so every date comes from the
    // computation.
    WriteScrambled(2, QStringLiteral("[Compte2]\r\nNbCarte=1\r\nBascule0=%1\r\nLiquidation0=%2\r\n")
                          .arg(bascule)
                          .arg(liquidation));
    TCompte c;
    c.SetInternalNumber(2);
    c.LoadFromFile();
    QCOMPARE(c.Carte[0]->BasMois, basMois);
    QCOMPARE(c.Carte[0]->LiqMois, liqMois);
    QCOMPARE(c.Carte[0]->LiqMoisPlus, liqMoisPlus);
}

void TestTCompte::unreadableValuesGiveDefaults()
{
    TTestEnv env;
    // A dot or a comma both read as a decimal separator (12.5 and 7,25). Values that cannot be
    // read fall back to their defaults: "six" for Change, the empty DebitAut, "deux mille", "oui",
    // "hier", the impossible 31/02/2011 and "x".
    WriteScrambled(3, "[Compte3]\r\nSolde=12.5\r\nSoldeReleve=7,25\r\nSoldeInst=-3\r\nChange=six\r\nDebitAut=\r\n"
                      "Annee=deux mille\r\nPointeOut=six\r\nEuro=oui\r\nDatePointage=hier\r\nNbCarte=1\r\n"
                      "DebitMois0=1,5\r\nLiqMois0=31/02/2011\r\nBascule0=x\r\n");
    TCompte c;
    c.SetInternalNumber(3);
    c.LoadFromFile();
    QCOMPARE(c.Solde, Eur(12.5));
    QCOMPARE(c.SoldeR, Eur(7.25));
    QCOMPARE(c.SoldeI, Eur(-3.0));
    QCOMPARE(c.Change, 6.55957);
    QCOMPARE(c.DebitAut, Eur(0.0));
    QCOMPARE(c.Annee, 2011);
    QCOMPARE(c.PointeOut, 6);
    // "oui" is not read as a boolean, so Euro keeps its default of true.
    QVERIFY(c.Euro);
    QCOMPARE(c.DatePointage, QDate(2011, 2, 1));
    QCOMPARE(c.Carte[0]->DebitMois, Eur(1.5));
    QCOMPARE(c.Carte[0]->Bascule, 15);
    QCOMPARE(c.Carte[0]->LiqMois, QDate(2011, 3, 31));
}

void TestTCompte::unreadableColourRaises()
{
    TTestEnv env;
    WriteScrambled(3, "[Compte3]\r\nNom=A\r\nColorFond=rose\r\n");
    TCompte c;
    c.SetInternalNumber(3);
    // Unlike the other values, an unreadable colour raises an exception, and nothing is written
    // beside the file.
    QVERIFY_THROWS_EXCEPTION(EConvertError, c.LoadFromFile());
    QCOMPARE(QDir(DirData).entryList(QDir::Files), QStringList{"Vesk3.ini"});
}

// A settings file whose account section cannot be found is damaged: read as
// defaults, the next save would write zero balances and no cards over it.
void TestTCompte::damagedFileRaises_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Bytes that are not shifted text, a section name cut short, and a well-formed file whose
    // section is another account's. None of them holds a [Compte3] section.
    QTest::newRow("garbage") << QByteArray("\x93\x11\xfe\x02 ceci n'est pas un compte");
    QTest::newRow("truncated") << CesarEncode("[Comp", CesarShift);
    QTest::newRow("another account") << CesarEncode("[Compte4]\r\nNom=Livret\r\nSolde=10\r\n", CesarShift);
}

void TestTCompte::damagedFileRaises()
{
    QFETCH(QByteArray, bytes);
    TTestEnv env;
    // Written raw, without the shift, so the test controls every byte.
    QVERIFY(WriteFileAtomic(DirData + "Vesk3.ini", bytes));
    TCompte c;
    c.SetInternalNumber(3);
    QVERIFY_THROWS_EXCEPTION(EVeskError, c.LoadFromFile());
    // The damaged file keeps its exact bytes, so nothing was saved over it.
    QCOMPARE(ReadBytes(DirData + "Vesk3.ini"), bytes);
}

// An archive of an older installation brings its settings file in clear.
void TestTCompte::clearFileOfAnOlderBackupIsRead()
{
    TTestEnv env;
    // The clear text is written without the shift, and loading still reads it.
    QVERIFY(WriteFileAtomic(DirData + "Vesk3.ini", "[Compte3]\r\nNom=Joint\r\nSolde=12,5\r\n"));
    TCompte c;
    c.SetInternalNumber(3);
    c.LoadFromFile();
    QCOMPARE(c.Nom(), QStringLiteral("Joint"));
    QCOMPARE(c.Solde, Eur(12.5));
}

void TestTCompte::deleteCarteCheque()
{
    TTestEnv env;
    TCompte c;
    // No internal number is set; adding and deleting act only in memory.
    c.AddCarte();
    c.Carte[0]->Nom = "A";
    c.AddCarte();
    c.Carte[1]->Nom = "B";
    c.AddCheque();
    // Index 2 is one past the last of two cards, and 1 is past the only cheque. Each call must
    // raise an error and leave the counts unchanged.
    for (int bad : {-1, 2}) {
        try {
            c.DeleteCarte(bad);
            QFAIL("no error");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Numéro de carte introuvable"));
        }
    }
    for (int bad : {-1, 1}) {
        try {
            c.DeleteCheque(bad);
            QFAIL("no error");
        } catch (const EVeskError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Numéro de chèque introuvable"));
        }
    }
    QCOMPARE(c.NbCarte(), 2);
    // Deleting index 0 shifts "B" down to index 0.
    c.DeleteCarte(0);
    QCOMPARE(c.NbCarte(), 1);
    QCOMPARE(c.Carte[0]->Nom, QStringLiteral("B"));
    c.DeleteCheque(0);
    QCOMPARE(c.NbCheque(), 0);
}

void TestTCompte::transferListFollowsTheAccount()
{
    TTestEnv env;
    TCompte a;
    a.SetInternalNumber(9);
    // ListVirement returns the account's own list; Add returns the new index, which Virement turns
    // into a pointer.
    TVirement* v = a.ListVirement().Virement(a.ListVirement().Add());
    v->RubriqueD = "Épargne";
    v->LibelleD = "Livret";
    v->CompteA = 4;
    v->RubriqueA = "Virement";
    v->LibelleA = "Depuis courant";
    a.SaveToFile();
    // Saving the account also writes its transfer list to Compte9.ini.
    QVERIFY(QFile::exists(DirData + "Compte9.ini"));

    TCompte b;
    b.SetInternalNumber(9);
    b.LoadFromFile();
    // Loading names the list after the account's section, which is built from the internal number.
    QCOMPARE(b.ListVirement().FNomCompte, QStringLiteral("Compte9"));
    QCOMPARE(b.ListVirement().NbVirement(), 1);
    QCOMPARE(b.ListVirement().Virement(0)->LibelleA, QStringLiteral("Depuis courant"));
    QCOMPARE(b.ListVirement().Virement(0)->CompteA, 4);
}

QTEST_MAIN(TestTCompte)
#include "tst_TCompte.moc"
