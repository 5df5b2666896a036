#pragma once
// "Mise à jour du fichier base": the modal dialog in which the user creates,
// renames and deletes accounts and edits everything an account's settings
// hold. It works directly on the accounts of the session's list; the main window
// saves the list once it has closed.
#include "unColor.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QTabBar;
class TCompte;
class TVeskSession;
class TEditBtnCurrency;
struct TRIB;
namespace Ui {
class TFormBase;
}

class TFormBase : public QDialog {
    Q_OBJECT
public:
    explicit TFormBase(TVeskSession& session, QWidget* parent = nullptr);
    ~TFormBase() override;

    // Shows the account at that position of the list (-1: none).
    int LocalId() const { return FLocalId; }
    void SetLocalId(int value);
    // Internal number of the shown account, -1 when none.
    int GetIdCompte() const;

    void AfficheCompte();
    void SaveCompte();

    // Transaction kinds of the shown account, kept in step with its cards
    // and chequebooks; logos parallel to the institution list.
    QStringList LocalTransaction;
    QStringList ImageName;

    // The identity record as typed in the editors (saved or not).
    TRIB RibFromEditors() const;

    // "&Imprimer RIB" fills the store's identity table Ta_Rib, then shows
    // the report "RIB" with the logo file (empty when none): the printing
    // module installs that step (LoadImage + ShowReport).
    using TPrintRib = std::function<void(const QString& logoFile)>;
    static void SetPrintRibHandler(TPrintRib handler);
    static const TPrintRib& PrintRibHandler();

    Ui::TFormBase* ui;

public slots:
    void done(int result) override;

private:
    friend class TestFormBase;
    // Opening.
    void FormCreate();
    void SearchLogos();
    void SetupAmountEditors();
    QList<TEditBtnCurrency*> AmountEditors() const;

    // Accounts.
    void B_AddCompteClick();
    void B_DelCompteClick();
    void TC_CompteChange(int index);
    void TC_CompteClick(int index);
    void TC_CompteDblClick(int index);
    void SelectCompteTab(int index);

    // Cards and chequebooks.
    void UpdateCarteTabs();
    void UpdateChequeTabs();
    void ShowCarte(int index);
    void ShowCheque(int index);
    void WriteCarte(int index);
    void WriteCheque(int index);
    void TC_CarteChange(int index);
    void TC_ChequeChange(int index);
    // What differs between cards (Carte) and chequebooks for adding,
    // deleting and renaming them.
    struct TCardKind {
        QTabBar* Tabs;
        int TFormBase::*Index;
        void (TFormBase::*Write)(int);
        void (TFormBase::*Show)(int);
        bool Carte;
        QString Defaut, NouveauTitre, NouveauTexte, Existe, Supprimer, RenommerTitre, RenommerExiste;
    };
    TCardKind CardKind(bool carte);
    void AddCard(const TCardKind& k);
    void DeleteCard(const TCardKind& k);
    void RenameCard(const TCardKind& k, int index);
    void CB_DebitClick();
    // A card's month total is what was spent with it: never negative.
    void CarteSoldeExit(TEditBtnCurrency* edit);
    // Balances computed from the stored operations are shown read-only.
    void ShowSoldesCalcules();

    // Dates.
    void EditAnneeChange();
    void ApplyMonthLimit();

    // Institution, logo, colour, currency, password, identity sheet.
    void CB_BanqueChange(int index);
    void CB_BanqueExit();
    void I_BanqueDblClick();
    void LoadLogo(const QString& image);
    QString SelectedImage() const;
    void B_SelectColorClick();
    void SetColorFond(TColor color);
    void CB_MonnaieChange(int index);
    void EditReelChangeExit();
    void ApplyMonnaie(const QString& symbole, double change);
    void ShowLocalMoney();
    void ButtonPassWordClick();
    void ButtonPrintRibClick();
    void ButtonHelpClick();

    TVeskSession& FSession;
    int FLocalId = -1;
    TCompte* FLocalCompte = nullptr;
    int FCarteIndex = -1;  // card shown in the editors
    int FChequeIndex = -1; // chequebook shown in the editors
    TColor FColorFond = clWhite;
    double FChange = 6.55957; // rate applied to the amount editors
    bool FLoading = false;    // editors being filled by the program
    QLabel* lblSoldesCalcules = nullptr; // why the balances cannot be typed
    QLabel* lblCarteCalculee = nullptr;  // why the card's totals cannot be typed
};

// Runs the dialog modally on the account at position `localId` of the session's list
// (the last opened one, or -1). `idCompte` receives the internal number of
// the account shown when it closed (-1 for none). Returns whether any
// account is left in the list.
bool ExecuteFormBase(QWidget* parent, TVeskSession& session, int localId, int& idCompte);
