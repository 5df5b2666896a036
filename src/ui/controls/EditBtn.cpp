#include "EditBtn.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QIcon>
#include <QPixmap>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

TEditBtn::TEditBtn(QWidget* parent)
    : QFrame(parent)
    , FEdit(new TMathEdit(this))
    , FButton(new QToolButton(this))
{
    // Drawn as one line edit (focus ring included) around the edit and button.
    setFrameStyle(QFrame::NoFrame);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    FEdit->setObjectName(QStringLiteral("FEdit"));
    FEdit->setFrame(false);
    FEdit->SetEditKeyByTab(0);
    FButton->setObjectName(QStringLiteral("FButton"));
    FButton->setFocusPolicy(Qt::NoFocus);
    // Not a Tab stop of its own: Alt+Down in the edit presses it.
    FButton->setProperty("VeskKeyboard", QStringLiteral("Alt+Bas"));
    FButton->setAutoRaise(false);
    FButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    // The panel takes the focus for its edit, by click and by Tab, in the
    // place the form gives the panel. (A NoFocus policy set on the panel
    // would pass to its proxy and make the edit unreachable.)
    FEdit->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FEdit);
    setFocusPolicy(Qt::StrongFocus);
    connect(FEdit, &TMathEdit::RefusedChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    FEdit->installEventFilter(this);
    connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
    connect(FEdit, &TMathEdit::OnChange, this, [this] { EditChange(); });
    connect(FEdit, &TMathEdit::OnClick, this, &TEditBtn::OnClick);
    connect(FEdit, &TMathEdit::OnKeyPress, this, &TEditBtn::EditKeyPress);
    resize(150, 21);
    UpdateButtonWidth();
}

QSize TEditBtn::sizeHint() const
{
    const QMargins m = layout()->contentsMargins();
    const int h = FEdit->sizeHint().height() + m.top() + m.bottom();
    return {150, std::max(21, h)};
}

Qt::Alignment TEditBtn::Alignment() const { return FEdit->alignment(); }

void TEditBtn::SetAlignment(Qt::Alignment a) { FEdit->setAlignment(a); }

void TEditBtn::SetButtonAutoSize(bool on)
{
    FButtonAutoSize = on;
    UpdateButtonWidth();
}

QString TEditBtn::ButtonCaption() const { return FButton->text(); }

void TEditBtn::SetButtonCaption(const QString& caption)
{
    FButton->setText(caption);
    UpdateButtonWidth();
}

void TEditBtn::SetButtonGlyph(const QPixmap& picture)
{
    if (picture.isNull()) {
        FButton->setIcon(QIcon());
        return;
    }
    const int ratio = picture.height() > 0 ? picture.width() / picture.height() : 1;
    const int states = (ratio >= 1 && ratio < 5) ? ratio : 1;
    const int w = picture.width() / states;
    QIcon icon;
    icon.addPixmap(picture.copy(0, 0, w, picture.height()), QIcon::Normal);
    if (states >= 2)
        icon.addPixmap(picture.copy(w, 0, w, picture.height()), QIcon::Disabled);
    if (states >= 3)
        icon.addPixmap(picture.copy(2 * w, 0, w, picture.height()), QIcon::Active);
    FButton->setIcon(icon);
    FButton->setIconSize(QSize(w, picture.height()));
    FButton->setToolButtonStyle(FButton->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    UpdateButtonWidth();
}

void TEditBtn::UpdateButtonWidth()
{
    int w;
    if (FButtonAutoSize) {
        w = FButton->fontMetrics().horizontalAdvance(FButton->text()) + 8;
        if (!FButton->icon().isNull())
            w += FButton->iconSize().width();
    } else {
        w = height() - 4;
    }
    FButton->setFixedWidth(std::max(w, 8));
}

void TEditBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (FEdit->hasFocus())
        option.state |= QStyle::State_HasFocus;
    else
        option.state &= ~QStyle::State_HasFocus;
    option.palette.setColor(QPalette::Base, FEdit->palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                                   QPalette::Base));
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    if (FEdit->Refused()) {
        // A refused key: the frame says so.
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

bool TEditBtn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (watched == FEdit && event->type() == QEvent::KeyPress && FButton->isVisible() && FButton->isEnabled()) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier) {
            FButton->click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TEditBtn::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (!FEdit->accessibleName().isEmpty())
        return;
    QString name = accessibleName();
    if (name.isEmpty())
        for (const QLabel* l : window()->findChildren<QLabel*>())
            if (l->buddy() == this || l->buddy() == FEdit) {
                name = l->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).remove(QLatin1Char(':')).trimmed();
                break;
            }
    if (name.isEmpty())
        name = toolTip();
    FEdit->setAccessibleName(name);
}

void TEditBtn::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!FButtonAutoSize)
        UpdateButtonWidth();
}

int TEditBtn::SelStart() const { return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition(); }

void TEditBtn::SetSelStart(int start) { FEdit->setCursorPosition(start); }

int TEditBtn::SelLength() const { return FEdit->hasSelectedText() ? FEdit->selectionLength() : 0; }

void TEditBtn::SetSelLength(int length) { FEdit->setSelection(SelStart(), length); }

QString TEditBtn::SelText() const { return FEdit->selectedText(); }

void TEditBtn::SelectAll() { FEdit->selectAll(); }

void TEditBtn::ButtonClick()
{
    emit OnButtonClick();
    FEdit->FormatOnExit();
}

void TEditBtn::EditChange() { emit OnChange(); }

void TEditBtn::EditKeyPress(QWidget* sender, QChar& key)
{
    if (key.unicode() == 13 && FClickOnEnter) {
        ButtonClick();
        key = QChar();
    }
    emit OnKeyPress(sender, key);
}
