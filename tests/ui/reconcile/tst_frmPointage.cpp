// The reconciliation window reached as a person reaches it: an amount typed
// in "Dépense :" and Enter, the confirmation dialog's answer, the totals, and
// closing with the archive question.
#include "../../core/workflow/entry/SaisieFixture.h"

#include "controls/EditBtnMath.h"
#include "controls/MathEdit.h"
#include "reconcile/frmCheckOperation.h"
#include "reconcile/frmPointage.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

class tst_frmPointage : public QObject {
    Q_OBJECT
private slots:
    void manualThenCloseArchives();
    void missingFileKeepsWindowOpen();
};

void tst_frmPointage::manualThenCloseArchives()
{
    TSaisieFixture f(100, QDate(2010, 12, 1));
    f.Compte.MoisP = 12;
    f.Compte.AnneeP = 2009;
    const int a = f.Put(QDate(2011, 1, 7), QStringLiteral("C"), 12.3);
    TFormPointage form(f.Store, f.Compte);
    form.Initialise(QDate(2011, 2, 1), f.Compte.Nom(), 1, 2010);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.PanelDate->text(), QStringLiteral("Relevé du 01/02/2011"));

    auto* depense = form.findChild<TEditBtnCurrency*>(QStringLiteral("EditNDepense"));
    QTest::mouseClick(depense->Edit(), Qt::LeftButton);
    typeText(QApplication::focusWidget(), QStringLiteral("12,30"));
    QString search, found;
    QVERIFY(answerModal([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
                        [&](QWidget* w) {
                            auto* d = qobject_cast<TFormCheckOperation*>(w);
                            QVERIFY(d);
                            search = d->lSearch->text();
                            found = d->lFound->text();
                            QCOMPARE(QApplication::focusWidget(), d->ButtonAccepter);
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                        }));
    QCOMPARE(search, QStringLiteral("Débit de : 12,3 €"));
    QVERIFY(found.startsWith(QStringLiteral("Le <b>07/01/2011</b>, Débit de : 12,3 €  (Chèque - Divers : Courses)")));
    f.Mois()->SetFiltered(false);
    QCOMPARE(f.Value(a, QStringLiteral("Pointe")).toString(), QStringLiteral("P"));
    QVERIFY(form.lSoldePointage->text().startsWith(QStringLiteral("Pointage : Crédit = ")));
    QCOMPARE(depense->ValExact(), 0.0);

    f.Env.Prompt.Answer(true);
    QTest::mouseClick(form.ButtonQuitter, Qt::LeftButton);
    QVERIFY(f.Env.Prompt.Texts().contains(QStringLiteral("Toutes les fiches de Janvier 2011 sont pointées. J'archive ?")));
    QCOMPARE(f.Compte.MoisP, 1);
    QCOMPARE(f.Compte.AnneeP, 2010);
}

void tst_frmPointage::missingFileKeepsWindowOpen()
{
    TSaisieFixture f(100, QDate(2010, 12, 1));
    f.Compte.MoisP = 12;
    f.Compte.AnneeP = 2009;
    f.Put(QDate(2011, 1, 7), QStringLiteral("C"), 12.3);
    TFormPointage form(f.Store, f.Compte);
    form.Initialise(QDate(2011, 2, 1), f.Compte.Nom(), 1, 2010);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.edReleve, Qt::LeftButton);
    typeText(QApplication::focusWidget(), f.Env.Root() + QStringLiteral("absent.ofx"));
    QTest::mouseClick(form.ButtonAnalyse, Qt::LeftButton);
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Fichier introuvable !"));
    QVERIFY(form.isVisible());
    form.close(); // January is not all pointed: no question
}

QTEST_MAIN(tst_frmPointage)
#include "tst_frmPointage.moc"
