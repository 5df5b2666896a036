// The built-in browser window: a local page opened offscreen, the history,
// and addresses other than http/https refused.
#include "TLocalHttpServer.h"
#include "VeskTest.h"

#include "tools/frmConnexion.h"
#include "unConnexion.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

class TestFrmConnexion : public QObject {
    Q_OBJECT
private slots:
    void institutionUrl_data();
    void institutionUrl();
    void history();
    void opensLocalPage();
    void refusesOtherSchemes();
};

// Texts without a scheme get http, surrounding spaces are trimmed, and other schemes, bare paths
// and the empty text give an empty URL.
void TestFrmConnexion::institutionUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("https") << "https://www.banque.fr/particuliers" << "https://www.banque.fr/particuliers";
    QTest::newRow("no scheme") << "www.banque.fr" << "http://www.banque.fr";
    QTest::newRow("no scheme, port") << "banque.fr:8080/x" << "http://banque.fr:8080/x";
    QTest::newRow("spaces around") << "  http://b.fr  " << "http://b.fr";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("mailto") << "mailto:x@banque.fr" << "";
    QTest::newRow("program") << "/usr/bin/xterm" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFrmConnexion::institutionUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    QCOMPARE(InstitutionUrl(text).toString(), url);
}

// Trace: A, B and C give index 2. B, already listed, moves the index back to 1 instead of being
// appended. D from there drops B and C and gives {A, D} at index 1, with nothing forward.
void TestFrmConnexion::history()
{
    TConnexionHistory h;
    for (const char* a : {"A", "B", "C"})
        h.BeforeNavigate(QString::fromLatin1(a));
    QCOMPARE(h.HistoryIndex, 2);
    h.BeforeNavigate(QStringLiteral("B")); // back to B
    QCOMPARE(h.HistoryIndex, 1);
    QVERIFY(h.CanGoBack() && h.CanGoForward());
    h.BeforeNavigate(QStringLiteral("D"));
    QCOMPARE(h.HistoryList, (QStringList{"A", "D"}));
    QCOMPARE(h.HistoryIndex, 1);
    QVERIFY(!h.CanGoForward());
}

void TestFrmConnexion::opensLocalPage()
{
    TTestEnv env;
    TLocalHttpServer server;
    TCannedAnswer page{200, "<html><head><title>Banque locale</title></head><body><a href='/p2'>suite</a></body></html>"};
    page.ContentType = "text/html; charset=utf-8";
    server.SetAnswer(QStringLiteral("/"), page);
    TCannedAnswer page2{200, "<html><head><title>Page deux</title></head><body>ok</body></html>"};
    page2.ContentType = "text/html; charset=utf-8";
    server.SetAnswer(QStringLiteral("/p2"), page2);

    // Made on the heap because closing deletes it. The QPointer turns null once it is gone.
    auto* form = new TFormConnexion;
    QPointer<TFormConnexion> guard(form);
    form->setWindowTitle(QStringLiteral("Connexion Internet : Banque locale"));
    form->URLs->setEditText(server.BaseUrl());
    // A logo file that does not exist leaves the pixmap null, with no error.
    form->SetLogo(env.Root() + QStringLiteral("absent.png")); // no logo: ignored
    QVERIFY(form->imLogo->pixmap().isNull());
    form->ShowAndNavigate();
    // The page loads asynchronously, so the title is polled for up to 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(form->WebBrowser1->title(), QStringLiteral("Banque locale"), 30000);
    // The first address is the only history entry. The combo puts the newest address at index 0.
    QCOMPARE(form->History.HistoryList, QStringList{server.BaseUrl()});
    QCOMPARE(form->URLs->itemText(0), server.BaseUrl());
    QVERIFY(!form->B_Precedente->isEnabled());

    // Another address typed in the box, then back with the button.
    QTest::mouseClick(form->URLs->lineEdit(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), server.BaseUrl() + QStringLiteral("p2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(form->WebBrowser1->title(), QStringLiteral("Page deux"), 30000);
    QCOMPARE(form->History.HistoryIndex, 1);
    QCOMPARE(form->URLs->itemText(0), server.BaseUrl() + QStringLiteral("p2"));
    QVERIFY(form->B_Precedente->isEnabled());
    QTest::mouseClick(form->B_Precedente, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->WebBrowser1->title(), QStringLiteral("Banque locale"), 30000);
    QCOMPARE(form->History.HistoryIndex, 0);
    QVERIFY(form->B_Suivante->isEnabled());
    // WA_DeleteOnClose deletes through deleteLater, so the pointer is only null after the event
    // loop turns, hence QTRY.
    form->close(); // deletes itself
    QTRY_VERIFY(guard.isNull());
}

void TestFrmConnexion::refusesOtherSchemes()
{
    TTestEnv env;
    TFormConnexion form;
    // The form is on the stack, so delete-on-close is turned off to keep Qt from deleting it.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.URLs->setEditText(QStringLiteral("file:///etc/passwd"));
    form.ShowAndNavigate();
    QVERIFY(form.History.HistoryList.isEmpty());
    QVERIFY(form.statusBar()->currentMessage().startsWith(QStringLiteral("Adresse refusée")));
    // Called directly, BeforeNavigate also refuses the file URL and records nothing.
    QVERIFY(!form.BeforeNavigate(QUrl(QStringLiteral("file:///etc/passwd"))));
    QVERIFY(form.History.HistoryList.isEmpty());
}

int main(int argc, char** argv)
{
    // Qt WebEngine needs shared OpenGL contexts, and they must be asked for before the
    // QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestFrmConnexion test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_frmConnexion.moc"
