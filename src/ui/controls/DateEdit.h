#pragma once
// A date field that behaves like a date mask: a click in the day, the month
// or the year selects that part, so the digits typed next replace it (a
// plain date edit puts the cursor inside the full part and refuses them),
// and Tab goes to the next field rather than to the next part of the date
// (typing already moves from part to part). It shows the locale's short date
// and opens a calendar.
#include <QDateEdit>

class TDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    explicit TDateEdit(const QDate& date, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};
