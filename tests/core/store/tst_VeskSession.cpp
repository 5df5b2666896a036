// Two sessions over two data folders in one process: each opens, edits,
// undoes and saves its own account, and nothing reaches the other folder or
// the program's own.
#include "VeskTest.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "unSaisie.h"
#include "unUpdateCompte.h"
#include "unVeskSession.h"

#include <QDir>
#include <QTest>
#include <memory>

namespace {

// A session over `root` with one account "name" (number 1) opened and ready
// for entries.
struct TOpenSession {
    TVeskSession Session;
    TCompte* Compte = nullptr;

    // Creates the data folder, a new one-account list saved to disk, makes the account current and
    // loads its data. Because the fixture is built inside a test body, `qFatal` ends the whole run
    // if loading fails.
    TOpenSession(const QString& root, const QString& name, double solde) : Session(root)
    {
        QDir().mkpath(Session.DirData());
        TListCompte& list = Session.NewListCompte();
        Compte = list.Compte(list.Add(1, name));
        // All three balances start at the same amount.
        Compte->Solde = Compte->SoldeI = Compte->SoldeR = TMoney::FromDouble(solde);
        Compte->Annee = 2011;
        Compte->Mois = 3;
        list.SaveToFile(true, false);
        Session.SetCurrentCompte(Compte);
        if (!LoadCompteData(Session.Store(), 0, true))
            qFatal("compte non chargé");
    }

    // Records a fixed cheque in "Divers" on 12 March 2011. A positive amount lowers the balance,
    // as the 915.80 in `twoSessionsSideBySide` shows.
    int Record(const QString& libelle, double montant)
    {
        TSaisieLine l;
        l.Date = QDate(2011, 3, 12);
        l.Rubrique = QStringLiteral("Divers");
        l.Libelle = libelle;
        l.Trans = QStringLiteral("Chèque");
        l.Montant = TMoney::FromDouble(montant);
        return TSaisie(Session.Store(), *Compte).RecordOperation(l);
    }

    // Rows with an empty label are left out.
    QStringList Libelles() const
    {
        TMyClientDataSet* t = Session.Store().Ta_Mois;
        QStringList r;
        const int f = t->FieldIndex(QStringLiteral("Libellé"));
        for (int row = 0; row < t->RecordCount(); ++row)
            if (!t->ValueAt(row, f).toString().isEmpty())
                r << t->ValueAt(row, f).toString();
        return r;
    }
};

// Hidden files are included and names sorted, so any stray file makes a comparison fail.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

class TestVeskSession : public QObject {
    Q_OBJECT
private slots:
    void twoSessionsSideBySide()
    {
        TTestEnv env;
        // Snapshot of the program's own data folder, taken before either session exists.
        const QStringList programFiles = FilesIn(DirData);
        auto a = std::make_unique<TOpenSession>(env.Root() + QStringLiteral("a"), QStringLiteral("Courant"), 1000);
        // A root with a trailing slash works too; `again` later reopens it without the slash.
        auto b = std::make_unique<TOpenSession>(env.Root() + QStringLiteral("b/"), QStringLiteral("Livret"), 50);
        QCOMPARE(a->Session.DirData(), env.Root() + QStringLiteral("a/Data/"));

        a->Record(QStringLiteral("Boulangerie"), 4.20);
        b->Record(QStringLiteral("Librairie"), 12);
        a->Record(QStringLiteral("Garage"), 80);
        // 1000 − 4.20 − 80 = 915.80 in a; 50 − 12 = 38 in b.
        QCOMPARE(a->Compte->Solde, Eur(915.80));
        QCOMPARE(b->Compte->Solde, Eur(38));
        // Undo removes only a's last operation, the garage; b is unaffected.
        QVERIFY(a->Session.Store().Undo()); // the garage, in a only
        QCOMPARE(a->Libelles(), QStringList({QStringLiteral("Mise à jour"), QStringLiteral("Boulangerie")}));
        QCOMPARE(b->Libelles(), QStringList({QStringLiteral("Mise à jour"), QStringLiteral("Librairie")}));
        QCOMPARE(a->Session.CurrentCompte(), a->Compte);
        QCOMPARE(b->Session.CurrentCompte()->Nom(), QStringLiteral("Livret"));

        // Each folder holds its own account's files; the program's got none.
        QVERIFY(FilesIn(a->Session.DirData()).contains(QStringLiteral("Compte1.jnl")));
        QVERIFY(FilesIn(b->Session.DirData()).contains(QStringLiteral("Compte1.jnl")));
        QCOMPARE(FilesIn(DirData), programFiles);
        QVERIFY(!QFile::exists(DirAppli + QStringLiteral("Vesk.ini")));

        a->Session.Store().SaveDataCompte(a->Compte, true);
        b->Session.Store().SaveDataCompte(b->Compte, true);
        // Both sessions are dropped before b's folder is opened again from disk.
        a.reset();
        b.reset();

        // Started again, each finds what it saved.
        TVeskSession again(env.Root() + QStringLiteral("b"));
        TListCompte& list = again.NewListCompte();
        list.LoadFromFile();
        QCOMPARE(list.NbCompte(), 1);
        QCOMPARE(list.Compte(0)->Nom(), QStringLiteral("Livret"));
        QCOMPARE(list.Compte(0)->Solde, Eur(38));
        QVERIFY(LoadCompteData(again.Store(), 0, true));
        // The opening row plus "Librairie", the only operation recorded in b.
        QCOMPARE(again.Store().Ta_Mois->RecordCount(), 2); // opening balance + the bookshop
    }

    // The open account follows the list: dropped with it, never dangling.
    void currentAccountFollowsTheList()
    {
        TTestEnv env;
        TVeskSession s(env.Root() + QStringLiteral("s"));
        QVERIFY(!s.CurrentCompte());
        TListCompte& list = s.NewListCompte();
        list.Add(1, QStringLiteral("A"));
        list.Add(2, QStringLiteral("B"));
        s.SetCurrentCompte(list.Compte(1));
        list.Delete(0);
        // The current account was index 1; after index 0 is deleted it is index 0.
        QCOMPARE(s.CurrentCompte(), list.Compte(0)); // B moved up one place
        list.Delete(0);
        // Deleting the current account clears it.
        QVERIFY(!s.CurrentCompte());
        s.SetCurrentCompte(list.Compte(list.Add(3, QStringLiteral("C"))));
        // A new list replaces the old one and clears the current account.
        s.NewListCompte();
        QVERIFY(!s.CurrentCompte());
    }
};

QTEST_MAIN(TestVeskSession)
#include "tst_VeskSession.moc"
