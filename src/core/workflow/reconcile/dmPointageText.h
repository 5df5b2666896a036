#pragma once
// Internal helpers shared by the statement readers.
#include <QString>

class TOfxTree;

// Element names both readers use.
inline const QString sSTMTRS = QStringLiteral("STMTRS");
inline const QString sCCSTMTRS = QStringLiteral("CCSTMTRS");
inline const QString sSTMTTRN = QStringLiteral("STMTTRN");
inline const QString sACCTID = QStringLiteral("ACCTID");
inline const QString sDTPOSTED = QStringLiteral("DTPOSTED");
inline const QString sDTUSER = QStringLiteral("DTUSER");
inline const QString sTRNAMT = QStringLiteral("TRNAMT");
inline const QString sNAME = QStringLiteral("NAME");
inline const QString sMEMO = QStringLiteral("MEMO");

// The text with every line ended by CR LF (the last one included).
QString NormalizeLineBreaks(const QString& text);
// OFX conversion of a text whose lines all end with CR LF.
QString ConvertOfxText(const QString& text);
// Reads QIF text into the tree (OFX vocabulary); fileName may give the
// account number.
void ReadQif(const QString& text, const QString& fileName, TOfxTree& tree);
