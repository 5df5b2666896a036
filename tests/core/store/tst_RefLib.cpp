/*
 * Checks how the store reads an account's category file and its list of transaction kinds, and how
 * a label list behaves at its bounds. The category file has a `RefVeskZ` section that names the
 * categories, and one section per category with `RD`, `Total`, `LibN` and `TransN` keys. The kinds
 * come from a `Transactions` section. Each test writes an ini file for one account number and then
 * calls `InitListRefLib` and `InitTransaction` for that number; account 0 is read from the
 * program's `Data` folder instead. `init` builds a fresh environment and store, and `cleanup`
 * empties the list through the store before dropping the store and then the environment.
 */
#include "VeskTest.h"

#include "unGlobals.h"
#include "dmDataBase.h"
#include "unListLibelle.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
// Creates the parent folder first, so a new test root needs no setup. Truncating lets a shorter
// rewrite leave no tail of the earlier content. A failed open is recorded as a test failure but
// only returns from this helper.
void WriteText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Account 0 is read from this path under `DirProgram`, not from `DirData`;
// `modelIsReadBesideTheProgram` depends on that split.
QString ModelPath() { return DirProgram + QStringLiteral("Data/Compte0.ini"); }
} // namespace

class TestRefLib : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TTestEnv> FEnv;
    std::unique_ptr<TdtmVesk> FStore;
    // Holds category names paired with owned `TListLibelle` objects; `cleanup` frees them through
    // `FStore->ClearList`.
    TListRefLib FList;
    QStringList FTrans;

private slots:
    void init()
    {
        FEnv = std::make_unique<TTestEnv>();
        FStore = std::make_unique<TdtmVesk>();
    }
    void cleanup()
    {
        // Must run before `FStore.reset()` because the list is cleared through the store.
        FStore->ClearList(FList);
        FTrans.clear();
        FStore.reset();
        FEnv.reset();
    }

    void categoriesAndLabels()
    {
        WriteText(DirData + QStringLiteral("Compte3.ini"),
                  QStringLiteral("[RefVeskZ]\nTotal=4\nRef1=Salaire\nRef2=\nRef3=Santé\nRef4=Divers\n"
                                 "[Salaire]\nRD=1\nTotal=1\nLib1=Paie\nTrans1=Virement\n"
                                 "[Santé]\nRD=0\nTotal=3\nLib1=Médecin\nTrans1=Carte\nLib2=Pharmacie\nLib3=Médecin\n"
                                 "[Divers]\nTotal=1\nLib1=Autre\nTrans1=Chèque\n"));
        // `Total=4` with `Ref2` empty gives three categories, not four.
        FStore->InitListRefLib(3, FList);
        // The empty second entry is skipped; the file order is kept.
        QCOMPARE(FList.Names(), (QStringList{QStringLiteral("Salaire"), QStringLiteral("Santé"), QStringLiteral("Divers")}));
        // `RD=1` marks a credit category.
        QVERIFY(FList.Objects(0)->RD());
        QVERIFY(!FList.Objects(1)->RD());
        QVERIFY(!FList.Objects(2)->RD()); // no "RD" key: a debit category
        const TListLibelle* sante = FList.Objects(1);
        // `Total=3` gives three entries even though `Lib1` and `Lib3` are both "Médecin".
        QCOMPARE(sante->Count(), 3); // duplicates stay
        QCOMPARE(sante->GetLibelle(0), QStringLiteral("Médecin"));
        QCOMPARE(sante->GetTransaction(0), QStringLiteral("Carte"));
        QCOMPARE(sante->GetLibelle(1), QStringLiteral("Pharmacie"));
        QCOMPARE(sante->GetTransaction(1), QString()); // no "Trans2" key
        QCOMPARE(sante->GetLibelle(2), QStringLiteral("Médecin"));

        // A second read refills the list, it does not merge.
        WriteText(DirData + QStringLiteral("Compte3.ini"), QStringLiteral("[RefVeskZ]\nTotal=1\nRef1=Loisirs\n"));
        FStore->InitListRefLib(3, FList);
        QCOMPARE(FList.Names(), QStringList{QStringLiteral("Loisirs")});
        // The new file has no `[Loisirs]` section, so the category comes back with no labels.
        QCOMPARE(FList.Objects(0)->Count(), 0);
    }

    void transactionKinds()
    {
        WriteText(DirData + QStringLiteral("Compte2.ini"),
                  QStringLiteral("[Transactions]\nTotal=4\nTrans1=Carte\nTrans2=\nTrans3=Commentaire\nTrans4=Virement\n"));
        // This leftover entry must be gone afterwards, which shows the read replaces the list
        // rather than appending to it.
        FTrans << QStringLiteral("ancien");
        // `Total=4` with `Trans2` empty yields three kinds, in file order.
        FStore->InitTransaction(2, FTrans);
        QCOMPARE(FTrans, (QStringList{QStringLiteral("Carte"), QStringLiteral("Commentaire"), QStringLiteral("Virement")}));
    }

    void missingOrDamagedFile_data()
    {
        QTest::addColumn<QString>("content");
        // A null string means no file is written at all; `isNull` keeps it apart from an empty
        // file.
        QTest::newRow("absent") << QString();
        QTest::newRow("negative totals") << QStringLiteral("[RefVeskZ]\nTotal=-5\n[Transactions]\nTotal=-1\n");
        QTest::newRow("totals not numbers") << QStringLiteral("[RefVeskZ]\nTotal=beaucoup\n[Transactions]\nTotal=x\n");
        QTest::newRow("not an ini file") << QStringLiteral("\x01\x02 du texte sans section =\n[[[\n");
    }
    void missingOrDamagedFile()
    {
        QFETCH(QString, content);
        if (!content.isNull())
            WriteText(DirData + QStringLiteral("Compte4.ini"), content);
        // Leftover entries in both containers show that a failed or empty read still clears them.
        FList.Add(QStringLiteral("Reste"), std::make_unique<TListLibelle>());
        FTrans << QStringLiteral("Reste");
        FStore->InitListRefLib(4, FList);
        FStore->InitTransaction(4, FTrans);
        QVERIFY(FList.IsEmpty());
        QVERIFY(FTrans.isEmpty());
        QVERIFY(FEnv->Prompt.Requests.isEmpty()); // no message
    }

    // Category sections are named after the category: one named like a
    // fixed section reads that section's keys.
    void categoryNamedLikeFixedSection()
    {
        WriteText(DirData + QStringLiteral("Compte5.ini"),
                  QStringLiteral("[Transactions]\nTotal=2\nTrans1=Carte\nTrans2=Chèque\nRD=1\nLib1=Frais\nLib2=Autres\n"
                                 "[RefVeskZ]\nTotal=1\nRef1=Transactions\n"));
        // The single `[Transactions]` section serves both reads: its `Total=2` and
        // `Trans1`/`Trans2` give the kinds and also the label count and label kinds of the
        // category.
        FStore->InitListRefLib(5, FList);
        FStore->InitTransaction(5, FTrans);
        QCOMPARE(FTrans, (QStringList{QStringLiteral("Carte"), QStringLiteral("Chèque")}));
        QCOMPARE(FList.Names(), QStringList{QStringLiteral("Transactions")});
        const TListLibelle* l = FList.Objects(0);
        QVERIFY(l->RD());
        QCOMPARE(l->Count(), 2);
        QCOMPARE(l->GetLibelle(0), QStringLiteral("Frais"));
        QCOMPARE(l->GetTransaction(0), QStringLiteral("Carte"));
        QCOMPARE(l->GetTransaction(1), QStringLiteral("Chèque"));
    }

    void modelIsReadBesideTheProgram()
    {
        WriteText(ModelPath(), QStringLiteral("[Transactions]\nTotal=1\nTrans1=Modèle\n[RefVeskZ]\nTotal=1\nRef1=Du modèle\n"));
        WriteText(DirData + QStringLiteral("Compte0.ini"),
                  QStringLiteral("[Transactions]\nTotal=1\nTrans1=Données\n[RefVeskZ]\nTotal=1\nRef1=Des données\n"));
        // Both files exist, and only the one at `ModelPath()` is read for account 0.
        FStore->InitListRefLib(0, FList);
        FStore->InitTransaction(0, FTrans);
        QCOMPARE(FList.Names(), QStringList{QStringLiteral("Du modèle")});
        QCOMPARE(FTrans, QStringList{QStringLiteral("Modèle")});
    }

    // The model installed with the program: a usable set of categories whose
    // default kinds are all offered, within the sizes of the operation fields.
    void installedModel()
    {
        // `VESK_SOURCE_DIR` is the source tree given at build time; the shipped model is copied to
        // where account 0 is read.
        const QString source = QStringLiteral(VESK_SOURCE_DIR "/resources/Data/Compte0.ini");
        QVERIFY(QFile::exists(source));
        QDir().mkpath(DirProgram + QStringLiteral("Data"));
        QVERIFY(QFile::copy(source, ModelPath()));
        FStore->InitListRefLib(0, FList);
        FStore->InitTransaction(0, FTrans);

        QVERIFY(FTrans.contains(QStringLiteral("Commentaire")));
        QVERIFY(FTrans.contains(QStringLiteral("Virement")));
        QVERIFY(FTrans.contains(QStringLiteral("Chèque")));
        // `removeDuplicates` returns how many entries it dropped, so 0 proves every kind is
        // unique.
        QCOMPARE(FTrans.removeDuplicates(), qsizetype(0));
        for (const QString& t : FTrans)
            QVERIFY2(t.size() <= 20, qPrintable(t));

        QVERIFY(FList.Count() >= 12);
        QVERIFY(FList.IndexOf(QStringLiteral("Énergie")) >= 0); // accents read back
        int credits = 0;
        for (int i = 0; i < FList.Count(); ++i) {
            const QString& name = FList.Strings(i);
            const TListLibelle* l = FList.Objects(i);
            QVERIFY2(name.size() <= 40, qPrintable(name));
            QVERIFY2(l->Count() >= 2, qPrintable(name));
            credits += l->RD() ? 1 : 0;
            for (int j = 0; j < l->Count(); ++j) {
                QVERIFY2(!l->GetLibelle(j).isEmpty() && l->GetLibelle(j).size() <= 40, qPrintable(name));
                const QString t = l->GetTransaction(j);
                // A label's default kind is either empty or one of the kinds the model offers.
                QVERIFY2(t.isEmpty() || FTrans.contains(t), qPrintable(name + QLatin1Char('/') + l->GetLibelle(j)));
            }
        }
        // At least 3 credit categories and, from the next check, at least 12 debit ones.
        QVERIFY(credits >= 3);
        QVERIFY(FList.Count() - credits >= 12);
        QCOMPARE(FList.Objects(FList.IndexOf(QStringLiteral("Salaire")))->RD(), true);
        QCOMPARE(FList.Objects(FList.IndexOf(QStringLiteral("Alimentation")))->RD(), false);
    }

    void labelListBounds()
    {
        TListLibelle l;
        l.Add(QStringLiteral("Loyer"), QStringLiteral("Prélèvement"));
        l.Add(QStringLiteral("Charges"), QString());
        // Reads outside the list, below or past the end, give a null string rather than failing.
        QCOMPARE(l.GetLibelle(-1), QString());
        QCOMPARE(l.GetLibelle(l.Count()), QString());
        QCOMPARE(l.GetTransaction(-1), QString());
        QCOMPARE(l.GetTransaction(5), QString());

        l.SetLibelle(0, QStringLiteral("Loyer principal")); // its kind stays
        QCOMPARE(l.GetTransaction(0), QStringLiteral("Prélèvement"));
        // An index equal to `Count()` appends, and so does -1 on the next call; both new labels
        // get no kind.
        l.SetLibelle(l.Count(), QStringLiteral("x")); // appended without a kind
        l.SetLibelle(-1, QStringLiteral("y"));
        QCOMPARE(l.Libelles(), (QStringList{QStringLiteral("Loyer principal"), QStringLiteral("Charges"), QStringLiteral("x"), QStringLiteral("y")}));
        // An appended label has no kind entry until `SetTransaction` creates one.
        QVERIFY(!l.HasTransaction(2));
        QCOMPARE(l.GetTransaction(2), QString());
        l.SetTransaction(2, QStringLiteral("Carte")); // created when missing
        QCOMPARE(l.GetTransaction(2), QStringLiteral("Carte"));
        // Setting a kind past the end or at -1 is ignored: `Count()` stays 4.
        l.SetTransaction(9, QStringLiteral("Carte"));
        l.SetTransaction(-1, QStringLiteral("Carte"));
        QCOMPARE(l.Count(), 4);

        // Out-of-range deletes do nothing.
        l.Delete(-1);
        l.Delete(l.Count());
        QCOMPARE(l.Count(), 4);
        l.Delete(0);
        QCOMPARE(l.GetLibelle(0), QStringLiteral("Charges"));
        // After `Delete(0)`, the kind set on "x" moves down with it from index 2 to 1.
        QCOMPARE(l.GetTransaction(1), QStringLiteral("Carte"));
    }
};

QTEST_MAIN(TestRefLib)
#include "tst_RefLib.moc"
