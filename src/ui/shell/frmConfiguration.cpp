/*
 * Builds the "Configuration du logiciel" dialog in code and binds it to a TVesk held by reference.
 * The start-up check boxes, the browser choice and the proxy fields are only copied by explicit
 * ReadSettings and WriteSettings calls. The seven row colours and fonts, by contrast, are written
 * into TVesk as soon as a chooser is accepted, and ShowLignes then repaints the samples. Each row
 * kind is addressed by a tag from 0 to 6, shared by KLigneText, the label and button arrays, and
 * the pointer tables in LigneColor and LigneFont, so these must stay in the same order. A filter
 * on the tray-icon check box opens a table viewer on Ctrl+Alt+D when a store was given.
 */
#include "frmConfiguration.h"

#include "unDefinitionVesk.h"
#include "tools/frmLectVesk.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The order must match the tables in LigneColor and LigneFont. The texts hold accented UTF-8,
// hence fromUtf8 where they are used.
const char* const KLigneText[TFormConfiguration::NbLigne] = {
    "  Ligne pointée (P)", "  Ligne en cours (C)", "  Ligne premier  débit carte (M)",
    "  Ligne deuxième débit carte (D)", "  Ligne pas encore comptabilisée (U)", "  Ligne de recette",
    "  Ligne de commentaire"};

// The caption is read as UTF-8 for its accents and the object name as Latin-1. The box is returned
// so the caller can keep it in a member.
QCheckBox* AddCheck(QWidget* parent, QLayout* layout, const char* name, const char* caption)
{
    auto* cb = new QCheckBox(QString::fromUtf8(caption), parent);
    cb->setObjectName(QString::fromLatin1(name));
    layout->addWidget(cb);
    return cb;
}
} // namespace

TFormConfiguration::TFormConfiguration(TVesk& vesk, TdtmVesk* store, QWidget* parent)
    : QDialog(parent), FVesk(vesk), FStore(store)
{
    setObjectName(QStringLiteral("FormConfiguration"));
    setWindowTitle(QStringLiteral("Configuration du logiciel"));
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* demarrage = new QGroupBox(QStringLiteral("Démarrage de l'application "), this);
    demarrage->setObjectName(QStringLiteral("GB_Demarrage"));
    auto* l1 = new QVBoxLayout(demarrage);
    CB_TrayIcon = AddCheck(demarrage, l1, "CB_TrayIcon", "Mettre l'application dans la zone de notification");
    CB_AutoRun = AddCheck(demarrage, l1, "CB_AutoRun", "Lancer l'application à l'ouverture de la session");
    CB_Minimize = AddCheck(demarrage, l1, "CB_Minimize", "Démarrer fenêtre réduite");
    CB_AutoOpen = AddCheck(demarrage, l1, "CB_AutoOpen", "Ouvrir automatiquement le dernier compte ouvert");
    // Needed for the Ctrl+Alt+D viewer in eventFilter.
    CB_TrayIcon->installEventFilter(this);

    auto* maj = new QGroupBox(QStringLiteral("Mise à jour "), this);
    maj->setObjectName(QStringLiteral("GB_MiseAJour"));
    auto* l2 = new QGridLayout(maj);
    CB_CheckVersion = new QCheckBox(QStringLiteral("Vérifier automatiquement s'il existe une nouvelle version"), maj);
    CB_CheckVersion->setObjectName(QStringLiteral("CB_CheckVersion"));
    CB_CheckVersion->setToolTip(QStringLiteral("Nécessite d'avoir une connexion Internet active"));
    l2->addWidget(CB_CheckVersion, 0, 0, 1, 4);
    auto* lProxy = new QLabel(QStringLiteral("Proxy"), maj);
    edProxyName = new QLineEdit(maj);
    edProxyName->setObjectName(QStringLiteral("edProxyName"));
    edProxyName->setToolTip(QStringLiteral("Laisser vide si cela ne vous inspire pas !"));
    lProxy->setBuddy(edProxyName);
    auto* lPort = new QLabel(QStringLiteral("Port"), maj);
    edProxyPort = new QLineEdit(maj);
    edProxyPort->setObjectName(QStringLiteral("edProxyPort"));
    edProxyPort->setMaximumWidth(60);
    lPort->setBuddy(edProxyPort);
    l2->addWidget(lProxy, 1, 0);
    l2->addWidget(edProxyName, 1, 1);
    l2->addWidget(lPort, 1, 2);
    l2->addWidget(edProxyPort, 1, 3);

    auto* couleur = new QGroupBox(QStringLiteral("Couleur et fonte des lignes de saisie "), this);
    couleur->setObjectName(QStringLiteral("GB_Couleur"));
    auto* l3 = new QGridLayout(couleur);
    // Each row kind gets a sample label and two 56-pixel buttons. Each lambda captures its own
    // tag, so a click reaches the handler with the right row index.
    for (int tag = 0; tag < NbLigne; ++tag) {
        lLigne[tag] = new QLabel(QString::fromUtf8(KLigneText[tag]), couleur);
        lLigne[tag]->setObjectName(QStringLiteral("lLigne%1").arg(tag));
        // Without automatic fill, the background colour that ShowLignes sets in the palette would
        // not be painted.
        lLigne[tag]->setAutoFillBackground(true);
        lLigne[tag]->setFrameShape(QFrame::Panel);
        lLigne[tag]->setFrameShadow(QFrame::Sunken);
        lLigne[tag]->setMinimumHeight(22);
        B_Select[tag] = new QPushButton(QStringLiteral("Fond"), couleur);
        B_Select[tag]->setObjectName(QStringLiteral("B_Select%1").arg(tag));
        B_Select[tag]->setProperty("Tag", tag);
        B_Select[tag]->setFixedWidth(56);
        B_Font[tag] = new QPushButton(QStringLiteral("Fonte"), couleur);
        B_Font[tag]->setObjectName(QStringLiteral("B_Font%1").arg(tag));
        B_Font[tag]->setProperty("Tag", tag);
        B_Font[tag]->setFixedWidth(56);
        connect(B_Select[tag], &QPushButton::clicked, this, [this, tag] { B_SelectClick(tag); });
        connect(B_Font[tag], &QPushButton::clicked, this, [this, tag] { B_FontClick(tag); });
        l3->addWidget(lLigne[tag], tag, 0);
        l3->addWidget(B_Select[tag], tag, 1);
        l3->addWidget(B_Font[tag], tag, 2);
    }
    // Only the sample column stretches, so the buttons keep their fixed width.
    l3->setColumnStretch(0, 1);

    auto* nav = new QGroupBox(QStringLiteral("Navigateur Internet "), this);
    nav->setObjectName(QStringLiteral("GB_Navigateur"));
    auto* l4 = new QVBoxLayout(nav);
    RBNavDefaut = new QRadioButton(QStringLiteral("Navigateur par défaut"), nav);
    RBNavDefaut->setObjectName(QStringLiteral("RBNavDefaut"));
    RBNavInterne = new QRadioButton(QStringLiteral("Navigateur interne"), nav);
    RBNavInterne->setObjectName(QStringLiteral("RBNavInterne"));
    l4->addWidget(RBNavDefaut);
    l4->addWidget(RBNavInterne);

    bFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    bFermer->setObjectName(QStringLiteral("bFermer"));
    bFermer->setDefault(true);
    // Colour and font changes are already in TVesk when a chooser closes, so closing the dialog in
    // any way keeps them.
    connect(bFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(demarrage);
    layout->addWidget(maj);
    layout->addWidget(couleur);
    layout->addWidget(nav);
    layout->addStretch();
    layout->addLayout(buttons);
    // 415 x 564 is fixed after the layout is built. When there is a parent, the dialog is then
    // centred on the parent's top-level window.
    setFixedSize(415, 564);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    // Paints the samples from the current settings. The check boxes and fields stay empty until
    // the caller runs ReadSettings.
    FormCreate();
}

// Returns a writable reference even from a const method, because FVesk is a reference member.
// Out-of-range tags are clamped, so -1 reads row 0 and 9 reads row 6.
TColor& TFormConfiguration::LigneColor(int tag) const
{
    TColor* const colors[NbLigne] = {&FVesk.LigneP, &FVesk.LigneC, &FVesk.LigneM, &FVesk.LigneD,
                                     &FVesk.LigneU, &FVesk.LigneRecette, &FVesk.LigneX};
    return *colors[qBound(0, tag, NbLigne - 1)];
}

TFont& TFormConfiguration::LigneFont(int tag) const
{
    TFont* const fonts[NbLigne] = {&FVesk.FontP, &FVesk.FontC, &FVesk.FontM, &FVesk.FontD,
                                   &FVesk.FontU, &FVesk.FontRecette, &FVesk.FontX};
    return *fonts[qBound(0, tag, NbLigne - 1)];
}

void TFormConfiguration::FormCreate() { ShowLignes(); }

void TFormConfiguration::ShowLignes()
{
    // Each sample gets its row's background from LigneColor, and its text colour and font from the
    // matching TFont.
    for (int tag = 0; tag < NbLigne; ++tag) {
        const TFont& font = LigneFont(tag);
        QPalette p = lLigne[tag]->palette();
        p.setColor(QPalette::Window, ColorToQColor(LigneColor(tag)));
        p.setColor(QPalette::WindowText, font.ToQColor());
        lLigne[tag]->setPalette(p);
        lLigne[tag]->setFont(font.ToQFont());
        // The colour chooser offers the seven colours among its custom ones.
        QColorDialog::setCustomColor(tag, ColorToQColor(LigneColor(tag)));
    }
}

void TFormConfiguration::ReadSettings()
{
    CB_TrayIcon->setChecked(FVesk.FTrayIcon);
    CB_AutoRun->setChecked(FVesk.FAutoRun);
    CB_Minimize->setChecked(FVesk.FMinimize);
    CB_AutoOpen->setChecked(FVesk.FAutoOpen);
    // Both radio buttons are set explicitly, so the choice shown always matches FNavigateur. True
    // means the internal browser.
    RBNavInterne->setChecked(FVesk.FNavigateur);
    RBNavDefaut->setChecked(!FVesk.FNavigateur);
    CB_CheckVersion->setChecked(FVesk.FCheckVersion);
    edProxyName->setText(FVesk.FProxyName);
    edProxyPort->setText(FVesk.FProxyPort);
}

void TFormConfiguration::WriteSettings() const
{
    FVesk.FTrayIcon = CB_TrayIcon->isChecked();
    FVesk.FAutoRun = CB_AutoRun->isChecked();
    FVesk.FMinimize = CB_Minimize->isChecked();
    FVesk.FAutoOpen = CB_AutoOpen->isChecked();
    // The proxy name and port are copied as typed, with no check.
    FVesk.FNavigateur = RBNavInterne->isChecked();
    FVesk.FCheckVersion = CB_CheckVersion->isChecked();
    FVesk.FProxyName = edProxyName->text();
    FVesk.FProxyPort = edProxyPort->text();
}

void TFormConfiguration::B_SelectClick(int tag)
{
    // The dialog opens on the row's current colour. The non-native option makes the Qt-drawn
    // chooser appear on every platform.
    QColorDialog dialog(ColorToQColor(LigneColor(tag)), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling leaves both the setting and the sample unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept at once: the dialog has no cancel of its own.
    LigneColor(tag) = QColorToColor(dialog.selectedColor());
    ShowLignes();
}

void TFormConfiguration::B_FontClick(int tag)
{
    // A reference into FVesk, so the assignments below change the stored setting directly.
    TFont& font = LigneFont(tag);
    QFontDialog dialog(font.ToQFont(), this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QFont f = dialog.selectedFont();
    font.Name = f.family();
    // QFont::pointSize returns -1 for a font sized in pixels. In that case the previous size is
    // kept.
    if (f.pointSize() > 0)
        font.Size = f.pointSize();
    font.Bold = f.bold();
    font.Italic = f.italic();
    font.Underline = f.underline();
    font.StrikeOut = f.strikeOut();
    ShowLignes();
}

bool TFormConfiguration::eventFilter(QObject* watched, QEvent* e)
{
    // Ctrl+Alt+D released on the tray-icon box: the maintenance viewer. The
    // modifiers are taken when D goes down: they may be let go before it.
    if (watched == CB_TrayIcon && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Auto-repeat is ignored, so holding D down does not re-evaluate the modifiers.
        if (k->key() == Qt::Key_D && !k->isAutoRepeat()) {
            if (e->type() == QEvent::KeyPress) {
                // The mask checks only Ctrl and Alt. Example: Ctrl+Alt+Shift+D still arms the
                // viewer, while Ctrl+D alone does not.
                FCtrlAltD = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                            == (Qt::ControlModifier | Qt::AltModifier);
            } else if (FCtrlAltD) {
                // Reset first, so a later plain release of D does not reopen the viewer.
                FCtrlAltD = false;
                // With no store, the armed release is still consumed and nothing opens. The viewer
                // runs modally over this dialog.
                if (FStore) {
                    TFormLecture lecture(*FStore, this);
                    lecture.exec();
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}
