// The reconciliation window reached as a person reaches it: an amount typed
// in "Dépense :" and Enter, the confirmation dialog's answer, the totals,
// statement files that cannot be used, a Terminer in the middle, the
// remembered placement, and closing with the archive question, also from the
// main window's menu command.
#include "../../core/workflow/entry/SaisieFixture.h"
#include "ProgramSession.h"

#include "controls/EditBtnMath.h"
#include "controls/MathEdit.h"
#include "entry/fraSaisie.h"
#include "reconcile/frmCheckOperation.h"
#include "reconcile/frmCsvMapping.h"
#include "reconcile/frmPointage.h"
#include "shell/frmVesk.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QTableWidget>
#include <QSpinBox>
#include <QComboBox>
#include <QFile>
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
    // Id returned by Put for the one booked operation, 12.30 on 7 January 2011; the tests read its
    // Pointe flag, "C" while untouched and "P" once pointed.
    int Op = 0;
    // Held here, not on the stack, so Open can be called a second time: reassigning the pointer
    // destroys the earlier window after the new one is built.
    std::unique_ptr<TFormPointage> Form;

    TFormFixture() : TSaisieFixture(100, QDate(2010, 12, 1))
    {
        // MoisP 12 with AnneeP 2009 is read by these tests as December 2010 archived; after
        // January 2011 is archived the pair reads 1 and 2010, one year behind the calendar year.
        Compte.MoisP = 12;
        Compte.AnneeP = 2009;
        // This number is quoted in the prompts: the confirmation for a statement without a number
        // and the mismatch messages of another account's statement.
        Compte.RIB.Compte = QStringLiteral("0123456A020");
        // Without Put's fourth argument the amount is a debit, as the check dialog's "Débit de :
        // 12,3 €" shows.
        Op = Put(QDate(2011, 1, 7), QStringLiteral("C"), 12.3);
    }

    // The defaults point January 2011 (month 1, anneeP 2010, same offset as MoisP/AnneeP) against
    // the statement of 1 February 2011; a null return lets callers stop with QVERIFY.
    TFormPointage* Open(const QDate& releve = QDate(2011, 2, 1), int mois = 1, int anneeP = 2010)
    {
        Form = std::make_unique<TFormPointage>(Store, Compte);
        Form->Initialise(releve, Compte.Nom(), mois, anneeP);
        Form->show();
        // A window that is never exposed would make every later click meaningless, hence the early
        // null.
        if (!QTest::qWaitForWindowExposed(Form.get()))
            return nullptr;
        return Form.get();
    }

    // The month table's filter is lifted so an operation outside the shown period is still found,
    // then put back so the window's own view is unchanged.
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

// An absolute path, which unusableStatements recognises by its leading '/' and does not prefix
// with StatementsDir.
QString BankCsv(const char* name) { return QStringLiteral(VESK_BANK_CSV_FIXTURES "/") + QLatin1String(name); }

} // namespace

class tst_frmPointage : public QObject {
    Q_OBJECT
private slots:
    void manualThenCloseArchives();
    void missingFileKeepsWindowOpen();
    void unusableStatements_data();
    void unusableStatements();
    void terminerKeepsWhatWasPointed();
    void csvMappingRememberedForNextFile();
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
    // The statement date given to Initialise comes back in day/month/year form.
    QCOMPARE(form.PanelDate->text(), QStringLiteral("Relevé du 01/02/2011"));

    auto* depense = form.findChild<TEditBtnCurrency*>(QStringLiteral("EditNDepense"));
    QTest::mouseClick(depense->Edit(), Qt::LeftButton);
    // A French decimal comma; the search label then shows the amount without its trailing zero,
    // "12,3 €".
    typeText(QApplication::focusWidget(), QStringLiteral("12,30"));
    QString search, found;
    // Enter in the amount field opens the check dialog, whose focus starts on Accepter, so Space
    // accepts as a keyboard user would.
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
    // Lifted and not restored: the fixture ends with this test.
    f.Mois()->SetFiltered(false);
    QCOMPARE(f.Value(a, QStringLiteral("Pointe")).toString(), QStringLiteral("P"));
    QVERIFY(form.lSoldePointage->text().startsWith(QStringLiteral("Pointage : Crédit = ")));
    // After an accepted operation the Dépense field is back to zero, ready for the next amount.
    QCOMPARE(depense->Value().ToDouble(), 0.0);

    // Queued before the click: the archive question asked on closing gets Yes.
    f.Env.Prompt.Answer(true);
    QTest::mouseClick(form.ButtonQuitter, Qt::LeftButton);
    QVERIFY(f.Env.Prompt.Texts().contains(QStringLiteral("Toutes les fiches de Janvier 2011 sont pointées. J'archive ?")));
    // January 2011 archived: MoisP moves from 12 to 1 and AnneeP from 2009 to 2010.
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
    // A name under the test root that does not exist, so the analysis stops at the file check.
    typeText(QApplication::focusWidget(), f.Env.Root() + QStringLiteral("absent.ofx"));
    QTest::mouseClick(form.ButtonAnalyse, Qt::LeftButton);
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Fichier introuvable !"));
    QVERIFY(form.isVisible());
    // No answer is queued; closing here asks nothing, because January still has an unpointed
    // operation.
    form.close(); // January is not all pointed: no question
}

// Statement files that give nothing to point: the message says why, nothing
// changes and the window stays open for another file.
void tst_frmPointage::unusableStatements_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    // Answers are queued in order for the prompts; a null QVariant stands for a cancelled choice.
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QStringList>("texts");
    // The file has no account number: Yes confirms it is this account's, then the analysis ends
    // with nothing to point.
    QTest::newRow("statement without operation")
        << "ofxstatement-french/46297554894_02092025_04102025.ofx" << "rbCompte" << QVariantList{true}
        << QStringList{QStringLiteral("Le relevé ne contient pas le numéro du compte à pointer.\n"
                                      "Vous confirmez qu'il s'agit du compte numéro 0123456A020"),
                       QStringLiteral("Analyse terminée")};
    // The radio button named in the mode column picks account, card or both before the analysis.
    QTest::newRow("another account: both numbers")
        << "jgnash/bank1-commas.ofx" << "rbCompteCarte" << QVariantList{}
        << QStringList{QStringLiteral("Ce relevé est celui du compte n° 555555-S02, pas celui du compte « Courant » (n° 0123456A020).")};
    QTest::newRow("csv of another account: both numbers")
        << BankCsv("sg-releve-2024-03.csv") << "rbCompte" << QVariantList{}
        << QStringList{QStringLiteral("Ce relevé est celui du compte n° 00012345678, pas celui du compte « Courant » (n° 0123456A020).")};
    QTest::newRow("card statement of none of the cards")
        << "ofxtools/br_nubank_cc.ofx" << "rbCarte" << QVariantList{}
        << QStringList{QStringLiteral("Ce relevé de la carte n° 11111111-UUID-UUID-UUID-111111111111 ne correspond à aucune carte "
                                      "du compte « Courant » (Visa n° 4970000000000001, CB n° 4970000000000002).")};
    // A tab-separated file of the statements directory that is no bank statement at all.
    QTest::newRow("not a statement") << "MANIFEST.tsv" << "rbCompteCarte" << QVariantList{}
                                     << QStringList{QStringLiteral("Ce fichier n'est pas un relevé bancaire lisible (OFX, QIF ou CSV).")};
    // Built in the test itself: a PNG copied under an .ofx name, to show the extension alone is
    // not trusted to decide the format.
    QTest::newRow("picture renamed .ofx") << QStringLiteral("picture.ofx") << "rbCompteCarte" << QVariantList{}
                                          << QStringList{QStringLiteral("Ce fichier n'est pas un relevé bancaire lisible (OFX, QIF ou CSV).")};
    // No number: the account or one of its cards, the user's choice; cancelled, nothing.
    QTest::newRow("no number: choice offered, cancelled")
        << BankCsv("fortuneo-2024-03.csv") << "rbCompteCarte" << QVariantList{QVariant()}
        << QStringList{QStringLiteral("Le relevé ne contient ni numéro de compte ni numéro de carte.\nÀ quoi correspond-il ?"),
                       QStringLiteral("Aucun compte à pointer n'a été trouvé.")};
}

void tst_frmPointage::unusableStatements()
{
    QFETCH(QString, file);
    QFETCH(QString, mode);
    QFETCH(QVariantList, answers);
    QFETCH(QStringList, texts);
    TFormFixture f;
    // Both cards get numbers so the card mismatch message can list them.
    f.Visa().Numero = QStringLiteral("4970000000000001");
    f.Compte.Carte[1]->Numero = QStringLiteral("4970000000000002");
    TFormPointage* form = f.Open();
    QVERIFY(form);
    // The totals line and the new balance are kept to prove afterwards that an unusable file
    // changed neither.
    const QString totals = form->lSoldePointage->text();
    const double solde = form->EditNSoldeNew->Value().ToDouble();
    // Paths from BankCsv are absolute; the other fixtures are relative to StatementsDir.
    QString path = file.startsWith(QLatin1Char('/')) ? file : StatementsDir() + QLatin1Char('/') + file;
    if (file == QLatin1String("picture.ofx")) {
        // The program's own icon under a statement's name.
        path = f.Env.Root() + file;
        QVERIFY(QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/resources/Icones/vesk.png"), path));
    }
    f.ChooseFile(path);
    // The radio button is looked up by its object name, the mode column's value.
    QTest::mouseClick(form->findChild<QRadioButton*>(mode), Qt::LeftButton);
    for (const QVariant& a : answers)
        f.Env.Prompt.Answer(a);
    QTest::mouseClick(form->ButtonAnalyse, Qt::LeftButton);
    // The whole list is compared, so an extra or missing prompt fails; Pending 0 then checks every
    // queued answer was used.
    QCOMPARE(f.Env.Prompt.Texts(), texts);
    QCOMPARE(f.Env.Prompt.Pending(), 0);
    QVERIFY(form->isVisible());
    // The booked operation must still be unpointed.
    QCOMPARE(f.Pointe(f.Op), QStringLiteral("C"));
    QCOMPARE(form->lSoldePointage->text(), totals);
    QCOMPARE(form->EditNSoldeNew->Value().ToDouble(), solde);
}

// With the confirmation asked for each operation, "Terminer" on the second
// one ends the analysis: the first stays pointed, the rest are untouched and
// the window stays open.
void tst_frmPointage::terminerKeepsWhatWasPointed()
{
    TSaisieFixture f(100, QDate(2007, 11, 1));
    f.Compte.MoisP = 11;
    f.Compte.AnneeP = 2006; // November 2007 archived
    // The account number of the jgnash bank1-commas.ofx statement, as the mismatch message of
    // unusableStatements shows.
    f.Compte.RIB.Compte = QStringLiteral("555555-S02");
    // The first two are credits (fourth argument true), found in the file as 160,5 € and 300,01 €;
    // the last two are debits of 120 and 130.
    const int ids[] = {f.Put(QDate(2007, 12, 3), QStringLiteral("C"), 160.5, true),
                       f.Put(QDate(2007, 12, 7), QStringLiteral("C"), 300.01, true),
                       f.Put(QDate(2007, 12, 11), QStringLiteral("C"), 120),
                       f.Put(QDate(2007, 12, 12), QStringLiteral("C"), 130)};
    TFormPointage form(f.Store, f.Compte);
    // Month 12 with anneeP 2006 points December 2007 against the statement of 1 January 2008.
    form.Initialise(QDate(2008, 1, 1), f.Compte.Nom(), 12, 2006);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.edReleve, Qt::LeftButton);
    typeText(QApplication::focusWidget(), StatementsDir() + QStringLiteral("/jgnash/bank1-commas.ofx"));
    // With the box ticked, each operation found in the file opens a check dialog before it is
    // pointed.
    QTest::mouseClick(form.cbConfirmation, Qt::LeftButton);
    QVERIFY(form.cbConfirmation->isChecked());
    QStringList searched, totals;
    // At most two dialogs are answered: rank 0 accepts with Space, rank 1 clicks the Terminer
    // button.
    const int shown = answerModals([&] { QTest::mouseClick(form.ButtonAnalyse, Qt::LeftButton); },
                                   [&](QWidget* w, int rank) {
                                       auto* d = qobject_cast<TFormCheckOperation*>(w);
                                       QVERIFY(d);
                                       searched << d->lSearch->text();
                                       // Read from the main window while the dialog is open, to
                                       // see the totals already updated before the next question.
                                       totals << form.lSoldePointage->text();
                                       if (rank == 0)
                                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // Accepter
                                       else
                                           QTest::mouseClick(d->ButtonCancel, Qt::LeftButton); // Terminer
                                   },
                                   2);
    // Two and not more: no third dialog appears after Terminer.
    QCOMPARE(shown, 2);
    QCOMPARE(searched.size(), 2);
    QVERIFY(searched[0].startsWith(QStringLiteral("Le 03/12/2007, Crédit de : 160,5 €")));
    QVERIFY(searched[1].startsWith(QStringLiteral("Le 07/12/2007, Crédit de : 300,01 €")));
    // The running totals are in view while the next operation is asked about.
    QVERIFY2(totals[1].startsWith(QStringLiteral("Pointage : Crédit = 160,50")), qPrintable(totals[1]));
    // Like the fixture's Pointe helper, but the filter is left lifted.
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
    // The file's closing balance is not the ticked one: shown, and asked
    // about before the window closes; No keeps it open.
    const QString ecart = QStringLiteral("Le solde du relevé au 18/12/2007 est de 524,10 €, le solde pointé de 160,50 € : "
                                         "écart de 363,60 €.");
    // Worked figures: the file's closing balance 524,10 minus the pointed 160,50 gives the shown
    // gap of 363,60.
    QCOMPARE(form.lSoldeFichier->text(), ecart);
    // Earlier prompts are cleared so Texts holds only what the close attempts ask.
    f.Env.Prompt.Requests.clear();
    f.Env.Prompt.Answer(false);
    QTest::mouseClick(form.ButtonQuitter, Qt::LeftButton);
    QVERIFY(form.isVisible());
    // The close question is the gap message followed by "Fermer quand même ?"; No keeps the window
    // open.
    QCOMPARE(f.Env.Prompt.Texts(), QStringList{ecart + QStringLiteral("\nFermer quand même ?")});
    // Yes: the statement is not entirely reconciled, so nothing is archived
    // and no archive question is asked.
    f.Env.Prompt.Requests.clear();
    f.Env.Prompt.Answer(true);
    QTest::mouseClick(form.ButtonQuitter, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // At least the close question and then the not-fully-pointed notice; none of them may be the
    // archive question.
    QVERIFY2(f.Env.Prompt.Texts().size() >= 2 && !f.Env.Prompt.Texts().join(QLatin1Char('|')).contains(QStringLiteral("J'archive")),
             qPrintable(f.Env.Prompt.Texts().join(QLatin1Char('|'))));
    QVERIFY2(f.Env.Prompt.Texts()[1].startsWith(QStringLiteral("Le relevé n'est pas entièrement pointé : ")),
             qPrintable(f.Env.Prompt.Texts()[1]));
    QVERIFY(f.Env.Prompt.Texts()[1].endsWith(QStringLiteral("\nAucun mois n'est archivé.")));
    QCOMPARE(pointe(ids[0]), QStringLiteral("P"));
    // MoisP stays 11: nothing was archived.
    QCOMPARE(f.Compte.MoisP, 11);
}

// A CSV file of a bank Vesk does not know: the mapping dialog opens with its
// guess, the user says the amounts are in a debit and a credit column, the
// preview follows; the next file of that bank is read without asking.
void tst_frmPointage::csvMappingRememberedForNextFile()
{
    // On top of the fixture's 12,30 debit, two more debits and one 1 500 credit, all in January
    // 2011.
    TFormFixture f; // 12,30 paid on 7 January
    const int courses = f.Put(QDate(2011, 1, 10), QStringLiteral("C"), 45.6);
    const int salaire = f.Put(QDate(2011, 1, 12), QStringLiteral("C"), 1500, true);
    const int pain = f.Put(QDate(2011, 1, 20), QStringLiteral("C"), 7.5);
    // The file is written as raw bytes: a title line, then the column header, with CRLF line ends;
    // an empty path is returned if the file cannot be opened.
    const auto write = [&](const QString& name, const QByteArray& rows) {
        QFile file(f.Env.Root() + name);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The literal is split after \xE9 because "\xE9e" would be read as a single hex escape,
        // the e being a hex digit.
        file.write("Banque Exemple - relev\xE9 de compte\r\nJour;Libell\xE9;Sortie;Entr\xE9" "e\r\n" + rows);
        return file.fileName();
    };
    // Debits sit in the third column and the credit in the fourth, with a space as thousands
    // separator in 1 500,00.
    const QString janvier = write(QStringLiteral("janvier.csv"), "07/01/2011;CHEQUE 123;12,30;\r\n"
                                                                 "10/01/2011;SUPERMARCHE;45,60;\r\n"
                                                                 "12/01/2011;SALAIRE;;1 500,00\r\n");
    const QString suite = write(QStringLiteral("suite.csv"), "20/01/2011;BOULANGERIE;7,50;\r\n");
    TFormPointage* form = f.Open();
    QVERIFY(form);
    QTest::mouseClick(form->rbCompte, Qt::LeftButton);

    f.ChooseFile(janvier);
    // The file has no account number: Yes says it belongs to this account.
    f.Env.Prompt.Answer(true); // the file has no account number: it is this account's
    QString apercu, premier;
    QVERIFY(answerModal([&] { QTest::mouseClick(form->ButtonAnalyse, Qt::LeftButton); },
                        [&](QWidget* w) {
                            auto* d = qobject_cast<TFormCsvMapping*>(w);
                            QVERIFY(d);
                            // The guess: date and label right, one amount column.
                            QCOMPARE(d->cbDate->currentText(), QStringLiteral("Colonne 1 : Jour"));
                            QVERIFY(d->rbMontant->isChecked());
                            QTest::mouseClick(d->rbDebitCredit, Qt::LeftButton);
                            // Reaches a list with Tab as a person would, then moves down the given
                            // number of entries; the counts are the moves from each list's
                            // starting entry to the wanted column, checked just after.
                            const auto choose = [&](QComboBox* c, int downs) {
                                if (!tabTo(c) || QApplication::focusWidget() != c)
                                    return false;
                                for (int k = 0; k < downs; ++k)
                                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                                return true;
                            };
                            // Rejecting first lets answerModal return, so the failure does not
                            // leave the dialog blocking the test.
                            if (!choose(d->cbDebit, 3) || !choose(d->cbCredit, 4)) {
                                d->reject();
                                QFAIL("the debit and credit columns cannot be reached with Tab");
                            }
                            QCOMPARE(d->cbDebit->currentText(), QStringLiteral("Colonne 3 : Sortie"));
                            QCOMPARE(d->cbCredit->currentText(), QString::fromUtf8("Colonne 4 : Entrée"));
                            apercu = d->lApercu->text();
                            // Row 0 is the 12,30 debit, shown negative; row 2 is the salary, shown
                            // with U+202F narrow no-break space as thousands separator and its
                            // label in the next column.
                            premier = d->twApercu->item(0, 1)->text() + QLatin1Char('|') + d->twApercu->item(2, 1)->text()
                                      + QLatin1Char('|') + d->twApercu->item(2, 2)->text();
                            QTest::mouseClick(d->ButtonValider, Qt::LeftButton);
                        }));
    QCOMPARE(apercu, QString::fromUtf8("3 opérations lues."));
    QCOMPARE(premier, QString::fromUtf8("-12,30|1\u202F500,00|SALAIRE"));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Analyse terminée"));
    QCOMPARE(f.Pointe(f.Op), QStringLiteral("P"));
    QCOMPARE(f.Pointe(courses), QStringLiteral("P"));
    QCOMPARE(f.Pointe(salaire), QStringLiteral("P"));
    // The mapping is saved under DirData in a file named after the account's internal number.
    QVERIFY(QFile::exists(TCsvMappings::FileNameFor(DirData, f.Compte.InternalNumber())));

    // The next file of that bank: no dialog.
    bool asked = false;
    // Every 200 ms any mapping dialog is recorded and rejected, so a dialog that should not appear
    // fails the test instead of blocking it.
    QTimer guard;
    guard.setInterval(200);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TFormCsvMapping*>(QApplication::activeModalWidget())) {
            asked = true;
            d->reject();
        }
    });
    guard.start();
    // The mapping dialog took the activation; the window needs it back before the next typing.
    form->activateWindow(); // back from the dialog
    QVERIFY(QTest::qWaitForWindowActive(form));
    f.ChooseFile(suite);
    // The second file has no account number either and is confirmed the same way.
    f.Env.Prompt.Answer(true);
    QTest::mouseClick(form->ButtonAnalyse, Qt::LeftButton);
    guard.stop();
    QVERIFY(!asked);
    QCOMPARE(f.Pointe(pain), QStringLiteral("P"));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Analyse terminée"));
    // All four January operations are now pointed, so closing asks whether to archive.
    f.Env.Prompt.Answer(true); // January all pointed: archive it
    form->close();
}

// Size, position and the confirmation box come back the next time.
void tst_frmPointage::placementAndConfirmationRemembered()
{
    TFormFixture f;
    TFormPointage* form = f.Open();
    QVERIFY(form);
    // A fresh environment starts with the box unticked.
    QVERIFY(!form->cbConfirmation->isChecked());
    QTest::mouseClick(form->cbConfirmation, Qt::LeftButton);
    QVERIFY(form->cbConfirmation->isChecked());
    // A size unlike the default, so its return on the next opening is visible.
    form->resize(760, 690);
    QTest::mouseClick(form->ButtonQuitter, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    {
        // Scoped so the settings object is gone before the window is opened again; the Pointage
        // group is written when the window closes.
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
    TVeskSession session(DirAppli);
    {
        TListCompte list;
        list.LoadFromFile();
        // The new account is numbered one past list.Vesk().FCpCompte.
        list.Add(list.Vesk().FCpCompte + 1, QStringLiteral("Courant"));
        list.SaveToFile(true, true);
    }
    TFormVesk form(session, nullptr, instanceName("pointage", "menu"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Waits until the main window's first-run pass is over before any command.
    QTRY_VERIFY(!form.First);
    form.OpenCompte(0);
    QVERIFY(ProgramSession().CurrentCompte());
    // The archive state is set straight on the current account: December 2010 archived, January
    // shown.
    ProgramSession().CurrentCompte()->MoisP = 12;
    ProgramSession().CurrentCompte()->AnneeP = 2009; // December 2010 archived
    ProgramSession().CurrentCompte()->FilterMois = 1;
    TMyClientDataSet* t = session.Store().Ta_Mois;
    // Unfiltered so the appended rows are not hidden while being written.
    t->SetFiltered(false);
    // Two January operations already marked "P": January is fully pointed, so closing the window
    // offers to archive it.
    for (const QDate& d : {QDate(2011, 1, 4), QDate(2011, 1, 20)}) {
        t->Append();
        t->FieldByName(QStringLiteral("IdCompte"))->SetAsInteger(ProgramSession().CurrentCompte()->InternalNumber());
        t->FieldByName(QStringLiteral("Date"))->SetAsDate(d);
        t->FieldByName(QStringLiteral("Pointe"))->SetAsString(QStringLiteral("P"));
        t->FieldByName(QStringLiteral("RD"))->SetAsString(QStringLiteral("-"));
        t->FieldByName(QStringLiteral("Montant"))->SetAsFloat(10);
        t->FieldByName(QStringLiteral("Rubrique"))->SetAsString(QStringLiteral("Divers"));
        t->Post();
    }
    ProgramSession().CurrentCompte()->FirstDate = QDate(2011, 1, 4);
    // The menu command is clicked only once the main window is the active one.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Queued before the command: the answer to the statement date prompt.
    env.Prompt.Answer(QDate(2011, 2, 1)); // the statement date
    QString title, panel;
    // The reconciliation window is reached by object name, with no cast to its class.
    QVERIFY(answerModal([&] { clickMenuCommand(form.menuBar(), form.findChild<QAction*>(QStringLiteral("MI_Pointage"))); },
                        [&](QWidget* w) {
                            QCOMPARE(w->objectName(), QStringLiteral("FormPointage"));
                            title = w->windowTitle();
                            panel = w->findChild<QLabel*>(QStringLiteral("PanelDate"))->text();
                            // Queued inside the window, just before Quitter, for the archive
                            // question.
                            env.Prompt.Answer(true); // archive January
                            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("ButtonQuitter")), Qt::LeftButton);
                        }));
    QCOMPARE(title, QStringLiteral("Pointage des relevés : Courant"));
    QCOMPARE(panel, QStringLiteral("Relevé du 01/02/2011"));
    const QStringList texts = env.Prompt.Texts();
    // The statement date prompt is asked first, before the window opens.
    QVERIFY2(!texts.isEmpty() && texts.first().startsWith(QStringLiteral("Date du relevé :\nDernier relevé : ")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Toutes les fiches de Janvier 2011 sont pointées. J'archive ?")));
    // Archiving January 2011 moved the account's pair to 1 and 2010.
    QCOMPARE(ProgramSession().CurrentCompte()->MoisP, 1);
    QCOMPARE(ProgramSession().CurrentCompte()->AnneeP, 2010);

    // Back in the entry screen; January, reached with the arrow, is archived.
    QVERIFY(form.WindowSaisie);
    TFrameSaisie* frame = form.FrameSaisie;
    QVERIFY(frame);
    // At most three clicks on the left arrow, stopping as soon as the shown month starts on 1
    // January 2011, so a wrong starting month cannot loop.
    for (int i = 0; i < 3 && frame->FFilterMin > QDate(2011, 1, 1); ++i)
        QTest::mouseClick(frame->BGauche, Qt::LeftButton);
    QCOMPARE(frame->FFilterMin, QDate(2011, 1, 1));
    // The label's text is printed on failure to show what the entry screen said instead.
    QVERIFY2(frame->LabelArchive->text().contains(QStringLiteral("Mois archivé")), qPrintable(frame->LabelArchive->text()));
}

QTEST_MAIN(tst_frmPointage)
#include "tst_frmPointage.moc"
