// "Addition de compte": the list of accounts, ticks saved at once, the total.
#include "VeskTest.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "store/frmCompilCompte.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
void Tick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // The check box sits at the start of the first column.
    const QRect r = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
}
} // namespace

class TestFrmCompilCompte : public QObject {
    Q_OBJECT
private slots:
    void listAndTotal();
};

void TestFrmCompilCompte::listAndTotal()
{
    TTestEnv env;
    TListCompte list;
    list.LoadFromFile();
    const struct {
        const char* Nom;
        double Solde;
        bool Show, Added, Archive;
    } accounts[] = {{"Courant", 1200.5, true, true, false},
                    {"Livret", 300, true, false, false},
                    {"Caché", 5000, false, true, false},
                    {"Ancien", 77, true, true, true}};
    for (const auto& c : accounts) {
        TCompte* compte = list.Compte(list.Add(list.Vesk().FCpCompte + 1, QString::fromUtf8(c.Nom)));
        compte->Solde = Eur(c.Solde);
        compte->ShowSolde = c.Show;
        compte->IsAdded = c.Added;
        compte->IsArchive = c.Archive;
    }
    list.SaveToFile(true, true);

    TFormCompilCompte form(list);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTreeWidget* tree = form.lvComptes;
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Compte"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("Solde réel (€)"));
    QCOMPARE(tree->topLevelItemCount(), 4); // the archived account is left out, the total added
    QCOMPARE(tree->topLevelItem(2)->text(1), QStringLiteral("***"));
    QCOMPARE(form.TotalItem->text(0), QStringLiteral("Total compte"));
    QCOMPARE(form.TotalItem->text(1), QStringLiteral("1 200,50").replace(QLatin1Char(' '), QChar(0x202F)));

    Tick(tree, tree->topLevelItem(1)); // "Livret" ticked
    QCOMPARE(form.TotalItem->text(1), QStringLiteral("1 500,50").replace(QLatin1Char(' '), QChar(0x202F)));
    Tick(tree, tree->topLevelItem(2)); // hidden: never counts
    QCOMPARE(form.TotalItem->text(1), QStringLiteral("1 500,50").replace(QLatin1Char(' '), QChar(0x202F)));
    QVERIFY(list.Compte(1)->IsAdded);

    // Remembered: the account's settings were saved at once.
    TListCompte again;
    again.LoadFromFile();
    QVERIFY(again.Compte(1)->IsAdded);

    // The OK button stays centred.
    form.resize(600, 300);
    QTRY_VERIFY(qAbs(form.ButtonOK->x() - (form.width() - form.ButtonOK->width()) / 2) <= 1);
    QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestFrmCompilCompte)
#include "tst_frmCompilCompte.moc"
