/*
 * Builds each test's environment and the helpers that drive the windows as a person would: typing,
 * clicks on list rows and menus, Tab moves, and answers to modal dialogs. Dialogs are found by a
 * timer that polls while the action that opens them runs. Other helpers read produced files back
 * through pdftotext, unzip or UTF-8 text.
 */
#include "VeskTest.h"

#include "unGlobals.h"
#include "unRoutine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QProcess>
#include <QTimer>
#include <QWidget>

TTestEnv::TTestEnv(const QDateTime& now)
{
    // The routines and the locale are set up before the folders. The globals DirProgram, DirAppli
    // and DirData all point inside the temporary root, which QTemporaryDir removes along with the
    // environment.
    InitRoutines();
    SetupLocale();
    SetFixedNow(now);
    DirProgram = Root() + QStringLiteral("program/");
    DirAppli = Root() + QStringLiteral("appli/");
    DirData = DirAppli + QStringLiteral("Data/");
    QDir().mkpath(DirProgram);
    QDir().mkpath(DirData);
    SetPrompt(&Prompt);
}

TTestEnv::~TTestEnv()
{
    // The prompt and the fixed clock are reset here; the folder member is destroyed only after
    // this body has run.
    SetPrompt(nullptr);
    SetFixedNow({});
}

void TTestEnv::SetNow(const QDateTime& now) { SetFixedNow(now); }

void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clickListRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    // Checks that the click made the found row current, not only that the row exists.
    QCOMPARE(list->currentItem(), found.first());
}

void typeEnter(QLineEdit* edit, const QString& text)
{
    // Under load the dialog may not be active yet: a click then moves no focus.
    QApplication::setActiveWindow(edit->window());
    // The click must leave the edit focused; the keys then go to the focus widget, which is the
    // edit.
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit);
    typeText(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// On a loaded machine a dialog can be shown before it is the active window:
// clicks would then give the focus to nothing in it.
QString instanceName(const char* group, const char* test)
{
    QString name = QStringLiteral("vesk-%1-%2").arg(QString::fromLatin1(group)).arg(QCoreApplication::applicationPid());
    if (test)
        name += QLatin1Char('-') + QString::fromLatin1(test);
    return name;
}

QString amountDigits(const QString& shown)
{
    QString out;
    for (QChar c : shown)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-'))
            out += c;
    return out;
}

bool tabTo(QWidget* target, int maxTabs)
{
    for (int i = 0; i < maxTabs && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target->window(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

void clickMenuCommand(QMenuBar* bar, QAction* action)
{
    QVERIFY(bar);
    QMenu* menu = nullptr;
    for (QMenu* m : bar->findChildren<QMenu*>())
        if (m->actions().contains(action))
            menu = m;
    QVERIFY(menu);
    // The menu title is clicked first, and its menu must be open before the command's own
    // rectangle is clicked.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

static void WaitActive(QWidget* m)
{
    if (!m->isActiveWindow() && !QTest::qWaitForWindowActive(m, 2000))
        qWarning("la fenêtre %s n'est pas devenue active", qPrintable(m->objectName()));
}

bool answerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer, int timeoutMs)
{
    bool answered = false;
    QTimer timer;
    timer.setInterval(20);
    QElapsedTimer clock;
    clock.start();
    // The timer fires only while action spins an event loop, such as the dialog's own. The first
    // modal widget seen is answered once; after the timeout, polling stops even though action may
    // still be running.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (answered)
            return;
        if (QWidget* m = QApplication::activeModalWidget()) {
            answered = true;
            WaitActive(m);
            answer(m);
        } else if (clock.elapsed() > timeoutMs) {
            timer.stop();
        }
    });
    timer.start();
    action();
    timer.stop();
    if (!answered)
        QTest::qFail("Aucune fenêtre modale n'est apparue", __FILE__, __LINE__);
    return answered;
}

int answerModals(const std::function<void()>& action, const std::function<void(QWidget*, int)>& answer,
                 int expected, int timeoutMs)
{
    int answered = 0;
    QTimer timer;
    timer.setInterval(20);
    QElapsedTimer clock;
    clock.start();
    bool busy = false; // waiting for a dialog to be active runs the timer again
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (busy)
            return;
        QWidget* m = QApplication::activeModalWidget();
        // The modal widget must be visible, so a dialog that has just closed is not answered
        // again. The clock restarts after each answer, so the timeout counts from the last dialog.
        if (m && m->isVisible()) {
            busy = true;
            WaitActive(m);
            answer(m, answered++);
            busy = false;
            clock.restart();
        } else if (clock.elapsed() > timeoutMs) {
            timer.stop();
        }
    });
    timer.start();
    action();
    timer.stop();
    if (answered < expected)
        QTest::qFail("Moins de fenêtres modales que prévu", __FILE__, __LINE__);
    return answered;
}

QString PdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString& file)
{
    QStringList pages = PdfText(file).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the split leaves an empty last piece, which
    // is removed here.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString fileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QByteArray unzipMember(const QString& archive, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    // A nonzero exit of unzip, such as for a missing member, also gives empty bytes.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

QString StatementsDir()
{
    const QByteArray env = qgetenv("VESK_STATEMENTS_DIR");
    // An empty variable counts as unset.
    return env.isEmpty() ? QStringLiteral(VESK_STATEMENTS_FIXTURES) : QString::fromLocal8Bit(env);
}
