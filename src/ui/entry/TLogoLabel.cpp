/*
 * Emits DoubleClicked for left-button double clicks; QLabel still handles every double click.
 */
#include "TLogoLabel.h"

#include <QMouseEvent>

void TLogoLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
