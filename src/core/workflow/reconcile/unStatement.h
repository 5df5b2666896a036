#pragma once
// What the statement readers (OFX, QIF, CSV) understood of a file: its
// statements, each with its number, period, closing balance and one list of
// operations. The reconciliation and the import both start from it.
#include "unMoney.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct TStatementOperation {
    QDate Date;
    TMoney Amount;    // signed: a debit is negative
    QString Label;    // the bank's short label, when it gives one besides the detail
    QString Detail;   // the detailed label, entities decoded, whitespace collapsed
    QString BankId;   // the bank's identifier of the operation, when it gives one
    QString Card;     // card number or its masked form, when the line gives one
    bool Real = true; // false for pending, declined or cancelled lines

    // The label as a person reads it.
    const QString& Text() const { return Detail.isEmpty() ? Label : Detail; }
};

struct TStatement {
    bool Card = false;  // a card statement (else an account statement)
    QString Number;     // account or card number, empty when the file gives none
    QDate PeriodStart;  // null when the file says nothing
    QDate PeriodEnd;
    std::optional<TMoney> ClosingBalance;
    QDate BalanceDate;  // the day of the closing balance, when given
    QList<TStatementOperation> Operations; // in the order of the file

    // The statement's own end: its period end, else its balance date, else
    // the last real operation; null for an empty statement without dates.
    QDate EndDate() const;
    int RealCount() const;
};

struct TStatementFile {
    QString Format;  // "OFX", "QIF" or "CSV"
    QString Layout;  // the CSV layout recognised (a bank's name), else empty
    QList<TStatement> Statements;
};

// Account or card numbers as banks and people write them: spaces, dashes
// and dots ignored, letters in upper case; masked digits ("X", "*", "•")
// of one side match any digit of the other, the two compared from the right
// ("XXXX XXXX XXXX 1234" is the card 4970 1234 5678 1234). A number wholly
// masked, or empty, matches nothing.
bool SameNumber(const QString& a, const QString& b);
