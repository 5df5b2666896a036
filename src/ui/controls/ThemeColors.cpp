/*
 * Fits text colours to the application palette: ReadableTextColor asks ReadableRowColours for a
 * foreground on the window colour, and ReadableHtmlColors passes each colour found in markup
 * through it when the window is dark.
 */
#include "controls/ThemeColors.h"

#include "unContrast.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

QColor ReadableTextColor(const QColor& c)
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return ReadableRowColours(QColor(), c, window).Fore;
}

QString ReadableHtmlColors(const QString& html)
{
    if (!IsDarkBase(QGuiApplication::palette().color(QPalette::Window)))
        return html;
    // Only group 2, the value, is replaced; prefixes, quotes and names QColor cannot read are
    // copied unchanged.
    static const QRegularExpression color(QStringLiteral("(color[:=]\\s*\"?)(#?\\w+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = color.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QColor c = QColor::fromString(m.captured(2));
        out += html.mid(last, m.capturedStart(2) - last);
        out += c.isValid() ? ReadableTextColor(c).name() : m.captured(2);
        last = m.capturedEnd(2);
    }
    return out + html.mid(last);
}
