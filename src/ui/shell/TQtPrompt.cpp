/*
 * Answers TPromptRequest kinds with Qt's ready-made dialogs: the static QMessageBox, QInputDialog
 * and QFileDialog functions, plus a small date dialog. Ask gets its parent from Parent() and
 * default titles from Caption. It returns an empty QVariant for notices, a bool or a Yes/No/Cancel
 * int for questions, and the entered value for inputs. InstallQtTranslations installs Qt's French
 * strings when they can be found.
 */
#include "TQtPrompt.h"

#include "unRoutine.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QVBoxLayout>

// The modal dialog in front comes first, so nested prompts stack on it; FParent, possibly null, is
// the last resort.
QWidget* TQtPrompt::Parent() const
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return FParent;
}

// Only notices and questions use this default; input kinds pass r.caption unchanged.
static QString Caption(const TPromptRequest& r, const QString& def)
{
    return r.caption.isEmpty() ? def : r.caption;
}

QVariant TQtPrompt::Ask(const TPromptRequest& r)
{
    QWidget* p = Parent();
    switch (r.kind) {
    case TPromptRequest::Information:
        QMessageBox::information(p, Caption(r, QStringLiteral("Information")), r.text);
        return {};
    case TPromptRequest::Warning:
        QMessageBox::warning(p, Caption(r, QStringLiteral("Avertissement")), r.text);
        return {};
    case TPromptRequest::Error:
        QMessageBox::critical(p, Caption(r, QStringLiteral("Erreur")), r.text);
        return {};
    case TPromptRequest::YesNo:
        return QMessageBox::question(p, Caption(r, QStringLiteral("Confirmation")), r.text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    case TPromptRequest::OkCancel:
        return QMessageBox::question(p, Caption(r, QStringLiteral("Confirmation")), r.text,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
            == QMessageBox::Ok;
    case TPromptRequest::YesNoCancel: {
        const auto b = QMessageBox::question(p, Caption(r, QStringLiteral("Confirmation")), r.text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                             QMessageBox::Yes);
        // Any result other than Yes or No counts as Cancel.
        return int(b == QMessageBox::Yes ? Yes : b == QMessageBox::No ? No : Cancel);
    }
    case TPromptRequest::InputText: {
        // ok separates a cancel from an accepted empty text; only the latter returns a string.
        bool ok = false;
        const QString s = QInputDialog::getText(p, r.caption, r.text, QLineEdit::Normal, r.value.toString(), &ok);
        return ok ? QVariant(s) : QVariant();
    }
    case TPromptRequest::InputDate: {
        QDialog d(p);
        d.setWindowTitle(r.caption);
        auto* lay = new QVBoxLayout(&d);
        lay->addWidget(new QLabel(r.text, &d));
        // A null or invalid r.value starts on Today(); the calendar pops up from the field.
        auto* edit = new QDateEdit(r.value.toDate().isValid() ? r.value.toDate() : Today(), &d);
        edit->setCalendarPopup(true);
        lay->addWidget(edit);
        auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        lay->addWidget(bb);
        return d.exec() == QDialog::Accepted ? QVariant(edit->date()) : QVariant();
    }
    case TPromptRequest::OpenFile:
        // Cancel yields an empty string, not a null QVariant.
        return QFileDialog::getOpenFileName(p, r.caption, r.value.toString(), r.filter);
    case TPromptRequest::SaveFile:
        return QFileDialog::getSaveFileName(p, r.caption, r.value.toString(), r.filter);
    case TPromptRequest::ChooseFolder:
        return QFileDialog::getExistingDirectory(p, r.caption, r.value.toString());
    }
    // Any kind without a case above gets a null QVariant.
    return {};
}

void InstallQtTranslations()
{
    // Owned by qApp once installed, and deleted when no French qtbase file is found in Qt's
    // translations folder.
    auto* tr = new QTranslator(qApp);
    if (tr->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(tr);
    else
        delete tr;
}
