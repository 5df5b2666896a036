#pragma once
// Draws a grid cell as the operation grids need it and nothing more: the
// row's background (or the selection), one line of text in the cell's font,
// colour and alignment, cut with "…" when too long. The style's generic item
// drawing lays every cell's text out as a paragraph, which cost most of the
// time of a repaint on large grids.
#include <QStyledItemDelegate>

class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
