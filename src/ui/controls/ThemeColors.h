#pragma once
// Text colours written for a light window ("red", "blue", the markup's
// colours) kept readable when the desktop's palette is dark.
#include <QColor>
#include <QString>

// `c` as it reads on the application's window colour: itself on a light
// palette, lightened on a dark one.
QColor ReadableTextColor(const QColor& c);
// Every color:NAME and color="NAME" of an HTML text, the same way.
QString ReadableHtmlColors(const QString& html);
