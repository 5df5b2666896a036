// The checks a new standing transfer must pass.
#include "unCheckVirement.h"
#include "unDefinitionListCompte.h"
#include "unDefinitionVirement.h"

#include <QTest>

// Each row builds a transfer from account 1 and expects the message CheckVirement returns, which
// is empty when the transfer is accepted.
class TestCheckVirement : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<int>("compteA");
        QTest::addColumn<QString>("rubriqueD");
        QTest::addColumn<QString>("libelleA");
        QTest::addColumn<QString>("message");
        // Sending account 1; accounts 1 "Courant" and 4 "Epargne" exist.
        QTest::newRow("to another account") << 4 << "Epargne" << "Versement" << QString();
        QTest::newRow("to the same account") << 1 << "Epargne" << "Versement"
                                             << "Un virement ne peut pas aller vers le compte de départ.";
        // Account 7 is absent from the names list.
        QTest::newRow("to a deleted account") << 7 << "Epargne" << "Versement" << "Le compte d'arrivée n'existe plus.";
        QTest::newRow("no receiving account") << -1 << "Epargne" << "Versement"
                                              << "Choisissez le compte d'arrivée du virement.";
        // A category of a single space counts as none chosen.
        QTest::newRow("no sending category") << 4 << " " << "Versement"
                                             << "Choisissez la rubrique et le libellé du compte de départ.";
        QTest::newRow("no receiving label") << 4 << "Epargne" << ""
                                            << "Choisissez la rubrique et le libellé du compte d'arrivée.";
        // These are the same field values as the transfer that check() puts in the list. The first
        // row differs from it only in the receiving label and is accepted.
        QTest::newRow("defined already") << 4 << "Epargne" << "Mensuel" << "Ce virement existe déjà.";
    }
    void check()
    {
        QFETCH(int, compteA);
        QFETCH(QString, rubriqueD);
        QFETCH(QString, libelleA);
        QFETCH(QString, message);
        TListNomCompte names;
        names.Add(QStringLiteral("Courant"), 1);
        names.Add(QStringLiteral("Epargne"), 4);
        TListVirement list;
        // Add returns the new index; the stored transfer is filled through a reference into the
        // list.
        TVirement& existing = *list.Virement(list.Add());
        existing = {QStringLiteral("Epargne"), QStringLiteral("Mensuel"), 4, QStringLiteral("Apport"), QStringLiteral("Mensuel")};
        const TVirement v{rubriqueD, QStringLiteral("Mensuel"), compteA, QStringLiteral("Apport"), libelleA};
        // 1 is the sending account, the number of "Courant" in names.
        QCOMPARE(CheckVirement(v, 1, list, names), message);
    }
};

QTEST_GUILESS_MAIN(TestCheckVirement)
#include "tst_CheckVirement.moc"
