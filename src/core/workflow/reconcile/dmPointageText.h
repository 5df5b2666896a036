#pragma once
// Internal helpers shared by the statement readers.
#include <QString>

// The text with every line ended by CR LF (the last one included).
QString NormalizeLineBreaks(const QString& text);
// OFX conversion of a text whose lines all end with CR LF.
QString ConvertOfxText(const QString& text);
