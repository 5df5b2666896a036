#include "DialogTitle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

int TitleWidth(const QWidget* w, const QString& title)
{
    QFont f = w->font();
    f.setBold(true);
    // The window manager adds the program's name after the title; the close
    // button and a margin take room too.
    const QString name = QGuiApplication::applicationDisplayName();
    const QString shown = name.isEmpty() ? title : title + QStringLiteral(" — ") + name;
    return QFontMetrics(f).horizontalAdvance(shown) + 120;
}
