// The dialog that inserts a statement operation missing from the account:
// its heading, its date kept after the opening balance, no comment kind,
// and the category chosen with the keyboard.
#include "VeskTest.h"
#include "SaisieScreen.h"

#include "entry/fraLibelle.h"
#include "entry/frmSelectRubrique.h"
#include "dmPointage.h"
#include "unDefinition.h"
#include "unDefinitionCompte.h"
#include "unListLibelle.h"

#include <QApplication>
#include <QComboBox>
#include "controls/DateEdit.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
void FillRefLib(TListRefLib& refLib)
{
    auto courses = std::make_unique<TListLibelle>();
    courses->Add(QStringLiteral("Courses"), QStringLiteral("CB"));
    refLib.Add(QStringLiteral("Alimentation"), std::move(courses));
    auto paie = std::make_unique<TListLibelle>();
    paie->SetRD(true);
    paie->Add(QStringLiteral("Paie"), QStringLiteral("Virement"));
    refLib.Add(QStringLiteral("Salaire"), std::move(paie));
}

const QStringList Transactions{QStringLiteral("Virement"), QStringLiteral("CB"), QStringLiteral("Commentaire")};

TOperation Op(bool credit, const QDate& date, TMoney montant, const QString& libelle)
{
    TOperation op;
    op.Credit = credit;
    op.DateOp = date;
    op.Montant = montant;
    op.Libelle = libelle;
    return op;
}

// The dialog over an account (opened on `firstDate` when given) and the
// reference lists of FillRefLib.
struct TSelectDialog {
    TTestEnv Env;
    TCompte Compte;
    TListRefLib RefLib;
    std::unique_ptr<TFormSelectRubrique> Dialog;
    explicit TSelectDialog(const QDate& firstDate = {})
    {
        if (firstDate.isValid())
            Compte.FirstDate = firstDate;
        FillRefLib(RefLib);
        Dialog = std::make_unique<TFormSelectRubrique>(Compte, RefLib, Transactions);
    }
};
} // namespace

class TestFormSelectRubrique : public QObject {
    Q_OBJECT
private slots:
    void heading_data();
    void heading();
    void noCommentKind();
    void dateBeforeOpeningRefused();
    void keyboardChoice();
};

void TestFormSelectRubrique::heading_data()
{
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("shownDate");
    QTest::newRow("dated debit") << false << QDate(2011, 3, 2) << QStringLiteral("CARTE 01/03 MONOPRIX") << 42.5
                                 << QStringLiteral("<b>Insertion de : </b>Le 02/03/2011, Débit de : 42,5 € (CARTE 01/03 MONOPRIX)")
                                 << QDate(2011, 3, 2);
    // A label from the bank's file is shown as text, never as markup.
    QTest::newRow("markup in label") << true << QDate(2011, 3, 9) << QStringLiteral("VIR <b>SALAIRE</b> & CIE") << 42.5
                                     << QStringLiteral("<b>Insertion de : </b>Le 09/03/2011, Crédit de : 42,5 € "
                                                       "(VIR &lt;b&gt;SALAIRE&lt;/b&gt; &amp; CIE)")
                                     << QDate(2011, 3, 9);
    QTest::newRow("no date") << true << QDate() << QStringLiteral("X") << 2500.0
                             << QStringLiteral("<b>Insertion de : </b>Crédit de : 2500") << QDate(2011, 3, 15);
}

void TestFormSelectRubrique::heading()
{
    QFETCH(bool, credit);
    QFETCH(QDate, date);
    QFETCH(QString, libelle);
    QFETCH(double, amount);
    QFETCH(QString, text);
    QFETCH(QDate, shownDate);
    TSelectDialog f;
    TFormSelectRubrique& d = *f.Dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Insertion d'une opération"));
    // Thousands are not grouped: "2500", as the bank writes it.
    d.SetOperation(Op(credit, date, Eur(amount), libelle));
    QCOMPARE(d.lOperation->text(), text);
    QCOMPARE(d.MaskEditDate->date(), shownDate);
    QCOMPARE(d.SelectLibelle->Credit(), credit);
    // The first category of the operation's direction is offered.
    QCOMPARE(d.SelectLibelle->Rubrique(), credit ? QStringLiteral("Salaire") : QStringLiteral("Alimentation"));
    // Only the categories of its direction, and the bank's label to start from.
    QCOMPARE(d.SelectLibelle->ComboBoxCodeRef->count(), 1);
    QCOMPARE(d.SelectLibelle->Libelle(), libelle);
}

void TestFormSelectRubrique::noCommentKind()
{
    TSelectDialog f;
    TFormSelectRubrique& d = *f.Dialog;
    QCOMPARE(d.SelectLibelle->ComboBoxCodeTrans->findText(QStringLiteral("Commentaire")), -1);
    QVERIFY(d.SelectLibelle->ComboBoxCodeTrans->findText(QStringLiteral("CB")) >= 0);
}

void TestFormSelectRubrique::dateBeforeOpeningRefused()
{
    TSelectDialog f(QDate(2011, 3, 1));
    TTestEnv& env = f.Env;
    TFormSelectRubrique& d = *f.Dialog;
    d.SetOperation(Op(false, QDate(2011, 2, 27), Eur(10), QStringLiteral("CB")));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));

    QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
    QVERIFY(d.isVisible()); // refused, the dialog stays
    QCOMPARE(env.Prompt.LastText(),
             QStringLiteral("Vous ne pouvez pas choisir une date antérieure à la date du solde initial."));
    QCOMPARE(QApplication::focusWidget(), d.MaskEditDate);

    // Leaving the field by Tab (past its day, month and year) with a wrong
    // date says it again and stays.
    env.Prompt.Reset();
    for (int i = 0; i < 3 && env.Prompt.Requests.isEmpty(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(env.Prompt.Requests.size(), 1);
    QCOMPARE(QApplication::focusWidget(), d.MaskEditDate);

    // Typed over with a date after the opening balance, OK accepts.
    TypeDate(d.MaskEditDate, QDate(2011, 3, 5));
    QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestFormSelectRubrique::keyboardChoice()
{
    TSelectDialog f;
    TTestEnv& env = f.Env;
    TFormSelectRubrique& d = *f.Dialog;
    d.SetOperation(Op(true, QDate(2011, 3, 9), Eur(1500), QStringLiteral("VIR SALAIRE")));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.MaskEditDate, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), d.MaskEditDate);
    // Tab reaches the category list; a key picks "Salaire".
    tabTo(d.SelectLibelle->ComboBoxCodeRef, 6);
    QWidget* w = QApplication::focusWidget();
    QCOMPARE(w, d.SelectLibelle->ComboBoxCodeRef);
    QTest::keyClick(w, Qt::Key_S);
    QCOMPARE(d.SelectLibelle->Rubrique(), QStringLiteral("Salaire"));
    QCOMPARE(d.SelectLibelle->Libelle(), QStringLiteral("Paie"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(env.Prompt.Requests.isEmpty());
}

QTEST_MAIN(TestFormSelectRubrique)
#include "tst_frmSelectRubrique.moc"
