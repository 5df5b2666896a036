/*
 * Drives the code-list dialog through the real screens and checks what it leaves on disk.
 * WriteModel puts a model of kinds, categories and labels into the program's Compte0.ini, and the
 * dialog's Load button copies that model in. Each test answers the next prompt through
 * s.Env.Prompt before the click that raises it. answerModal then runs the trigger and hands the
 * modal window to a lambda that works on it. The results are checked in the dialog, on the entry
 * screen, and after a fresh TListCompte and TdtmVesk reload the account's files.
 */
#include "SaisieScreen.h"
#include "ProgramSession.h"

#include "entry/frmConfigRefLib.h"
#include "unListLibelle.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {
// The category name is also the ini section that holds its labels, so one constant keeps the two
// in step.
const QString Alimentation = QStringLiteral("Alimentation");
const QString Ami = QStringLiteral("Chez l'ami");

// Builds the model section by section: each "Total" gives the count of numbered keys that follow,
// with two kinds, two categories, two labels for Alimentation and none for Salaire.
void WriteModel()
{
    TIniFile ini(DirProgram + QStringLiteral("Data/Compte0.ini"));
    ini.WriteInteger(QStringLiteral("Transactions"), QStringLiteral("Total"), 2);
    ini.WriteString(QStringLiteral("Transactions"), QStringLiteral("Trans1"), QStringLiteral("Commentaire"));
    ini.WriteString(QStringLiteral("Transactions"), QStringLiteral("Trans2"), QStringLiteral("Virement"));
    ini.WriteInteger(QStringLiteral("RefVeskZ"), QStringLiteral("Total"), 2);
    ini.WriteString(QStringLiteral("RefVeskZ"), QStringLiteral("Ref1"), Alimentation);
    ini.WriteString(QStringLiteral("RefVeskZ"), QStringLiteral("Ref2"), QStringLiteral("Salaire"));
    ini.WriteInteger(Alimentation, QStringLiteral("Total"), 2);
    ini.WriteString(Alimentation, QStringLiteral("Lib1"), QStringLiteral("Courses"));
    ini.WriteString(Alimentation, QStringLiteral("Lib2"), QStringLiteral("Marché"));
    // RD 1 is the same flag the test later reads through RD() for a category entered with "C".
    ini.WriteInteger(QStringLiteral("Salaire"), QStringLiteral("RD"), 1);
    ini.WriteInteger(QStringLiteral("Salaire"), QStringLiteral("Total"), 0);
    QVERIFY(ini.UpdateFile());
}

// Reads every row's "Rubrique/Libellé" pair, then sorts so the check ignores row order. Duplicates
// are kept, so two operations with the same label count twice.
QStringList Names(TMyClientDataSet* t)
{
    QStringList r;
    for (int row = 0; row < t->RecordCount(); ++row)
        r << t->ValueAt(row, t->FieldIndex(QStringLiteral("Rubrique"))).toString() + QLatin1Char('/')
                + t->ValueAt(row, t->FieldIndex(QStringLiteral("Libellé"))).toString();
    r.sort();
    return r;
}
} // namespace

class TestFrmConfigRefLib : public QObject {
    Q_OBJECT
private slots:
    // Loads the model, adds a credit category with two labels, and renames a label already used by
    // operations. It then checks a kind, saves, and has a duplicate refused before reloading
    // everything from disk.
    void editThroughTheMenu()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 1, 1),
                      {{QDate(2011, 1, 10), 20, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")},
                       {QDate(2011, 3, 5), 30, false, Alimentation, QStringLiteral("Courses"), QStringLiteral("CB")},
                       {QDate(2011, 3, 6), 40, false, Alimentation, QStringLiteral("Marché"), QStringLiteral("Espèces")}});
        WriteModel();
        QVERIFY(s.Open("menu"));
        // The file name is taken before the dialog opens, so its text can be compared once the
        // dialog is closed.
        const QString file = TdtmVesk::RefLibFileName(ProgramSession().CurrentCompte()->InternalNumber());
        QString saved;

        answerModal([&] { s.Form->MI_CodeRef->trigger(); }, [&](QWidget* w) {
            auto* d = qobject_cast<TFormConfigRefLib*>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Liste des codes"));
            // Save stays disabled until something is changed.
            QVERIFY(!d->ButtonSave->isEnabled());

            // Answered beforehand because the confirmation is modal and would block the click.
            s.Env.Prompt.Answer(true);
            QTest::mouseClick(d->ButtonLoad, Qt::LeftButton);
            QCOMPARE(s.Env.Prompt.LastText(),
                     QStringLiteral("Attention, chargement du modèle : toutes vos précédentes modifications vont être perdues."));
            // Two categories, matching the model's RefVeskZ Total of 2.
            QCOMPARE(d->ListBoxRef->count(), 2);
            // The account's cards and chequebook come along with the model's kinds.
            QCOMPARE(d->ListBoxTrans->count(), 2 + 2 * 2 + 1);

            // Without credit or debit the category is refused.
            typeEnter(d->EditRef, Ami);
            // Typing a name before choosing a direction only raises the question; the field is
            // cleared next so the name can be typed again.
            QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Crédits (C) ou Débits (D) ?"));
            d->EditRef->clear();
            Choose(d->CBRD, QStringLiteral("C"));
            typeEnter(d->EditRef, Ami);
            QCOMPARE(d->ListBoxRef->currentItem()->text(), Ami);
            QCOMPARE(d->LabelRD->text(), QStringLiteral("C"));
            typeEnter(d->EditLib, QStringLiteral("Cadeau"));
            typeEnter(d->EditLib, QStringLiteral("Fleurs"));
            QCOMPARE(d->ListBoxLib->count(), 2);

            // The label used by recorded operations, renamed.
            clickListRow(d->ListBoxRef, Alimentation);
            clickListRow(d->ListBoxLib, QStringLiteral("Courses"));
            s.Env.Prompt.Answer(QStringLiteral("Supermarché"));
            QTest::mouseClick(d->ButtonRenameLib, Qt::LeftButton);
            // The renamed label keeps its place at row 0, where "Courses" (Lib1) was.
            QCOMPARE(d->ListBoxLib->item(0)->text(), QStringLiteral("Supermarché"));

            // A default kind checked for the new name.
            clickListRow(d->ListBoxLib, QStringLiteral("Supermarché"));
            QListWidgetItem* cb = d->ListBoxTrans->findItems(QStringLiteral("CB"), Qt::MatchExactly).first();
            const QRect r = d->ListBoxTrans->visualItemRect(cb);
            // The click lands 10 pixels inside the item's left edge, where its check box is.
            // QTRY_COMPARE waits for the state to change.
            QTest::mouseClick(d->ListBoxTrans->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
            QTRY_COMPARE(cb->checkState(), Qt::Checked);

            QVERIFY(d->ButtonSave->isEnabled());
            QTest::mouseClick(d->ButtonSave, Qt::LeftButton);
            // Saving turns Save off again, which later shows that nothing changed after the save.
            QVERIFY(!d->ButtonSave->isEnabled());
            saved = fileText(file);

            // A duplicate in the same category is refused; the file stays as saved.
            const int before = s.Env.Prompt.Requests.size();
            // "Marché" already exists in Alimentation, the current category.
            typeEnter(d->EditLib, QStringLiteral("Marché"));
            // Exactly one new prompt, the refusal.
            QCOMPARE(s.Env.Prompt.Requests.size(), before + 1);
            QVERIFY(s.Env.Prompt.LastText().contains(QStringLiteral("existe déjà")));
            QCOMPARE(d->ListBoxLib->count(), 2);
            QVERIFY(!d->ButtonSave->isEnabled());
            QTest::mouseClick(d->ButtonQuitter, Qt::LeftButton);
        });
        // The refused duplicate and the close leave the file byte for byte as saved.
        QCOMPARE(fileText(file), saved);
        // The chooser of the entry screen shows the saved lists.
        QVERIFY(s.Frame()->FrameLibelle->ComboBoxCodeRef->findText(Ami) >= 0);

        // After a restart: the file and every month's operations.
        s.Form.reset();
        TListCompte list;
        list.LoadFromFile();
        TdtmVesk store;
        QVERIFY(store.LoadDataCompte(list.Compte(0), false));
        // The "Solde/Mise à jour" row is part of the account created by MakeAccount, not of the
        // edit.
        QCOMPARE(Names(store.Ta_Mois), (QStringList{Alimentation + QStringLiteral("/Marché"),
                                                    Alimentation + QStringLiteral("/Supermarché"),
                                                    Alimentation + QStringLiteral("/Supermarché"),
                                                    QStringLiteral("Solde/Mise à jour")}));
        TListRefLib refs;
        store.InitListRefLib(list.Compte(0)->InternalNumber(), refs);
        // The new category comes after the two from the model.
        QCOMPARE(refs.Names(), (QStringList{Alimentation, QStringLiteral("Salaire"), Ami}));
        QVERIFY(refs.Objects(2)->RD());
        QCOMPARE(refs.Objects(2)->Libelles(), (QStringList{QStringLiteral("Cadeau"), QStringLiteral("Fleurs")}));
        QCOMPARE(refs.Objects(0)->GetLibelle(0), QStringLiteral("Supermarché"));
        QCOMPARE(refs.Objects(0)->GetTransaction(0), QStringLiteral("CB"));
    }

    // An account without codes offers "&Créer" on the entry screen; the model
    // saved there fills the chooser at once.
    void createFromTheEntryScreen()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 1, 1));
        WriteModel();
        int n = 0;
        {
            TListCompte list;
            list.LoadFromFile();
            n = list.Compte(0)->InternalNumber();
        }
        // Deleting the code file leaves the account without codes, which makes the entry screen
        // offer its create panel.
        QVERIFY(QFile::remove(TdtmVesk::RefLibFileName(n)));
        QVERIFY(s.Open("creer"));
        TFrameSaisie* f = s.Frame();
        QTRY_VERIFY(f->pRubrique->isVisible());
        // B_New opens the same dialog; it starts empty because no file exists.
        answerModal([&] { QTest::mouseClick(f->B_New, Qt::LeftButton); }, [&](QWidget* w) {
            auto* d = qobject_cast<TFormConfigRefLib*>(w);
            QVERIFY(d);
            QCOMPARE(d->ListBoxRef->count(), 0);
            s.Env.Prompt.Answer(true);
            QTest::mouseClick(d->ButtonLoad, Qt::LeftButton);
            // Closing asks, Yes saves.
            s.Env.Prompt.Answer(int(TPrompt::Yes));
            QTest::mouseClick(d->ButtonQuitter, Qt::LeftButton);
        });
        QTRY_VERIFY(!f->pRubrique->isVisible());
        QVERIFY(f->FrameLibelle->ComboBoxCodeRef->findText(Alimentation) >= 0);
        QVERIFY(QFile::exists(TdtmVesk::RefLibFileName(n)));
    }

    // Closing with unsaved changes asks; No drops them, Cancel keeps the window.
    void closeAsks()
    {
        TSaisieScreen s;
        s.MakeAccount(QDate(2011, 1, 1));
        QVERIFY(s.Open("close"));
        const QString file = TdtmVesk::RefLibFileName(ProgramSession().CurrentCompte()->InternalNumber());
        const QString before = fileText(file);
        answerModal([&] { s.Form->MI_CodeRef->trigger(); }, [&](QWidget* w) {
            auto* d = qobject_cast<TFormConfigRefLib*>(w);
            QVERIFY(d);
            // Adding a kind is enough to enable Save and make closing ask.
            typeEnter(d->EditTrans, QStringLiteral("Prélèvement"));
            QVERIFY(d->ButtonSave->isEnabled());
            s.Env.Prompt.Answer(int(TPrompt::Cancel));
            QTest::mouseClick(d->ButtonQuitter, Qt::LeftButton);
            // After Cancel the dialog is still shown.
            QVERIFY(d->isVisible());
            s.Env.Prompt.Answer(int(TPrompt::No));
            QTest::mouseClick(d->ButtonQuitter, Qt::LeftButton);
            QCOMPARE(s.Env.Prompt.LastText(), QStringLiteral("Vous n'avez pas sauvé. Je sauve ?"));
        });
        // No closes without writing: the file and the session's kind list are as before.
        QCOMPARE(fileText(file), before);
        QVERIFY(!ProgramSession().ListTransaction().contains(QStringLiteral("Prélèvement")));
    }
};

QTEST_MAIN(TestFrmConfigRefLib)
#include "tst_frmConfigRefLib.moc"
