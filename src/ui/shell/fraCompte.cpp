/*
 * Builds and fills the summary frame for one account on the main window. The constructor places
 * every child at a fixed position and leaves the frame hidden. Initialise then fills it from the
 * TCompte that FCompte points at: the name, the balance markup (passed through MarkupToHtml), the
 * logo and the card list. The frame does not own the account. Its buttons only reach the outside
 * through the OnOpenCompte and OnPrintRib callbacks, and a click does nothing beyond its local
 * effects while the matching callback is empty. resizeEvent keeps the two buttons against the
 * right edge and gives any extra width to the labels and the card list.
 */
#include "fraCompte.h"
#include "controls/ThemeColors.h"

#include "frmVesk.h"
#include "controls/dmIcones.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "services/unRoutineDialogs.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Opens a font and a bold tag. SoldeMarkup closes both itself, so its result always has balanced
// tags for MarkupToHtml.
const QString MarkupDebut = QStringLiteral("<font face=\"MS Sans Serif\" size=\"8\"><b>");

// Hands the account's Euro, Symbole and Change fields to FormatMontant together with the value, so
// each frame formats amounts with its own account's fields.
QString Montant(const TCompte& c, TMoney value) { return FormatMontant(c.Euro, true, c.Symbole, c.Change, value); }

// The label draws the point size of a <font size> as points, like the
// markup it was written for (HTML would read it as a relative size).
QString MarkupToHtml(QString markup)
{
    // Only the size digits are captured and the face is dropped, so `<font face="MS Sans Serif"
    // size="8">` becomes `<span style="font-size:8pt">`. Colour-only tags such as `<font
    // color="green">` do not match and stay font tags. The pattern is static, so it is compiled
    // once.
    static const QRegularExpression font(QStringLiteral("<font face=\"[^\"]*\" size=\"(\\d+)\">"));
    markup.replace(font, QStringLiteral("<span style=\"font-size:\\1pt\">"));
    // The outer span closes the markup's last </font>.
    const int last = int(markup.lastIndexOf(QStringLiteral("</font>")));
    // With no `</font>`, lastIndexOf gives -1 and nothing is replaced. The 7 is the length of
    // `</font>`. Inner colour fonts keep their own closing tags because only the last one is
    // swapped.
    if (last >= 0)
        markup.replace(last, 7, QStringLiteral("</span>"));
    return ReadableHtmlColors(markup);
}
}

TFrameCompte::TFrameCompte(TCompte* aCompte, QWidget* parent)
    : QFrame(parent)
    , FCompte(aCompte)
{
    // The account's InternalNumber makes each frame's object name distinct.
    setObjectName(QStringLiteral("FrameCompte%1").arg(aCompte->InternalNumber()));
    // setFixedSize pins width and height at 600 x 105. The next line then raises only the maximum
    // width to 980, so the frame can widen while its height stays fixed.
    setFixedSize(FrameWidth, FrameHeight);
    setMaximumWidth(MaxFrameWidth);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    I_Banque = new QLabel(this);
    I_Banque->setObjectName(QStringLiteral("I_Banque"));
    I_Banque->setGeometry(8, 7, 90, 90);
    I_Banque->setAlignment(Qt::AlignCenter);
    // A placeholder icon until Initialise finds a logo.
    I_Banque->setPixmap(TFormVesk::ApplicationIcon().pixmap(64, 64));

    lNomCompte = new QLabel(this);
    lNomCompte->setObjectName(QStringLiteral("lNomCompte"));
    lNomCompte->setGeometry(110, 8, 390, 20);
    QFont f = lNomCompte->font();
    f.setBold(true);
    // Example: a 9 pt default font becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lNomCompte->setFont(f);

    lSolde = new QLabel(this);
    lSolde->setObjectName(QStringLiteral("lSolde"));
    // Rich text is needed so the spans and colours produced by MarkupToHtml render instead of
    // showing as tags.
    lSolde->setTextFormat(Qt::RichText);
    lSolde->setGeometry(110, 34, 390, 22);

    lSoldeCarte = new QLabel(QStringLiteral("Solde Carte :"), this);
    lSoldeCarte->setObjectName(QStringLiteral("lSoldeCarte"));
    lSoldeCarte->setGeometry(110, 66, 80, 22);

    ComboBoxCarte = new QComboBox(this);
    ComboBoxCarte->setObjectName(QStringLiteral("ComboBoxCarte"));
    ComboBoxCarte->setGeometry(190, 64, 310, 26);

    ButtonPrintRib = new QPushButton(QStringLiteral("RIB"), this);
    ButtonPrintRib->setObjectName(QStringLiteral("ButtonPrintRib"));
    ButtonPrintRib->setToolTip(QStringLiteral("Imprimer un RIB"));
    ButtonPrintRib->setGeometry(512, 14, 78, 30);
    SetIcone(ButtonPrintRib, Icones::Imprimer);
    connect(ButtonPrintRib, &QPushButton::clicked, this, &TFrameCompte::ButtonPrintRibClick);

    ButtonOpenCompte = new QPushButton(QStringLiteral("Ouvrir"), this);
    ButtonOpenCompte->setObjectName(QStringLiteral("ButtonOpenCompte"));
    ButtonOpenCompte->setToolTip(QStringLiteral("Ouvrir le compte"));
    ButtonOpenCompte->setGeometry(512, 60, 78, 30);
    SetIcone(ButtonOpenCompte, Icones::Ouvrir);
    // Lets eventFilter turn Return or Enter on this button into an open request.
    ButtonOpenCompte->installEventFilter(this);
    connect(ButtonOpenCompte, &QPushButton::clicked, this, &TFrameCompte::ButtonOpenCompteClick);
    // The frame starts hidden. Nothing in this file shows it.
    hide();
}

QString TFrameCompte::SoldeMarkup(const TCompte& c)
{
    // With ShowSolde off, only "Solde : ***" is shown and no amount appears.
    if (!c.ShowSolde)
        return MarkupDebut + QStringLiteral("Solde : ") + QStringLiteral("***</b></font>");
    // Shows SoldeR in green, SoldeI in blue and Solde in red. `</b>` ends the bold right after the
    // heading, and the final `</font></font>` closes the red font and then the outer font from
    // MarkupDebut.
    return MarkupDebut + QStringLiteral("Solde : ") + QStringLiteral("</b>")
        + QStringLiteral("<font color=\"green\">") + QStringLiteral("Relevé = ") + Montant(c, c.SoldeR)
        + QStringLiteral(", </font>") + QStringLiteral("<font color=\"blue\">") + QStringLiteral("  Compte = ")
        + Montant(c, c.SoldeI) + QStringLiteral(", </font>") + QStringLiteral("<font color=\"red\">")
        + QStringLiteral("  Réel = ") + Montant(c, c.Solde) + QStringLiteral(" </font></font>");
}

// A card without deferred debit gives one "débit immédiat" line. A deferred card gives two lines,
// one for each of its liquidation dates. Example: one immediate card and one deferred card give 3
// lines.
QStringList TFrameCompte::CarteLines(const TCompte& c)
{
    QStringList lines;
    // The default locale chooses the short date format.
    const QLocale locale;
    auto line = [&](const TCarte& carte, const QDate& date, TMoney amount) {
        QString s = carte.Nom + QStringLiteral(" : solde le ") + locale.toString(date, QLocale::ShortFormat);
        // When balances are hidden, the card name and date stay and only the amount becomes ***.
        s += c.ShowSolde ? QStringLiteral(" = ") + Montant(c, amount) : QStringLiteral(" = ***");
        return s;
    };
    for (const auto& carte : c.Carte) {
        if (!carte->DebitDiff) {
            lines << carte->Nom + QStringLiteral(" : débit immédiat");
            continue;
        }
        lines << line(*carte, carte->LiqMois, carte->DebitMois);
        lines << line(*carte, carte->LiqMoisPlus, carte->DebitMoisPlus);
    }
    return lines;
}

void TFrameCompte::Initialise(int aId)
{
    FId = aId;
    lNomCompte->setText(FCompte->Nom());
    lSolde->setText(MarkupToHtml(SoldeMarkup(*FCompte)));

    QString logo = FCompte->RIB.Image;
    QPixmap pixmap;
    // The short-circuit order means the image is only loaded once the path is non-empty and
    // ExpandTildePath has succeeded. Any failure falls back to the application icon. The logo is
    // scaled into the 90 x 90 label with its aspect ratio kept.
    if (!logo.isEmpty() && ExpandTildePath(DirProgram, logo) && pixmap.load(logo))
        I_Banque->setPixmap(pixmap.scaled(90, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        I_Banque->setPixmap(TFormVesk::ApplicationIcon().pixmap(64, 64));

    // With no card, both the "Solde Carte" caption and the combo box are hidden.
    const bool cards = FCompte->NbCarte() > 0;
    lSoldeCarte->setVisible(cards);
    ComboBoxCarte->setVisible(cards);
    // Cleared every time, so calling Initialise again does not append duplicate lines.
    ComboBoxCarte->clear();
    if (cards) {
        ComboBoxCarte->addItems(CarteLines(*FCompte));
        ComboBoxCarte->setCurrentIndex(0);
    }
}

void TFrameCompte::SetFrameWidth(int aWidth)
{
    // Examples: 500 gives 600, 700 stays 700, 1200 gives 980.
    setFixedWidth(qBound(int(FrameWidth), aWidth, int(MaxFrameWidth)));
}

// 110 is where lSolde starts, 12 is the gap and 88 is the button column. Example: a 500-pixel
// balance text needs 710.
int TFrameCompte::NeededWidth() const
{
    // Text left of the buttons, the buttons' column on the right.
    return qMax(lSolde->sizeHint().width(), lNomCompte->sizeHint().width()) + lSolde->x() + 12 + 88;
}

void TFrameCompte::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // Wider than its design size (a maximised window), the frame gives the
    // room to the name, balances and card list; the buttons keep to the right.
    const int right = width() - 88;
    ButtonPrintRib->move(right, 14);
    ButtonOpenCompte->move(right, 60);
    lNomCompte->resize(right - 12 - lNomCompte->x(), lNomCompte->height());
    lSolde->resize(right - 12 - lSolde->x(), lSolde->height());
    ComboBoxCarte->resize(qMin(right - 12 - ComboBoxCarte->x(), 480), ComboBoxCarte->height());
}

void TFrameCompte::SetNameColor(const QColor& color)
{
    QPalette p = lNomCompte->palette();
    p.setColor(QPalette::WindowText, color);
    lNomCompte->setPalette(p);
}

void TFrameCompte::SetFocusCompte()
{
    // Focus and the red name go together: when the button cannot take focus, the colour is left
    // alone.
    if (!isVisible() || !ButtonOpenCompte->isEnabled())
        return;
    ButtonOpenCompte->setFocus();
    SetNameColor(Qt::red);
}

void TFrameCompte::SetBlackColor() { SetNameColor(Qt::black); }

void TFrameCompte::ButtonOpenCompteClick()
{
    if (OnOpenCompte)
        OnOpenCompte(FId);
    // After the open request, the name is set back to black from the red given by SetFocusCompte.
    SetBlackColor();
}

bool TFrameCompte::eventFilter(QObject* watched, QEvent* e)
{
    // Enter on the button opens the account, like a click.
    if (watched == ButtonOpenCompte && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonOpenCompteClick();
            // Returning true consumes the key, so the button never sees it as well.
            return true;
        }
    }
    return QFrame::eventFilter(watched, e);
}

void TFrameCompte::ButtonPrintRibClick()
{
    // Accounts whose PassWord is not NoPassWord must pass InputPassWord first. When it returns
    // false, no RIB is requested.
    if (FCompte->PassWord != NoPassWord
        && !InputPassWord(QStringLiteral("Mot de passe pour le compte") + QStringLiteral(" : ") + FCompte->Nom(),
                          QStringLiteral("Entrez le mot de passe"), FCompte->PassWord))
        return;
    if (OnPrintRib)
        OnPrintRib(FCompte);
}
