// Cards and chequebooks of the shown account.
#include "frmBase.h"

#include "ui_frmBase.h"

#include "controls/EditBtnMath.h"
#include "unBase.h"
#include "TPrompt.h"
#include "unDefinition.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Tab texts in order, for the duplicate-name checks.
QStringList TabNames(const QTabBar* t)
{
    QStringList r;
    for (int i = 0; i < t->count(); ++i)
        r << t->tabText(i);
    return r;
}

void SelectTab(QTabBar* t, int index)
{
    // Selects a tab without running TC_CarteChange or TC_ChequeChange.
    const QSignalBlocker b(t);
    t->setCurrentIndex(index);
}

// A value in euros into an amount editor, whichever currency it shows.
void SetEuros(TEditBtnCurrency* e, TMoney value)
{
    e->SetSecondaryValue(value);
}

} // namespace

void TFormBase::UpdateCarteTabs()
{
    // With no card, the tab bar hides and the card page and delete button are disabled;
    // chequebooks follow the same rule below.
    const bool any = FLocalCompte && FLocalCompte->NbCarte() > 0;
    ui->TC_Carte->setVisible(any);
    ui->pCarte->setEnabled(any);
    ui->B_DelCarte->setEnabled(any);
}

void TFormBase::UpdateChequeTabs()
{
    const bool any = FLocalCompte && FLocalCompte->NbCheque() > 0;
    ui->TC_Cheque->setVisible(any);
    ui->pCheque->setEnabled(any);
    ui->B_DelCheque->setEnabled(any);
}

void TFormBase::ShowCarte(int index)
{
    // FCarteIndex is set first so that WriteCarte and CarteSoldeExit target the card now shown.
    FCarteIndex = index;
    UpdateCarteTabs();
    // FLoading is saved and restored rather than cleared, because AfficheCompte calls this while
    // already loading.
    const bool loading = FLoading;
    FLoading = true;
    TCarte empty;
    // With no card, the editors show the same defaults that AddCard gives a new card.
    empty.DebitDiff = true;
    empty.Bascule = 15;
    empty.Liquidation = 31;
    empty.LiquidationM = 1;
    const TCarte& c = index >= 0 ? *FLocalCompte->Carte[size_t(index)] : empty;
    ui->EditCarte->setText(c.Numero);
    ui->CB_Debit->setChecked(c.DebitDiff);
    SetEuros(ui->EditSoldeCM, c.DebitMois);
    SetEuros(ui->EditSoldeCMS, c.DebitMoisPlus);
    ui->EditBascule->setValue(c.Bascule);
    ui->EditLiquidation->setValue(c.Liquidation);
    // LiquidationM 1 or 2 maps to row 0 or 1; other values are clamped, so 3 gives row 1 and 0
    // gives row 0.
    ui->CB_Liquidation->setCurrentIndex(qBound(0, c.LiquidationM - 1, 1));
    FLoading = loading;
    // Called directly because setChecked emits no signal when the state does not change.
    CB_DebitClick();
    ShowSoldesCalcules();
}

void TFormBase::ShowSoldesCalcules()
{
    // When SoldesCalcules holds, the balances and card totals become read-only and the labels
    // explain why; the card label only shows while a card is shown.
    const bool calcules = FLocalCompte && SoldesCalcules(*FLocalCompte);
    for (TEditBtnCurrency* e : {ui->EditSolde, ui->EditSoldeI, ui->EditSoldeCM, ui->EditSoldeCMS})
        e->Edit()->setReadOnly(calcules);
    if (lblSoldesCalcules)
        lblSoldesCalcules->setVisible(calcules);
    if (lblCarteCalculee)
        lblCarteCalculee->setVisible(calcules && FCarteIndex >= 0);
}

void TFormBase::CarteSoldeExit(TEditBtnCurrency* edit)
{
    // Only a negative value typed by the user is refused; loading, read-only editors and zero or
    // positive values pass.
    if (FLoading || edit->Edit()->isReadOnly() || !edit->SecondaryValue().IsNegative())
        return;
    // Put back first: the message takes the focus, which ends the edit again.
    const TCarte* c = FLocalCompte && FCarteIndex >= 0 ? FLocalCompte->Carte[size_t(FCarteIndex)].get() : nullptr;
    // The stored total of the card shown comes back, or zero when there is no card.
    SetEuros(edit, c ? (edit == ui->EditSoldeCM ? c->DebitMois : c->DebitMoisPlus) : TMoney());
    Prompt().Error(QStringLiteral("Le solde d'une carte est le montant dépensé avec elle depuis sa dernière "
                                  "liquidation : il ne peut pas être négatif."));
}

void TFormBase::WriteCarte(int index)
{
    // An out-of-range index writes nothing.
    if (!FLocalCompte || index < 0 || index >= FLocalCompte->NbCarte())
        return;
    TCarte& c = *FLocalCompte->Carte[size_t(index)];
    c.Nom = ui->TC_Carte->tabText(index);
    c.Numero = ui->EditCarte->text();
    c.DebitDiff = ui->CB_Debit->isChecked();
    c.DebitMois = ui->EditSoldeCM->SecondaryValue();
    c.DebitMoisPlus = ui->EditSoldeCMS->SecondaryValue();
    c.Bascule = ui->EditBascule->value();
    c.Liquidation = ui->EditLiquidation->value();
    // The combo row is turned back into the 1-based LiquidationM.
    c.LiquidationM = ui->CB_Liquidation->currentIndex() + 1;
    // The card's dates are recomputed from the new day settings.
    ComputeCarteDates(c);
}

namespace {
// A chequebook holds the number its next cheque will take; the editor shows
// the last one used (none yet: 0).
int DernierNumero(const TCheque& c) { return c.Numero > 0 ? c.Numero - 1 : 0; }
} // namespace

void TFormBase::ShowCheque(int index)
{
    FChequeIndex = index;
    UpdateChequeTabs();
    // The last number used is shown: a chequebook whose Numero is 101 shows 100.
    ui->EditCheque->SetValInt(index >= 0 ? DernierNumero(*FLocalCompte->Cheque[size_t(index)]) : 0);
}

void TFormBase::WriteCheque(int index)
{
    if (!FLocalCompte || index < 0 || index >= FLocalCompte->NbCheque())
        return;
    TCheque& c = *FLocalCompte->Cheque[size_t(index)];
    c.Nom = ui->TC_Cheque->tabText(index);
    // Untouched, the number stays as it is (a new chequebook's 0 included).
    const int typed = ui->EditCheque->ValInt();
    if (typed != DernierNumero(c))
        c.Numero = typed + 1;
}

void TFormBase::CB_DebitClick()
{
    // The card totals and day settings, with their labels, are usable only when CB_Debit is
    // checked.
    const bool on = ui->CB_Debit->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->EditSoldeCM, ui->EditSoldeCMS, ui->EditBascule,
                                                      ui->EditLiquidation, ui->lblSoldeCM, ui->lblSoldeCMS,
                                                      ui->lblBascule, ui->lblLiquidation})
        w->setEnabled(on);
}

void TFormBase::TC_CarteChange(int index)
{
    // The card left is written before the new one is shown. After a deletion FCarteIndex is -1, so
    // nothing is written.
    if (FCarteIndex >= 0)
        WriteCarte(FCarteIndex);
    ShowCarte(index);
}

void TFormBase::TC_ChequeChange(int index)
{
    if (FChequeIndex >= 0)
        WriteCheque(FChequeIndex);
    ShowCheque(index);
}

TFormBase::TCardKind TFormBase::CardKind(bool carte)
{
    // Member pointers choose the index field and the write and show methods, so the helpers can
    // reach the right list through this->*.
    if (carte)
        return {ui->TC_Carte, &TFormBase::FCarteIndex, &TFormBase::WriteCarte, &TFormBase::ShowCarte, true,
                QStringLiteral("C.B. "), QStringLiteral("Nouvelle carte"), QStringLiteral("Entrez le nom de la carte"),
                QStringLiteral("Cette carte existe déjà !"), QStringLiteral("Voulez-vous supprimer cette carte ?"),
                QStringLiteral("Renommer une carte"), QStringLiteral("Impossible de renommer, ce nom de carte existe déjà !")};
    return {ui->TC_Cheque, &TFormBase::FChequeIndex, &TFormBase::WriteCheque, &TFormBase::ShowCheque, false,
            QStringLiteral("Chéquier "), QStringLiteral("Nouveau chéquier"), QStringLiteral("Entrez le nom du chéquier"),
            QStringLiteral("Ce chéquier existe déjà !"), QStringLiteral("Voulez-vous supprimer ce chéquier ?"),
            QStringLiteral("Renommer un chéquier"), QStringLiteral("Impossible de renommer, ce nom de chéquier existe déjà !")};
}

void TFormBase::AddCard(const TCardKind& k)
{
    if (!FLocalCompte)
        return;
    // The name offered comes from the tab count: with two cards it is "C.B. 3".
    QString nom = k.Defaut + QString::number(k.Tabs->count() + 1);
    if (!Prompt().InputText(k.NouveauTitre, k.NouveauTexte, nom))
        return;
    nom = nom.trimmed();
    if (nom.isEmpty())
        return;
    if (IndexOfNom(TabNames(k.Tabs), nom) >= 0) {
        Prompt().Error(k.Existe);
        return;
    }
    // The one being left keeps what was typed for it.
    (this->*k.Write)(this->*k.Index);
    int index = 0;
    if (k.Carte) {
        // A new card gets the same defaults that ShowCarte uses when no card is shown.
        index = FLocalCompte->AddCarte();
        TCarte& c = *FLocalCompte->Carte[size_t(index)];
        c.Nom = nom;
        c.DebitDiff = true;
        c.Bascule = 15;
        c.Liquidation = 31;
        c.LiquidationM = 1;
        ComputeCarteDates(c);
    } else {
        index = FLocalCompte->AddCheque();
        FLocalCompte->Cheque[size_t(index)]->Nom = nom;
    }
    {
        // Signals are off so the change handler does not run; the entry left was already written,
        // and Show is called just below.
        const QSignalBlocker b(k.Tabs);
        k.Tabs->addTab(nom);
        k.Tabs->setCurrentIndex(index);
    }
    (this->*k.Show)(index);
    // The new name's transaction kinds join LocalTransaction, which is saved with the account.
    AddTransactionNames(LocalTransaction, nom, k.Carte);
}

void TFormBase::DeleteCard(const TCardKind& k)
{
    // The entry deleted is the one shown, not one that was clicked.
    const int index = this->*k.Index;
    if (!FLocalCompte || index < 0)
        return;
    if (!Prompt().YesNo(k.Supprimer))
        return;
    const QString nom = k.Tabs->tabText(index);
    if (k.Carte)
        FLocalCompte->DeleteCarte(index);
    else
        FLocalCompte->DeleteCheque(index);
    RemoveTransactionNames(LocalTransaction, nom, k.Carte);
    // The shown index is cleared before the tab goes, so no later write targets the removed
    // position.
    this->*k.Index = -1;
    {
        const QSignalBlocker b(k.Tabs);
        k.Tabs->removeTab(index);
    }
    // The first remaining entry is shown, or none when the list is empty.
    const int next = k.Tabs->count() > 0 ? 0 : -1;
    SelectTab(k.Tabs, next);
    (this->*k.Show)(next);
}

void TFormBase::RenameCard(const TCardKind& k, int index)
{
    // The double-clicked tab is renamed, which need not be the one shown.
    if (!FLocalCompte || index < 0)
        return;
    const QString old = k.Tabs->tabText(index);
    QString nom = old;
    if (!Prompt().InputText(k.RenommerTitre, QStringLiteral("Entrez le nouveau nom"), nom))
        return;
    nom = nom.trimmed();
    if (nom.isEmpty() || nom == old)
        return;
    // The tab's own index is skipped in the duplicate check.
    if (IndexOfNom(TabNames(k.Tabs), nom, index) >= 0) {
        Prompt().Error(k.RenommerExiste);
        return;
    }
    k.Tabs->setTabText(index, nom);
    if (k.Carte)
        FLocalCompte->Carte[size_t(index)]->Nom = nom;
    else
        FLocalCompte->Cheque[size_t(index)]->Nom = nom;
    // The transaction kinds under the old name are renamed as well.
    UpdateTransactionNames(LocalTransaction, old, nom, k.Carte);
}
