#pragma once
// One account's settings: identity record, payment cards, chequebooks,
// balances and display options, stored scrambled in DirData + "Vesk" + N +
// ".ini" (section "Compte" + N). The operations themselves live elsewhere.
#include "IniFile.h"
#include "unGlobals.h"
#include "unColor.h"
#include "unMoney.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class TListVirement;

// Stored in an account without password.
inline const QString NoPassWord = QStringLiteral("QZTR73915");

// Identity record of the account (holder and institution).
struct TRIB {
    QString Genre; // "M", "Mme", "M & Mme", "Mlle"
    QString Titulaire;
    QString AdresseTitulaire;
    QString CPTitulaire;
    QString VilleTitulaire;
    QString Banque;  // institution code
    QString Agence;  // branch code
    QString Compte;  // account number
    QString Cle;     // two-digit key
    QString Iban;    // first four characters ("FR76")
    QString BIC;
    QString Nom;     // institution's name
    QString VilleBanque;
    QString TelBanque;
    QString AdresseBanque;
    QString CPBanque;
    QString Image;   // logo, "~" for the program folder
    QString Internet;
    bool operator==(const TRIB&) const = default;
};

// IBAN prefix, institution, branch, account and key as typed, a blank after
// every 4th character (the grouped IBAN of the identity sheet).
QString FormatIbanRib(const TRIB& rib);

class TCarte {
public:
    QString Nom;
    QString Numero;
    TMoney DebitMois;         // spending of the current period, not yet debited
    TMoney DebitMoisPlus;     // spending of the next period
    QDate LiqMois;            // next settlement
    QDate LiqMoisPlus;        // the settlement after it
    QDate BasMois;            // from this date card operations count for the next period
    bool DebitDiff = false;   // deferred debit
    int Bascule = 0;          // switch day 1-31
    int Liquidation = 0;      // settlement day 1-31, 31 = month's end
    int LiquidationM = 0;     // settlement month: 1 = M+1, 2 = M+2
};

class TCheque {
public:
    QString Nom;
    int Numero = 0; // last cheque number used
};

class TCompte {
public:
    TCompte(); // no card, no chequebook, VirChecked true
    ~TCompte();
    TCompte(const TCompte&) = delete;
    TCompte& operator=(const TCompte&) = delete;

    const QString& Nom() const { return FNom; }
    void SetName(const QString& aName) { FNom = aName; }
    const QString& FileName() const { return FFileName; } // "Vesk" + N
    int InternalNumber() const { return FInternalNumber; }
    // Also sets FileName and the transfer list's stem "Compte" + N.
    void SetInternalNumber(int value);
    QString SectionName() const; // "Compte" + N
    QString SettingsPath() const; // the data folder + FileName + ".ini"
    // The data folder of its files (the program's unless set).
    void SetDataFolder(const QString& dirData);
    const QString& DataFolder() const { return FDirData; }

    int AddCarte();
    int AddCheque();
    // Raise EVeskError "Numéro de carte introuvable" / "Numéro de chèque introuvable".
    void DeleteCarte(int index);
    void DeleteCheque(int index);
    int NbCarte() const { return int(Carte.size()); }
    int NbCheque() const { return int(Cheque.size()); }

    // Reads the scrambled settings file (missing file or keys: defaults) and
    // the transfer list. Nothing clear is written to disk. A file that is
    // not an account's settings raises EDamagedFile, one that cannot be
    // read EVeskError.
    void LoadFromFile();
    // The clear content of the settings file `path` of account N, checked:
    // EDamagedFile when it is not that account's settings (or too big),
    // EVeskError when it cannot be read. An absent file gives an empty INI.
    // (LoadFromIni raises EConvertError on a colour it cannot read.)
    static TIniFile ReadSettingsFile(const QString& path, int aIdCompte);
    // Writes the settings file scrambled, atomically, then the transfer list.
    void SaveToFile();
    // The clear INI content (section "Compte" + N), as stored once unscrambled.
    void LoadFromIni(const TIniFile& ini);
    void SaveToIni(TIniFile& ini) const;

    TListVirement& ListVirement() const { return *FListVirement; }

    QDate FirstDate; // earliest operation, not stored
    QDate LastDate;  // latest operation, not stored
    bool VirChecked = true; // false while transfers from other accounts wait
    QString PassWord = NoPassWord;
    int Annee = 0;
    int Mois = 0;
    int AnneeP = 0; // last archived month: MoisP of year AnneeP + 1
    int MoisP = 0;
    int FilterMois = 0;
    TMoney Solde;  // real balance
    TMoney SoldeR; // last statement
    TMoney SoldeI; // instantaneous
    bool ShowSolde = true;
    bool IsAdded = false;
    TMoney DebitAut;
    bool Euro = true;
    bool Local = true;
    double Change = 6.55957;
    QString Monnaie = QStringLiteral("Franc français (FRF)");
    QString Symbole = QStringLiteral("F");
    bool PointeCheck = true;
    int PointeOut = 6;
    // Good Friday and 26 December are bank holidays too (schedules' bank days).
    bool AlsaceMoselle = false;
    QDate DatePointage;
    TRIB RIB;
    QString Backup;
    QString Releve;
    TColor ColorFond = clWhite;
    std::vector<std::unique_ptr<TCarte>> Carte;
    std::vector<std::unique_ptr<TCheque>> Cheque;
    bool IsArchive = false;
    // The operations table was removed on purpose (nothing but the opening
    // balance was left): its ".bak" must not come back.
    bool TableVide = false;
    // Why the settings file could not be read, empty when it was: such an
    // account stays in the list (its operations are intact) but is neither
    // opened nor written until a restore brings a readable file back.
    QString Illisible;
    // Count of saves of the account; the operations table records the one it
    // was written with, so a stop between the two writes can be recognised.
    int Sequence = 0;

private:
    QString FNom;
    QString FFileName;
    QString FDirData = ::DirData;
    int FInternalNumber = 0;
    std::unique_ptr<TListVirement> FListVirement;
};

// Default dates of a card from today and its switch and settlement days.
void DefaultCarteDates(int bascule, int liquidation, QDate& basMois, QDate& liqMois, QDate& liqMoisPlus);

// Localizable folder names under DirAppli.
inline const QString NomDossierBackup = QStringLiteral("Backup");
inline const QString NomDossierReleve = QStringLiteral("Relevés");
