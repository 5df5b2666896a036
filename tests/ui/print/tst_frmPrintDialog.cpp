// "Impression" reached from the entry screen with Ctrl+I: the period is
// chosen with clicks, Tab and keys, and the preview shows that period's
// operations list.
#include "../entry/SaisieScreen.h"

#include "print/dmFreeReport.h"
#include "print/frmPreview.h"
#include "print/frmPrintDialog.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
QList<TOp> Operations()
{
    auto op = [](const QDate& d, double m, const char* lib) {
        return TOp{d, m, false, QStringLiteral("Alimentation"), QString::fromUtf8(lib), QStringLiteral("CB")};
    };
    return {op(QDate(2010, 6, 10), 11, "Ancien"), op(QDate(2011, 1, 15), 17, "Givre"),
            op(QDate(2011, 2, 20), 22, "Neige"),  op(QDate(2011, 3, 4), 33, "Pluie"),
            op(QDate(2011, 3, 20), 44, "Vent"),   op(QDate(2011, 4, 1), 47, "Poisson"),
            op(QDate(2011, 4, 2), 48, "Cloche"),  op(QDate(2011, 5, 6), 55, "Muguet"),
            op(QDate(2011, 11, 2), 66, "Brume")};
}

// A month chosen in a list reached by Tab, with the arrow keys.
bool SelectByKeys(QComboBox* combo, const QString& text)
{
    const int target = combo->findText(text);
    if (target < 0 || !tabTo(combo))
        return false;
    for (int i = 0; i < 12 && combo->currentIndex() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return combo->currentIndex() == target;
}

// A year typed into the focused year field, then Enter.
void TypeYearEnter(int year)
{
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, QString::number(year));
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

class tst_frmPrintDialog : public QObject {
    Q_OBJECT
private slots:
    void periodToPreview_data();
    void periodToPreview();
    void presetFromEntryScreen();
    void monthsFollowEachOther();
};

void tst_frmPrintDialog::periodToPreview_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("monthTotals");
    const QStringList all = {QStringLiteral("Ancien"),  QStringLiteral("Givre"),  QStringLiteral("Neige"),
                             QStringLiteral("Pluie"),   QStringLiteral("Vent"),   QStringLiteral("Poisson"),
                             QStringLiteral("Cloche"),  QStringLiteral("Muguet"), QStringLiteral("Brume")};
    auto without = [&](const QStringList& shown) {
        QStringList l;
        for (const QString& s : all)
            if (!shown.contains(s))
                l << s;
        return l;
    };
    const QStringList marsMai = {QStringLiteral("Pluie"), QStringLiteral("Vent"), QStringLiteral("Poisson"),
                                 QStringLiteral("Cloche"), QStringLiteral("Muguet")};
    QTest::newRow("mars à mai") << QStringLiteral("months") << marsMai << without(marsMai) << true;
    const QStringList mars = {QStringLiteral("Pluie"), QStringLiteral("Vent")};
    QTest::newRow("mars seul") << QStringLiteral("one month") << mars << without(mars) << false;
    const QStringList year = without({QStringLiteral("Ancien")});
    QTest::newRow("toute l'année") << QStringLiteral("year") << year << without(year) << true;
    const QStringList free = {QStringLiteral("Ancien"), QStringLiteral("Givre"), QStringLiteral("Neige"), QStringLiteral("Pluie")};
    // The free dates are what is printed, so they decide whether it is one
    // month or several; the month lists of the other tab still show the
    // entry screen's month (March) and play no part.
    QTest::newRow("dates libres") << QStringLiteral("free") << free << without(free) << true;
    const QStringList janFev = {QStringLiteral("Givre"), QStringLiteral("Neige")};
    QTest::newRow("dates libres janvier-février") << QStringLiteral("free jan-feb") << janFev << without(janFev) << true;
    QTest::newRow("dates libres d'un mois") << QStringLiteral("free one month") << mars << without(mars) << false;
}

void tst_frmPrintDialog::periodToPreview()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, left);
    QFETCH(bool, monthTotals);
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4), Operations());
    TFrameSaisie* f = s.Open("print");
    QVERIFY(f);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mois.pdf"));
    bool previewed = false;
    // Ctrl+I from the entry screen (a click would leave the main window's
    // activation pending behind the dialog on the offscreen platform)
    const int answered = answerModals([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier); },
                                      [&](QWidget* w, int rank) {
        if (rank == 1) {
            auto* preview = qobject_cast<TFormPreview*>(w);
            QVERIFY(preview);
            previewed = preview->SaveAsPdf(pdf);
            preview->TBClose->trigger();
            return;
        }
        auto* d = qobject_cast<TFormPrintDialog*>(w);
        QVERIFY(d);
        // the main window's own activation may still be on its way on the
        // offscreen platform: let it pass, then the dialog is the active one
        QTest::qWait(200);
        if (!d->isActiveWindow())
            d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Impression"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
        QVERIFY(ok);
        if (mode.startsWith(QLatin1String("free"))) {
            QCOMPARE(d->CB_MoisD->currentText(), QStringLiteral("Mars"));
            QCOMPARE(d->CB_MoisF->currentText(), QStringLiteral("Mars"));
            // the second tab by a click on its title, then Tab to the dates
            QTabBar* bar = d->pcImpression->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            QCOMPARE(d->pcImpression->currentIndex(), 1);
            QDate first(2010, 6, 1), last(2011, 3, 10);
            if (mode == QLatin1String("free one month")) {
                // (a day typed before its month: 31 would not exist in the preset April)
                first = QDate(2011, 3, 1);
                last = QDate(2011, 3, 30);
            } else if (mode == QLatin1String("free jan-feb")) {
                first = QDate(2011, 1, 1);
                last = QDate(2011, 2, 28);
            }
            TypeDate(d->edDateFirst, first);
            TypeDate(d->edDateLast, last);
            QCOMPARE(d->edDateFirst->date(), first);
            QCOMPARE(d->edDateLast->date(), last);
        } else {
            if (mode == QLatin1String("year")) {
                QTest::mouseClick(d->CB_Annee, Qt::LeftButton);
                QVERIFY(!d->CB_MoisD->isEnabled() && !d->CB_MoisF->isEnabled());
            } else {
                QVERIFY(SelectByKeys(d->CB_MoisD, QStringLiteral("Mars")));
                QVERIFY(SelectByKeys(d->CB_MoisF, mode == QLatin1String("months") ? QStringLiteral("Mai") : QStringLiteral("Mars")));
            }
            QVERIFY(tabTo(d->SE_Annee));
            TypeYearEnter(2011);
            QCOMPARE(d->SE_Annee->value(), 2011);
            // Enter in the year moves on to "&OK" and does not close yet
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
            QVERIFY(d->isVisible());
        }
        QTest::mouseClick(ok, Qt::LeftButton);
    }, 2);
    QCOMPARE(answered, 2);
    QVERIFY(previewed);
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Courant")), qPrintable(text));
    for (const QString& l : shown)
        QVERIFY2(text.contains(l), qPrintable(l + QStringLiteral(" manque\n") + text));
    for (const QString& l : left)
        QVERIFY2(!text.contains(l + QLatin1Char(' ')) && !text.contains(l + QLatin1Char('\n')),
                 qPrintable(l + QStringLiteral(" en trop\n") + text));
    // month totals in a box per month, overall totals and the balance once
    const int monthBoxes = int(text.count(QRegularExpression(QStringLiteral("Total débit"))));
    const int groups = int(text.count(QStringLiteral("Mois de ")));
    QVERIFY(groups >= 1);
    QCOMPARE(monthBoxes, monthTotals ? groups + 1 : 1);
    QCOMPARE(int(text.count(QStringLiteral("Solde en cours"))), 1);
}

void tst_frmPrintDialog::presetFromEntryScreen()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2010, 1, 4), Operations());
    TFrameSaisie* f = s.Open("preset");
    QVERIFY(f);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mois.pdf"));
    bool previewed = false;
    answerModals([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier); },
                 [&](QWidget* w, int rank) {
        if (rank == 1) {
            auto* preview = qobject_cast<TFormPreview*>(w);
            QVERIFY(preview);
            previewed = preview->SaveAsPdf(pdf);
            preview->TBClose->trigger();
            return;
        }
        auto* d = qobject_cast<TFormPrintDialog*>(w);
        QVERIFY(d);
        // the entry screen's month (March 2011): its first day plus one month
        QCOMPARE(d->CB_MoisD->currentText(), QStringLiteral("Mars"));
        QCOMPARE(d->CB_MoisF->currentText(), QStringLiteral("Mars"));
        QCOMPARE(d->SE_Annee->value(), 2011);
        QCOMPARE(d->edDateFirst->date(), QDate(2011, 3, 1));
        QCOMPARE(d->edDateLast->date(), QDate(2011, 4, 1));
        QTabBar* bar = d->pcImpression->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(d->pcImpression->currentIndex(), 1);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
    }, 2);
    QVERIFY(previewed);
    // the preset period, read back: March and the 1st of April, not the 2nd
    const QString text = PdfText(pdf);
    for (const char* l : {"Pluie", "Vent", "Poisson"})
        QVERIFY2(text.contains(QString::fromLatin1(l)), qPrintable(QString::fromLatin1(l) + QStringLiteral(" manque\n") + text));
    for (const char* l : {"Neige", "Cloche"})
        QVERIFY2(!text.contains(QString::fromLatin1(l)), qPrintable(QString::fromLatin1(l) + QStringLiteral(" en trop\n") + text));
    QVERIFY(text.contains(QStringLiteral("Mois de Avril 2011")) || text.contains(QStringLiteral("Mois de avril 2011")));
}

void tst_frmPrintDialog::monthsFollowEachOther()
{
    TTestEnv env(QDateTime(QDate(2011, 6, 15), QTime(9, 0)));
    TdtmVesk store;
    TDM_Report r(store);
    TFormPrintDialog dlg(store, r);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // both months start on the current month, the year is this year
    QCOMPARE(dlg.CB_MoisD->currentText(), QStringLiteral("Juin"));
    QCOMPARE(dlg.CB_MoisF->currentText(), QStringLiteral("Juin"));
    QCOMPARE(dlg.SE_Annee->value(), 2011);
    // a first month after the last moves the last; a last before the first moves the first
    Choose(dlg.CB_MoisD, QStringLiteral("Septembre"));
    QCOMPARE(dlg.CB_MoisF->currentText(), QStringLiteral("Septembre"));
    Choose(dlg.CB_MoisF, QStringLiteral("Février"));
    QCOMPARE(dlg.CB_MoisD->currentText(), QStringLiteral("Février"));
    // the same for the free dates
    QTabBar* bar = dlg.pcImpression->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // (taken when Tab leaves the field)
    TypeDate(dlg.edDateFirst, QDate(2011, 8, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(dlg.edDateLast->date(), QDate(2011, 8, 1));
    TypeDate(dlg.edDateLast, QDate(2011, 7, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(dlg.edDateFirst->date(), QDate(2011, 7, 2));
}

QTEST_MAIN(tst_frmPrintDialog)
#include "tst_frmPrintDialog.moc"
