/*
 * Loads and saves one account's settings. ReadSettingsFile unscrambles the INI text (or accepts an
 * older clear file) and checks that the account's section is there; LoadFromIni fills every field,
 * taking a default for each missing key; SaveToIni writes the same keys back. SaveToFile scrambles
 * that text with a key built from "Vesk" + N, the same key ReadSettingsFile uses, writes it
 * atomically and then saves the transfer list. The file name, section and transfer stem all derive
 * from the internal number, and Illisible stops any save of an account whose file could not be
 * read.
 */
#include "unDefinitionCompte.h"

#include "unFileSteps.h"
#include "IniFile.h"
#include "unCesar.h"
#include "unDefinitionIni.h"
#include "unDefinitionVirement.h"
#include "unException.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unText.h"

#include <QFile>

// Settlement day 31 puts both settlements on the 31st of this month and the next, with the switch
// in this month. Otherwise the settlement is in this month, or in the next once that day has
// begun; the switch falls in the settlement's month, one month earlier if it would come after it.
// Example: today the 20th, liquidation 10, bascule 25: the 10th of this month has passed, so the
// settlement moves to the 10th of next month; the 25th of that month is later, so the switch
// becomes the 25th of this month; the next settlement is one month on.
void DefaultCarteDates(int bascule, int liquidation, QDate& basMois, QDate& liqMois, QDate& liqMoisPlus)
{
    const QDate today = Today();
    const int y = today.year();
    const int m = today.month();
    if (liquidation == 31) {
        liqMois = EncodeDateSafe(y, m, 31);
        basMois = EncodeDateSafe(y, m, bascule);
        const QDate next = today.addMonths(1);
        liqMoisPlus = EncodeDateSafe(next.year(), next.month(), 31);
        return;
    }
    QDate d = EncodeDateSafe(y, m, liquidation);
    // True from the first millisecond of the settlement day, so on that day itself the next
    // month's settlement is taken.
    if (Now() > QDateTime(d, QTime(0, 0))) {
        // Counted from the 1st, so adding a month does not depend on today's day number.
        const QDate next = QDate(y, m, 1).addMonths(1);
        d = EncodeDateSafe(next.year(), next.month(), liquidation);
    }
    liqMois = d;
    basMois = EncodeDateSafe(d.year(), d.month(), bascule);
    if (basMois > liqMois) {
        const QDate prev = QDate(d.year(), d.month(), 1).addMonths(-1);
        basMois = EncodeDateSafe(prev.year(), prev.month(), bascule);
    }
    // addMonths keeps the day, or takes the month's last day when that day does not exist (the
    // 30th becomes the 28th or 29th in February).
    liqMoisPlus = liqMois.addMonths(1);
}

// The transfer list exists from construction, so ListVirement() and the setters can dereference it
// at any time.
TCompte::TCompte() : FListVirement(std::make_unique<TListVirement>())
{
    const QDate today = Today();
    Annee = today.year();
    Mois = today.month();
}

TCompte::~TCompte() = default;

void TCompte::SetInternalNumber(int value)
{
    FInternalNumber = value;
    FFileName = QStringLiteral("Vesk") + QString::number(value);
    FListVirement->FNomCompte = QStringLiteral("Compte") + QString::number(value);
}

QString TCompte::SectionName() const { return QStringLiteral("Compte") + QString::number(FInternalNumber); }

QString TCompte::SettingsPath() const { return FDirData + FFileName + QStringLiteral(".ini"); }

void TCompte::SetDataFolder(const QString& dirData)
{
    FDirData = dirData;
    FListVirement->FDirData = dirData;
}

// The new card is always appended, so the index returned is the last one.
int TCompte::AddCarte()
{
    Carte.push_back(std::make_unique<TCarte>());
    return NbCarte() - 1;
}

int TCompte::AddCheque()
{
    Cheque.push_back(std::make_unique<TCheque>());
    return NbCheque() - 1;
}

void TCompte::DeleteCarte(int index)
{
    if (index < 0 || index >= NbCarte())
        throw EVeskError(QStringLiteral("Numéro de carte introuvable"));
    // Later cards move down one index; the next save writes their keys under the new numbers.
    Carte.erase(Carte.begin() + index);
}

void TCompte::DeleteCheque(int index)
{
    if (index < 0 || index >= NbCheque())
        throw EVeskError(QStringLiteral("Numéro de chèque introuvable"));
    Cheque.erase(Cheque.begin() + index);
}

TIniFile TCompte::ReadSettingsFile(const QString& path, int aIdCompte)
{
    TIniFile ini;
    QFile f(path);
    if (!f.exists())
        return ini;
    // The size check comes before opening, so an oversized file is refused without being read.
    if (f.size() > TIniFile::MaxFileSize)
        throw EDamagedFile(path, TIniFile::TooBigText(path, f.size()));
    // A file that exists but cannot be read must not turn into defaults
    // that the next save would write over it.
    if (!f.open(QIODevice::ReadOnly))
        throw EVeskError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(f.fileName(), FileErrorText(f.errorString())));
    // At most one byte past the limit is read, enough to detect a file that grew after the size
    // check without loading it whole.
    const QByteArray raw = f.read(TIniFile::MaxFileSize + 1);
    if (raw.size() > TIniFile::MaxFileSize)
        throw EDamagedFile(path, TIniFile::TooBigText(path, raw.size()));
    const QString section = QStringLiteral("Compte") + QString::number(aIdCompte);
    const QString key = QStringLiteral("Vesk") + QString::number(aIdCompte);
    // The unscrambled text is kept only if the account's section turns up in it; a blank file
    // keeps the empty INI and so loads defaults.
    ini.SetText(DecodeText(CesarDecode(raw, CesarKeyShift(CesarFileKey(key)))));
    if (!ini.SectionExists(section) && !raw.trimmed().isEmpty()) {
        // An archive of an older installation brings the file in clear.
        if (IsClearIniText(raw))
            ini.SetText(DecodeText(raw));
        // Anything else is damaged: defaults would be saved over it.
        if (!ini.SectionExists(section))
            throw EDamagedFile(path, QStringLiteral("Le fichier %1 est endommagé : les paramètres du compte n'y sont pas.")
                                         .arg(f.fileName()));
    }
    // Detached from the path, so the clear text it holds has no file name to be written to.
    ini.SetFileName(QString());
    return ini;
}

void TCompte::LoadFromFile()
{
    // A throw from either read leaves Illisible untouched; it is cleared only after the settings
    // and the transfer list are both read.
    const TIniFile ini = ReadSettingsFile(SettingsPath(), FInternalNumber);
    LoadFromIni(ini);
    FListVirement->FNomCompte = QStringLiteral("Compte") + QString::number(FInternalNumber);
    FListVirement->LoadFromFile();
    Illisible.clear();
}

// Each field takes its default when its key is missing, so an empty INI yields a fresh account
// dated from today.
void TCompte::LoadFromIni(const TIniFile& ini)
{
    const QString s = SectionName();
    const QDate today = Today();
    auto str = [&](const char* key, const QString& def = QString()) {
        return ini.ReadString(s, QLatin1String(key), def);
    };
    auto integer = [&](const QString& key, int def) { return ini.ReadInteger(s, key, def); };
    auto boolean = [&](const char* key, bool def) { return ini.ReadBool(s, QLatin1String(key), def); };
    auto amount = [&](const QString& key, double def) { return ReadAmount(ini, s, key, def); };
    auto money = [&](const QString& key) { return ReadMoney(ini, s, key); };

    FNom = str("Nom");
    PassWord = str("PassWord", NoPassWord);
    Annee = integer(QStringLiteral("Annee"), today.year());
    Mois = integer(QStringLiteral("Mois"), today.month());
    // The month before (Annee, Mois), stored with its year minus one.
    AnneeP = integer(QStringLiteral("AnneeP"), Mois == 1 ? Annee - 2 : Annee - 1);
    // Example: Mois 1 of year Y gives MoisP 12 and AnneeP Y - 2, that is, December of Y - 1.
    MoisP = integer(QStringLiteral("MoisP"), Mois == 1 ? 12 : Mois - 1);
    FilterMois = integer(QStringLiteral("FilterMois"), 0);
    Solde = money(QStringLiteral("Solde"));
    SoldeR = money(QStringLiteral("SoldeReleve"));
    SoldeI = money(QStringLiteral("SoldeInst"));
    ShowSolde = boolean("ShowSolde", true);
    IsAdded = boolean("IsAdded", false);
    DebitAut = money(QStringLiteral("DebitAut"));
    Euro = boolean("Euro", true);
    Local = boolean("Local", true);
    Monnaie = str("Monnaie", QStringLiteral("Franc français (FRF)"));
    Symbole = str("Symbole", QStringLiteral("F"));
    Change = amount(QStringLiteral("Change"), 6.55957);
    PointeCheck = boolean("PointeCheck", true);
    PointeOut = integer(QStringLiteral("PointeOut"), 6);
    QDate defPointage;
    // The default pointing date is the 1st of the last archived month; a MoisP outside 1-12 leaves
    // it invalid.
    if (MoisP >= 1 && MoisP <= 12)
        defPointage = QDate(AnneeP + 1, MoisP, 1);
    DatePointage = ReadDate(ini, s, QStringLiteral("DatePointage"), defPointage);

    RIB.Genre = str("Genre");
    RIB.Titulaire = str("Titulaire");
    RIB.AdresseTitulaire = str("AdresseTitulaire");
    RIB.CPTitulaire = str("CPTitulaire");
    RIB.VilleTitulaire = str("VilleTitulaire");
    RIB.Agence = str("Agence");
    RIB.Banque = str("Banque");
    RIB.Cle = str("Cle");
    RIB.Iban = str("IBAN");
    RIB.BIC = str("BIC");
    RIB.Compte = str("Compte");
    RIB.Nom = str("NomBanque");
    RIB.VilleBanque = str("Ville");
    RIB.TelBanque = str("Tel");
    RIB.AdresseBanque = str("AdresseBanque");
    RIB.CPBanque = str("CPBanque");
    RIB.Image = str("Image");
    RIB.Internet = str("Internet");
    Backup = str("Backup", DirAppli + NomDossierBackup);
    Releve = str("Releve", DirAppli + NomDossierReleve);
    // ReadColor raises EConvertError on a value it cannot read, which ends the whole load.
    ColorFond = ReadColor(ini, s, QStringLiteral("ColorFond"), QStringLiteral("clWhite"));

    // The cards are rebuilt from NbCarte; a zero or negative count leaves none.
    Carte.clear();
    const int nbCarte = integer(QStringLiteral("NbCarte"), 0);
    for (int i = 0; i < nbCarte; ++i) {
        const QString n = QString::number(i);
        TCarte* c = Carte[size_t(AddCarte())].get();
        c->Nom = ini.ReadString(s, QStringLiteral("NomCarte") + n, QString());
        c->Numero = ini.ReadString(s, QStringLiteral("NumeroCarte") + n, QStringLiteral("0"));
        c->DebitDiff = ini.ReadBool(s, QStringLiteral("Debit") + n, false);
        c->DebitMois = money(QStringLiteral("DebitMois") + n);
        c->DebitMoisPlus = money(QStringLiteral("DebitMoisPlus") + n);
        c->Bascule = integer(QStringLiteral("Bascule") + n, 15);
        c->Liquidation = integer(QStringLiteral("Liquidation") + n, 31);
        c->LiquidationM = integer(QStringLiteral("LiquidationM") + n, 1);
        QDate bas, liq, liqPlus;
        // The date defaults come from the card's own switch and settlement days just read (15 and
        // 31 when absent).
        DefaultCarteDates(c->Bascule, c->Liquidation, bas, liq, liqPlus);
        c->BasMois = ReadDate(ini, s, QStringLiteral("BasMois") + n, bas);
        c->LiqMois = ReadDate(ini, s, QStringLiteral("LiqMois") + n, liq);
        c->LiqMoisPlus = ReadDate(ini, s, QStringLiteral("LiqMoisPlus") + n, liqPlus);
    }

    Cheque.clear();
    const int nbCheque = integer(QStringLiteral("NbCheque"), 0);
    for (int i = 0; i < nbCheque; ++i) {
        const QString n = QString::number(i);
        TCheque* c = Cheque[size_t(AddCheque())].get();
        c->Nom = ini.ReadString(s, QStringLiteral("NomCheque") + n, QString());
        c->Numero = integer(QStringLiteral("NumeroCheque") + n, 0);
    }

    IsArchive = boolean("IsArchive", false);
    TableVide = boolean("TableVide", false);
    Sequence = integer(QStringLiteral("Sequence"), 0);
    AlsaceMoselle = boolean("AlsaceMoselle", false);
}

// Writes the keys LoadFromIni reads; FirstDate, LastDate, VirChecked and Illisible are not stored.
void TCompte::SaveToIni(TIniFile& ini) const
{
    const QString s = SectionName();
    auto str = [&](const char* key, const QString& value) { ini.WriteString(s, QLatin1String(key), value); };
    auto integer = [&](const char* key, int value) { ini.WriteInteger(s, QLatin1String(key), value); };
    auto boolean = [&](const char* key, bool value) { ini.WriteBool(s, QLatin1String(key), value); };
    auto amount = [&](const QString& key, double value) { WriteAmount(ini, s, key, value); };
    auto money = [&](const QString& key, TMoney value) { WriteMoney(ini, s, key, value); };

    str("Nom", FNom);
    str("PassWord", PassWord);
    integer("Annee", Annee);
    integer("Mois", Mois);
    integer("AnneeP", AnneeP);
    integer("MoisP", MoisP);
    integer("FilterMois", FilterMois);
    money(QStringLiteral("Solde"), Solde);
    money(QStringLiteral("SoldeReleve"), SoldeR);
    money(QStringLiteral("SoldeInst"), SoldeI);
    boolean("ShowSolde", ShowSolde);
    boolean("IsAdded", IsAdded);
    money(QStringLiteral("DebitAut"), DebitAut);
    boolean("Euro", Euro);
    boolean("Local", Local);
    str("Monnaie", Monnaie);
    str("Symbole", Symbole);
    amount(QStringLiteral("Change"), Change);
    boolean("PointeCheck", PointeCheck);
    integer("PointeOut", PointeOut);
    WriteDate(ini, s, QStringLiteral("DatePointage"), DatePointage);

    str("Genre", RIB.Genre);
    str("Titulaire", RIB.Titulaire);
    str("AdresseTitulaire", RIB.AdresseTitulaire);
    str("CPTitulaire", RIB.CPTitulaire);
    str("VilleTitulaire", RIB.VilleTitulaire);
    str("Agence", RIB.Agence);
    str("Banque", RIB.Banque);
    str("Cle", RIB.Cle);
    str("IBAN", RIB.Iban);
    str("BIC", RIB.BIC);
    str("Compte", RIB.Compte);
    str("NomBanque", RIB.Nom);
    str("Ville", RIB.VilleBanque);
    str("Tel", RIB.TelBanque);
    str("AdresseBanque", RIB.AdresseBanque);
    str("CPBanque", RIB.CPBanque);
    str("Image", RIB.Image);
    str("Internet", RIB.Internet);
    str("Backup", Backup);
    str("Releve", Releve);
    WriteColor(ini, s, QStringLiteral("ColorFond"), ColorFond);

    // The counts go before the entries, so LoadFromIni reads exactly that many indexed keys back.
    integer("NbCarte", NbCarte());
    for (int i = 0; i < NbCarte(); ++i) {
        const QString n = QString::number(i);
        const TCarte* c = Carte[size_t(i)].get();
        ini.WriteString(s, QStringLiteral("NomCarte") + n, c->Nom);
        ini.WriteString(s, QStringLiteral("NumeroCarte") + n, c->Numero);
        ini.WriteBool(s, QStringLiteral("Debit") + n, c->DebitDiff);
        money(QStringLiteral("DebitMois") + n, c->DebitMois);
        money(QStringLiteral("DebitMoisPlus") + n, c->DebitMoisPlus);
        ini.WriteInteger(s, QStringLiteral("Bascule") + n, c->Bascule);
        ini.WriteInteger(s, QStringLiteral("Liquidation") + n, c->Liquidation);
        ini.WriteInteger(s, QStringLiteral("LiquidationM") + n, c->LiquidationM);
        WriteDate(ini, s, QStringLiteral("BasMois") + n, c->BasMois);
        WriteDate(ini, s, QStringLiteral("LiqMois") + n, c->LiqMois);
        WriteDate(ini, s, QStringLiteral("LiqMoisPlus") + n, c->LiqMoisPlus);
    }
    integer("NbCheque", NbCheque());
    for (int i = 0; i < NbCheque(); ++i) {
        const QString n = QString::number(i);
        ini.WriteString(s, QStringLiteral("NomCheque") + n, Cheque[size_t(i)]->Nom);
        ini.WriteInteger(s, QStringLiteral("NumeroCheque") + n, Cheque[size_t(i)]->Numero);
    }
    boolean("IsArchive", IsArchive);
    // Stamp of the save; LoadFromIni does not read it back.
    ini.WriteFloat(s, QStringLiteral("DateTime"), DateTimeToFloat(Now()));
    boolean("TableVide", TableVide);
    integer("Sequence", Sequence);
    boolean("AlsaceMoselle", AlsaceMoselle);
}

// Built from an empty INI each time, so keys of cards or chequebooks deleted since the last save
// are not carried over.
void TCompte::SaveToFile()
{
    // Defaults never go over a file that could not be read: a restore
    // brings it back.
    if (!Illisible.isEmpty())
        return;
    TIniFile ini;
    SaveToIni(ini);
    // The key comes from FFileName ("Vesk" + N), matching the key ReadSettingsFile rebuilds from
    // the account number.
    const QByteArray scrambled = CesarEncode(ini.Text().toUtf8(), CesarKeyShift(CesarFileKey(FFileName)));
    QString error;
    if (!WriteFileAtomic(SettingsPath(), scrambled, &error))
        throw EVeskError(error);
    // Reached only after the settings file is written; a failed write throws before the transfer
    // list is touched.
    FListVirement->SaveToFile();
}

// Example: IBAN prefix "FR76", institution "12345", branch "67890", account "12345678901" and key
// "23" join into 27 characters, giving "FR76 1234 5678 9012 3456 7890 123"; a length that is a
// multiple of 4 ends with a blank.
QString FormatIbanRib(const TRIB& rib)
{
    const QString all = rib.Iban + rib.Banque + rib.Agence + rib.Compte + rib.Cle;
    QString r;
    for (int i = 0; i < all.size(); ++i) {
        r += all.at(i);
        if ((i + 1) % 4 == 0)
            r += QLatin1Char(' ');
    }
    return r;
}
