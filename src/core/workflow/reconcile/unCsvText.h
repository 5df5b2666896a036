#pragma once
// The text side of bank CSV files: encodings, RFC 4180 records (quoted
// fields over several lines), amounts read straight into TMoney, dates,
// labels (HTML entities, whitespace) and header names.
#include "unMoney.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Byte-order mark, then UTF-8 when valid, else ISO-8859-15 when the bytes
// use its euro or OE signs and none of the Windows-1252 range 0x80-0x9F,
// else Windows-1252.
QString DecodeCsvBytes(const QByteArray& bytes);

// Bytes that are no text (a picture, an archive): NUL bytes or many control
// codes near the start. UTF-16 with its byte-order mark is text.
bool IsBinaryData(const QByteArray& bytes);

struct TCsvRecord {
    QStringList Fields;
    qsizetype Start = 0; // offset of the record in the text
    qsizetype End = 0;   // offset just after its line break
};

// Splits the text into records. A field that starts with a quote runs to the
// closing quote (doubled quotes are one quote, line breaks kept); one whose
// quote never closes is read as unquoted. Empty lines give no record.
// maxRecords > 0 stops early (detection and preview); *end is then where
// the next record starts (else the end of the text).
QList<TCsvRecord> SplitCsv(QStringView text, QChar separator, int maxRecords = 0, qsizetype* end = nullptr);
// One record from offset i (empty lines skipped): the offset after it, or -1
// at the end of the text. Streams a file without holding all its records.
qsizetype ReadCsvRecord(QStringView text, qsizetype i, QChar separator, TCsvRecord& rec);

// The separator of the file (";", "," or TAB): the one giving the most
// records of one same field count (two fields or more) among the first lines.
// A null QChar when none gives such records.
QChar DetectCsvSeparator(QStringView text);

// An amount as banks write it (see ParseMoney).
bool ReadCsvMoney(QStringView text, QChar decimal, TMoney& value);

enum class TCsvDateOrder { Auto, DayMonthYear, MonthDayYear, YearMonthDay };
// "31/03/2024", "31-03-24", "31.03.2024", "2024-03-31", also followed by a
// time ("2024-03-31 12:37:56", "2024-03-31T12:37"). Auto: a four-digit first
// part means year-month-day, else day-month-year. Null when no date.
QDate ReadCsvDate(QStringView text, TCsvDateOrder order = TCsvDateOrder::Auto);

// HTML entities decoded until nothing changes (labels escaped twice or three
// times over), runs of whitespace and line breaks made one space, ends
// trimmed.
QString CleanLabel(const QString& text);
// Named, decimal and hexadecimal entities once; an "&" that starts none is
// kept.
QString DecodeHtmlEntities(const QString& text);

// A header name compared across files: lower case, accents dropped, quotes
// and spaces around removed, inner whitespace made one space.
QString NormalizeHeader(const QString& text);
