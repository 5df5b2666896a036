/*
 * Paints a cell straight with the painter: it fills the highlight or the model's background, takes
 * the text colour from the palette group that matches the widget's state, then draws the display
 * text on one line, cut at the right and placed by the cell's alignment. Only paint is overridden,
 * so size hints and editors stay those of QStyledItemDelegate.
 */
#include "GridDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
// The background and foreground roles may hold a QColor or a QBrush; any other value is read as a
// brush and its colour taken.
QColor ColorOf(const QVariant& v)
{
    if (v.userType() == QMetaType::QColor)
        return v.value<QColor>();
    return v.value<QBrush>().color();
}
} // namespace

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Disabled wins over active, so a disabled grid in the active window still paints with the
    // Disabled group.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
    QColor fore;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        fore = option.palette.color(group, QPalette::HighlightedText);
    } else {
        const QVariant back = index.data(Qt::BackgroundRole);
        if (back.isValid())
            painter->fillRect(option.rect, ColorOf(back));
        const QVariant f = index.data(Qt::ForegroundRole);
        fore = f.isValid() ? ColorOf(f) : option.palette.color(group, QPalette::Text);
    }
    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    if (text.contains(QLatin1Char('\n')))
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>().resolve(option.font) : option.font;
    const QFontMetrics fm(font);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect r = option.rect.adjusted(margin, 0, -margin, 0);
    int width = fm.horizontalAdvance(text);
    if (width > r.width()) {
        text = fm.elidedText(text, Qt::ElideRight, r.width());
        width = fm.horizontalAdvance(text);
    }
    const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // Example: with r from 4 to 103 (width 100) and a text 40 wide, right alignment starts at 104
    // - 40 = 64 and centring at 4 + 30 = 34.
    const int x = (align & Qt::AlignRight)     ? r.right() + 1 - width
                  : (align & Qt::AlignHCenter) ? r.left() + (r.width() - width) / 2
                                               : r.left();
    // drawText at a point takes the baseline, so the text's height is centred first and the ascent
    // added.
    const int y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    painter->setFont(font);
    painter->setPen(fore);
    painter->drawText(QPoint(x, y), text);
}
