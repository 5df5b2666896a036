/*
 * Checks the category editor on account 1. It validates names, records renames, locks kinds tied
 * to cards or chequebooks, reloads from the model, and saves. `init` writes `KFile` to the path
 * `RefLibFileName(1)` returns, reads it into `FList` and `FTrans`, and builds the editor over the
 * store, those two containers and the account, so edits show up directly in `FList` and `FTrans`.
 * Tests that save first call `Open` so that the month and schedule tables are loaded and the
 * renames can reach them. `Save` applies the pending renames to rows in both tables and writes the
 * file.
 */
#include "VeskTest.h"

#include "IniFile.h"
#include "dmDataBase.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unListLibelle.h"
#include "unRefLibEditor.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
void WriteText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// `Essence` has no `Trans1`, so it has no default kind, while `Péage` gets "Chèque". The
// `[Virement]` entry must come through a save unchanged.
const QString KFile = QStringLiteral("[Transactions]\nTotal=3\nTrans1=Chèque\nTrans2=Virement\nTrans3=Commentaire\n"
                                     "[RefVeskZ]\nTotal=2\nRef1=Salaire\nRef2=Auto\n"
                                     "[Salaire]\nRD=1\nTotal=1\nLib1=Paie\nTrans1=Virement\n"
                                     "[Auto]\nRD=0\nTotal=2\nLib1=Essence\nLib2=Péage\nTrans2=Chèque\n"
                                     "[Virement]\nTotal=1\nVir1=2;Salaire;Paie\n");

// Appends one posted row for account 1, a debit of 10; only the category, label and date vary.
void AddRow(TMyClientDataSet* t, const QString& rubrique, const QString& libelle, const QDate& date)
{
    t->Append();
    t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(1);
    t->FieldByName(QStringLiteral("Date"))->SetAsDate(date);
    t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(10);
    t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
    t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(rubrique);
    t->FieldByName(QStringLiteral("Libellé"))->SetAsString(libelle);
    t->Post();
}

// Returns each row as "category/label", sorted so that comparisons do not depend on row order.
QStringList Names(TMyClientDataSet* t)
{
    QStringList r;
    const int ri = t->FieldIndex(QStringLiteral("Rubrique"));
    const int li = t->FieldIndex(QStringLiteral("Libellé"));
    for (int row = 0; row < t->RecordCount(); ++row)
        r << t->ValueAt(row, ri).toString() + QLatin1Char('/') + t->ValueAt(row, li).toString();
    r.sort();
    return r;
}
} // namespace

class TestRefLibEditor : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TTestEnv> FEnv;
    std::unique_ptr<TdtmVesk> FStore;
    std::unique_ptr<TCompte> FCompte;
    std::unique_ptr<TRefLibEditor> FEditor;
    TListRefLib FList;
    QStringList FTrans;
    QString FFile;

    // Loads the schedules and then the account's operations; `saveCarriesRenames` calls it again
    // on a fresh store to reread what was saved.
    void Open()
    {
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(FCompte.get(), true));
    }

private slots:
    void init()
    {
        FEnv = std::make_unique<TTestEnv>();
        FStore = std::make_unique<TdtmVesk>();
        FCompte = std::make_unique<TCompte>();
        FCompte->SetInternalNumber(1);
        FCompte->SetName(QStringLiteral("Courant"));
        // The same path the store reads for account 1, so what the editor saves is what a later
        // `InitListRefLib(1, …)` sees.
        FFile = TdtmVesk::RefLibFileName(1);
        WriteText(FFile, KFile);
        FStore->InitListRefLib(1, FList);
        FStore->InitTransaction(1, FTrans);
        FEditor = std::make_unique<TRefLibEditor>(*FStore, FList, FTrans, FCompte.get());
    }
    void cleanup()
    {
        // The editor goes first because it refers to the list, the kinds, the store and the
        // account.
        FEditor.reset();
        FList.Clear();
        FTrans.clear();
        FStore.reset();
        FCompte.reset();
        FEnv.reset();
    }

    void categoryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Loisirs" << true;
        QTest::newRow("accents") << "Santé été" << true;
        QTest::newRow("apostrophe") << "Chez l'ami" << true;
        // Forty characters is the largest length accepted; the forty-one case is refused.
        QTest::newRow("forty characters") << QString(40, QLatin1Char('x')) << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("leading blank") << " Loisirs" << false;
        QTest::newRow("trailing blank") << "Loisirs " << false;
        QTest::newRow("double quote") << "Le \"bon\"" << false;
        QTest::newRow("equals") << "A=B" << false;
        QTest::newRow("semicolon") << "A;B" << false;
        QTest::newRow("bracket") << "[A]" << false;
        QTest::newRow("tab") << "A\tB" << false;
        QTest::newRow("forty-one characters") << QString(41, QLatin1Char('x')) << false;
        QTest::newRow("duplicate") << "Salaire" << false;
        // Duplicate detection ignores case.
        QTest::newRow("duplicate other case") << "salaire" << false;
        // Names of the file's fixed sections are refused, ignoring case, since a category's
        // section is named after it and would share keys with them.
        QTest::newRow("section of the transactions") << "Transactions" << false;
        QTest::newRow("section of the transfers") << "virement" << false;
        QTest::newRow("section of the list") << "RefVeskZ" << false;
    }
    void categoryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const int before = FList.Count();
        // An empty result means the category was added; any other text is the reason for refusal.
        const QString why = FEditor->AddRubrique(name, false);
        QCOMPARE(why.isEmpty(), accepted);
        QCOMPARE(FList.Count(), before + (accepted ? 1 : 0));
        // A refused rename leaves the name alone.
        const QString rename = FEditor->RenameRubrique(1, name);
        if (!accepted) {
            QVERIFY(!rename.isEmpty());
            QCOMPARE(FList.Strings(1), QStringLiteral("Auto"));
            // A refused rename records no pending rename.
            QVERIFY(FEditor->RenameRef().isEmpty());
        }
    }

    void labelNames()
    {
        // The same label in another category is fine, not twice in one.
        QVERIFY(FEditor->AddLibelle(0, QStringLiteral("Essence")).isEmpty());
        QVERIFY(!FEditor->AddLibelle(1, QStringLiteral("Essence")).isEmpty());
        QVERIFY(!FEditor->AddLibelle(-1, QStringLiteral("Libre")).isEmpty());
        // Renaming "Péage" (index 1) to "Essence" would duplicate index 0 in the same category.
        QVERIFY(!FEditor->RenameLibelle(1, 1, QStringLiteral("Essence")).isEmpty());
        QVERIFY(FEditor->RenameLibelle(1, 1, QStringLiteral("Autoroute")).isEmpty());
        QCOMPARE(FList.Objects(1)->GetTransaction(1), QStringLiteral("Chèque")); // its kind stays
        // Label renames are recorded as "old=new", and the category they belong to is listed
        // separately.
        QCOMPARE(FEditor->RenameLib(), QStringList{QStringLiteral("Péage=Autoroute")});
        QCOMPARE(FEditor->RenameRefLib(), QStringList{QStringLiteral("Auto")});
        // Kinds are compared without case, and 21 characters is over the limit.
        QVERIFY(!FEditor->AddTransaction(QStringLiteral("virement")).isEmpty());
        QVERIFY(!FEditor->AddTransaction(QString(21, QLatin1Char('t'))).isEmpty());
        QVERIFY(FEditor->AddTransaction(QStringLiteral("Prélèvement")).isEmpty());
        QCOMPARE(FTrans.last(), QStringLiteral("Prélèvement"));
    }

    void lockedTransactions()
    {
        const int carte = FCompte->AddCarte();
        FCompte->Carte[size_t(carte)]->Nom = QStringLiteral("Visa");
        const int cheque = FCompte->AddCheque();
        FCompte->Cheque[size_t(cheque)]->Nom = QStringLiteral("Chéquier 1");
        // "Virement" and "Commentaire" are locked as kinds of their own, although neither is a
        // card or chequebook name.
        QCOMPARE(FEditor->TransactionLocked(QStringLiteral("Virement")), QStringLiteral("Impossible de supprimer ce mode de transaction."));
        QCOMPARE(FEditor->TransactionLocked(QStringLiteral("Commentaire")), QStringLiteral("Impossible de supprimer ce mode de transaction."));
        // A card locks both its own name and its name followed by " DAB".
        QCOMPARE(FEditor->TransactionLocked(QStringLiteral("Visa DAB")),
                 QStringLiteral("Impossible de supprimer cette transaction qui est liée à la carte : Visa"));
        QCOMPARE(FEditor->TransactionLocked(QStringLiteral("Visa")),
                 QStringLiteral("Impossible de supprimer cette transaction qui est liée à la carte : Visa"));
        QCOMPARE(FEditor->TransactionLocked(QStringLiteral("Chéquier 1")),
                 QStringLiteral("Impossible de supprimer cette transaction qui est liée au chéquier : Chéquier 1"));
        QVERIFY(FEditor->TransactionLocked(QStringLiteral("Chèque")).isEmpty());
        // Deleting a locked kind leaves it in the list, while a free kind such as "Chèque" is
        // removed.
        FEditor->DeleteTransaction(int(FTrans.indexOf(QStringLiteral("Virement"))));
        QVERIFY(FTrans.contains(QStringLiteral("Virement")));
        FEditor->DeleteTransaction(int(FTrans.indexOf(QStringLiteral("Chèque"))));
        QVERIFY(!FTrans.contains(QStringLiteral("Chèque")));
        // Without a model, or with an empty one, nothing changes.
        const QStringList before = FTrans;
        const QStringList names = FList.Names();
        // With no model file, `LoadModel` returns false and reports through `error`; a model with
        // `Total=0` also fails, and neither case changes anything.
        QFile::remove(DirProgram + QStringLiteral("Data/Compte0.ini"));
        QString error;
        QVERIFY(!FEditor->LoadModel(&error));
        QVERIFY2(error.contains(QStringLiteral("Vos rubriques restent telles qu'elles étaient.")), qPrintable(error));
        WriteText(DirProgram + QStringLiteral("Data/Compte0.ini"), QStringLiteral("[Transactions]\nTotal=0\n"));
        QVERIFY(!FEditor->LoadModel());
        QCOMPARE(FTrans, before);
        QCOMPARE(FList.Names(), names);
        // The model brings the account's cards and chequebooks along.
        WriteText(DirProgram + QStringLiteral("Data/Compte0.ini"),
                  QStringLiteral("[Transactions]\nTotal=1\nTrans1=Commentaire\n[RefVeskZ]\nTotal=1\nRef1=Divers\n"));
        QVERIFY(FEditor->LoadModel());
        // The model's kinds come first, then the card's two kinds, then the chequebook's name; the
        // categories are replaced by the model's.
        QCOMPARE(FTrans, (QStringList{QStringLiteral("Commentaire"), QStringLiteral("Visa"), QStringLiteral("Visa DAB"),
                                      QStringLiteral("Chéquier 1")}));
        QCOMPARE(FList.Names(), QStringList{QStringLiteral("Divers")});
    }

    // Renames reach every operation and schedule, whatever month, and survive
    // a reload; a label renamed before its category still finds its rows.
    void saveCarriesRenames()
    {
        Open();
        AddRow(FStore->Ta_Mois, QStringLiteral("Auto"), QStringLiteral("Péage"), QDate(2011, 3, 2));
        AddRow(FStore->Ta_Mois, QStringLiteral("Auto"), QStringLiteral("Essence"), QDate(2011, 3, 3));
        AddRow(FStore->Ta_Mois, QStringLiteral("Salaire"), QStringLiteral("Péage"), QDate(2011, 3, 4));
        AddRow(FStore->Ta_Echeance, QStringLiteral("Auto"), QStringLiteral("Péage"), QDate(2011, 6, 1));
        // The filter stays on through the counts and the save, so renames must also reach the rows
        // it hides.
        FStore->Ta_Mois->SetFilter(QStringLiteral("Rubrique = 'Salaire'"));
        FStore->Ta_Mois->SetFiltered(true);
        // Three "Auto" rows: two in the month and one in the schedules, with the filter ignored.
        // Limited to "Péage", that is one plus one, giving 2.
        QCOMPARE(FEditor->CountUse(QStringLiteral("Auto")), 3);
        const QString peage = QStringLiteral("Péage");
        QCOMPARE(FEditor->CountUse(QStringLiteral("Auto"), &peage), 2);

        // The label is renamed first, then the category twice ("Auto", then "Voiture", then
        // "Véhicule"). The save must still match rows stored under "Auto" and "Péage".
        QVERIFY(FEditor->RenameLibelle(1, 1, QStringLiteral("Chez l'ami")).isEmpty());
        QVERIFY(FEditor->RenameRubrique(1, QStringLiteral("Voiture")).isEmpty());
        QVERIFY(FEditor->RenameRubrique(1, QStringLiteral("Véhicule")).isEmpty());
        QString error;
        QVERIFY2(FEditor->Save(&error), qPrintable(error));
        // A successful save clears both pending rename lists.
        QVERIFY(FEditor->RenameRef().isEmpty() && FEditor->RenameLib().isEmpty());
        QCOMPARE(FStore->Ta_Mois->Filter(), QStringLiteral("Rubrique = 'Salaire'"));

        // "Salaire/Péage" keeps its label because the rename belonged to "Auto" only. "Solde/Mise
        // à jour" is a row that loading creates, not one added here.
        const QStringList mois{QStringLiteral("Salaire/Péage"), QStringLiteral("Solde/Mise à jour"),
                               QStringLiteral("Véhicule/Chez l'ami"), QStringLiteral("Véhicule/Essence")};
        FStore->Ta_Mois->SetFiltered(false);
        QCOMPARE(Names(FStore->Ta_Mois), mois);
        QCOMPARE(Names(FStore->Ta_Echeance), QStringList{QStringLiteral("Véhicule/Chez l'ami")});

        // Reloaded from disk: the file, the operations and the schedules.
        FStore = std::make_unique<TdtmVesk>();
        Open();
        QCOMPARE(Names(FStore->Ta_Mois), mois);
        QCOMPARE(Names(FStore->Ta_Echeance), QStringList{QStringLiteral("Véhicule/Chez l'ami")});
        TListRefLib back;
        FStore->InitListRefLib(1, back);
        QCOMPARE(back.Names(), (QStringList{QStringLiteral("Salaire"), QStringLiteral("Véhicule")}));
        // The renamed label keeps its place and its kind "Chèque".
        QCOMPARE(back.Objects(1)->Libelles(), (QStringList{QStringLiteral("Essence"), QStringLiteral("Chez l'ami")}));
        QCOMPARE(back.Objects(1)->GetTransaction(1), QStringLiteral("Chèque"));
        QVERIFY(back.Objects(0)->RD());
        const TIniFile ini(FFile);
        QCOMPARE(ini.ReadString(QStringLiteral("Virement"), QStringLiteral("Vir1"), QString()), QStringLiteral("2;Salaire;Paie"));
        // A label without a default kind has no "Trans" key.
        QVERIFY(!ini.ValueExists(QStringLiteral("Véhicule"), QStringLiteral("Trans1")));
        QVERIFY(!QFile::exists(FFile + QStringLiteral(".bak")));
    }

    void failedSaveKeepsFileAndRenames()
    {
        Open();
        QVERIFY(FEditor->RenameRubrique(1, QStringLiteral("Voiture")).isEmpty());
        // The file cannot be replaced: a folder stands where it is written.
        QVERIFY(QFile::remove(FFile));
        QVERIFY(QDir().mkpath(FFile));
        QString error;
        QVERIFY(!FEditor->Save(&error));
        QVERIFY(error.startsWith(QStringLiteral("Erreur lors de la sauvegarde des données. Les données n'ont pu être sauvées.")));
        // After a failed save the renames stay pending, so a later save can still apply them to
        // the rows.
        QCOMPARE(FEditor->RenameRef(), QStringList{QStringLiteral("Auto=Voiture")});
        QVERIFY(QFileInfo(FFile).isDir());
    }
};

QTEST_GUILESS_MAIN(TestRefLibEditor)
#include "tst_RefLibEditor.moc"
