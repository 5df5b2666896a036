/*
 * A read-only line edit with a "..." tool button beside it. The button opens the program's folder
 * chooser at the folder shown; a non-empty answer is stored and Changed is emitted. Focus given to
 * the widget goes to the edit.
 */
#include "TDirectoryEdit.h"

#include "TPrompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    FEdit->setObjectName(QStringLiteral("Edit"));
    FEdit->setReadOnly(true);
    FButton->setObjectName(QStringLiteral("Button"));
    FButton->setText(QStringLiteral("..."));
    lay->addWidget(FEdit);
    lay->addWidget(FButton);
    setFocusProxy(FEdit);
    connect(FButton, &QToolButton::clicked, this, &TDirectoryEdit::ButtonClick);
}

QString TDirectoryEdit::Directory() const { return FEdit->text(); }

// Emits nothing: only a choice made through the button emits Changed.
void TDirectoryEdit::SetDirectory(const QString& dir) { FEdit->setText(dir); }

void TDirectoryEdit::ButtonClick()
{
    const QString dir = Prompt().ChooseFolder(FCaption, Directory());
    // An empty answer leaves the folder as it was and emits nothing.
    if (dir.isEmpty())
        return;
    SetDirectory(dir);
    emit Changed();
}
