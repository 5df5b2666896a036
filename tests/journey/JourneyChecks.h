#pragma once
// What a person checks, read from the files the program left once closed:
// the balances and card totals of the account, its archived month, and each
// of its operations with its status and running balance.
#include "JourneyPlan.h"

// After the month `mois` is lived and the program closed.
void CheckAccountFiles(const TJourneyPlan& plan, int mois);

// The operations the plan expects on disk at the end of month `mois`, one
// line each "date|category|label|±amount|status", sorted.
QStringList ExpectedLines(const TJourneyPlan& plan, int mois);
// The same read from an operations table file.
QStringList TableLines(const QString& file);

// The month list of the whole year printed to PDF (its pages' text): one
// line per operation, each month's totals, the year's totals and balance.
void CheckMonthList(const TJourneyPlan& plan, const QStringList& pages);
