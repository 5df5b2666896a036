#pragma once
// Caesar scramble of the account settings files: every byte of the file is
// shifted, from the first to the last, with no header.
#include <QByteArray>
#include <QString>

// The program's one shift, used because a key text is never a plain
// integer. Changing it would make every existing settings file unreadable.
constexpr int CesarShift = 73;

// Shift for a key text: the key itself when it is a decimal integer from 1
// to 255, CesarShift otherwise.
int CesarKeyShift(const QString& key);
// Key text of an account settings file, from its stem ("Vesk" + N).
QString CesarFileKey(const QString& fileStem);

QByteArray CesarEncode(const QByteArray& clear, int shift);
QByteArray CesarDecode(const QByteArray& scrambled, int shift);

// True when the bytes read as clear INI text (a section header first),
// which a scrambled file never does.
bool IsClearIniText(const QByteArray& bytes);
