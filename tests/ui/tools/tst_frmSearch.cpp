// The search window reached from the entry screen's "&Rechercher", used with
// clicks and keys.
#include "../entry/SaisieScreen.h"

#include "tools/frmSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

class tst_frmSearch : public QObject {
    Q_OBJECT
private slots:
    void searchFromEntryScreen();
};

void tst_frmSearch::searchFromEntryScreen()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), {{QDate(2011, 3, 4), 25, false, QStringLiteral("Alimentation"), QStringLiteral("Courses"), QStringLiteral("CB")},
                                      {QDate(2011, 3, 5), 10, false, QStringLiteral("Alimentation"), QStringLiteral("Pain"), QStringLiteral("CB")},
                                      {QDate(2011, 3, 6), 10, true, QStringLiteral("Salaire"), QStringLiteral("Paie"), QStringLiteral("Virement")}});
    TFrameSaisie* f = s.Open("search");
    QVERIFY(f);
    QString single, both, none;
    bool seen = false;
    QTimer::singleShot(100, [&] {
        auto* w = qobject_cast<TFormSearch*>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = true;
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" : Courant")));
        // 10 as minimum copies into the maximum: the two amounts of 10
        QTest::mouseClick(w->edMontantMin, Qt::LeftButton);
        w->edMontantMin->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
        QCOMPARE(w->edMontantMax->text(), QStringLiteral("10"));
        QTest::mouseClick(w->ButtonChercher, Qt::LeftButton);
        both = w->LabelResultat->text();
        QVERIFY(w->ButtonImprimer->isEnabled());
        // debits only: one row, singular
        QTest::mouseClick(w->rbDebit, Qt::LeftButton);
        QTest::mouseClick(w->ButtonChercher, Qt::LeftButton);
        single = w->LabelResultat->text();
        // maximum back to 0: nothing
        QTest::mouseClick(w->edMontantMax, Qt::LeftButton);
        w->edMontantMax->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        none = w->LabelResultat->text();
        QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Aucun enregistrement ne répond à vos critères de recherche."));
        QVERIFY(!w->ButtonImprimer->isEnabled());
        QTest::mouseClick(w->ButtonFermer, Qt::LeftButton);
    });
    QTest::mouseClick(f->ButtonRechercher, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY2(both.startsWith(QStringLiteral("Nombre de lignes : <font color=\"red\">2</font>")), qPrintable(both));
    QVERIFY2(both.contains(QStringLiteral("Crédit =")) && both.contains(QStringLiteral("Débit =")), qPrintable(both));
    QVERIFY2(single.startsWith(QStringLiteral("Nombre de ligne : <font color=\"red\">1</font>")), qPrintable(single));
    QVERIFY2(!single.contains(QStringLiteral("Crédit =")), qPrintable(single));
    QVERIFY2(none.startsWith(QStringLiteral("Nombre de ligne : <font color=\"red\">0</font>")), qPrintable(none));
}

QTEST_MAIN(tst_frmSearch)
#include "tst_frmSearch.moc"
