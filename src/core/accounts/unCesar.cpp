/*
 * Byte-wise Caesar scrambling of account settings files, with a shift taken from a key text and a
 * check for files that are still plain INI text.
 */
#include "unCesar.h"

int CesarKeyShift(const QString& key)
{
    bool ok = false;
    // The key is trimmed, so " 12 " gives 12. Text that is not a number, or a value outside 1 to
    // 255 such as "0", gives CesarShift.
    const int v = key.trimmed().toInt(&ok, 10);
    return ok && v >= 1 && v <= 255 ? v : CesarShift;
}

QString CesarFileKey(const QString& fileStem) { return QStringLiteral("PRW84KD17") + fileStem; }

// Each byte is shifted up modulo 256: 0xFE with shift 3 wraps to 0x01. CesarDecode subtracts the
// same shift, so decoding with the encoding shift gives back the input.
QByteArray CesarEncode(const QByteArray& clear, int shift)
{
    QByteArray out(clear);
    for (char& c : out)
        c = char(uchar(c) + uchar(shift));
    return out;
}

QByteArray CesarDecode(const QByteArray& scrambled, int shift)
{
    QByteArray out(scrambled);
    for (char& c : out)
        c = char(uchar(c) - uchar(shift));
    return out;
}

bool IsClearIniText(const QByteArray& bytes)
{
    // A UTF-8 byte-order mark and leading whitespace are skipped. Empty or blank input gives
    // false.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < bytes.size() && (bytes[i] == '[' || bytes[i] == ';');
}
