#pragma once
// Reading a date as people type it in a date field: "5/11/2026",
// "05/11/26", "5/11" (year of the reference date), "5" (day of the reference
// month), digits only ("05112026", "051126", "0511"), with "/", "." or "-"
// between the parts. An impossible date is refused with a short French
// message, never moved to another day.
#include <QDate>
#include <QString>

struct TDateText {
    QDate Date;    // valid when the text is a date
    QString Error; // why not, in French; empty when Date is valid
};

// `reference` gives the month and the year left out of the text.
TDateText ReadDateText(const QString& text, const QDate& reference);
// Whether a character may be typed in a date field.
bool IsDateTextChar(QChar c);
