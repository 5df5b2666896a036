#pragma once
// Bank CSV layouts as data. A layout says how to recognise a bank's file (a
// header whose columns it names, or, without a header, the shape of its rows
// and a preamble line) and what each column holds; one reader applies any of
// them. The known layouts are a table; a layout the user mapped in the
// mapping dialog is the same kind of value, with columns by position.
#include "unCsvText.h"
#include "unStatement.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TCsvRole {
    Ignore,
    Date,        // operation date
    Label,       // short label
    Detail,      // detailed label (the one kept)
    Amount,      // signed amount
    Debit,       // debit amount (signed or not: always taken as a debit)
    Credit,      // credit amount
    Fee,         // fee taken off the amount
    Status,      // pending/declined/cancelled lines are not operations
    Card,        // card number of the line
    BankId,      // the bank's identifier of the line
    Balance,     // balance after the line (the latest one is the closing balance)
    BalanceDate, // the date that orders the balances (value date)
    Account      // account number on every line
};

struct TCsvColumn {
    TCsvRole Role = TCsvRole::Ignore;
    QString Header; // normalized header name (headed layouts)
    int Index = -1; // position (layouts without header, mapped layouts)
};

struct TCsvLayout {
    QString Name;
    QChar Separator;          // null: any
    QStringList Signature;    // normalized header names that must all be in the header line
    QString Shape;            // without header: one letter per field, D date, A amount, T text, N non-empty text
    int SkipRecords = 0;      // mapped layouts: records before the header or the first row
    bool HasHeader = true;    // mapped layouts: the record after SkipRecords is a header
    QList<TCsvColumn> Columns;
    QChar Decimal;            // null: from each amount
    TCsvDateOrder DateOrder = TCsvDateOrder::Auto;
    // Regular expressions read on the lines before the header or first row
    // (and after the last row) with the named groups account, from, to,
    // balance and balancedate.
    QStringList Preamble;
    QStringList Footer;
    bool CardStatement = false;

    int IndexOf(TCsvRole role) const;
};

// The layouts of the French banks Vesk knows, in the order they are tried.
const QList<TCsvLayout>& KnownCsvLayouts();

// A CSV file decoded and split, ready to be recognised, previewed or read.
struct TCsvFile {
    QString Text;
    QChar Separator;
    QList<TCsvRecord> Records; // the first records (recognition, preview)
    qsizetype RestStart = -1;  // where the records not held start; -1: all held
};
// False when the bytes are not text split in columns.
bool LoadCsvFile(const QByteArray& bytes, TCsvFile& file);

// Whether the file looks like a table of operations (a line with a date
// and an amount near its start).
bool IsCsvStatementTable(const TCsvFile& file);

// The known layout matching the file and, for a headed one, the record of
// its header; -1 when none matches.
int RecogniseCsvLayout(const TCsvFile& file, int* headerRecord = nullptr);

// Reads the file with the layout; headerRecord is the header's record for a
// headed layout (-1: none). `ignored` counts the lines that looked like
// operations but had no readable date or amount.
TStatement ReadCsvStatement(const TCsvFile& file, const TCsvLayout& layout, int headerRecord, int* ignored = nullptr);

// What identifies the files of one bank when no known layout matches: the
// header line (normalized) or, without one, the separator and the shape of
// the first rows. Used to remember the user's mapping.
QString CsvSignature(const TCsvFile& file);
// The record most lines share the field count of: where a mapping starts
// looking (skipped records before it, header guessed).
int CsvFirstTableRecord(const TCsvFile& file);
// A first guess of the mapping for the dialog: columns named like a date, a
// label, an amount, a debit and a credit, or shaped like them.
TCsvLayout GuessCsvMapping(const TCsvFile& file);

// A layout read from the header's names alone, when they leave no doubt: a
// date, a label, and an amount or a debit and a credit column, each named
// once. False for a file without such a header.
bool NamedCsvLayout(const TCsvFile& file, TCsvLayout& layout);

// "D" for a date, "A" for an amount, "T" for any other text.
QChar CsvFieldKind(const QString& field);
