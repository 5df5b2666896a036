/*
 * Builds and drives the account settings dialog. The constructor lays out the form and wires each
 * control to its handler. It then fills the currency lists, the institution list (logos first,
 * then the accounts' own institutions) and one tab per account. SetLocalId picks the shown
 * account, and AfficheCompte copies that account into the editors while FLoading is set.
 * SaveCompte writes the editors back into the same account object, and it runs before a switch of
 * account tab, before a new account is added and when the dialog closes, so the account being left
 * keeps what was typed. ExecuteFormBase runs the dialog modally and reports the account shown at
 * close.
 */
#include "frmBase.h"
#include "unVeskSession.h"

#include "ui_frmBase.h"

#include "controls/EditBtnMath.h"
#include "controls/EditEscape.h"
#include "controls/dmIcones.h"
#include "unBase.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unException.h"
#include "unGlobals.h"
#include "unTransactionsFile.h"
#include "services/unRoutineDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Spin editors move with their arrows only.
void ArrowsOnly(QSpinBox* spin)
{
    // Only the spin box's inner line edit becomes read-only; when no line edit child is found, the
    // spin box is left as it is.
    if (auto* e = spin->findChild<QLineEdit*>())
        e->setReadOnly(true);
}

} // namespace

TFormBase::TFormBase(TVeskSession& session, QWidget* parent)
    : QDialog(parent), ui(new Ui::TFormBase), FSession(session)
{
    // The page area takes all extra height while it is visible.
    ui->setupUi(this);
    // Without an account the pages are hidden: keep the buttons at the top.
    ui->vlMain->setStretchFactor(ui->PC_Detail, 1);
    // The zero-factor spacer just after the pages only gets room once PC_Detail is hidden, since
    // no other item then claims it.
    ui->vlMain->insertStretch(ui->vlMain->indexOf(ui->PC_Detail) + 1, 0);
    // FormCreate runs after setupUi because it reaches every widget through ui.
    FormCreate();
}

// The generated form object is held by raw pointer and freed here; the widgets it set up belong to
// the dialog itself.
TFormBase::~TFormBase() { delete ui; }

void TFormBase::FormCreate()
{
    // All seven of these spin boxes accept no typed text.
    for (QSpinBox* s : {ui->EditBascule, ui->EditLiquidation, ui->EditAnnee, ui->EditMois, ui->EditAnneeP,
                        ui->EditMoisP, ui->EditNonPointe})
        ArrowsOnly(s);
    // The settlement-month combo stays hidden but still carries the card's LiquidationM: ShowCarte
    // sets its row and WriteCarte reads it.
    ui->CB_Liquidation->setVisible(false);
    // NoInsert keeps typed text out of these combos' item lists, so CB_Banque rows stay parallel
    // to ImageName and the currency rows keep their shared order.
    ui->CB_Banque->setInsertPolicy(QComboBox::NoInsert);
    ui->CB_IBAN->setInsertPolicy(QComboBox::NoInsert);
    ui->CB_Monnaie->setInsertPolicy(QComboBox::NoInsert);
    ui->CB_Symbole->setInsertPolicy(QComboBox::NoInsert);
    ui->EditReelChange->SetEditType(etFloat);
    ui->EditCheque->SetEditType(etInteger);
    ui->deReleve->SetDialogCaption(QStringLiteral("Répertoire des relevés"));
    ui->deBackup->SetDialogCaption(QStringLiteral("Répertoire de sauvegarde"));
    SetupAmountEditors();
    // The look of the other dialogs: the same icons for the same actions;
    // Enter closes (and saves) like "&Fermer"; Esc in an edit only undoes it.
    DialogButtonIcons(this);
    SetIcone(ui->B_AddCompte, Icones::Ajouter);
    SetIcone(ui->B_DelCompte, Icones::Supprimer);
    SetIcone(ui->B_AddCarte, Icones::Ajouter);
    SetIcone(ui->B_DelCarte, Icones::Supprimer);
    SetIcone(ui->B_AddCheque, Icones::Ajouter);
    SetIcone(ui->B_DelCheque, Icones::Supprimer);
    SetIcone(ui->ButtonPassWord, Icones::MotDePasse);
    SetIcone(ui->ButtonPrintRib, Icones::Imprimer);
    SetIcone(ui->B_SelectColor, Icones::Couleur);
    // Even reject ends in the overridden done, which calls SaveCompte, so closing through this
    // default button keeps the edits too.
    ui->ButtonCancel->setDefault(true);
    TEditEscape::Install(this);
    // The card and chequebook tab bars keep their tabs at natural width and draw no base line.
    for (QTabBar* t : {static_cast<QTabBar*>(ui->TC_Carte), static_cast<QTabBar*>(ui->TC_Cheque)}) {
        t->setExpanding(false);
        t->setDrawBase(false);
    }

    // Top and bottom bars.
    connect(ui->B_AddCompte, &QPushButton::clicked, this, &TFormBase::B_AddCompteClick);
    connect(ui->B_DelCompte, &QPushButton::clicked, this, &TFormBase::B_DelCompteClick);
    connect(ui->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ButtonHelp, &QPushButton::clicked, this, &TFormBase::ButtonHelpClick);
    connect(ui->TC_Compte, &QTabBar::currentChanged, this, &TFormBase::TC_CompteChange);
    // tabBarClicked also arrives for a tab that is already current, which currentChanged never
    // reports; TC_CompteClick relies on it.
    connect(ui->TC_Compte, &QTabBar::tabBarClicked, this, &TFormBase::TC_CompteClick);
    connect(ui->TC_Compte, &QTabBar::tabBarDoubleClicked, this, &TFormBase::TC_CompteDblClick);

    // Page "Données Compte".
    connect(ui->ButtonPassWord, &QPushButton::clicked, this, &TFormBase::ButtonPassWordClick);
    // While checked, the archive box is drawn red and bold; updateGeometry lets the layout make
    // room for the wider bold text.
    connect(ui->cbArchive, &QCheckBox::toggled, this, [this](bool on) {
        ui->cbArchive->setStyleSheet(on ? QStringLiteral("QCheckBox { color: red; font-weight: bold; }") : QString());
        ui->cbArchive->updateGeometry();
    });
    connect(ui->CB_Banque, &QComboBox::currentIndexChanged, this, &TFormBase::CB_BanqueChange);
    // Leaving the institution's text field runs CB_BanqueExit, whatever row is then selected.
    connect(ui->CB_Banque->lineEdit(), &QLineEdit::editingFinished, this, &TFormBase::CB_BanqueExit);
    connect(ui->I_Banque, &TLogoLabel::DoubleClicked, this, &TFormBase::I_BanqueDblClick);
    connect(ui->ButtonPrintRib, &QPushButton::clicked, this, &TFormBase::ButtonPrintRibClick);
    connect(ui->B_SelectColor, &QPushButton::clicked, this, &TFormBase::B_SelectColorClick);

    // Page "Cartes, Chéquiers".
    connect(ui->TC_Carte, &QTabBar::currentChanged, this, &TFormBase::TC_CarteChange);
    connect(ui->TC_Cheque, &QTabBar::currentChanged, this, &TFormBase::TC_ChequeChange);
    // Cards and chequebooks share the same add, delete and rename helpers, and CardKind's flag
    // chooses which list they work on.
    connect(ui->TC_Carte, &QTabBar::tabBarDoubleClicked, this, [this](int i) { RenameCard(CardKind(true), i); });
    connect(ui->TC_Cheque, &QTabBar::tabBarDoubleClicked, this, [this](int i) { RenameCard(CardKind(false), i); });
    connect(ui->B_AddCarte, &QPushButton::clicked, this, [this] { AddCard(CardKind(true)); });
    connect(ui->B_DelCarte, &QPushButton::clicked, this, [this] { DeleteCard(CardKind(true)); });
    connect(ui->B_AddCheque, &QPushButton::clicked, this, [this] { AddCard(CardKind(false)); });
    connect(ui->B_DelCheque, &QPushButton::clicked, this, [this] { DeleteCard(CardKind(false)); });
    connect(ui->CB_Debit, &QCheckBox::toggled, this, &TFormBase::CB_DebitClick);
    // Each lambda captures its own editor, so CarteSoldeExit knows which of the two card totals
    // was left.
    for (TEditBtnCurrency* e : {ui->EditSoldeCM, ui->EditSoldeCMS})
        connect(e->Edit(), &QLineEdit::editingFinished, this, [this, e] { CarteSoldeExit(e); });
    // The label is built in code and appended as a new full-width row under the card fields,
    // hidden until ShowSoldesCalcules shows it.
    lblCarteCalculee = new QLabel(QStringLiteral("Soldes de la carte calculés d'après ses opérations enregistrées : "
                                                 "ils changent avec elles."),
                                  ui->pCarte);
    lblCarteCalculee->setObjectName(QStringLiteral("lblCarteCalculee"));
    lblCarteCalculee->setWordWrap(true);
    lblCarteCalculee->hide();
    ui->glCarte->addWidget(lblCarteCalculee, ui->glCarte->rowCount(), 0, 1, 4);

    // Page "Soldes".
    connect(ui->EditAnnee, &QSpinBox::valueChanged, this, &TFormBase::EditAnneeChange);
    // Both the current month and the archive year feed ApplyMonthLimit, so it reruns on either
    // change.
    connect(ui->EditMois, &QSpinBox::valueChanged, this, &TFormBase::ApplyMonthLimit);
    connect(ui->EditAnneeP, &QSpinBox::valueChanged, this, &TFormBase::ApplyMonthLimit);
    // The unchecked-count editor is usable only while CB_Pointe is checked.
    connect(ui->CB_Pointe, &QCheckBox::toggled, ui->EditNonPointe, &QWidget::setEnabled);
    lblSoldesCalcules = new QLabel(QStringLiteral("Soldes réel et instantané calculés d'après les opérations "
                                                  "enregistrées : ils changent avec elles."),
                                   ui->GB_Soldes);
    lblSoldesCalcules->setObjectName(QStringLiteral("lblSoldesCalcules"));
    lblSoldesCalcules->setWordWrap(true);
    lblSoldesCalcules->hide();
    ui->glSoldes->addWidget(lblSoldesCalcules, ui->glSoldes->rowCount(), 0, 1, 4);
    connect(ui->CB_Monnaie, &QComboBox::currentIndexChanged, this, &TFormBase::CB_MonnaieChange);
    connect(ui->EditReelChange, &QLineEdit::editingFinished, this, &TFormBase::EditReelChangeExit);
    connect(ui->CB_Symbole->lineEdit(), &QLineEdit::editingFinished, this, &TFormBase::EditReelChangeExit);
    connect(ui->CB_Euro, &QCheckBox::toggled, this, &TFormBase::ShowLocalMoney);
    connect(ui->CB_Local, &QCheckBox::toggled, this, &TFormBase::ShowLocalMoney);

    // Currencies, the hidden settlement month, the logos.
    ui->CB_Monnaie->addItems(MonnaieNoms());
    ui->CB_Symbole->addItems(MonnaieSymboles());
    ui->CB_Monnaie->setCurrentIndex(0);
    CB_MonnaieChange(0);
    ui->CB_Liquidation->setCurrentIndex(0);
    // Logo entries are placed before the accounts' institutions, so the loop below finds the
    // institutions already listed.
    SearchLogos();

    // One tab per account; the institutions of the accounts join the list.
    for (int i = 0; i < FSession.ListCompte()->NbCompte(); ++i) {
        const TCompte* c = FSession.ListCompte()->Compte(i);
        {
            // Signals are off so that adding the first tab does not select and open an account.
            const QSignalBlocker b(ui->TC_Compte);
            ui->TC_Compte->addTab(c->Nom());
        }
        const TRIB& rib = c->RIB;
        if (rib.Nom.isEmpty())
            continue;
        // An institution already listed, by exact case-sensitive name, gains no new row; a
        // non-empty image of the account replaces its logo. For example, with logos A and B and an
        // account naming B with image x.png, ImageName[1] becomes x.png.
        const int k = ui->CB_Banque->findText(rib.Nom, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (k < 0) {
            const QSignalBlocker b(ui->CB_Banque);
            ui->CB_Banque->addItem(rib.Nom);
            // ImageName grows with every CB_Banque row, so one index stays valid in both.
            ImageName << rib.Image;
            // IBANs are only gathered for institutions added here, and none is added twice.
            if (!rib.Iban.isEmpty() && ui->CB_IBAN->findText(rib.Iban, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                ui->CB_IBAN->addItem(rib.Iban);
        } else if (!rib.Image.isEmpty() && ImageName[k] != rib.Image) {
            ImageName[k] = rib.Image;
        }
    }
    // With no account the strip is hidden; SetLocalId(-1) then hides the pages and disables
    // deletion until an account is created.
    ui->TC_Compte->setVisible(FSession.ListCompte()->NbCompte() > 0);
    SetLocalId(-1);
}

void TFormBase::SearchLogos()
{
    // Signals are off so that CB_BanqueChange does not run while the list is being filled.
    const QSignalBlocker b(ui->CB_Banque);
    for (const TLogo& logo : ::SearchLogos(DirProgram)) {
        ui->CB_Banque->addItem(logo.Nom);
        ImageName << logo.Image;
    }
    // With index -1 the combo starts with no logo selected.
    ui->CB_Banque->setCurrentIndex(-1);
}

void TFormBase::SetupAmountEditors()
{
    // All six amount editors get the same look, and both their edit and view colours are the
    // editor's own base colour.
    for (TEditBtnCurrency* e : AmountEditors()) {
        e->SetAlignment(Qt::AlignRight);
        e->SetAutoSelect(true);
        e->SetBeepOnError(false);
        const QColor window = e->palette().color(QPalette::Base);
        e->SetColorOnEdit(window);
        e->SetColorOnVisu(window);
        e->SetFontColorEdit(Qt::red);
        e->SetRatio(CTauxFranc);
        e->SetPrimaryMoney(QStringLiteral("F"));
        e->SetLocalMoney(false);
    }
}

QList<TEditBtnCurrency*> TFormBase::AmountEditors() const
{
    // The four account balances and the two card totals, used for the setup and to switch local
    // display off when an account is shown.
    return {ui->EditSoldeCM, ui->EditSoldeCMS, ui->EditSoldeR, ui->EditSolde, ui->EditSoldeI, ui->EditDebit};
}

// The account's own internal number is returned, not FLocalId, which is only its position in the
// list.
int TFormBase::GetIdCompte() const { return FLocalCompte ? FLocalCompte->InternalNumber() : -1; }

void TFormBase::SetLocalId(int value)
{
    // Any out-of-range value, -1 included, clears the selection and hides the pages. TC_Compte's
    // current index is left untouched, which is why TC_CompteClick must handle a click on that
    // tab.
    if (value < 0 || value >= FSession.ListCompte()->NbCompte()) {
        FLocalId = -1;
        FLocalCompte = nullptr;
        ui->PC_Detail->setVisible(false);
        ui->B_DelCompte->setEnabled(false);
        ui->TC_Compte->SetShowSelection(false);
        return;
    }
    // Position and pointer are set together, the tab moves without firing TC_CompteChange, and the
    // editors are filled. Nothing is saved here; the tab handlers save the account being left
    // first.
    FLocalId = value;
    FLocalCompte = FSession.ListCompte()->Compte(value);
    SelectCompteTab(value);
    ui->TC_Compte->SetShowSelection(true);
    AfficheCompte();
}

void TFormBase::SelectCompteTab(int index)
{
    // Signals are off so that a selection made by the program does not re-enter TC_CompteChange,
    // which would save and reload.
    const QSignalBlocker b(ui->TC_Compte);
    ui->TC_Compte->setCurrentIndex(index);
    ui->TC_Compte->update();
}

// --- Showing and saving the account ---

void TFormBase::AfficheCompte()
{
    TCompte* c = FLocalCompte;
    if (!c)
        return;
    // FLoading tells handlers such as CarteSoldeExit to ignore the editor changes that follow; it
    // stays set until the currency boxes are filled.
    FLoading = true;
    // The transaction kinds are loaded by internal number, and SaveCompte writes them back.
    LocalTransaction = LoadTransactions(c->InternalNumber());
    // The account's rate is applied before any amount is shown.
    ApplyMonnaie(c->Symbole, c->Change);
    for (TEditBtnCurrency* e : AmountEditors())
        e->SetLocalMoney(false);

    // Page "Données Compte".
    ui->cbArchive->setChecked(c->IsArchive);
    const TRIB& r = c->RIB;
    // A genre not in the list gives index -1, which leaves the combo empty.
    ui->CB_Genre->setCurrentIndex(ui->CB_Genre->findText(r.Genre, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->edNomTitulaire->setText(r.Titulaire);
    ui->edAdresseTitulaire->setText(r.AdresseTitulaire);
    ui->edCPTitulaire->setText(r.CPTitulaire);
    ui->edVilleTitulaire->setText(r.VilleTitulaire);
    {
        // The matching row is used when the institution is listed; otherwise -1, with the name
        // kept as free text. CB_BanqueChange is called directly so the logo follows even when the
        // index does not change.
        const int k = r.Nom.isEmpty() ? -1 : ui->CB_Banque->findText(r.Nom, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->CB_Banque->setCurrentIndex(k);
        ui->CB_Banque->setEditText(r.Nom);
        CB_BanqueChange(k);
    }
    ui->edTelBanque->setText(r.TelBanque);
    ui->edAdresseBanque->setText(r.AdresseBanque);
    ui->edCPBanque->setText(r.CPBanque);
    ui->edVilleBanque->setText(r.VilleBanque);
    ui->CB_IBAN->setEditText(r.Iban);
    ui->EditNumBanque->setText(r.Banque);
    ui->EditNumAgence->setText(r.Agence);
    ui->EditNumCompte->setText(r.Compte);
    ui->EditNumCle->setText(r.Cle);
    ui->EditBic->setText(r.BIC);
    ui->EditInternet->setText(r.Internet);
    ui->deReleve->SetDirectory(c->Releve);
    ui->deBackup->SetDirectory(c->Backup);
    // SetColorFond fills FColorFond, which SaveCompte stores.
    SetColorFond(c->ColorFond);

    // Page "Cartes, Chéquiers".
    {
        // Signals are off so that TC_CarteChange does not write the previous account's card
        // editors into this account's cards.
        const QSignalBlocker b(ui->TC_Carte);
        while (ui->TC_Carte->count() > 0)
            ui->TC_Carte->removeTab(0);
        for (const auto& carte : c->Carte)
            ui->TC_Carte->addTab(carte->Nom);
        ui->TC_Carte->setCurrentIndex(c->NbCarte() > 0 ? 0 : -1);
    }
    // ShowCarte sets FCarteIndex to 0 or -1, so a later save writes back only a card that is
    // really shown.
    ShowCarte(c->NbCarte() > 0 ? 0 : -1);
    {
        const QSignalBlocker b(ui->TC_Cheque);
        while (ui->TC_Cheque->count() > 0)
            ui->TC_Cheque->removeTab(0);
        for (const auto& cheque : c->Cheque)
            ui->TC_Cheque->addTab(cheque->Nom);
        ui->TC_Cheque->setCurrentIndex(c->NbCheque() > 0 ? 0 : -1);
    }
    ShowCheque(c->NbCheque() > 0 ? 0 : -1);

    // Page "Soldes": the current month first, so the limits follow it.
    ui->EditAnnee->setValue(c->Annee);
    ui->EditMois->setValue(c->Mois);
    // Called directly: valueChanged does not fire when the stored year equals the value already in
    // the spin box.
    EditAnneeChange();
    ui->EditAnneeP->setValue(c->AnneeP);
    ApplyMonthLimit();
    ui->EditMoisP->setValue(c->MoisP);
    ui->CB_Pointe->setChecked(c->PointeCheck);
    ui->EditNonPointe->setEnabled(c->PointeCheck);
    ui->EditNonPointe->setValue(c->PointeOut);
    // Balances are set by their euro value through SetSecondaryValue, whatever currency the
    // editors show.
    ui->EditSoldeR->SetSecondaryValue(c->SoldeR);
    ui->EditSolde->SetSecondaryValue(c->Solde);
    ui->EditSoldeI->SetSecondaryValue(c->SoldeI);
    ui->EditDebit->SetSecondaryValue(c->DebitAut);
    ui->CB_ShowSolde->setChecked(c->ShowSolde);

    // Currency: the list position when it is one of ours, then the texts as
    // stored (free texts stay as typed).
    const int m = MonnaieNoms().indexOf(c->Monnaie);
    ui->CB_Monnaie->setCurrentIndex(m);
    ui->CB_Symbole->setCurrentIndex(m);
    ui->EditReelChange->SetValFloat(c->Change);
    ui->CB_Monnaie->setEditText(c->Monnaie);
    ui->CB_Symbole->setEditText(c->Symbole);
    // Setting the combos may run CB_MonnaieChange, so the stored symbol and rate are applied again
    // afterwards.
    ApplyMonnaie(c->Symbole, c->Change);
    ui->CB_Local->setChecked(c->Local);
    // CB_Euro shows the inverse of the stored Euro flag, and SaveCompte inverts it back.
    ui->CB_Euro->setChecked(!c->Euro);
    FLoading = false;
    // ShowLocalMoney runs once for the final Local and Euro states, after loading has ended.
    ShowLocalMoney();

    // The read-only state is set last, once the account and its shown card are in place.
    ShowSoldesCalcules();
    ui->PC_Detail->setVisible(true);
    ui->B_DelCompte->setEnabled(true);
}

TRIB TFormBase::RibFromEditors() const
{
    // Only the editors are read; the account is not changed. Nom is the combo's text, so a typed
    // institution that is not in the list is kept.
    TRIB r;
    r.Genre = ui->CB_Genre->currentText();
    r.Titulaire = ui->edNomTitulaire->text();
    r.AdresseTitulaire = ui->edAdresseTitulaire->text();
    r.CPTitulaire = ui->edCPTitulaire->text();
    r.VilleTitulaire = ui->edVilleTitulaire->text();
    r.Banque = ui->EditNumBanque->text();
    r.Agence = ui->EditNumAgence->text();
    r.Compte = ui->EditNumCompte->text();
    r.Cle = ui->EditNumCle->text();
    r.Iban = ui->CB_IBAN->currentText();
    r.BIC = ui->EditBic->text();
    r.Nom = ui->CB_Banque->currentText();
    r.VilleBanque = ui->edVilleBanque->text();
    r.TelBanque = ui->edTelBanque->text();
    r.AdresseBanque = ui->edAdresseBanque->text();
    r.CPBanque = ui->edCPBanque->text();
    r.Image = SelectedImage();
    r.Internet = ui->EditInternet->text();
    return r;
}

void TFormBase::SaveCompte()
{
    // Writes every editor back into FLocalCompte. Nothing happens when no account is shown, which
    // is the state after a deletion.
    TCompte* c = FLocalCompte;
    if (!c)
        return;
    c->Annee = ui->EditAnnee->value();
    c->Mois = ui->EditMois->value();
    // The tab text at FLocalId is the account's name, since tab and list positions match.
    FSession.ListCompte()->ChangeNomCompte(FLocalId, ui->TC_Compte->tabText(FLocalId));
    // An empty password is stored as NoPassWord, which TC_CompteChange treats as having none.
    if (c->PassWord.isEmpty())
        c->PassWord = NoPassWord;

    c->IsArchive = ui->cbArchive->isChecked();
    c->RIB = RibFromEditors();
    c->Releve = ui->deReleve->Directory();
    c->Backup = ui->deBackup->Directory();
    c->ColorFond = FColorFond;

    // The shown card and chequebook are written too, because their editors are only written back
    // on a switch, a save or an add.
    if (FCarteIndex >= 0)
        WriteCarte(FCarteIndex);
    if (FChequeIndex >= 0)
        WriteCheque(FChequeIndex);

    c->AnneeP = ui->EditAnneeP->value();
    c->MoisP = ui->EditMoisP->value();
    c->SoldeR = ui->EditSoldeR->SecondaryValue();
    c->Solde = ui->EditSolde->SecondaryValue();
    c->SoldeI = ui->EditSoldeI->SecondaryValue();
    c->DebitAut = ui->EditDebit->SecondaryValue();
    c->ShowSolde = ui->CB_ShowSolde->isChecked();
    c->Euro = !ui->CB_Euro->isChecked();
    c->Local = ui->CB_Local->isChecked();
    c->Monnaie = ui->CB_Monnaie->currentText();
    c->Symbole = ui->CB_Symbole->currentText();
    // The rate comes from FChange, not from the rate editor's text.
    c->Change = FChange;
    c->PointeCheck = ui->CB_Pointe->isChecked();
    c->PointeOut = ui->EditNonPointe->value();

    QString error;
    // A failed write of the transaction kinds only shows the error; the other fields are already
    // in the account.
    if (!SaveTransactionsFile(c->InternalNumber(), LocalTransaction, &error))
        Prompt().Error(error);
}

void TFormBase::done(int result)
{
    // Accept, reject and Esc all pass through here, so the shown account is saved before the
    // dialog ends.
    SaveCompte();
    QDialog::done(result);
}

// --- Accounts ---

void TFormBase::B_AddCompteClick()
{
    QString nom;
    if (!Prompt().InputText(QStringLiteral("Nouveau compte"), QStringLiteral("Entrez le nom du compte"), nom))
        return;
    // Names are trimmed; empty input, or a name already among the tabs, adds nothing.
    nom = nom.trimmed();
    if (nom.isEmpty())
        return;
    if (IndexOfNom(ui->TC_Compte->TabNames(), nom) >= 0) {
        Prompt().Error(QStringLiteral("Ce compte existe déjà !"));
        return;
    }
    // The account being left is saved before the list grows and the selection moves.
    SaveCompte();
    const int index = FSession.ListCompte()->Add(FSession.ListCompte()->NewNumber(), nom);
    TCompte* c = FSession.ListCompte()->Compte(index);
    ClearCompte(*c);
    // The new account takes the Pointe choice now on screen over the cleared value.
    c->PointeCheck = ui->CB_Pointe->isChecked();
    {
        const QSignalBlocker b(ui->TC_Compte);
        ui->TC_Compte->addTab(nom);
    }
    // The strip may have been hidden while the list was empty.
    ui->TC_Compte->setVisible(true);
    SetLocalId(index);
}

void TFormBase::B_DelCompteClick()
{
    if (!FLocalCompte)
        return;
    if (!Prompt().YesNo(QStringLiteral("Voulez-vous supprimer le compte : %1 ?").arg(FLocalCompte->Nom())))
        return;
    const int index = FLocalId;
    // Both the pointer and the position are cleared before the list changes, so a later SaveCompte
    // writes nowhere.
    FLocalCompte = nullptr; // nothing is written back into the removed account
    FLocalId = -1;
    try {
        FSession.ListCompte()->Delete(index);
    } catch (const EVeskError& e) {
        Prompt().Error(e.Message());
    }
    {
        // Signals are off so that the shift of the current tab does not open another account.
        const QSignalBlocker b(ui->TC_Compte);
        ui->TC_Compte->removeTab(index);
    }
    // Afterwards no account is shown until the user clicks a tab.
    SetLocalId(-1);
    ui->TC_Compte->setVisible(FSession.ListCompte()->NbCompte() > 0);
}

void TFormBase::TC_CompteClick(int index)
{
    // The selected tab of no shown account (after a deletion or a refused
    // password) can be chosen again.
    if (index >= 0 && index == ui->TC_Compte->currentIndex() && index != FLocalId)
        TC_CompteChange(index);
}

void TFormBase::TC_CompteChange(int index)
{
    // Nothing happens for the account already shown or for an index past the list.
    if (index < 0 || index == FLocalId || index >= FSession.ListCompte()->NbCompte())
        return;
    // The save comes before the password prompt, so the account left keeps its edits even when the
    // new one is refused.
    SaveCompte();
    TCompte* c = FSession.ListCompte()->Compte(index);
    // An account with an empty password or NoPassWord opens without asking.
    if (!c->PassWord.isEmpty() && c->PassWord != NoPassWord) {
        const QString caption = QStringLiteral("Mot de passe pour le compte") + QStringLiteral(" : ") + c->Nom();
        if (!InputPassWord(caption, QStringLiteral("Entrez le mot de passe"), c->PassWord)) {
            // On refusal the tab goes back to the shown account. With none shown it stays on the
            // refused one, and TC_CompteClick lets the user try again.
            if (FLocalId >= 0)
                SelectCompteTab(FLocalId);
            return;
        }
    }
    SetLocalId(index);
}

void TFormBase::TC_CompteDblClick(int index)
{
    // Only the tab of the shown account can be renamed.
    if (index < 0 || index != FLocalId)
        return;
    const QString old = ui->TC_Compte->tabText(index);
    QString nom = old;
    if (!Prompt().InputText(QStringLiteral("Renommer un compte"), QStringLiteral("Entrez le nouveau nom"), nom))
        return;
    nom = nom.trimmed();
    if (nom.isEmpty() || nom == old)
        return;
    // The tab's own index is skipped, so its own name does not count as a duplicate.
    if (IndexOfNom(ui->TC_Compte->TabNames(), nom, index) >= 0) {
        Prompt().Error(QStringLiteral("Impossible de renommer, ce nom de compte existe déjà !"));
        return;
    }
    ui->TC_Compte->setTabText(index, nom);
    // The list name changes with the tab now; SaveCompte would also copy the tab text at close.
    FSession.ListCompte()->ChangeNomCompte(index, nom);
}

bool ExecuteFormBase(QWidget* parent, TVeskSession& session, int localId, int& idCompte)
{
    // The form lives on the stack. Its done saves the shown account before exec returns, so
    // GetIdCompte reads the final state.
    TFormBase form(session, parent);
    form.SetLocalId(localId);
    form.exec();
    idCompte = form.GetIdCompte();
    return session.ListCompte()->NbCompte() > 0;
}
