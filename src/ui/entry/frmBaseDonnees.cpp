// Institution and logo, colour, currency, password, dates and the identity
// sheet of the shown account.
#include "frmBase.h"
#include "unVeskSession.h"

#include "ui_frmBase.h"

#include "controls/EditBtnMath.h"
#include "unBase.h"
#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "services/unCommandes.h"
#include "services/unRoutineDialogs.h"
#include "dmDataBase.h"

#include <QColorDialog>
#include <QSignalBlocker>

namespace {

TFormBase::TPrintRib& PrintRib()
{
    static TFormBase::TPrintRib handler;
    return handler;
}

// Held by the password fields when the account has a password: the stored
// text is a hash, so the current password cannot be shown. Left as it is,
// it keeps the password; nobody can type these characters.
const QString PassWordPlaceholder = QString(8, QChar(0xE000));

} // namespace

void TFormBase::SetPrintRibHandler(TPrintRib handler) { PrintRib() = std::move(handler); }

const TFormBase::TPrintRib& TFormBase::PrintRibHandler() { return PrintRib(); }

// --- Institution and logo ---

void TFormBase::CB_BanqueChange(int index)
{
    // An index outside ImageName, such as -1 for an empty combo, yields an empty name, so LoadLogo
    // clears the logo instead of reading past the list.
    LoadLogo(index >= 0 && index < ImageName.size() ? ImageName.at(index) : QString());
}

void TFormBase::LoadLogo(const QString& image)
{
    QString path = image;
    QPixmap picture;
    // The file is read only when a name is given and ExpandTildePath, given the program directory,
    // reports success for it.
    if (!path.isEmpty() && ExpandTildePath(DirProgram, path))
        picture.load(path);
    // An empty name, a failed expansion and an unreadable file all leave the pixmap null, and the
    // label is cleared so no earlier logo stays on show.
    if (picture.isNull()) {
        ui->I_Banque->clear();
        return;
    }
    // Scaled to the label's content area with its aspect ratio kept, so a wide logo is letterboxed
    // rather than stretched.
    ui->I_Banque->setPixmap(
        picture.scaled(ui->I_Banque->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Turns a name typed into the editable combo into a real entry, so CB_Banque and ImageName keep
// one image name per row at the same index.
void TFormBase::CB_BanqueExit()
{
    const QString nom = ui->CB_Banque->currentText();
    if (nom.isEmpty())
        return;
    int k = ui->CB_Banque->findText(nom, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (k < 0) {
        // The blocker stops addItem from signalling a change before ImageName has its matching
        // entry; setCurrentIndex afterwards signals normally and so loads the (empty) logo.
        const QSignalBlocker b(ui->CB_Banque);
        ui->CB_Banque->addItem(nom);
        ImageName << QString();
        k = ui->CB_Banque->count() - 1;
    }
    if (k != ui->CB_Banque->currentIndex())
        ui->CB_Banque->setCurrentIndex(k);
}

// Looks the typed text up rather than trusting currentIndex, since an edited combo can show text
// that is no item yet; such text gives no image.
QString TFormBase::SelectedImage() const
{
    const QString nom = ui->CB_Banque->currentText();
    const int k = nom.isEmpty() ? -1 : ui->CB_Banque->findText(nom, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return k >= 0 && k < ImageName.size() ? ImageName.at(k) : QString();
}

void TFormBase::I_BanqueDblClick()
{
    // Run first so that a freshly typed institution has its own row to receive the chosen logo.
    CB_BanqueExit();
    const QString file = Prompt().OpenFile(QStringLiteral("Choisir un logo"), DirProgram + QStringLiteral("Ressources"),
                                           PictureFilter());
    if (file.isEmpty())
        return;
    // Kept relative to the program directory so LoadLogo can expand it again later.
    const QString image = MakeTildePath(DirProgram, file);
    // With no institution named, the logo is shown but stored for no row.
    const int k = ui->CB_Banque->currentText().isEmpty() ? -1 : ui->CB_Banque->currentIndex();
    if (k >= 0 && k < ImageName.size())
        ImageName[k] = image;
    LoadLogo(image);
}

// --- Colour ---

void TFormBase::SetColorFond(TColor color)
{
    FColorFond = color;
    QPalette p = ui->LabelFond->palette();
    p.setColor(QPalette::Window, ColorToQColor(color));
    ui->LabelFond->setPalette(p);
}

void TFormBase::B_SelectColorClick()
{
    QColorDialog dialog(ColorToQColor(FColorFond), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // Custom colour slot 0 is preset to the current colour, then set to the chosen one, so it can
    // be picked again.
    QColorDialog::setCustomColor(0, ColorToQColor(FColorFond));
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetColorFond(QColorToColor(dialog.selectedColor()));
    QColorDialog::setCustomColor(0, dialog.selectedColor());
}

// --- Currency ---

void TFormBase::ApplyMonnaie(const QString& symbole, double change)
{
    // FChange keeps the last applied rate so EditReelChangeExit can put it back when a bad rate is
    // typed.
    FChange = change;
    for (TEditBtnCurrency* e : AmountEditors()) {
        // Shown in the local currency, the amount keeps its euro value.
        e->SetPrimaryMoney(symbole);
        e->SetRatio(change);
    }
}

void TFormBase::CB_MonnaieChange(int index)
{
    // FLoading keeps the form's own filling from applying a currency; a cleared combo gives -1.
    if (FLoading || index < 0)
        return;
    // CB_Symbole holds the same currencies at the same indices, so its text is the symbol applied
    // below.
    ui->CB_Symbole->setCurrentIndex(index);
    const auto& list = ListMonnaies();
    // An index beyond ListMonnaies changes the symbol only, with the rate left as it was.
    if (index < int(list.size())) {
        ui->EditReelChange->SetValFloat(list[size_t(index)].Change);
        ApplyMonnaie(ui->CB_Symbole->currentText(), list[size_t(index)].Change);
    }
}

void TFormBase::EditReelChangeExit()
{
    if (FLoading)
        return;
    const double rate = ui->EditReelChange->ValFloat();
    if (rate <= 0) {
        // A rate of nothing would turn every amount into nothing.
        ui->EditReelChange->SetValFloat(FChange);
        return;
    }
    ApplyMonnaie(ui->CB_Symbole->currentText(), rate);
}

void TFormBase::ShowLocalMoney()
{
    if (FLoading)
        return;
    for (TEditBtnCurrency* e : AmountEditors())
        e->SetLocalMoney(ui->CB_Euro->isChecked());
}

// --- Dates ---

void TFormBase::EditAnneeChange()
{
    // Bounded below by the field's minimum so the range never inverts; the month limit is
    // recomputed because it depends on both years and the month.
    ui->EditAnneeP->setMaximum(qMax(ui->EditAnneeP->minimum(), MaxAnneeP(ui->EditAnnee->value())));
    ApplyMonthLimit();
}

void TFormBase::ApplyMonthLimit()
{
    ui->EditMoisP->setMaximum(MaxMoisP(ui->EditAnnee->value(), ui->EditAnneeP->value(), ui->EditMois->value()));
}

// --- Password ---

void TFormBase::ButtonPassWordClick()
{
    if (!FLocalCompte)
        return;
    // A stored password counts only if it is neither empty nor the NoPassWord marker.
    const bool has = !FLocalCompte->PassWord.isEmpty() && FLocalCompte->PassWord != NoPassWord;
    QString pass = has ? PassWordPlaceholder : QString();
    if (!InputNewPassWord(QStringLiteral("Mot de passe pour le compte"), QStringLiteral("Entrez le mot de passe"),
                          QStringLiteral("Confirmation"), pass))
        return;
    // The placeholder given back unchanged means the user kept the password, so the stored hash
    // stays.
    if (has && pass == PassWordPlaceholder)
        return;
    // Clearing the field removes the password; any other text is stored only as its encoded form.
    FLocalCompte->PassWord = pass.isEmpty() ? QString() : EncodePassWord(pass);
}

// --- Identity sheet and help ---

void TFormBase::ButtonPrintRibClick()
{
    // The RIB built from the editors is passed to the store's FillRIB before the handler, if one
    // is set, receives the logo file of that RIB.
    const TRIB rib = RibFromEditors();
    FSession.Store().FillRIB(rib);
    if (PrintRib())
        PrintRib()(TildeFileIfExists(DirProgram, rib.Image));
    else
        CommandeNonDisponible(ui->ButtonPrintRib->text());
}

void TFormBase::ButtonHelpClick() { ShowAide(this); }
