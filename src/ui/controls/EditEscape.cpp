#include "EditEscape.h"

#include "controls/MathEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const char* const TextAtEnter = "veskTextAtEnter";
}

void TEditEscape::Install(QWidget* root)
{
    auto* filter = new TEditEscape(root);
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
        if (qobject_cast<TMathEdit*>(e) || e->isReadOnly())
            continue;
        e->setProperty(TextAtEnter, e->text());
        e->installEventFilter(filter);
    }
}

bool TEditEscape::eventFilter(QObject* watched, QEvent* event)
{
    // Events still come while an edit is being destroyed, when it is no
    // longer a QLineEdit: only a live edit is looked at.
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (!e)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        e->setProperty(TextAtEnter, e->text());
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
               && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const QString before = e->property(TextAtEnter).toString();
        if (e->text() != before) {
            e->setText(before);
            e->selectAll();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
