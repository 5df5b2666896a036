// The reconciliation window reached as a person reaches it: an amount typed
// in "Dépense :" and Enter, the confirmation dialog's answer, the totals,
// statement files that cannot be used, a Terminer in the middle, the
// remembered placement, and closing with the archive question, also from the
// main window's menu command.
#include "../../core/workflow/entry/SaisieFixture.h"

#include "controls/EditBtnMath.h"
#include "controls/MathEdit.h"
#include "entry/fraSaisie.h"
#include "reconcile/frmCheckOperation.h"
#include "reconcile/frmPointage.h"
#include "shell/frmVesk.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>

namespace {

// January 2011 to reconcile (December 2010 archived), one booked operation
// in it, the statement of 1 February 2011.
struct TFormFixture : TSaisieFixture {
    int Op = 0;
    std::unique_ptr<TFormPointage> Form;

    TFormFixture() : TSaisieFixture(100, QDate(2010, 12, 1))
    {
        Compte.MoisP = 12;
        Compte.AnneeP = 2009;
        Compte.RIB.Compte = QStringLiteral("0123456A020");
        Op = Put(QDate(2011, 1, 7), QStringLiteral("C"), 12.3);
    }

    TFormPointage* Open(const QDate& releve = QDate(2011, 2, 1), int mois = 1, int anneeP = 2010)
    {
        Form = std::make_unique<TFormPointage>(Store, Compte);
        Form->Initialise(releve, Compte.Nom(), mois, anneeP);
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get()))
            return nullptr;
        return Form.get();
    }

    QString Pointe(int id) const
    {
        const bool filtered = Mois()->Filtered();
        Mois()->SetFiltered(false);
        const QString p = Value(id, QStringLiteral("Pointe")).toString();
        Mois()->SetFiltered(filtered);
        return p;
    }

    // The statement file typed into the file field.
    void ChooseFile(const QString& path)
    {
        QTest::mouseClick(Form->edReleve, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), path);
    }
};

} // namespace

class tst_frmPointage : public QObject {
    Q_OBJECT
private slots:
    void manualThenCloseArchives();
    void missingFileKeepsWindowOpen();
    void unusableStatements_data();
    void unusableStatements();
    void terminerKeepsWhatWasPointed();
    void placementAndConfirmationRemembered();
    void menuCommandThenArchivedMonthInEntryScreen();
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

// Statement files that give nothing to point: the message says why, nothing
// changes and the window stays open for another file.
void tst_frmPointage::unusableStatements_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("statement without operation")
        << "ofxstatement-french/46297554894_02092025_04102025.ofx" << "rbCompte" << QVariantList{true}
        << QStringList{QStringLiteral("Le relevé ne contient pas le numéro du compte à pointer.\n"
                                      "Vous confirmez qu'il s'agit du compte numéro 0123456A020"),
                       QStringLiteral("Analyse terminée")};
    QTest::newRow("another account number") << "jgnash/bank1-commas.ofx" << "rbCompteCarte" << QVariantList{}
                                             << QStringList{QStringLiteral("Aucun compte à pointer n'a été trouvé.")};
    QTest::newRow("card statement of no card") << "ofxtools/br_nubank_cc.ofx" << "rbCarte" << QVariantList{}
                                               << QStringList{QStringLiteral("Aucune carte à pointer n'a été trouvée.")};
    QTest::newRow("not a statement") << "MANIFEST.tsv" << "rbCompteCarte" << QVariantList{}
                                     << QStringList{QStringLiteral("Format du fichier relevé non pris en charge"),
                                                    QStringLiteral("L'analyse du fichier n'a pas pu aboutir ...")};
}

void tst_frmPointage::unusableStatements()
{
    QFETCH(QString, file);
    QFETCH(QString, mode);
    QFETCH(QVariantList, answers);
    QFETCH(QStringList, texts);
    TFormFixture f;
    f.Visa().Numero = QStringLiteral("4970000000000001");
    f.Compte.Carte[1]->Numero = QStringLiteral("4970000000000002");
    TFormPointage* form = f.Open();
    QVERIFY(form);
    const QString totals = form->lSoldePointage->text();
    const double solde = form->EditNSoldeNew->ValExact();
    f.ChooseFile(StatementsDir() + QLatin1Char('/') + file);
    QTest::mouseClick(form->findChild<QRadioButton*>(mode), Qt::LeftButton);
    for (const QVariant& a : answers)
        f.Env.Prompt.Answer(a);
    QTest::mouseClick(form->ButtonAnalyse, Qt::LeftButton);
    QCOMPARE(f.Env.Prompt.Texts(), texts);
    QCOMPARE(f.Env.Prompt.Pending(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(f.Pointe(f.Op), QStringLiteral("C"));
    QCOMPARE(form->lSoldePointage->text(), totals);
    QCOMPARE(form->EditNSoldeNew->ValExact(), solde);
}

// With the confirmation asked for each operation, "Terminer" on the second
// one ends the analysis: the first stays pointed, the rest are untouched and
// the window stays open.
void tst_frmPointage::terminerKeepsWhatWasPointed()
{
    TSaisieFixture f(100, QDate(2007, 11, 1));
    f.Compte.MoisP = 11;
    f.Compte.AnneeP = 2006; // November 2007 archived
    f.Compte.RIB.Compte = QStringLiteral("555555-S02");
    const int ids[] = {f.Put(QDate(2007, 12, 3), QStringLiteral("C"), 160.5, true),
                       f.Put(QDate(2007, 12, 7), QStringLiteral("C"), 300.01, true),
                       f.Put(QDate(2007, 12, 11), QStringLiteral("C"), 120),
                       f.Put(QDate(2007, 12, 12), QStringLiteral("C"), 130)};
    TFormPointage form(f.Store, f.Compte);
    form.Initialise(QDate(2008, 1, 1), f.Compte.Nom(), 12, 2006);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.edReleve, Qt::LeftButton);
    typeText(QApplication::focusWidget(), StatementsDir() + QStringLiteral("/jgnash/bank1-commas.ofx"));
    QTest::mouseClick(form.cbConfirmation, Qt::LeftButton);
    QVERIFY(form.cbConfirmation->isChecked());
    QStringList searched, totals;
    const int shown = answerModals([&] { QTest::mouseClick(form.ButtonAnalyse, Qt::LeftButton); },
                                   [&](QWidget* w, int rank) {
                                       auto* d = qobject_cast<TFormCheckOperation*>(w);
                                       QVERIFY(d);
                                       searched << d->lSearch->text();
                                       totals << form.lSoldePointage->text();
                                       if (rank == 0)
                                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // Accepter
                                       else
                                           QTest::mouseClick(d->ButtonCancel, Qt::LeftButton); // Terminer
                                   },
                                   2);
    QCOMPARE(shown, 2);
    QCOMPARE(searched.size(), 2);
    QVERIFY(searched[0].startsWith(QStringLiteral("Le 03/12/2007, Crédit de : 160,5 €")));
    QVERIFY(searched[1].startsWith(QStringLiteral("Le 07/12/2007, Crédit de : 300,01 €")));
    // The running totals are in view while the next operation is asked about.
    QVERIFY2(totals[1].startsWith(QStringLiteral("Pointage : Crédit = 160,50")), qPrintable(totals[1]));
    const auto pointe = [&](int id) {
        f.Mois()->SetFiltered(false);
        return f.Value(id, QStringLiteral("Pointe")).toString();
    };
    QCOMPARE(pointe(ids[0]), QStringLiteral("P"));
    for (int k = 1; k < 4; ++k)
        QCOMPARE(pointe(ids[k]), QStringLiteral("C"));
    QVERIFY(form.isVisible());
    QVERIFY(form.lSoldePointage->text().startsWith(QStringLiteral("Pointage : Crédit = 160,50")));
    // The card statements are still looked at after the Terminer.
    QCOMPARE(f.Env.Prompt.Texts(),
             QStringList({QStringLiteral("La carte \"Visa\" n'a pas son numéro renseigné.\rLes opérations la concernant ne pourront pas être pointées."),
                          QStringLiteral("La carte \"CB\" n'a pas son numéro renseigné.\rLes opérations la concernant ne pourront pas être pointées."),
                          QStringLiteral("Analyse terminée")}));
    form.close(); // December is not all pointed: no question
    QCOMPARE(pointe(ids[0]), QStringLiteral("P"));
    QCOMPARE(f.Compte.MoisP, 11);
}

// Size, position and the confirmation box come back the next time.
void tst_frmPointage::placementAndConfirmationRemembered()
{
    TFormFixture f;
    TFormPointage* form = f.Open();
    QVERIFY(form);
    QVERIFY(!form->cbConfirmation->isChecked());
    QTest::mouseClick(form->cbConfirmation, Qt::LeftButton);
    QVERIFY(form->cbConfirmation->isChecked());
    form->resize(760, 690);
    QTest::mouseClick(form->ButtonQuitter, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    {
        QSettings s(DirAppli + QStringLiteral("Display.ini"), QSettings::IniFormat);
        QVERIFY(s.childGroups().contains(QStringLiteral("Pointage")));
    }
    form = f.Open();
    QVERIFY(form);
    QCOMPARE(form->size(), QSize(760, 690));
    QVERIFY(form->cbConfirmation->isChecked());
    form->close();
}

// "&Pointage des Relevés" from the main window: the statement date is asked,
// the window opens on the account, closing it archives the fully pointed
// January, and the entry screen then shows January as archived.
void tst_frmPointage::menuCommandThenArchivedMonthInEntryScreen()
{
    TTestEnv env;
    TdtmVesk store;
    {
        TListCompte list;
        list.LoadFromFile();
        list.Add(list.Vesk().FCpCompte + 1, QStringLiteral("Courant"));
        list.SaveToFile(true, true);
    }
    TFormVesk form(nullptr, instanceName("pointage", "menu"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.First);
    form.OpenCompte(0);
    QVERIFY(CurrentCompte);
    CurrentCompte->MoisP = 12;
    CurrentCompte->AnneeP = 2009; // December 2010 archived
    CurrentCompte->FilterMois = 1;
    TMyClientDataSet* t = store.Ta_Mois;
    t->SetFiltered(false);
    for (const QDate& d : {QDate(2011, 1, 4), QDate(2011, 1, 20)}) {
        t->Append();
        t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(CurrentCompte->InternalNumber());
        t->FieldByName(QStringLiteral("Date"))->SetAsDate(d);
        t->FieldByName(QStringLiteral("Pointe"))->SetAsString(QStringLiteral("P"));
        t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
        t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(10);
        t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Divers"));
        t->Post();
    }
    CurrentCompte->FirstDate = QDate(2011, 1, 4);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    env.Prompt.Answer(QDate(2011, 2, 1)); // the statement date
    QString title, panel;
    QVERIFY(answerModal([&] { clickMenuCommand(form.menuBar(), form.findChild<QAction*>(QStringLiteral("MI_Pointage"))); },
                        [&](QWidget* w) {
                            QCOMPARE(w->objectName(), QStringLiteral("FormPointage"));
                            title = w->windowTitle();
                            panel = w->findChild<QLabel*>(QStringLiteral("PanelDate"))->text();
                            env.Prompt.Answer(true); // archive January
                            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("ButtonQuitter")), Qt::LeftButton);
                        }));
    QCOMPARE(title, QStringLiteral("Pointage des relevés : Courant"));
    QCOMPARE(panel, QStringLiteral("Relevé du 01/02/2011"));
    const QStringList texts = env.Prompt.Texts();
    QVERIFY2(!texts.isEmpty() && texts.first().startsWith(QStringLiteral("Date du relevé :\nDernier relevé : ")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Toutes les fiches de Janvier 2011 sont pointées. J'archive ?")));
    QCOMPARE(CurrentCompte->MoisP, 1);
    QCOMPARE(CurrentCompte->AnneeP, 2010);

    // Back in the entry screen; January, reached with the arrow, is archived.
    QVERIFY(form.WindowSaisie);
    TFrameSaisie* frame = form.FrameSaisie;
    QVERIFY(frame);
    for (int i = 0; i < 3 && frame->FFilterMin > QDate(2011, 1, 1); ++i)
        QTest::mouseClick(frame->BGauche, Qt::LeftButton);
    QCOMPARE(frame->FFilterMin, QDate(2011, 1, 1));
    QVERIFY2(frame->LabelArchive->text().contains(QStringLiteral("Mois archivé")), qPrintable(frame->LabelArchive->text()));
}

QTEST_MAIN(tst_frmPointage)
#include "tst_frmPointage.moc"
