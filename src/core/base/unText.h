#pragma once
// Text coming from files: byte-order mark first, then UTF-8 when the bytes
// are valid UTF-8, else Windows-1252 (the 8-bit code page of older files).
#include <QByteArray>
#include <QString>

QString DecodeText(const QByteArray& bytes);
QString DecodeCp1252(const QByteArray& bytes);
// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
// checked without decoding.
bool IsValidUtf8(const QByteArray& bytes);

// Writes a whole file through a temporary file and a rename, so that a crash
// leaves either the old or the new content. Returns false with a French
// message in *error on failure.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Removes what writes stopped before their end left in `folder` (the
// temporary files of WriteFileAtomic and of copies): the real files were
// never replaced by them.
void RemoveWriteLeftovers(const QString& folder);
