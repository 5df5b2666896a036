// The configuration dialog: colours and fonts go into the settings at once,
// the command reads the boxes back, saves Vesk.ini and the start-up entry;
// Ctrl+Alt+D on the tray-icon box opens the direct table viewer.
#include "VeskTest.h"
#include "ProgramSession.h"

#include "shell/frmConfiguration.h"
#include "shell/frmVesk.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "dmDataBase.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// XDG_CONFIG_HOME in a temporary folder for the start-up entry.
struct TConfigHome {
    // Member initialisers run before the constructor body, so Old holds the value from before the
    // test replaced it. The destructor unsets the variable when Old is empty and restores it
    // otherwise, so an empty but set variable comes back unset.
    QByteArray Old = qgetenv("XDG_CONFIG_HOME");
    // Pointing the variable at dir makes the start-up entry land under dir, in the autostart
    // folder that commandSavesAndAppliesSettings checks.
    explicit TConfigHome(const QString& dir) { qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit()); }
    ~TConfigHome() { Old.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", Old); }
};

// Check and radio boxes answer a click on their box or text only: the
// click goes near their left edge.
void ClickTo(QWidget* w)
{
    // On a null widget QVERIFY records the failure and returns from this helper, so no click is
    // sent.
    QVERIFY(w);
    // inherits() compares class names through the meta-object, so subclasses of these boxes also
    // get the left-edge click.
    const bool box = w->inherits("QCheckBox") || w->inherits("QRadioButton");
    // For a box 20 pixels high the click lands at (8, 10), over the indicator. Buttons, edits and
    // other widgets are clicked at their centre.
    QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(8, w->height() / 2) : w->rect().center());
}
} // namespace

// QTEST_MAIN runs each private slot as a test. Each test function builds its own TTestEnv and
// form, so none relies on another's state.
class TestFrmConfiguration : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void colourKeptAtOnce_data();
    void colourKeptAtOnce();
    void colourCancelled();
    void font();
    void commandSavesAndAppliesSettings();
    void closingWithoutChangeStillWrites();
    void ctrlAltDOpensViewer();
};

void TestFrmConfiguration::layout()
{
    TTestEnv env;
    TVesk vesk;
    // The dialog edits vesk in place. nullptr goes where ctrlAltDOpensViewer passes the session's
    // store.
    TFormConfiguration form(vesk, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("Configuration du logiciel"));
    QCOMPARE(form.size(), QSize(415, 564));
    const QStringList texts = {"  Ligne pointée (P)", "  Ligne en cours (C)", "  Ligne premier  débit carte (M)",
                               "  Ligne deuxième débit carte (D)", "  Ligne pas encore comptabilisée (U)",
                               "  Ligne de recette", "  Ligne de commentaire"};
    // The seven rows go by tag 0 to 6 in the order of the labels above, the same order as the
    // TVesk fields listed in colourKeptAtOnce.
    for (int tag = 0; tag < 7; ++tag) {
        QCOMPARE(form.lLigne[tag]->text(), texts[tag]);
        QCOMPARE(form.B_Select[tag]->text(), QStringLiteral("Fond"));
        QCOMPARE(form.B_Font[tag]->text(), QStringLiteral("Fonte"));
        // The Tag property equals the array index, so each Fond button carries its own row number.
        QCOMPARE(form.B_Select[tag]->property("Tag").toInt(), tag);
        // The samples show the current colours, also offered as custom colours.
        QCOMPARE(form.lLigne[tag]->palette().color(QPalette::Window), ColorToQColor(form.LigneColor(tag)));
        // QColorDialog's custom colours are shared by the whole process, and the form fills slots
        // 0 to 6 with the row colours.
        QCOMPARE(QColorDialog::customColor(tag), ColorToQColor(form.LigneColor(tag)));
    }
    QVERIFY(form.lLigne[5]->font().bold()); // income rows are bold by default
    QCOMPARE(form.CB_CheckVersion->toolTip(), QStringLiteral("Nécessite d'avoir une connexion Internet active"));
    QCOMPARE(form.edProxyName->toolTip(), QStringLiteral("Laisser vide si cela ne vous inspire pas !"));
    QCOMPARE(form.bFermer->text(), QStringLiteral("&Fermer"));
}

// One data row per tag, named by its number, so colourKeptAtOnce runs seven times.
void TestFrmConfiguration::colourKeptAtOnce_data()
{
    QTest::addColumn<int>("tag");
    for (int tag = 0; tag < 7; ++tag)
        QTest::newRow(qPrintable(QString::number(tag))) << tag;
}

void TestFrmConfiguration::colourKeptAtOnce()
{
    QFETCH(int, tag);
    TTestEnv env;
    TVesk vesk;
    // A second default TVesk serves as reference. Both start equal, so any difference afterwards
    // comes from the dialog.
    const TVesk before;
    TFormConfiguration form(vesk, nullptr);
    form.show();
    // The blue part grows with the tag, from 0x56 for tag 0 to 0x5C for tag 6, so each run picks
    // its own colour.
    const QColor chosen(0x12, 0x34, 0x56 + tag);
    // answerModal runs the first function to open the modal dialog and hands that dialog to the
    // second. QVERIFY fails the test when it returns false.
    QVERIFY(answerModal([&] { ClickTo(form.B_Select[tag]); },
                        [&](QWidget* d) {
                            auto* dialog = qobject_cast<QColorDialog*>(d);
                            QVERIFY(dialog);
                            // The dialog opens on the row's current colour.
                            QCOMPARE(dialog->currentColor(), ColorToQColor(form.LigneColor(tag)));
                            dialog->setCurrentColor(chosen);
                            dialog->accept();
                        }));
    // No Fermer click happens here: accepting the colour dialog alone must reach the form, the
    // sample's background and the custom colour slot.
    QCOMPARE(ColorToQColor(form.LigneColor(tag)), chosen);
    QCOMPARE(form.lLigne[tag]->palette().color(QPalette::Window), chosen);
    QCOMPARE(QColorDialog::customColor(tag), chosen);
    // Only that row's colour moved.
    TColor TVesk::*const fields[] = {&TVesk::LigneP, &TVesk::LigneC, &TVesk::LigneM, &TVesk::LigneD,
                                     &TVesk::LigneU, &TVesk::LigneRecette, &TVesk::LigneX};
    // Each other field is reached through its member pointer in tag order and must still equal the
    // reference.
    for (int t = 0; t < 7; ++t)
        if (t != tag)
            QCOMPARE(vesk.*fields[t], before.*fields[t]);
    QCOMPARE(ColorToQColor(vesk.*fields[tag]), chosen);
}

void TestFrmConfiguration::colourCancelled()
{
    TTestEnv env;
    TVesk vesk;
    // LigneU belongs to the row with tag 4, whose Fond button is clicked below.
    const TColor old = vesk.LigneU;
    TFormConfiguration form(vesk, nullptr);
    form.show();
    QVERIFY(answerModal([&] { ClickTo(form.B_Select[4]); },
                        [](QWidget* d) {
                            // The colour is changed inside the dialog before the reject, so the
                            // cancel must discard a colour that was really picked.
                            static_cast<QColorDialog*>(d)->setCurrentColor(Qt::red);
                            static_cast<QDialog*>(d)->reject();
                        }));
    QCOMPARE(vesk.LigneU, old);
}

void TestFrmConfiguration::font()
{
    TTestEnv env;
    TVesk vesk;
    TFormConfiguration form(vesk, nullptr);
    form.show();
    // An italic, underlined, non-bold 12-point font, so each style flag can be told apart in the
    // stored font.
    QFont f(QStringLiteral("DejaVu Sans"), 12);
    f.setItalic(true);
    f.setUnderline(true);
    // Tag 6 is the comment row, whose font lives in FontX.
    QVERIFY(answerModal([&] { ClickTo(form.B_Font[6]); },
                        [&](QWidget* d) {
                            auto* dialog = qobject_cast<QFontDialog*>(d);
                            QVERIFY(dialog);
                            dialog->setCurrentFont(f);
                            dialog->accept();
                        }));
    QCOMPARE(vesk.FontX.Size, 12);
    QVERIFY(vesk.FontX.Italic);
    QVERIFY(vesk.FontX.Underline);
    QVERIFY(!vesk.FontX.Bold);
    QCOMPARE(form.lLigne[6]->font().pointSize(), 12);
    QVERIFY(form.lLigne[6]->font().italic());
    // The other rows keep their defaults, as FontP compared with a fresh TVesk shows.
    QCOMPARE(vesk.FontP, TVesk().FontP);
}

void TestFrmConfiguration::commandSavesAndAppliesSettings()
{
    TTestEnv env;
    // The start-up entry goes under this temporary folder rather than the user's configuration.
    TConfigHome home(env.Root() + QStringLiteral("config"));
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("config", "command"));
    const QColor chosen(0x20, 0x40, 0x60);
    // The menu command opens the dialog modally. A nested answerModal handles the colour dialog
    // while this one is up.
    QVERIFY(answerModal([&] { form.MI_Configuration->trigger(); },
                        [&](QWidget* d) {
                            auto* config = qobject_cast<TFormConfiguration*>(d);
                            QVERIFY(config);
                            // Defaults of a fresh session: tray icon on, no start-up entry,
                            // default browser.
                            QVERIFY(config->CB_TrayIcon->isChecked());
                            QVERIFY(!config->CB_AutoRun->isChecked());
                            QVERIFY(config->RBNavDefaut->isChecked());
                            ClickTo(config->CB_AutoRun);
                            ClickTo(config->CB_CheckVersion);
                            ClickTo(config->RBNavInterne);
                            // Clicking the edit gives it the focus, which typeText then types
                            // into.
                            ClickTo(config->edProxyName);
                            typeText(QApplication::focusWidget(), QStringLiteral("proxy.maison"));
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the port, as typed
                            // Ctrl+A selects whatever the port box already holds, so the typed
                            // text replaces it.
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                            // Letters in the port are kept, as the FProxyPort checks below show.
                            typeText(QApplication::focusWidget(), QStringLiteral("8o8o"));
                            QVERIFY(answerModal([&] { ClickTo(config->B_Select[2]); },
                                                [&](QWidget* c) {
                                                    static_cast<QColorDialog*>(c)->setCurrentColor(chosen);
                                                    static_cast<QDialog*>(c)->accept();
                                                }));
                            // Fermer ends the dialog. The checks below run only after it has
                            // closed.
                            ClickTo(config->bFermer);
                        }));
    // The live settings held by the session's account list, not a copy read from disk.
    const TVesk& vesk = ProgramSession().ListCompte()->Vesk();
    QVERIFY(vesk.FAutoRun);
    QVERIFY(vesk.FCheckVersion);
    // FNavigateur set follows the RBNavInterne choice.
    QVERIFY(vesk.FNavigateur);
    QCOMPARE(vesk.FProxyName, QStringLiteral("proxy.maison"));
    QCOMPARE(vesk.FProxyPort, QStringLiteral("8o8o"));
    // Everything reached Vesk.ini, the colour included.
    TVesk saved;
    // A fresh TVesk loaded from disk proves the values were written, not only kept in memory.
    saved.LoadFromFile();
    // B_Select[2] is the M row, so LigneM carries the chosen colour.
    QCOMPARE(ColorToQColor(saved.LigneM), chosen);
    QVERIFY(saved.FAutoRun && saved.FCheckVersion && saved.FNavigateur);
    QCOMPARE(saved.FProxyPort, QStringLiteral("8o8o"));
    // The start-up entry follows AutoRun.
    const QString entry = env.Root() + QStringLiteral("config/autostart/")
                          + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".desktop");
    // The entry is <config>/autostart/ followed by the executable's file name and ".desktop".
    // QVERIFY2 prints the path on failure.
    QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));

    // Unticked again: the entry goes.
    QVERIFY(answerModal([&] { form.MI_Configuration->trigger(); },
                        [&](QWidget* d) {
                            // The cast goes unchecked because the first round already checked the
                            // dialog type.
                            auto* config = static_cast<TFormConfiguration*>(d);
                            ClickTo(config->CB_AutoRun);
                            ClickTo(config->bFermer);
                        }));
    // Unticking AutoRun and closing deletes that same file.
    QVERIFY(!QFileInfo::exists(entry));
}

void TestFrmConfiguration::closingWithoutChangeStillWrites()
{
    TTestEnv env;
    TConfigHome home(env.Root() + QStringLiteral("config"));
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("config", "nochange"));
    // With the file removed first, its presence afterwards can only come from this run.
    QFile::remove(TVesk().FileName());
    QVERIFY(answerModal([&] { form.MI_Configuration->trigger(); },
                        [&](QWidget* d) { static_cast<QDialog*>(d)->reject(); })); // the title bar's close
    // Even a dialog closed with nothing changed leaves Vesk.ini written.
    QVERIFY(QFileInfo::exists(TVesk().FileName()));
}

void TestFrmConfiguration::ctrlAltDOpensViewer()
{
    TTestEnv env;
    TVesk vesk;
    TVeskSession session(DirAppli);
    // Unlike the other tests, this form is given the session's store.
    TFormConfiguration form(vesk, &session.Store());
    form.show();
    form.activateWindow();
    // Keys go to the focus widget, which is only set once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The click ticks or unticks the box and puts the focus on it.
    ClickTo(form.CB_TrayIcon);
    QCOMPARE(QApplication::focusWidget(), form.CB_TrayIcon);
    // The state after the click is recorded so the check below can show the shortcut does not
    // toggle the box.
    const bool tray = form.CB_TrayIcon->isChecked();
    QVERIFY(answerModal(
        [&] {
            // Both press and release carry Ctrl and Alt, the usual order.
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        },
        [](QWidget* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Lecture data directe"));
            static_cast<QDialog*>(d)->reject();
        }));
    // Handling the shortcut left the tick untouched.
    QCOMPARE(form.CB_TrayIcon->isChecked(), tray);
    // The modifiers let go before D, as some keyboards and tools do.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.CB_TrayIcon);
    QVERIFY(answerModal(
        [&] {
            // The target is taken once, so all four key events reach the same widget even if the
            // focus moves.
            QWidget* w = QApplication::focusWidget();
            QTest::keyPress(w, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
            // Each release reports the modifiers still held: Alt after Ctrl goes, then none after
            // Alt and none with D.
            QTest::keyRelease(w, Qt::Key_Control, Qt::AltModifier);
            QTest::keyRelease(w, Qt::Key_Alt, Qt::NoModifier);
            QTest::keyRelease(w, Qt::Key_D, Qt::NoModifier);
        },
        [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }));
    // Other keys do nothing special.
    QTest::keyClick(form.CB_TrayIcon, Qt::Key_D, Qt::ControlModifier);
    // Passes when no modal window is up, or when the one reported is the form itself.
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &form);
}

QTEST_MAIN(TestFrmConfiguration)
#include "tst_frmConfiguration.moc"
