// Every window of the program, made offscreen on a test data folder, walked
// as a screen reader and a keyboard user meet it: each control has an
// accessible name, each is reached by Tab, and no two controls of a window
// share a mnemonic letter.
#include "VeskTest.h"
#include "ProgramSession.h"

#include "dmDataBase.h"
#include "controls/EditBtn.h"
#include "entry/frmBase.h"
#include "entry/frmConfigRefLib.h"
#include "entry/frmEcheancierMois.h"
#include "entry/frmSaisieMois.h"
#include "entry/frmSelectRubrique.h"
#include "print/frmExportDialog.h"
#include "print/frmPrintDialog.h"
#include "reconcile/frmCheckOperation.h"
#include "reconcile/frmPointage.h"
#include "services/frmAide.h"
#include "shell/frmConfiguration.h"
#include "shell/frmVesk.h"
#include "store/frmCompilCompte.h"
#include "store/frmInitialSolde.h"
#include "store/frmVirement.h"
#include "tools/frmAmortissement.h"
#include "tools/frmCredit.h"
#include "tools/frmLectVesk.h"
#include "tools/frmSearch.h"
#include "tools/frmTeeChart.h"
#include "unDefinition.h"
#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "update/frmInfo.h"
#include "update/frmUpdateFTP.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

namespace {

// Controls a person works with (not labels, frames or scroll bars).
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QSlider*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// A control that is part of another (the edit of a spin box, the arrows of
// a tab bar): the outer control speaks for it.
bool InsideControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (IsControl(p))
            return true;
    return false;
}

QString Describe(const QWidget* w)
{
    QString text;
    if (auto b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 (%2%3)")
        .arg(w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName(),
             QString::fromLatin1(w->metaObject()->className()),
             text.isEmpty() ? QString() : QStringLiteral(" « ") + text + QStringLiteral(" »"));
}

// The mnemonic letter of a text ("&Valider" gives "v"), folded; empty when none.
QString Mnemonic(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.mid(i + 1, 1).normalized(QString::NormalizationForm_D).left(1).toLower();
    }
    return QString();
}

// Clashes between texts that the program's wording fixes (the menu's
// "&Fichier" and the entry screen's "&Fermer"): Qt gives each its turn on
// the same Alt+letter, so both stay reachable. Any other clash is a fault.
const QSet<QString> KFixedClashes = {
    QStringLiteral("FormVesk A &Aide|&Annuler"),
    QStringLiteral("FormVesk C &Comptes|&Corriger"),
    QStringLiteral("FormVesk C &Comptes|&Corriger|&Créer"), // with the entry screen's "no category" panel
    QStringLiteral("FormVesk F &Fermer|&Fichier"),
    QStringLiteral("FormVesk A &Aide|&Aide"),
    QStringLiteral("TFormBase A &Aide|&Ajouter compte"),
    QStringLiteral("FormPointage A &Aide|&Analyser le fichier"),
};

// What the walk found wrong in one window, one line per fault.
QStringList Walk(QWidget* window)
{
    QStringList faults;
    const QString title = window->objectName();
    // Reached by Tab: the focus chain as focusNextPrevChild follows it.
    QSet<const QWidget*> reached;
    QWidget* w = window;
    for (int i = 0; i < 2000; ++i) {
        w = w->nextInFocusChain();
        if (w == window)
            break;
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            reached.insert(w);
    }
    const auto isReached = [&](const QWidget* c) {
        if (reached.contains(c))
            return true;
        for (const QWidget* r : reached)
            if (r->focusProxy() == c || c->focusProxy() == r || c->isAncestorOf(r))
                return true;
        // A button of a composite control pressed by a key of that control
        // (the property names the key).
        if (c->property("VeskKeyboard").isValid())
            for (const QWidget* r : reached)
                if (c->parentWidget() && (c->parentWidget()->isAncestorOf(r) || c->parentWidget() == r))
                    return true;
        // Radio buttons of a group: Tab reaches the group, the arrows its buttons.
        if (qobject_cast<const QRadioButton*>(c))
            for (const QWidget* r : reached)
                if (qobject_cast<const QRadioButton*>(r) && r->parentWidget() == c->parentWidget())
                    return true;
        return false;
    };

    std::map<QString, QStringList> mnemonics, texts;
    const auto addMnemonic = [&](const QString& text, const QString& who) {
        const QString m = Mnemonic(text);
        if (m.isEmpty())
            return;
        mnemonics[m] << who;
        texts[m] << text;
    };
    if (auto main = qobject_cast<QMainWindow*>(window); main && main->menuWidget())
        if (auto bar = qobject_cast<QMenuBar*>(main->menuWidget()))
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    addMnemonic(a->text(), QStringLiteral("menu « %1 »").arg(a->text()));

    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisible())
            continue;
        if (auto label = qobject_cast<QLabel*>(c); label && label->buddy())
            addMnemonic(label->text(), Describe(c));
        if (auto box = qobject_cast<QGroupBox*>(c); box && box->isCheckable())
            addMnemonic(box->title(), Describe(c));
        if (auto tabs = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    addMnemonic(tabs->tabText(i), QStringLiteral("onglet « %1 »").arg(tabs->tabText(i)));
        if (!IsControl(c) || InsideControl(c, window) || !c->isEnabled())
            continue;
        if (auto b = qobject_cast<QAbstractButton*>(c))
            addMnemonic(b->text(), Describe(c));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("%1 : %2 sans nom accessible").arg(title, Describe(c));
        if (!isReached(c))
            faults << QStringLiteral("%1 : %2 hors d'atteinte de Tab").arg(title, Describe(c));
    }
    for (const auto& [letter, who] : mnemonics) {
        QStringList t = texts[letter];
        t.sort();
        if (who.size() > 1 && !KFixedClashes.contains(QStringLiteral("%1 %2 %3").arg(title, letter.toUpper(), t.join(QLatin1Char('|')))))
            faults << QStringLiteral("%1 : Alt+%2 pour %3").arg(title, letter.toUpper(), who.join(QStringLiteral(", ")));
    }
    return faults;
}

QStringList ShowAndWalk(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {window->objectName() + QStringLiteral(" : pas montrée")};
    QTest::qWait(20);
    const QStringList faults = Walk(window);
    window->hide();
    return faults;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void mnemonicLetters();
    void everyWindow();
    void keysOfButtonsOffTheTabChain();
};

void TestAccessibility::mnemonicLetters()
{
    QCOMPARE(Mnemonic(QStringLiteral("&Valider")), QStringLiteral("v"));
    QCOMPARE(Mnemonic(QStringLiteral("Pointage && &Relevés")), QStringLiteral("r"));
    QCOMPARE(Mnemonic(QStringLiteral("&Échéancier")), QStringLiteral("e"));
    QCOMPARE(Mnemonic(QStringLiteral("Sans")), QString());
}

void TestAccessibility::everyWindow()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant"), QStringLiteral("Livret")});
    TFormVesk form(session, nullptr, instanceName("a11y"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.First);

    QStringList faults = Walk(&form); // the summary
    form.OpenCompte(0);
    QVERIFY(ProgramSession().CurrentCompte());
    faults << Walk(&form); // the entry screen
    form.MI_EcheancierClick();
    faults << Walk(&form); // the schedule
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameEcheancier);
    QTRY_VERIFY(!form.FrameEcheancier);

    TdtmVesk& s = session.Store();
    TCompte& compte = *ProgramSession().CurrentCompte();
    const std::vector<std::function<QWidget*()>> windows = {
        [&] { return new TFormBase(session, &form); },
        [&] { return new TFormConfiguration(ProgramSession().ListCompte()->Vesk(), &s, &form); },
        [&] { return new TFormPointage(s, compte, &form); },
        [&] { return new TFormCheckOperation(&form); },
        [&] { return new TFormTeeChart(s, compte, Today(), &form); },
        [&] { return new TFormCredit(DirAppli + QStringLiteral("Vesk.ini"), &form); },
        [&] { return new TFormAmort(&form); },
        [&] {
            return new TFormSearch(s, compte, ProgramSession().ListCompte()->Vesk(), session.ListRefLib(), session.ListTransaction(), form.Report(), &form);
        },
        [&] { return new TFormLecture(s, &form); },
        [&] { return new TFormPrintDialog(s, form.Report(), &form); },
        [&] { return new TFormExportDialog(s, &form); },
        [&] { return new TFormConfigRefLib(s, session.ListRefLib(), session.ListTransaction(), &compte, &form); },
        [&] { return new TFormSelectRubrique(compte, session.ListRefLib(), session.ListTransaction(), &form); },
        [&] { return new TFormEcheancierMois(s, *ProgramSession().ListCompte(), compte, &form); },
        [&] { return new TFormSaisieMois(&form); },
        [&] { return new TFormInitialSolde(s, compte, &form); },
        [&] { return new TFormCompilCompte(*ProgramSession().ListCompte(), &form); },
        [&] { return new TFormVirement(s, *ProgramSession().ListCompte(), compte, session.ListRefLib(), &form); },
        [&] { return new TFormInfo(&form); },
        [&] { return new TFormUpdateFTP(&form); },
        [&] { return new TFormAide(&form); },
    };
    for (const auto& make : windows) {
        std::unique_ptr<QWidget> w(make());
        faults << ShowAndWalk(w.get());
    }
    for (const QString& f : faults)
        qInfo().noquote() << f;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 défauts (listés plus haut)").arg(faults.size())));
}

// The buttons inside a control that Tab does not stop at have a key of that
// control: Alt+Down in an amount presses its currency button, F2 in the
// category asks for a temporary one.
void TestAccessibility::keysOfButtonsOffTheTabChain()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts({QStringLiteral("Courant")});
    TFormVesk form(session, nullptr, instanceName("a11y", "keys"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.OpenCompte(0);
    QVERIFY(ProgramSession().CurrentCompte());

    TFormCredit credit(DirAppli + QStringLiteral("Vesk.ini"), &form);
    credit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&credit));
    auto* capital = credit.findChild<TEditBtn*>(QStringLiteral("Ed_Capital"));
    QVERIFY(capital);
    QSignalSpy pressed(capital->Button(), &QToolButton::clicked);
    QTest::mouseClick(capital->Edit(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(pressed.count(), 1);
    credit.hide();

    TFormSelectRubrique select(*ProgramSession().CurrentCompte(), session.ListRefLib(), session.ListTransaction(), &form);
    select.show();
    QVERIFY(QTest::qWaitForWindowExposed(&select));
    auto* ref = select.findChild<QComboBox*>(QStringLiteral("ComboBoxCodeRef"));
    QVERIFY(ref);
    QVERIFY(tabTo(ref));
    env.Prompt.Answer(QVariant()); // the temporary category's name, cancelled
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(env.Prompt.LastText(), QStringLiteral("Entrez le code rubrique :"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_Accessibility.moc"
