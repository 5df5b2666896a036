#pragma once
// Internal helpers shared by the statement readers.
#include <QString>

class TOfxTree;

// The text with every line ended by CR LF (the last one included).
QString NormalizeLineBreaks(const QString& text);
// OFX conversion of a text whose lines all end with CR LF.
QString ConvertOfxText(const QString& text);
// Reads QIF text into the tree (OFX vocabulary); fileName may give the
// account number.
void ReadQif(const QString& text, const QString& fileName, TOfxTree& tree);
