#pragma once
// A date field that takes dates as people type them: "5/11/2026",
// "05/11/26", "5/11" (year of the date shown), "5" (day of the month
// shown), digits only ("05112026"), with "/", "." or "-" between the parts.
// "+" and "-" (on a whole date), Up and Down move one day, Page Up and Page
// Down one month. The focus stays in the field until Tab or Enter; a text
// that is no date (31/02, 00/05) is refused with a short French message and
// the focus stays. Alt+Down opens a calendar.
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

class TDateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    explicit TDateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date typed when the text reads as one, else the last date taken.
    QDate date() const;
    void setDate(const QDate& date);

    // Whether the text reads as a date now.
    bool TextIsDate() const;
    // Takes what was typed: false, with its message and the focus kept in
    // the field, when it is no date.
    bool Accept();

    QCalendarWidget* calendarWidget();
    void ShowCalendar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A new date taken (Tab, Enter, the focus leaving, the day keys, the
    // calendar) or set; the digits typed on the way tell nothing.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Step(int days, int months);
    void EmitIfChanged();
    void ShowDate();
    void Refuse(const QString& message, bool later);
    bool WholeDateTyped() const;

    QDate FDate;
    QDate FEmitted;
    // The date when the typing began: the month and year a short date takes.
    QDate FReference;
    QString FTextAtEnter;
    bool FSelectOnRelease = false;
    bool FRefusing = false;
    bool FEditing = false; // the focus came in and has not really left
    bool FTyped = false;   // the text was typed since the date was shown
    QFrame* FPopup = nullptr;
    QCalendarWidget* FCalendar = nullptr;
};
