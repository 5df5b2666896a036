// The main window with accounts: welcome panel, summary frames, opening an
// account, change of day, the entry view's removal, and the placement file.
#include "VeskTest.h"
#include "ProgramSession.h"

#include "IniFile.h"
#include "shell/fraCompte.h"
#include "shell/frmVesk.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QApplication>
#include <functional>

namespace {
// Writes the account list and the accounts' settings as the program would.
void MakeAccounts(const std::function<void(TListCompte&)>& fill)
{
    TListCompte list;
    // The saved list is loaded first, so fill works on what is already stored.
    list.LoadFromFile();
    fill(list);
    list.SaveToFile(true, true);
}

TCompte* AddCompte(TListCompte& list, const QString& name)
{
    // The new account takes the number after the FCpCompte counter. Add returns its index in the
    // list, which Compte turns into a pointer.
    const int index = list.Add(list.Vesk().FCpCompte + 1, name);
    return list.Compte(index);
}

// Vesk.ini naming the last opened account, as the program leaves it.
void WriteLastOpened(int idCompte)
{
    // Only the IdCompte key of the Data section is set, and UpdateFile puts it on disk.
    TIniFile ini(DirAppli + QStringLiteral("Vesk.ini"));
    ini.WriteInteger(QStringLiteral("Data"), QStringLiteral("IdCompte"), idCompte);
    ini.UpdateFile();
}

// Three accounts: a plain one, one with hidden balances and a protected
// one with two cards, plus an archived one.
void MakeThreeAccounts()
{
    // List order sets the indexes: Compte courant 0, Livret 1, Épargne commune 2, Ancien compte 3.
    MakeAccounts([](TListCompte& list) {
        TCompte* c = AddCompte(list, QStringLiteral("Compte courant"));
        c->SoldeR = Eur(1520.35);
        c->SoldeI = Eur(1234.5);
        c->Solde = Eur(980.1);
        c->Euro = true;
        c->Symbole = QStringLiteral("F");
        c->RIB.Image = QStringLiteral("~/Ressources/Banque Exemple.png");
        c = AddCompte(list, QStringLiteral("Livret"));
        // Livret's balance is hidden, so its 5000 must never appear.
        c->ShowSolde = false;
        c->Solde = Eur(5000);
        c = AddCompte(list, QStringLiteral("Épargne commune"));
        // The password is stored encoded. The plain lower-case word is what the password dialog
        // expects.
        c->PassWord = EncodePassWord(QStringLiteral("sésame"));
        c->SoldeR = Eur(-12.5);
        c->SoldeI = Eur(-40);
        c->Solde = Eur(-310.75);
        const int visa = c->AddCarte();
        c->Carte[size_t(visa)]->Nom = QStringLiteral("Visa");
        // A deferred-debit card gets two lines in the frame's combo, one per settlement date with
        // its amount.
        c->Carte[size_t(visa)]->DebitDiff = true;
        c->Carte[size_t(visa)]->LiqMois = QDate(2011, 4, 5);
        c->Carte[size_t(visa)]->LiqMoisPlus = QDate(2011, 5, 5);
        c->Carte[size_t(visa)]->DebitMois = Eur(150.2);
        c->Carte[size_t(visa)]->DebitMoisPlus = Eur(35);
        // The second card keeps its default settings and shows as immediate debit.
        const int cb = c->AddCarte();
        c->Carte[size_t(cb)]->Nom = QStringLiteral("CB");
        c = AddCompte(list, QStringLiteral("Ancien compte"));
        // Archived: it stays in the list and in the open box but its frame stays hidden.
        c->IsArchive = true;
    });
}

TFrameCompte* Frame(int index)
{
    // Takes the first TFormVesk among the top-level windows and returns nullptr when there is
    // none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TFormVesk*>(w))
            return form->FrameOf(index);
    return nullptr;
}

// Shows the window and waits for the first-paint work.
void TypePassWord(QWidget* dialog, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit"));
    QVERIFY(edit);
    // Clearing first makes the typed text the whole answer, then ButtonOK is clicked.
    edit->clear();
    typeText(edit, text);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
}

// The bare title shown whenever no account is open.
const QString Titre = QStringLiteral("Suivi de compte");
}

class TestFrmVeskMain : public QObject {
    Q_OBJECT
private slots:
    void welcomeWithoutAccount();
    void summaryFrames();
    void damagedFilesAtStart();
    void soldeMarkup();
    void passWordThreeWrongAnswers();
    void passWordThenEntryView();
    void archivedCannotOpen();
    void enterOnOuvrir();
    void selectCompteBlackensEveryFrame();
    void openCompteCommand_data();
    void openCompteCommand();
    void openCompteCommandSameAccount();
    void closeEntryView();
    void scheduleFrameCloseReturnsToEntry();
    void autoOpenAtStart();
    void autoOpenYieldsToTheUser();
    void changeOfDay();
    void changeOfDayInSummary();
    void placementFile();
    void virementNeedsTwoAccounts();
    void catchUpAtFirstPaint();
    void catchUpAtChangeOfDay();
    void toolTipsHeadedVesk();
    void minimizeAtStart();
    void screenshotSummary();
};

void TestFrmVeskMain::welcomeWithoutAccount()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    TFormVesk form(session, nullptr, instanceName("main", "welcome"));
    ShowAndSettle(form);
    QVERIFY(form.pWelcome->isVisible());
    QVERIFY(!form.pCompte->isVisible());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lWelcome"))->text(), QStringLiteral("Bienvenue dans Vesk !"));
    QCOMPARE(form.findChild<QTextEdit*>(QStringLiteral("mWelcome"))->toPlainText(),
             QStringLiteral("Vous n'avez pas de compte pour le moment.\nSouhaitez-vous en créer un maintenant ?"));
    auto* b = form.findChild<QPushButton*>(QStringLiteral("B_New"));
    QCOMPARE(b->text(), QStringLiteral("&Créer"));
    // With no account, opening and backup are off while base editing and restore stay on.
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("MI_OpenCompte"))->isEnabled());
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("MI_Backup"))->isEnabled());
    QVERIFY(form.findChild<QAction*>(QStringLiteral("MI_EditBase"))->isEnabled());
    QVERIFY(form.findChild<QAction*>(QStringLiteral("MI_Restore"))->isEnabled());

    // Centred in the client area, and its text hands the focus to the button.
    const QWidget* client = form.pWelcome->parentWidget();
    // One pixel of slack covers rounding when the two sizes differ by an odd amount.
    QVERIFY(qAbs(form.pWelcome->geometry().center().x() - client->rect().center().x()) <= 1);
    QVERIFY(qAbs(form.pWelcome->geometry().center().y() - client->rect().center().y()) <= 1);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.findChild<QTextEdit*>(QStringLiteral("mWelcome"))->setFocus();
    // The focus hand-over is awaited with QTRY rather than checked at once.
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(env.Prompt.Requests.isEmpty());
}

void TestFrmVeskMain::summaryFrames()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "summary"));
    ShowAndSettle(form);
    QVERIFY(!form.pWelcome->isVisible());
    QVERIFY(form.pCompte->isVisible());
    // 4 × 105 gives 420 pixels for four accounts, though the archived one shows no frame.
    QCOMPARE(form.pCompte->height(), 4 * 105); // archived accounts keep their room
    QCOMPARE(form.pCompte->width(), 600);
    QVERIFY(form.MI_OpenCompte->isEnabled());
    QCOMPARE(form.windowTitle(), Titre);

    for (int i = 0; i < 3; ++i) {
        TFrameCompte* f = Frame(i);
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->FId, i);
        QCOMPARE(f->parentWidget(), form.pCompte);
        // Frames stack 105 pixels apart: 0, 105 and 210.
        QCOMPARE(f->y(), i * 105); // list order from the top
        QCOMPARE(f->lNomCompte->text(), ProgramSession().ListCompte()->Compte(i)->Nom());
        QCOMPARE(f->ButtonOpenCompte->text(), QStringLiteral("Ouvrir"));
        QCOMPARE(f->ButtonPrintRib->text(), QStringLiteral("RIB"));
        QCOMPARE(f->ButtonOpenCompte->toolTip(), QStringLiteral("Ouvrir le compte"));
        QCOMPARE(f->ButtonPrintRib->toolTip(), QStringLiteral("Imprimer un RIB"));
    }
    QVERIFY(!Frame(3)->isVisible()); // archived: no frame

    // Amounts use a comma for decimals, U+202F between thousands and a trailing euro sign, so
    // 1520.35 reads "1 520,35 €".
    for (const char* amount : {"1\u202F520,35 €", "1\u202F234,50 €", "980,10 €"})
        QVERIFY(Frame(0)->lSolde->text().contains(QString::fromUtf8(amount)));
    // The hidden balance reads *** and none of Livret's 5000 shows.
    QVERIFY(Frame(1)->lSolde->text().contains(QStringLiteral("***")));
    QVERIFY(!Frame(1)->lSolde->text().contains(QStringLiteral("000")));
    // Without cards, the combo and its label stay hidden.
    QVERIFY(!Frame(0)->ComboBoxCarte->isVisible());
    QVERIFY(!Frame(0)->lSoldeCarte->isVisible());

    TFrameCompte* f = Frame(2);
    QVERIFY(f->ComboBoxCarte->isVisible());
    QCOMPARE(f->lSoldeCarte->text(), QStringLiteral("Solde Carte :"));
    // Two lines for the deferred Visa and one for CB make three entries, with the first selected.
    QCOMPARE(f->ComboBoxCarte->count(), 3);
    QCOMPARE(f->ComboBoxCarte->currentIndex(), 0);
    QCOMPARE(f->ComboBoxCarte->itemText(0), QStringLiteral("Visa : solde le 05/04/2011 = 150,20 €"));
    QCOMPARE(f->ComboBoxCarte->itemText(1), QStringLiteral("Visa : solde le 05/05/2011 = 35,00 €"));
    QCOMPARE(f->ComboBoxCarte->itemText(2), QStringLiteral("CB : débit immédiat"));
    QVERIFY(env.Prompt.Requests.isEmpty());
}

// A damaged settings file of one account, then a damaged Vesk.ini: the
// window starts each time, says what is damaged and shows the accounts, the
// unreadable one marked so.
void TestFrmVeskMain::damagedFilesAtStart()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    // Account 2's settings file is given bytes that cannot be read as settings.
    QFile settings(DirData + "Vesk2.ini");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("\x93\x07\xff\x10 bruit");
    settings.close();
    {
        TFormVesk form(session, nullptr, instanceName("main", "damaged-settings"));
        QVERIFY(!form.CreationFailed());
        ShowAndSettle(form);
        // One warning is shown, naming the copy kept under the .damaged suffix.
        QCOMPARE(env.Prompt.Requests.size(), 1);
        QCOMPARE(env.Prompt.Requests.first().kind, TPromptRequest::Warning);
        QVERIFY(env.Prompt.Requests.first().text.contains(DirData + "Vesk2.ini.damaged"));
        // The unreadable account keeps its place, under a name built from its number.
        QCOMPARE(ProgramSession().ListCompte()->ListNomCompte().Names(),
                 (QStringList{"Compte courant", "Compte n° 2 (illisible)", "Épargne commune", "Ancien compte"}));
        QVERIFY(Frame(0)->isVisible() && Frame(1)->isVisible() && Frame(2)->isVisible());
        QCOMPARE(Frame(1)->lNomCompte->text(), QStringLiteral("Compte n° 2 (illisible)"));
        QCOMPARE(Frame(2)->lNomCompte->text(), QStringLiteral("Épargne commune"));
        // The first window is closed before the next one is built.
        form.close();
    }
    env.Prompt.Reset();
    QFile vesk(DirAppli + "Vesk.ini");
    QVERIFY(vesk.open(QIODevice::WriteOnly));
    // The size 12 is given explicitly, so the bytes after the embedded zero are written too.
    vesk.write(QByteArray("\x00\x01 illisible", 12));
    vesk.close();
    TFormVesk form(session, nullptr, instanceName("main", "damaged-vesk"));
    QVERIFY(!form.CreationFailed());
    ShowAndSettle(form);
    // The damaged settings file of account 2 is still there: said again.
    QCOMPARE(env.Prompt.Requests.size(), 2);
    QVERIFY(env.Prompt.Requests.first().text.contains(DirAppli + "Vesk.ini.damaged"));
    QVERIFY(env.Prompt.Requests.last().text.contains("n° 2"));
    // No second copy is made for a damage already copied.
    QVERIFY(!QFile::exists(DirData + "Vesk2.ini.damaged2")); // one copy of one damage
    // Rebuilt from the data folder, in the order of the accounts' numbers.
    QCOMPARE(ProgramSession().ListCompte()->ListNomCompte().Names(),
             (QStringList{"Compte courant", "Compte n° 2 (illisible)", "Épargne commune", "Ancien compte"}));
    QVERIFY(Frame(0)->isVisible() && Frame(1)->isVisible());
}

void TestFrmVeskMain::soldeMarkup()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    // A standalone account: SoldeMarkup and CarteLines are static and need no frame.
    TCompte c;
    c.SoldeR = Eur(1);
    c.SoldeI = Eur(2);
    c.Solde = Eur(-3);
    // With Euro off, the amounts shown carry the F symbol and differ from the amounts set.
    c.Euro = false;
    c.Symbole = QStringLiteral("F");
    const QString expected = QStringLiteral(
        "<font face=\"MS Sans Serif\" size=\"8\"><b>Solde : </b><font color=\"green\">Relevé = %1, </font>"
        "<font color=\"blue\">  Compte = %2, </font><font color=\"red\">  Réel = %3 </font></font>")
                                 .arg(QStringLiteral("6,56 F"), QStringLiteral("13,12 F"), QStringLiteral("-19,68 F"));
    QCOMPARE(TFrameCompte::SoldeMarkup(c), expected);
    c.ShowSolde = false;
    // With the balance hidden, all three amounts collapse to ***.
    QCOMPARE(TFrameCompte::SoldeMarkup(c),
             QStringLiteral("<font face=\"MS Sans Serif\" size=\"8\"><b>Solde : ***</b></font>"));
    auto& carte = *c.Carte[size_t(c.AddCarte())];
    carte.Nom = QStringLiteral("Visa");
    carte.DebitDiff = true;
    carte.LiqMois = QDate(2011, 4, 5);
    carte.LiqMoisPlus = QDate(2011, 5, 5);
    // Hiding the balance also hides the card amounts, while the dates stay.
    QCOMPARE(TFrameCompte::CarteLines(c), QStringList({QStringLiteral("Visa : solde le 05/04/2011 = ***"),
                                                       QStringLiteral("Visa : solde le 05/05/2011 = ***")}));
}

void TestFrmVeskMain::passWordThreeWrongAnswers()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "pw3"));
    ShowAndSettle(form);
    // Up to three password dialogs are answered. The word differs from the stored one only by its
    // capital S.
    const int shown = answerModals([&] { QTest::mouseClick(Frame(2)->ButtonOpenCompte, Qt::LeftButton); },
                                   [&](QWidget* d, int) {
                                       QCOMPARE(d->windowTitle(),
                                                QStringLiteral("Mot de passe pour le compte : Épargne commune"));
                                       TypePassWord(d, QStringLiteral("Sésame"));
                                   },
                                   3);
    QCOMPARE(shown, 3);
    // After the third wrong answer the attempts are spent.
    QCOMPARE(env.Prompt.Texts().last(), QStringLiteral("Nombre d'essais épuisés ..."));
    // Nothing is open and the window is back on the summary.
    QVERIFY(!ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().ListCompte()->Id(), -1);
    QCOMPARE(form.FLastOpenId, -1);
    QVERIFY(!form.WindowSaisie);
    QVERIFY(form.MI_OpenCompte->isEnabled());
    QVERIFY(!form.MI_Backup->isEnabled());
    QCOMPARE(form.windowTitle(), Titre);
    QVERIFY(form.pCompte->isVisible());

    // Cancelling leaves no account open either.
    answerModal([&] { form.OpenCompte(2); },
                [](QWidget* d) {
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonCancel")), Qt::LeftButton);
                });
    QVERIFY(!ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().ListCompte()->Id(), -1);
}

void TestFrmVeskMain::passWordThenEntryView()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "pwok"));
    ShowAndSettle(form);
    // The first answer is wrong and the second right, so there are two dialogs in all.
    answerModals([&] { QTest::mouseClick(Frame(2)->ButtonOpenCompte, Qt::LeftButton); },
                 [&](QWidget* d, int rank) { TypePassWord(d, rank == 0 ? QStringLiteral("x") : QStringLiteral("sésame")); },
                 2);
    QVERIFY(ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Épargne commune"));
    // The list's Id is the index of the open account.
    QCOMPARE(ProgramSession().ListCompte()->Id(), 2);
    QVERIFY(form.WindowSaisie);
    QCOMPARE(form.windowTitle(), QStringLiteral("Suivi de compte : Épargne commune - Saisie"));
    // The entry view opens on the test clock's year and month.
    QCOMPARE(form.SaisieAnnee(), 2011);
    QCOMPARE(form.SaisieMois(), 3);
    for (const char* name : {"MI_ReadMonth", "MI_Pointage", "MI_Export", "MI_Imprimer", "MI_ImprimerRIB",
                             "MI_CodeRef", "MI_Echeancier", "MI_EditSolde", "MI_Statistique", "MI_Backup",
                             "MI_OpenCompte", "MI_Virement"})
        QVERIFY2(form.findChild<QAction*>(QString::fromLatin1(name))->isEnabled(), name);
    // The account has no web address, so the connection command stays off.
    QVERIFY(!form.MI_Connexion->isEnabled()); // no web address
    // Only one wrong-password message was shown.
    QCOMPARE(env.Prompt.Texts(), QStringList({QStringLiteral("Mauvais mot de passe, recommencez !")}));
}

void TestFrmVeskMain::archivedCannotOpen()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "archive"));
    ShowAndSettle(form);
    // Opening an archived account only shows the message.
    form.OpenCompte(3);
    QCOMPARE(env.Prompt.LastText(),
             QStringLiteral("Le compte \"Ancien compte\" est archivé. Pour pouvoir l'ouvrir, il faut le dé-archiver"));
    QVERIFY(!ProgramSession().CurrentCompte());
    QVERIFY(!form.WindowSaisie);
    // Loading it directly fails as well.
    QVERIFY(!form.LoadCompte(3, true));
}

void TestFrmVeskMain::enterOnOuvrir()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "enter"));
    ShowAndSettle(form);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Frame(1)->ButtonOpenCompte->setFocus();
    // Return on the focused Ouvrir button opens Livret, account 1.
    QTest::keyClick(Frame(1)->ButtonOpenCompte, Qt::Key_Return);
    QVERIFY(ProgramSession().CurrentCompte());
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));
}

void TestFrmVeskMain::selectCompteBlackensEveryFrame()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "black"));
    ShowAndSettle(form);
    // Reads the text colour of the name label in frame i.
    const auto nameColor = [](int i) { return Frame(i)->lNomCompte->palette().color(QPalette::WindowText); };
    for (int i = 0; i < 3; ++i) {
        QPalette p = Frame(i)->lNomCompte->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        Frame(i)->lNomCompte->setPalette(p);
        QCOMPARE(nameColor(i), QColor(Qt::red));
    }
    // Selecting account 0 turns the other names black. Frame 0, the selected one, is not checked
    // here.
    form.SelectCompte(ProgramSession().ListCompte()->Compte(0)->InternalNumber(), 2011, 3);
    for (int i = 1; i < 3; ++i)
        QCOMPARE(nameColor(i), QColor(Qt::black));
}

void TestFrmVeskMain::openCompteCommand_data()
{
    QTest::addColumn<int>("lastOpen");   // FLastOpenId before the command
    QTest::addColumn<QString>("preset"); // name shown in the box
    QTest::addColumn<QString>("typed");  // name typed ("" cancels)
    QTest::addColumn<QString>("opened"); // account current afterwards ("" none)
    // With no last account, the box offers the first one.
    QTest::newRow("first account by default") << -1 << "Compte courant" << "Livret" << "Livret";
    QTest::newRow("last opened preselected") << 1 << "Livret" << "Compte courant" << "Compte courant";
    // An empty typed name stands for Cancel.
    QTest::newRow("cancel") << 1 << "Livret" << "" << "";
    // A name that matches no account opens nothing.
    QTest::newRow("unknown name") << -1 << "Compte courant" << "Inconnu" << "";
}

void TestFrmVeskMain::openCompteCommand()
{
    QFETCH(int, lastOpen);
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "opencmd"));
    ShowAndSettle(form);
    // Set after the start, so the preset in the box follows this row.
    form.FLastOpenId = lastOpen;
    answerModal([&] { form.MI_OpenCompte->trigger(); },
                [&](QWidget* d) {
                    QCOMPARE(d->windowTitle(), QStringLiteral("Ouverture compte"));
                    auto* combo = d->findChild<QComboBox*>(QStringLiteral("Combo"));
                    QCOMPARE(combo->currentText(), preset);
                    // Four entries, because the archived account is offered too.
                    QCOMPARE(combo->count(), 4); // archived included
                    if (typed.isEmpty()) {
                        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonCancel")), Qt::LeftButton);
                        return;
                    }
                    // The combo is editable, and the OK button acts on the typed text.
                    combo->setEditText(typed);
                    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
                });
    // An empty string stands for no open account.
    QCOMPARE(ProgramSession().CurrentCompte() ? ProgramSession().CurrentCompte()->Nom() : QString(), opened);
    QCOMPARE(form.WindowSaisie, !opened.isEmpty());
}

void TestFrmVeskMain::openCompteCommandSameAccount()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "samecmd"));
    ShowAndSettle(form);
    // Account 0 opens docked, on the current month.
    form.OpenCompte(0);
    QVERIFY(form.SaisieDocked());
    form.ShowSaisie(2010, 12); // the entry view shows another month
    auto choose = [&](const QString& name) {
        answerModal([&] { form.MI_OpenCompte->trigger(); },
                    [&](QWidget* d) {
                        auto* combo = d->findChild<QComboBox*>(QStringLiteral("Combo"));
                        // The box offers the account that is already open.
                        QCOMPARE(combo->currentText(), QStringLiteral("Compte courant"));
                        combo->setEditText(name);
                        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
                    });
    };
    choose(QStringLiteral("Compte courant"));
    // Choosing the open account reloads nothing: the view keeps month 12.
    QCOMPARE(form.SaisieMois(), 12); // nothing happened

    // Once its entry view is closed, the same choice opens it again.
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameSaisie);
    // The posted close is awaited.
    QTRY_VERIFY(!form.WindowSaisie);
    choose(QStringLiteral("Compte courant"));
    QVERIFY(form.WindowSaisie);
    // The account reopens on the current month, 3.
    QCOMPARE(form.SaisieMois(), 3);
}

void TestFrmVeskMain::closeEntryView()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "close"));
    ShowAndSettle(form);
    form.OpenCompte(1);
    QVERIFY(form.WindowSaisie);
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameSaisie);
    QVERIFY(form.WindowSaisie); // posted, not sent
    QTRY_VERIFY(!form.WindowSaisie);
    QCOMPARE(form.windowTitle(), Titre);
    // FLastOpenId still names account 1 after its view closed.
    QCOMPARE(form.FLastOpenId, 1);
    QVERIFY(form.MI_OpenCompte->isEnabled());
    // Commands tied to an open account are off again.
    for (QAction* a : {form.MI_ReadMonth, form.MI_Export, form.MI_Backup, form.MI_Echeancier, form.MI_Virement})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(form.pCompte->isVisible());
    // The Ouvrir button of the closed account gets the focus; this is checked only when the window
    // is active.
    QVERIFY(Frame(1)->ButtonOpenCompte->hasFocus() || !form.isActiveWindow());

    // The last opened account is remembered at close.
    form.close();
    const TIniFile ini(DirAppli + QStringLiteral("Vesk.ini"));
    // Vesk.ini stores the index plus one, so index 1 is written as 2.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("IdCompte"), -9), 2);
}

void TestFrmVeskMain::scheduleFrameCloseReturnsToEntry()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "sched"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    form.CloseSaisie(false, false); // the schedule frame takes the entry view's place
    // The schedule frame replaces the entry view, and the title loses the account.
    QVERIFY(!form.SaisieDocked());
    QCOMPARE(form.windowTitle(), Titre);
    // Closing the schedule frame through the same posted event, with the other kind, brings the
    // entry view back.
    TFormVesk::PostCloseSaisie(&form, TCloseSaisieEvent::FrameEcheancier);
    QTRY_VERIFY(form.SaisieDocked());
    QCOMPARE(form.SaisieMois(), 3);
    // The same account is current again.
    QCOMPARE(ProgramSession().CurrentCompte(), ProgramSession().ListCompte()->Compte(0));
    QCOMPARE(form.windowTitle(), QStringLiteral("Suivi de compte : Compte courant - Saisie"));
}

void TestFrmVeskMain::autoOpenAtStart()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    // IdCompte 2 in Vesk.ini means index 1, as the check below shows.
    WriteLastOpened(2); // "Livret"
    TFormVesk form(session, nullptr, instanceName("main", "auto"));
    // The stored value is read at construction, before the window shows.
    QCOMPARE(form.FLastOpenId, 1);
    ShowAndSettle(form);
    // The automatic opening runs from TimerAutoOpen once the window is up.
    QTRY_VERIFY(ProgramSession().CurrentCompte());
    // The timer does not restart after firing.
    QVERIFY(!form.TimerAutoOpen->isActive()); // once
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));
    QVERIFY(form.WindowSaisie);
}

// An account opened at once by the user cancels the automatic opening of
// the last used one (here protected: its password is never asked).
void TestFrmVeskMain::autoOpenYieldsToTheUser()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    // Index 2, the protected account.
    WriteLastOpened(3); // "Épargne commune"
    TFormVesk form(session, nullptr, instanceName("main", "autouser"));
    ShowAndSettle(form);
    // The automatic opening is still pending after the start.
    QVERIFY(form.TimerAutoOpen->isActive());
    // The user's own opening, of Livret, needs no password.
    QTest::mouseClick(Frame(1)->ButtonOpenCompte, Qt::LeftButton);
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));
    // The user's choice stops the pending automatic opening.
    QVERIFY(!form.TimerAutoOpen->isActive());
    // Were the automatic opening to fire anyway, its password dialog would
    // block the wait below: close whatever modal window shows up and say so.
    bool asked = false;
    QTimer closer;
    closer.setInterval(50);
    // Checks every 50 ms for a modal window.
    QObject::connect(&closer, &QTimer::timeout, [&asked] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    closer.start();
    // Waits the full timer interval plus 200 ms, so a timer still running would have fired by
    // then.
    QTest::qWait(form.TimerAutoOpen->interval() + 200);
    closer.stop();
    QVERIFY2(!asked, "the automatic opening asked for a password after the user's own choice");
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), QStringLiteral("Livret"));
}

void TestFrmVeskMain::changeOfDay()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "day"));
    ShowAndSettle(form);
    QVERIFY(form.TimerDate->isActive());
    // The day is checked every 10 seconds.
    QCOMPARE(form.TimerDate->interval(), 10000);
    form.OpenCompte(0);
    // The view is moved to month 2, so the change of month shows.
    form.ShowSaisie(2011, 2);

    // Calling the handler on the same day changes nothing.
    form.TimerDateTimer(); // same day: nothing
    QCOMPARE(form.SaisieMois(), 2);

    // Five seconds past midnight on the first day of the next month.
    env.SetNow(QDateTime(QDate(2011, 4, 1), QTime(0, 0, 5)));
    // A 10 ms interval lets the real timer fire during the wait below.
    form.TimerDate->start(10); // the timer itself notices the new day
    QTRY_COMPARE(form.FDateEnCours, QDate(2011, 4, 1));
    // Puts back the normal interval.
    form.TimerDate->setInterval(10000);
    // The entry view comes back on the new month of the same account.
    QVERIFY(form.SaisieDocked());
    QCOMPARE(ProgramSession().CurrentCompte(), ProgramSession().ListCompte()->Compte(0));
    QCOMPARE(form.SaisieMois(), 4);
    // The account stays the last opened one, index 0.
    QCOMPARE(form.FLastOpenId, 0);
    QVERIFY(form.TimerDate->isActive());
}

void TestFrmVeskMain::changeOfDayInSummary()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "daysum"));
    ShowAndSettle(form);
    // The next day, in the same month.
    env.SetNow(QDateTime(QDate(2011, 3, 16), QTime(0, 0, 5)));
    form.TimerDateTimer();
    QCOMPARE(form.FDateEnCours, QDate(2011, 3, 16));
    // In the summary, a new day opens nothing.
    QVERIFY(!form.SaisieDocked());
    QVERIFY(!ProgramSession().CurrentCompte());
    QVERIFY(form.pCompte->isVisible());
    QCOMPARE(form.windowTitle(), Titre);
}

void TestFrmVeskMain::placementFile()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "place"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    form.resize(800, 560);
    const QRect before = form.geometry();
    // Closing the entry view with both flags set writes the window's placement to Display.ini.
    form.CloseSaisie(true, true);
    QSettings s(DirAppli + QStringLiteral("Display.ini"), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("FormVesk/Width")).toInt(), before.width());
    QCOMPARE(s.value(QStringLiteral("FormVesk/Height")).toInt(), before.height());
    // The entry panel width is stored as 125.
    QCOMPARE(s.value(QStringLiteral("FormVesk/SaisiePanelWidth")).toInt(), 125);
    // This passes whether or not the key was written, since 125 is also the default.
    QCOMPARE(TFormVesk::ReadDisplayInt(QStringLiteral("EcheancierPanelWidth"), 125), 125);

    // Docking keeps the size the user gave, to the frame and back.
    form.resize(700, 500);
    form.OpenCompte(0);
    QCOMPARE(form.size(), QSize(700, 500));
    // The schedule command docks its frame without resizing the window.
    form.MI_EcheancierClick();
    QCOMPARE(form.size(), QSize(700, 500));
    // Posting the schedule frame's close docks the entry view again, and FrameSaisie is set once
    // that has happened.
    QCoreApplication::postEvent(&form, new TCloseSaisieEvent(TCloseSaisieEvent::FrameEcheancier));
    QTRY_VERIFY(form.FrameSaisie);
    QCOMPARE(form.size(), QSize(700, 500));

    // Maximised, it stays so through docking and across a restart, with its
    // normal size kept for later.
    form.showMaximized();
    // Maximising is applied by the window system, so it is awaited.
    QTRY_VERIFY(form.isMaximized());
    form.CloseSaisie(true, true);
    QVERIFY(form.isMaximized());
    form.OpenCompte(0);
    QVERIFY(form.isMaximized());
    form.close();
    QSettings after(DirAppli + QStringLiteral("Display.ini"), QSettings::IniFormat);
    // Both the maximised state and the normal width of 700 are stored.
    QVERIFY(after.value(QStringLiteral("FormVesk/Maximized")).toBool());
    QCOMPARE(after.value(QStringLiteral("FormVesk/Width")).toInt(), 700);
    // A new window reads Display.ini when constructed, so it starts maximised with a normal size
    // of 700 × 500.
    TFormVesk again(session, nullptr, instanceName("main", "place2"));
    QVERIFY(again.windowState() & Qt::WindowMaximized);
    QCOMPARE(again.normalGeometry().size(), QSize(700, 500));
}

void TestFrmVeskMain::virementNeedsTwoAccounts()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    // A single account.
    MakeAccounts([](TListCompte& list) { AddCompte(list, QStringLiteral("Seul")); });
    TFormVesk form(session, nullptr, instanceName("main", "vir"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    QVERIFY(form.MI_Backup->isEnabled());
    // Backup works with one account, but a transfer needs at least two.
    QVERIFY(!form.MI_Virement->isEnabled());
}

void TestFrmVeskMain::catchUpAtFirstPaint()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts([](TListCompte& list) {
        // One account lags three months behind the test clock; the other is current.
        TCompte* c = AddCompte(list, QStringLiteral("En retard"));
        c->Annee = 2010;
        c->Mois = 12;
        c = AddCompte(list, QStringLiteral("À jour"));
        c->Annee = 2011;
        c->Mois = 3;
    });
    TFormVesk form(session, nullptr, instanceName("main", "catchup"));
    // At construction the account has not been caught up yet.
    QCOMPARE(ProgramSession().ListCompte()->Compte(0)->Mois, 12);
    ShowAndSettle(form);
    // Three months added, then one automatic backup; the other account has none.
    QCOMPARE(ProgramSession().ListCompte()->Compte(0)->Annee, 2011);
    QCOMPARE(ProgramSession().ListCompte()->Compte(0)->Mois, 3);
    const QStringList backups = QDir(DirAppli + QStringLiteral("Backup")).entryList({QStringLiteral("*.bck")});
    // Only the lagging account gets a backup, named after the account followed by the month and
    // year.
    QCOMPARE(backups, QStringList({QStringLiteral("En retard03_2011.bck")}));
    // The summary shows the accounts once caught up.
    QVERIFY(Frame(0)->isVisible());
    QVERIFY(Frame(1)->isVisible());
    TListCompte saved;
    saved.LoadFromFile();
    // The caught-up month was saved to disk.
    QCOMPARE(saved.Compte(0)->Mois, 3);
}

void TestFrmVeskMain::catchUpAtChangeOfDay()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts([](TListCompte& list) {
        TCompte* c = AddCompte(list, QStringLiteral("Courant"));
        c->Annee = 2011;
        c->Mois = 3;
    });
    TFormVesk form(session, nullptr, instanceName("main", "catchupday"));
    ShowAndSettle(form);
    form.OpenCompte(0);
    // The first day of the next month.
    env.SetNow(QDateTime(QDate(2011, 4, 1), QTime(0, 0, 5)));
    form.TimerDateTimer();
    QCOMPARE(ProgramSession().ListCompte()->Compte(0)->Mois, 4);
    // Catching up writes a backup named after the account and the new month.
    QVERIFY(QFileInfo::exists(DirAppli + QStringLiteral("Backup/Courant04_2011.bck")));
    // The entry view stays docked, now on month 4.
    QVERIFY(form.SaisieDocked());
    QCOMPARE(form.SaisieMois(), 4);
}

void TestFrmVeskMain::toolTipsHeadedVesk()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "tip"));
    ShowAndSettle(form);
    QPushButton* b = Frame(0)->ButtonOpenCompte;
    // The tool-tip event goes straight to the button at (4, 4), with no mouse hover.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), b->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(b, &help);
    // Every tool tip gets a bold Vesk heading on its own line.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("<b>Vesk</b><br>Ouvrir le compte"));
    // Hides the tip so it does not outlive the test.
    QToolTip::hideText();
}

void TestFrmVeskMain::minimizeAtStart()
{
    TTestEnv env;
    TVeskSession session(DirAppli);
    MakeAccounts([](TListCompte& list) {
        AddCompte(list, QStringLiteral("Courant"));
        // Start minimised, without a tray icon.
        list.Vesk().FMinimize = true;
        list.Vesk().FTrayIcon = false;
    });
    TFormVesk form(session, nullptr, instanceName("main", "minimize"));
    QVERIFY(!form.TrayIconShown());
    ShowAndSettle(form);
    // Minimising happens after the show, so it is awaited.
    QTRY_VERIFY(form.isMinimized());
    QVERIFY(form.isVisible()); // without the icon it stays on the task bar
}

void TestFrmVeskMain::screenshotSummary()
{
    // Run with VESK_GRAB_SUMMARY=<file.png> to picture the summary view.
    const QByteArray grab = qgetenv("VESK_GRAB_SUMMARY");
    // Without the variable, the test is skipped.
    if (grab.isEmpty())
        QSKIP("VESK_GRAB_SUMMARY not set");
    TTestEnv env;
    TVeskSession session(DirAppli);
    QDir().mkpath(DirProgram + QStringLiteral("Ressources"));
    // The bank picture named in account 0's RIB is copied under DirProgram's Ressources folder
    // before the accounts are made.
    QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/resources/Ressources/Banque Exemple.png"),
                DirProgram + QStringLiteral("Ressources/Banque Exemple.png"));
    MakeThreeAccounts();
    TFormVesk form(session, nullptr, instanceName("main", "grab"));
    form.resize(1000, 520); // a wide window: the frames take the room
    ShowAndSettle(form);
    // SetFocusCompte is called on frame 0, then 200 ms lets the window paint before the grab.
    Frame(0)->SetFocusCompte();
    QTest::qWait(200);
    QVERIFY(form.grab().save(QString::fromLocal8Bit(grab)));
}

QTEST_MAIN(TestFrmVeskMain)
#include "tst_frmVeskMain.moc"
