#pragma once
// Common set-up of every test: French locale, a fixed clock, temporary
// program/user/data folders and the scripted prompt.
#include "TScriptedPrompt.h"
#include "unMoney.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <functional>

class QAction;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QWidget;

class TTestEnv {
public:
    // Clock fixed at 2011-03-15 10:00 unless another moment is given.
    explicit TTestEnv(const QDateTime& now = QDateTime(QDate(2011, 3, 15), QTime(10, 0)));
    ~TTestEnv();

    TScriptedPrompt Prompt;
    QString Root() const { return FRoot.path() + QLatin1Char('/'); }
    void SetNow(const QDateTime& now);

private:
    QTemporaryDir FRoot;
};

// Types text one character at a time, accented letters included.
void typeText(QWidget* w, const QString& text);
// Chooses the row showing `text` by a click on it (the test fails when absent).
void clickListRow(QListWidget* list, const QString& text);
// Text typed into an edit reached by a click, then Enter.
void typeEnter(QLineEdit* edit, const QString& text);

// The single-instance name of a main window made by a test:
// "vesk-<group>-<pid>[-<test>]", so that concurrent test programs never meet.
QString instanceName(const char* group, const char* test = nullptr);

// Digits, comma and minus of a shown amount (group separators, currency and
// any other character dropped): "-1 234,56 €" gives "-1234,56".
QString amountDigits(const QString& shown);

// Presses Tab in the focused widget (in the window of `target` when nothing
// has the focus) until `target` has it, at most `maxTabs` times; whether it
// has the focus then.
bool tabTo(QWidget* target, int maxTabs = 40);

// Chooses a command as a person does: a click on the menu of `bar` that
// holds it, then on the command (the test fails when no menu holds it).
void clickMenuCommand(QMenuBar* bar, QAction* action);

// Runs `action` (which opens a modal dialog) and calls `answer` with the
// dialog once it is shown; fails the test if no dialog appears in time.
bool answerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer,
                 int timeoutMs = 5000);

// Like answerModal for an action that shows modal dialogs several times in a
// row (a dialog asked again after a wrong entry): `answer` gets each shown
// dialog with its rank (0, 1, ...) and must close it. Returns how many were
// answered; the test fails when fewer than `expected` appeared.
int answerModals(const std::function<void()>& action, const std::function<void(QWidget*, int)>& answer,
                 int expected, int timeoutMs = 5000);

// The text of a PDF read back with pdftotext -layout (pages end with a form
// feed); empty when it cannot be read.
QString PdfText(const QString& file);

// The text of a PDF, one string per page; empty when it cannot be read.
QStringList pdfPages(const QString& file);

// A file's text read as UTF-8, without its byte order mark as text readers
// do; empty when it cannot be read.
QString fileText(const QString& path);

// A member of a zip archive (the word-processor and spreadsheet files), read
// with unzip -p; empty when it cannot be read.
QByteArray unzipMember(const QString& archive, const QString& member);

// Folder of the shared statement corpus (or VESK_STATEMENTS_DIR).
QString StatementsDir();

// An amount written in a test as a number of euros.
inline TMoney Eur(double euros) { return TMoney::FromDouble(euros); }
// Failure messages show amounts as "-12.3400".
inline char* toString(const TMoney& m) { return qstrdup(qPrintable(MoneyText(m))); }

