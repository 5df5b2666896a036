/*
 * Turns each TPromptRequest into a modal Qt dialog and returns the answer as a QVariant. Ask takes
 * its parent from Parent(). Notices and questions go through the local MessageBox helper, and
 * input kinds build their own dialog. OK-like buttons get the Ok icon and the others get Annuler.
 * Dialog widths are raised to TitleWidth of the caption. InstallQtTranslations stands apart and
 * needs the application object to exist, since that object owns the translator.
 */
#include "TQtPrompt.h"

#include "controls/DateEdit.h"
#include "controls/DialogTitle.h"
#include "unRoutine.h"
#include "controls/dmIcones.h"

#include <QGridLayout>
#include <QPushButton>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QVBoxLayout>

// The active modal dialog comes first, so a prompt raised from inside another dialog stacks on it.
// The active window comes next, and FParent, which may still be null, is used only when neither
// exists.
QWidget* TQtPrompt::Parent() const
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return FParent;
}

namespace {
// An empty caption falls back to the kind's French default: an Error request with no caption is
// titled "Erreur".
QString Caption(const TPromptRequest& r, const QString& def)
{
    return r.caption.isEmpty() ? def : r.caption;
}

QMessageBox::StandardButton MessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                       const QString& text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(defaultButton);
    // Only the Accept and Yes roles get the Ok icon; No, Reject and every other role get Annuler.
    for (QAbstractButton* b : box.buttons()) {
        const auto role = box.buttonRole(b);
        SetIcone(b, role == QMessageBox::AcceptRole || role == QMessageBox::YesRole ? Icones::Ok : Icones::Annuler);
    }
    // A message box sizes itself from its text: a spacer row holds the
    // title's width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleWidth(&box, title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // With standard buttons, exec() returns the StandardButton that was clicked, so the cast maps
    // it directly.
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

// Returns an empty QVariant for notices, a bool for YesNo and OkCancel, an int for YesNoCancel,
// the text, date or item index for inputs (null on cancel), and a path string for the file kinds.
QVariant TQtPrompt::Ask(const TPromptRequest& r)
{
    QWidget* p = Parent();
    switch (r.kind) {
    case TPromptRequest::Information:
        MessageBox(p, QMessageBox::Information, Caption(r, QStringLiteral("Information")), r.text, QMessageBox::Ok,
                   QMessageBox::Ok);
        return {};
    case TPromptRequest::Warning:
        MessageBox(p, QMessageBox::Warning, Caption(r, QStringLiteral("Avertissement")), r.text, QMessageBox::Ok,
                   QMessageBox::Ok);
        return {};
    case TPromptRequest::Error:
        MessageBox(p, QMessageBox::Critical, Caption(r, QStringLiteral("Erreur")), r.text, QMessageBox::Ok,
                   QMessageBox::Ok);
        return {};
    case TPromptRequest::YesNo:
        return MessageBox(p, QMessageBox::Question, Caption(r, QStringLiteral("Confirmation")), r.text,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    case TPromptRequest::OkCancel:
        return MessageBox(p, QMessageBox::Question, Caption(r, QStringLiteral("Confirmation")), r.text,
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
            == QMessageBox::Ok;
    case TPromptRequest::YesNoCancel: {
        const auto b = MessageBox(p, QMessageBox::Question, Caption(r, QStringLiteral("Confirmation")), r.text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Only Yes and No map to themselves; any other button result becomes Cancel.
        return int(b == QMessageBox::Yes ? Yes : b == QMessageBox::No ? No : Cancel);
    }
    case TPromptRequest::InputText: {
        QInputDialog d(p);
        // Unlike the message boxes, the input kinds use r.caption as it is, with no default title.
        d.setWindowTitle(r.caption);
        d.setLabelText(r.text);
        d.setTextValue(r.value.toString());
        d.setOkButtonText(QStringLiteral("OK"));
        d.setCancelButtonText(QStringLiteral("Annuler"));
        // The input dialog's layout sets its own minimum: the edit holds the width.
        if (auto* edit = d.findChild<QLineEdit*>())
            edit->setMinimumWidth(TitleWidth(&d, r.caption) - 24);
        // Buttons are told apart by their text, which was set to "OK" above; every other push
        // button gets the Annuler icon.
        for (QAbstractButton* b : d.findChildren<QPushButton*>())
            SetIcone(b, b->text() == QStringLiteral("OK") ? Icones::Ok : Icones::Annuler);
        // A cancelled dialog gives a null QVariant, so the caller can tell it from an accepted
        // empty string.
        return d.exec() == QDialog::Accepted ? QVariant(d.textValue()) : QVariant();
    }
    case TPromptRequest::InputDate: {
        QDialog d(p);
        d.setWindowTitle(r.caption);
        auto* lay = new QVBoxLayout(&d);
        lay->addWidget(new QLabel(r.text, &d));
        // A null or invalid r.value starts the editor on Today().
        auto* edit = new TDateEdit(r.value.toDate().isValid() ? r.value.toDate() : Today(), &d);
        lay->addWidget(edit);
        auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        SetIcone(bb->button(QDialogButtonBox::Ok), Icones::Ok);
        SetIcone(bb->button(QDialogButtonBox::Cancel), Icones::Annuler);
        d.setMinimumWidth(TitleWidth(&d, r.caption));
        QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        lay->addWidget(bb);
        return d.exec() == QDialog::Accepted ? QVariant(edit->date()) : QVariant();
    }
    // On cancel these Qt functions return an empty string, so the QVariant is valid but holds ""
    // rather than being null. r.value supplies the starting file or folder.
    case TPromptRequest::OpenFile:
        return QFileDialog::getOpenFileName(p, r.caption, r.value.toString(), r.filter);
    case TPromptRequest::SaveFile:
        return QFileDialog::getSaveFileName(p, r.caption, r.value.toString(), r.filter);
    case TPromptRequest::ChooseFolder:
        return QFileDialog::getExistingDirectory(p, r.caption, r.value.toString());
    case TPromptRequest::InputChoice: {
        QInputDialog d(p);
        d.setWindowTitle(r.caption);
        d.setLabelText(r.text);
        d.setComboBoxItems(r.items);
        d.setComboBoxEditable(false);
        // With three items, an index of -1 or 3 preselects nothing here. A value that does not
        // convert to a number reads as 0, which preselects the first item.
        if (r.value.toInt() >= 0 && r.value.toInt() < r.items.size())
            d.setTextValue(r.items[r.value.toInt()]);
        d.setOkButtonText(QStringLiteral("OK"));
        d.setCancelButtonText(QStringLiteral("Annuler"));
        d.setMinimumWidth(TitleWidth(&d, r.caption));
        for (QAbstractButton* b : d.findChildren<QPushButton*>())
            SetIcone(b, b->text() == QStringLiteral("OK") ? Icones::Ok : Icones::Annuler);
        // The list is not editable, so the text is always one of the items. indexOf returns the
        // first match, though: with items {"A","B","A"}, picking the third still gives 0.
        return d.exec() == QDialog::Accepted ? QVariant(int(r.items.indexOf(d.textValue()))) : QVariant();
    }
    }
    // Reached for any kind without a case above, which gets a null QVariant.
    return {};
}

void InstallQtTranslations()
{
    auto* tr = new QTranslator(qApp);
    // Loading with a locale tries the locale's file names in turn, such as qtbase_fr_FR then
    // qtbase_fr, in Qt's translations folder. When none loads, the translator is deleted and Qt's
    // own strings stay as they are.
    if (tr->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(tr);
    else
        delete tr;
}
