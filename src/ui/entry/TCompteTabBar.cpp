/*
 * Paints its own tabs: the style draws each tab shape without text, then the caption is drawn
 * centred, red on the current tab and blue on the others. The selected look can be switched off so
 * that no tab appears current, and every tab is widened by 12 pixels around its bold caption.
 */
#include "TCompteTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

TCompteTabBar::TCompteTabBar(QWidget* parent) : QTabBar(parent)
{
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

QStringList TCompteTabBar::TabNames() const
{
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << tabText(i);
    return r;
}

void TCompteTabBar::SetShowSelection(bool show)
{
    // No repaint when the value does not change.
    if (FShowSelection == show)
        return;
    FShowSelection = show;
    update();
}

QSize TCompteTabBar::tabSizeHint(int index) const
{
    QSize s = QTabBar::tabSizeHint(index);
    s.setWidth(s.width() + 12);
    return s;
}

void TCompteTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        const bool selected = FShowSelection && i == currentIndex();
        // Clearing State_Selected makes the style draw the current tab like the others while the
        // highlight is off.
        if (!selected)
            opt.state &= ~QStyle::State_Selected;
        const QString caption = opt.text;
        // The text is emptied so the style does not paint the caption a second time under the
        // coloured one.
        opt.text.clear();
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        p.setPen(selected ? QColor(Qt::red) : QColor(Qt::blue));
        // TextShowMnemonic underlines the letter after an ampersand instead of printing the
        // ampersand.
        p.drawText(opt.rect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
}
