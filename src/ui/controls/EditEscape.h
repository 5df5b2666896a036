#pragma once
// Esc in a plain line edit of a dialog undoes what was typed since the edit
// got the focus and goes no further: it never closes the dialog around it.
// (The amount and number edits do this themselves.)
#include <QObject>

class QWidget;

class TEditEscape : public QObject {
    Q_OBJECT
public:
    // Watches every line edit under `root` that is not a number edit.
    static void Install(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
