/*
 * Builds the "À propos" dialog entirely in its constructor. It shows the program icon at 64 pixels
 * beside a bold welcome line, the product name in a larger bold font, a centred version line, the
 * web site as a clickable link and a centred Ok button that accepts. Every widget is parented to
 * the dialog and placed in nested layouts, so the dialog owns them all.
 */
#include "frmInfo.h"

#include "controls/dmIcones.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TFormInfo::TFormInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("À propos"));
    // Only a title and a close button in the frame; the layout's fixed size constraint at the end
    // keeps the size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    imVesk = new QLabel(this);
    imVesk->setObjectName(QStringLiteral("imVesk"));
    imVesk->setPixmap(IconeProgramme().pixmap(64, 64));
    imVesk->setFixedSize(64, 64);

    lBienvenue = new QLabel(QStringLiteral("Bienvenue !"), this);
    lBienvenue->setObjectName(QStringLiteral("lBienvenue"));
    QFont f = lBienvenue->font();
    f.setBold(true);
    lBienvenue->setFont(f);

    lProduit = new QLabel(QStringLiteral("Vesk"), this);
    lProduit->setObjectName(QStringLiteral("lProduit"));
    // The same font object, already bold, is scaled: a 9 point font becomes 23.4 points and stays
    // bold.
    f.setPointSizeF(f.pointSizeF() * 2.6);
    lProduit->setFont(f);
    lProduit->setAlignment(Qt::AlignCenter);

    // Centred in its panel.
    lVersion = new QLabel(QStringLiteral("%1 %2 - %3").arg(QStringLiteral("Version"), VeskVersion, VeskVersionDate), this);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    lVersion->setAlignment(Qt::AlignCenter);

    // The address is HTML-escaped once and used both as the link target and as its visible text.
    lSite = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(VeskWebSite.toHtmlEscaped()), this);
    lSite->setObjectName(QStringLiteral("lSite"));
    lSite->setAlignment(Qt::AlignCenter);
    lSite->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Without external links enabled, the label only emits linkActivated; this handler passes the
    // address to the desktop's browser.
    connect(lSite, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });

    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    DialogButtonIcons(this);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(imVesk);
    // Stretch 1 gives the spare width to the welcome text, while the icon stays at 64 pixels.
    top->addWidget(lBienvenue, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lProduit);
    layout->addWidget(lVersion);
    layout->addWidget(lSite);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
