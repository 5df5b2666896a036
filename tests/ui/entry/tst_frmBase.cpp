/*
 * Qt Test cases for the account-base dialog TFormBase, driven as a person would drive it: clicks,
 * typed text, Tab, and prompt answers queued in the test environment before the action that asks
 * for them. Each case builds a TTestEnv and a TListFixture whose session holds the account list,
 * opens the form on that session, and reads results through Accounts(). Clicking ButtonCancel, the
 * dialog's default button, writes the editors back into the accounts, so most checks of stored
 * values come after that click. The helpers find controls by object name and end the run with
 * qFatal when a name is missing.
 */
#include "VeskTest.h"
#include "unVeskSession.h"

#include "controls/EditBtnMath.h"
#include "entry/TCompteTabBar.h"
#include "entry/TDirectoryEdit.h"
#include "entry/frmBase.h"
#include "unBase.h"
#include "IniFile.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"
#include "unTransactionsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// The session whose account list the dialog works on, as the main window has it.
struct TListFixture;
// Points at the fixture alive at the moment: set by its constructor and cleared by its destructor,
// so Accounts() may only be called while one TListFixture is in scope.
TListFixture* Fixture = nullptr;

struct TListFixture {
    // The session works in DirAppli and gets a new account list before any form is built on it.
    TListFixture() : Session(DirAppli)
    {
        Session.NewListCompte();
        Fixture = this;
    }
    ~TListFixture() { Fixture = nullptr; }
    // Replaces the account list with a fresh one read from disk, so roundTrip sees only what was
    // saved.
    void Reload() { Session.NewListCompte().LoadFromFile(); }
    TVeskSession Session;
};

// The list of the test's session.
TListCompte* Accounts() { return Fixture->Session.ListCompte(); }

template <class T>
T* Child(QWidget* w, const char* name)
{
    // Looks up by object name; qFatal stops the run at once instead of leaving a null pointer to
    // crash in a later call.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("contrôle introuvable : %s", name);
    return c;
}

void Click(QWidget* w, const char* name) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); }

// Keys go where the focus is, as for a person.
void TypeHere(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Ctrl+A selects the current content, so the typed text replaces it rather than being added to
    // it.
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    typeText(focus, text);
}

// A click on the field (its page shown first) gives it the focus.
void ClickField(QWidget* form, QWidget* field)
{
    // When the form has detail pages, clicks the tab of the page holding the field first, as a
    // person must; pages already shown are not clicked.
    if (auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PC_Detail"))) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(field) && pages->currentIndex() != i)
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
    }
    // The window must be active for the click to give the focus.
    QApplication::setActiveWindow(form->window());
    QWidget* target = field;
    // Follows focus proxies down to the widget that really takes the focus, so that widget is the
    // one clicked and compared.
    while (target->focusProxy())
        target = target->focusProxy();
    // The click lands 6 px in from the left, at mid height.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    QCOMPARE(QApplication::focusWidget(), target);
}

void Type(QWidget* w, const char* name, const QString& text)
{
    ClickField(w, Child<QLineEdit>(w, name));
    TypeHere(text);
}

// An amount: clicked, typed, then left with Tab.
void TypeAmount(QWidget* w, const char* name, const QString& text)
{
    ClickField(w, Child<TEditBtnCurrency>(w, name));
    TypeHere(text);
    // Tab leaves the field; the tests expect the amount to be taken only then.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// The secondary value stays the euro amount even when the editor shows the local currency (see
// currency), so this always reads euros.
double Euros(QWidget* w, const char* name) { return Child<TEditBtnCurrency>(w, name)->SecondaryValue().ToDouble(); }

QTabBar* Tabs(QWidget* w, const char* name) { return Child<QTabBar>(w, name); }

void ClickTab(QWidget* w, const char* bar, int index)
{
    QTabBar* t = Tabs(w, bar);
    QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(index).center());
}

void DblClickTab(QWidget* w, const char* bar, int index)
{
    QTabBar* t = Tabs(w, bar);
    // A double click on a tab renames its account, card or chequebook, as the rename tests use it.
    QTest::mouseDClick(t, Qt::LeftButton, {}, t->tabRect(index).center());
}

QStringList TabTexts(QWidget* w, const char* bar)
{
    QStringList r;
    QTabBar* t = Tabs(w, bar);
    for (int i = 0; i < t->count(); ++i)
        r << t->tabText(i);
    return r;
}

// Adds an account through "&Ajouter compte".
void AddCompte(TTestEnv& env, QWidget* form, const QString& nom)
{
    // The answer is queued before the click because the button asks for the name at once; answers
    // are consumed in the order queued.
    env.Prompt.Answer(nom);
    Click(form, "B_AddCompte");
}

void AddCarte(TTestEnv& env, QWidget* form, const QString& nom)
{
    env.Prompt.Answer(nom);
    Click(form, "B_AddCarte");
}

void AddCheque(TTestEnv& env, QWidget* form, const QString& nom)
{
    env.Prompt.Answer(nom);
    Click(form, "B_AddCheque");
}

// Answers the new-password dialog with the same text in both fields (or
// leaves them as they are when `pass` is null).
void SetPassWord(QWidget* form, const QString& pass, QStringList* seen = nullptr)
{
    // answerModal runs the first lambda, which opens the modal dialog, and the second one on that
    // dialog.
    answerModal([&] { Click(form, "ButtonPassWord"); },
                [&](QWidget* d) {
                    auto* e1 = Child<QLineEdit>(d, "Edit");
                    auto* e2 = Child<QLineEdit>(d, "Edit2");
                    // Keeps what the two fields showed on opening, before any change.
                    if (seen)
                        *seen << e1->text() << e2->text();
                    // A null pass leaves both fields as shown; QString("") is empty but not null,
                    // so it writes two empty fields, which removes the password.
                    if (!pass.isNull()) {
                        e1->setText(pass);
                        e2->setText(pass);
                    }
                    Click(d, "ButtonOK");
                });
}

void MakeLogo(const QString& path, const QColor& color)
{
    // A plain 60×40 picture of one colour, enough to stand as a logo file.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(color);
    QVERIFY(img.save(path));
}

} // namespace

class TestFormBase : public QObject {
    Q_OBJECT

private slots:
    void createFromNothing_data();
    void createFromNothing();
    void duplicateAndRenameAccounts();
    void deleteAccount();
    void cardsAndChequebooks();
    void passwordProtectedTab();
    void passwordKeptOrRemoved();
    void yearAndMonthLimits();
    void currency();
    void institutionsAndLogos();
    void printRib();
    void roundTrip();
    void execute();
    void balancesTypedAsAPerson();
    void programIconIsNoLogo();
    void disabledAmountsGreyed();
    void escapeStaysInTheEditor_data();
    void escapeStaysInTheEditor();
    void deletionHighlightsNoHiddenPage();
    void enterCloses();
    void chequeNumberShownIsTheLastUsed_data();
    void chequeNumberShownIsTheLastUsed();
    void cardTotalNeverNegative_data();
    void cardTotalNeverNegative();
    void computedBalancesReadOnly_data();
    void computedBalancesReadOnly();
    void screenshots();
};

// The archived period starts as the month before, one year back: 15 March 2011 gives February
// 2010, and 20 January 2011 wraps to December 2009.
void TestFormBase::createFromNothing_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("anneeP");
    QTest::addColumn<int>("moisP");
    QTest::newRow("March") << QDate(2011, 3, 15) << 2010 << 2;
    QTest::newRow("January") << QDate(2011, 1, 20) << 2009 << 12;
}

void TestFormBase::createFromNothing()
{
    QFETCH(QDate, today);
    QFETCH(int, anneeP);
    QFETCH(int, moisP);
    // The environment's clock is fixed at 10:00 on the row's date.
    TTestEnv env(QDateTime(today, QTime(10, 0)));
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();

    // Only the two top buttons.
    QVERIFY(Tabs(&form, "TC_Compte")->isHidden());
    QVERIFY(Child<QTabWidget>(&form, "PC_Detail")->isHidden());
    QVERIFY(!Child<QPushButton>(&form, "B_DelCompte")->isEnabled());
    QCOMPARE(form.GetIdCompte(), -1);

    // Cancel and an empty name do nothing.
    env.Prompt.Answer(QVariant());
    Click(&form, "B_AddCompte");
    AddCompte(env, &form, "  ");
    QCOMPARE(Accounts()->NbCompte(), 0);

    AddCompte(env, &form, "Courant");
    // The last request recorded by the prompt: its caption, text and proposed value, empty for an
    // account.
    const TPromptRequest ask = env.Prompt.Requests.last();
    QCOMPARE(ask.caption, QString("Nouveau compte"));
    QCOMPARE(ask.text, QString("Entrez le nom du compte"));
    QCOMPARE(ask.value.toString(), QString());

    QCOMPARE(Accounts()->NbCompte(), 1);
    // The first account gets id 1, and the file's FCpCompte counter moves to 1.
    QCOMPARE(form.GetIdCompte(), 1);
    QCOMPARE(Accounts()->Vesk().FCpCompte, 1);
    QVERIFY(!Tabs(&form, "TC_Compte")->isHidden());
    QCOMPARE(TabTexts(&form, "TC_Compte"), QStringList({"Courant"}));
    QVERIFY(!Child<QTabWidget>(&form, "PC_Detail")->isHidden());
    QVERIFY(Child<QPushButton>(&form, "B_DelCompte")->isEnabled());

    // In euros, no second currency recalled.
    QCOMPARE(Child<QComboBox>(&form, "CB_Monnaie")->currentText(), QString("Euro (EUR)"));
    QCOMPARE(Child<QComboBox>(&form, "CB_Symbole")->currentText(), QString("€"));
    QCOMPARE(Child<QLineEdit>(&form, "EditReelChange")->text(), QString("1"));
    QCOMPARE(Child<QComboBox>(&form, "CB_IBAN")->currentText(), QString("FR76"));
    QCOMPARE(Child<QLineEdit>(&form, "edNomTitulaire")->text(), QString());
    QCOMPARE(Child<QComboBox>(&form, "CB_Banque")->currentText(), QString());
    QCOMPARE(Child<TDirectoryEdit>(&form, "deBackup")->Directory(), DirAppli + "Backup");
    QCOMPARE(Child<TDirectoryEdit>(&form, "deReleve")->Directory(), DirAppli + "Relevés");
    QVERIFY(!Child<QCheckBox>(&form, "cbArchive")->isChecked());
    QCOMPARE(Child<QSpinBox>(&form, "EditAnnee")->value(), today.year());
    QCOMPARE(Child<QSpinBox>(&form, "EditMois")->value(), today.month());
    QCOMPARE(Child<QSpinBox>(&form, "EditAnneeP")->value(), anneeP);
    QCOMPARE(Child<QSpinBox>(&form, "EditMoisP")->value(), moisP);
    for (const char* e : {"EditSoldeR", "EditSolde", "EditSoldeI", "EditDebit"})
        QCOMPARE(Euros(&form, e), 0.0);
    // Six is the default in the unticked-operations spin box.
    QCOMPARE(Child<QSpinBox>(&form, "EditNonPointe")->value(), 6);
    QVERIFY(!Child<QCheckBox>(&form, "CB_Euro")->isChecked());
    QVERIFY(!Child<QCheckBox>(&form, "CB_Local")->isChecked());
    QVERIFY(Tabs(&form, "TC_Carte")->isHidden());
    QVERIFY(!Child<QPushButton>(&form, "B_DelCarte")->isEnabled());
    QVERIFY(Tabs(&form, "TC_Cheque")->isHidden());
    QVERIFY(!Child<QPushButton>(&form, "B_DelCheque")->isEnabled());
    // A new account starts with two transaction names; each card adds two and each chequebook one,
    // as cardsAndChequebooks shows.
    QCOMPARE(form.LocalTransaction, QStringList({"Virement", "Commentaire"}));

    // Closing writes the defaults back into the account and saves its transactions file.
    Click(&form, "ButtonCancel");
    const TCompte* c = Accounts()->Compte(0);
    QCOMPARE(c->Nom(), QString("Courant"));
    QCOMPARE(c->PassWord, NoPassWord);
    QCOMPARE(c->AnneeP, anneeP);
    QCOMPARE(c->MoisP, moisP);
    QCOMPARE(c->Monnaie, QString("Euro (EUR)"));
    QCOMPARE(c->Change, 1.0);
    QVERIFY(!c->Local);
    QVERIFY(c->Euro);
    QCOMPARE(LoadTransactionsFile(1), QStringList({"Virement", "Commentaire"}));
}

void TestFormBase::duplicateAndRenameAccounts()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    // Names are compared without case: "courant" is refused with a message and the count stays 1.
    AddCompte(env, &form, "courant");
    QCOMPARE(env.Prompt.LastText(), QString("Ce compte existe déjà !"));
    QCOMPARE(Accounts()->NbCompte(), 1);
    AddCompte(env, &form, "Livret");
    QCOMPARE(TabTexts(&form, "TC_Compte"), QStringList({"Courant", "Livret"}));
    // The account just added, index 1, is the one shown.
    QCOMPARE(form.LocalId(), 1);

    // Rename the shown account: conflict, unchanged, cancel, then a real one.
    env.Prompt.Answer(QString("COURANT"));
    DblClickTab(&form, "TC_Compte", 1);
    // The request before the last is the rename prompt, which proposes the current name; the last
    // is the error message.
    const TPromptRequest ask = env.Prompt.Requests.at(env.Prompt.Requests.size() - 2);
    QCOMPARE(ask.caption, QString("Renommer un compte"));
    QCOMPARE(ask.text, QString("Entrez le nouveau nom"));
    QCOMPARE(ask.value.toString(), QString("Livret"));
    QCOMPARE(env.Prompt.LastText(), QString("Impossible de renommer, ce nom de compte existe déjà !"));
    // Renaming to the same name and then cancelling change nothing.
    env.Prompt.Answer(QString("Livret"));
    DblClickTab(&form, "TC_Compte", 1);
    env.Prompt.Answer(QVariant());
    DblClickTab(&form, "TC_Compte", 1);
    QCOMPARE(TabTexts(&form, "TC_Compte"), QStringList({"Courant", "Livret"}));

    env.Prompt.Answer(QString("Livret A"));
    DblClickTab(&form, "TC_Compte", 1);
    QCOMPARE(TabTexts(&form, "TC_Compte"), QStringList({"Courant", "Livret A"}));
    QCOMPARE(Accounts()->Compte(1)->Nom(), QString("Livret A"));
    QCOMPARE(Accounts()->ListNomCompte().Strings(1), QString("Livret A"));
    // Every queued answer was used, so no prompt was skipped.
    QCOMPARE(env.Prompt.Pending(), 0);
}

void TestFormBase::deleteAccount()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    AddCompte(env, &form, "Livret");
    // Gives the second account a transactions file of its own before it is deleted.
    QVERIFY(SaveTransactionsFile(2, {"Virement"}));

    // "No" at the confirmation keeps both accounts.
    env.Prompt.Answer(false);
    Click(&form, "B_DelCompte");
    QCOMPARE(env.Prompt.LastText(), QString("Voulez-vous supprimer le compte : Livret ?"));
    QCOMPARE(Accounts()->NbCompte(), 2);

    env.Prompt.Answer(true);
    Click(&form, "B_DelCompte");
    QCOMPARE(Accounts()->NbCompte(), 1);
    // No Compte2.ini is left in DirData after the deletion.
    QVERIFY(!QFile::exists(DirData + "Compte2.ini"));
    QCOMPARE(TabTexts(&form, "TC_Compte"), QStringList({"Courant"}));
    // After a deletion no account is shown: the id is −1, the pages are hidden and Delete is
    // disabled, while the remaining tab stays visible.
    QCOMPARE(form.GetIdCompte(), -1);
    QVERIFY(Child<QTabWidget>(&form, "PC_Detail")->isHidden());
    QVERIFY(!Tabs(&form, "TC_Compte")->isHidden());
    QVERIFY(!Child<QPushButton>(&form, "B_DelCompte")->isEnabled());

    // The remaining tab, still drawn selected, can be shown again.
    ClickTab(&form, "TC_Compte", 0);
    QCOMPARE(form.GetIdCompte(), 1);

    env.Prompt.Answer(true);
    Click(&form, "B_DelCompte");
    QCOMPARE(Accounts()->NbCompte(), 0);
    QVERIFY(Tabs(&form, "TC_Compte")->isHidden());
    QVERIFY(Child<QTabWidget>(&form, "PC_Detail")->isHidden());
    // With every account deleted, closing leaves no id.
    Click(&form, "ButtonCancel");
    QCOMPARE(form.GetIdCompte(), -1);
}

void TestFormBase::cardsAndChequebooks()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");

    AddCarte(env, &form, "C.B. 1");
    // New cards are proposed as "C.B. n", numbered from the card count: the first is "C.B. 1", the
    // next "C.B. 2".
    TPromptRequest ask = env.Prompt.Requests.last();
    QCOMPARE(ask.caption, QString("Nouvelle carte"));
    QCOMPARE(ask.text, QString("Entrez le nom de la carte"));
    QCOMPARE(ask.value.toString(), QString("C.B. 1"));
    QCOMPARE(TabTexts(&form, "TC_Carte"), QStringList({"C.B. 1"}));
    QVERIFY(!Tabs(&form, "TC_Carte")->isHidden());
    QVERIFY(Child<QPushButton>(&form, "B_DelCarte")->isEnabled());
    QVERIFY(Child<QCheckBox>(&form, "CB_Debit")->isChecked());
    QCOMPARE(Child<QSpinBox>(&form, "EditBascule")->value(), 15);
    QCOMPARE(Child<QSpinBox>(&form, "EditLiquidation")->value(), 31);
    QCOMPARE(Child<QComboBox>(&form, "CB_Liquidation")->currentText(), QString("M+1"));
    QCOMPARE(Child<QLineEdit>(&form, "EditCarte")->text(), QString());
    // The card adds its name and its name followed by " DAB" to the transaction names.
    QCOMPARE(form.LocalTransaction, QStringList({"Virement", "Commentaire", "C.B. 1", "C.B. 1 DAB"}));

    // Typed for the first card, then a second card: the first keeps them.
    Type(&form, "EditCarte", "4970 1234");
    TypeAmount(&form, "EditSoldeCM", "120,5");
    // The spin boxes are set directly rather than typed; the values still have to be written back
    // when the next card is added.
    Child<QSpinBox>(&form, "EditBascule")->setValue(25);
    Child<QSpinBox>(&form, "EditLiquidation")->setValue(10);
    AddCarte(env, &form, "Visa");
    QCOMPARE(env.Prompt.Requests.last().value.toString(), QString("C.B. 2"));
    QCOMPARE(Tabs(&form, "TC_Carte")->currentIndex(), 1);
    QCOMPARE(Child<QLineEdit>(&form, "EditCarte")->text(), QString());
    const TCarte& first = *Accounts()->Compte(0)->Carte[0];
    QCOMPARE(first.Numero, QString("4970 1234"));
    QCOMPARE(first.DebitMois, Eur(120.5));
    QCOMPARE(first.Bascule, 25);
    // Liquidation day 10 with "M+1" in March 2011 gives 10 April 2011.
    QCOMPARE(first.LiqMois, QDate(2011, 4, 10)); // dates computed on the way out

    AddCarte(env, &form, "visa");
    QCOMPARE(env.Prompt.LastText(), QString("Cette carte existe déjà !"));
    QCOMPARE(Accounts()->Compte(0)->NbCarte(), 2);

    // Switching cards writes back and shows.
    Child<QCheckBox>(&form, "CB_Debit")->setChecked(false);
    QVERIFY(!Child<TEditBtnCurrency>(&form, "EditSoldeCM")->isEnabled());
    ClickTab(&form, "TC_Carte", 0);
    QCOMPARE(Child<QLineEdit>(&form, "EditCarte")->text(), QString("4970 1234"));
    QCOMPARE(Euros(&form, "EditSoldeCM"), 120.5);
    QVERIFY(!Accounts()->Compte(0)->Carte[1]->DebitDiff);

    // Renaming a card moves both its transaction names.
    ClickTab(&form, "TC_Carte", 1);
    env.Prompt.Answer(QString("C.B. 1"));
    DblClickTab(&form, "TC_Carte", 1);
    QCOMPARE(env.Prompt.LastText(), QString("Impossible de renommer, ce nom de carte existe déjà !"));
    env.Prompt.Answer(QString("Gold"));
    DblClickTab(&form, "TC_Carte", 1);
    QCOMPARE(env.Prompt.Requests.last().caption, QString("Renommer une carte"));
    QCOMPARE(TabTexts(&form, "TC_Carte"), QStringList({"C.B. 1", "Gold"}));
    // A rename replaces both of the card's transaction names in place, keeping their order.
    QCOMPARE(form.LocalTransaction, QStringList({"Virement", "Commentaire", "C.B. 1", "C.B. 1 DAB", "Gold", "Gold DAB"}));

    // Deleting the first card shows the remaining one.
    ClickTab(&form, "TC_Carte", 0);
    env.Prompt.Answer(false);
    // "No" keeps the card: both remain.
    Click(&form, "B_DelCarte");
    QCOMPARE(env.Prompt.LastText(), QString("Voulez-vous supprimer cette carte ?"));
    QCOMPARE(Accounts()->Compte(0)->NbCarte(), 2);
    env.Prompt.Answer(true);
    Click(&form, "B_DelCarte");
    QCOMPARE(TabTexts(&form, "TC_Carte"), QStringList({"Gold"}));
    QCOMPARE(Accounts()->Compte(0)->Carte[0]->Nom, QString("Gold"));
    // The card shown after the deletion is Gold, whose CB_Debit was unticked.
    QVERIFY(!Child<QCheckBox>(&form, "CB_Debit")->isChecked());
    QCOMPARE(form.LocalTransaction, QStringList({"Virement", "Commentaire", "Gold", "Gold DAB"}));

    // Chequebooks: only their own name.
    AddCheque(env, &form, "Chéquier 1");
    QCOMPARE(env.Prompt.Requests.last().caption, QString("Nouveau chéquier"));
    QCOMPARE(env.Prompt.Requests.last().text, QString("Entrez le nom du chéquier"));
    QCOMPARE(env.Prompt.Requests.last().value.toString(), QString("Chéquier 1"));
    // 1234 is typed as the last cheque used.
    Type(&form, "EditCheque", "1234");
    AddCheque(env, &form, "CHÉQUIER 1");
    QCOMPARE(env.Prompt.LastText(), QString("Ce chéquier existe déjà !"));
    AddCheque(env, &form, "Poste");
    // The stored number is the next cheque, 1234 + 1 = 1235; the new chequebook shows "0".
    QCOMPARE(Accounts()->Compte(0)->Cheque[0]->Numero, 1235); // the next cheque's
    QCOMPARE(Child<QLineEdit>(&form, "EditCheque")->text(), QString("0"));
    env.Prompt.Answer(QString("Chéquier 1"));
    DblClickTab(&form, "TC_Cheque", 1);
    QCOMPARE(env.Prompt.LastText(), QString("Impossible de renommer, ce nom de chéquier existe déjà !"));
    env.Prompt.Answer(QString("Banque Postale"));
    DblClickTab(&form, "TC_Cheque", 1);
    QCOMPARE(env.Prompt.Requests.last().caption, QString("Renommer un chéquier"));
    QCOMPARE(form.LocalTransaction,
             QStringList({"Virement", "Commentaire", "Gold", "Gold DAB", "Chéquier 1", "Banque Postale"}));
    env.Prompt.Answer(true);
    // Deletes the chequebook shown, "Banque Postale", after a queued "yes".
    Click(&form, "B_DelCheque");
    QCOMPARE(env.Prompt.LastText(), QString("Voulez-vous supprimer ce chéquier ?"));
    QCOMPARE(TabTexts(&form, "TC_Cheque"), QStringList({"Chéquier 1"}));
    // The first chequebook shows its last cheque again: stored 1235, shown 1234.
    QCOMPARE(Child<QLineEdit>(&form, "EditCheque")->text(), QString("1234"));

    Click(&form, "ButtonCancel");
    // Closing saves the transaction names without those of the deleted card and chequebook.
    QCOMPARE(LoadTransactionsFile(1), QStringList({"Virement", "Commentaire", "Gold", "Gold DAB", "Chéquier 1"}));
    QCOMPARE(env.Prompt.Pending(), 0);
}

void TestFormBase::passwordProtectedTab()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    AddCompte(env, &form, "Secret");
    QStringList seen;
    SetPassWord(&form, "sésame", &seen);
    // An account without a password shows two empty fields.
    QCOMPARE(seen, QStringList({QString(), QString()})); // no password yet
    // The password is stored as an Argon2id hash string, never as the typed text.
    QVERIFY(Accounts()->Compte(1)->PassWord.startsWith("$argon2id$"));

    // The first account has no password, so showing it asks nothing.
    ClickTab(&form, "TC_Compte", 0); // no password asked
    QCOMPARE(form.GetIdCompte(), 1);

    // Cancel: the shown account stays.
    answerModal([&] { ClickTab(&form, "TC_Compte", 1); },
                [&](QWidget* d) {
                    QCOMPARE(d->windowTitle(), QString("Mot de passe pour le compte : Secret"));
                    Click(d, "ButtonCancel");
                });
    QCOMPARE(form.GetIdCompte(), 1);
    // After the cancel the tab bar also stays on the first tab, not only the shown account.
    QCOMPARE(Tabs(&form, "TC_Compte")->currentIndex(), 0);

    // The right password shows it.
    answerModal([&] { ClickTab(&form, "TC_Compte", 1); },
                [&](QWidget* d) {
                    auto* e = Child<QLineEdit>(d, "Edit");
                    e->setText("sésame");
                    Click(d, "ButtonOK");
                });
    QCOMPARE(form.GetIdCompte(), 2);
    QCOMPARE(Tabs(&form, "TC_Compte")->currentIndex(), 1);
}

void TestFormBase::passwordKeptOrRemoved()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    SetPassWord(&form, "abc");
    const QString hash = Accounts()->Compte(0)->PassWord;
    // CheckPassWord verifies the typed text against the stored hash.
    QVERIFY(CheckPassWord("abc", hash));

    // The fields hold a placeholder: left as they are, the password stays.
    QStringList seen;
    SetPassWord(&form, QString(), &seen);
    QCOMPARE(seen.size(), 2);
    // The fields show a non-empty placeholder that does not contain the password; OK with it
    // leaves the hash unchanged.
    QVERIFY(!seen.at(0).isEmpty());
    QVERIFY(!seen.at(0).contains("abc"));
    QCOMPARE(Accounts()->Compte(0)->PassWord, hash);

    // Cancel leaves it too.
    answerModal([&] { Click(&form, "ButtonPassWord"); }, [&](QWidget* d) { Click(d, "ButtonCancel"); });
    QCOMPARE(Accounts()->Compte(0)->PassWord, hash);

    // Two empty fields remove it: the sentinel once saved.
    SetPassWord(&form, QString(""));
    Click(&form, "ButtonCancel");
    QCOMPARE(Accounts()->Compte(0)->PassWord, NoPassWord);
}

void TestFormBase::yearAndMonthLimits()
{
    TTestEnv env; // 15 March 2011
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    auto* annee = Child<QSpinBox>(&form, "EditAnnee");
    auto* mois = Child<QSpinBox>(&form, "EditMois");
    auto* anneeP = Child<QSpinBox>(&form, "EditAnneeP");
    auto* moisP = Child<QSpinBox>(&form, "EditMoisP");
    // The archived period must lie before the current one: 2011/3 allows at most 2010, and at most
    // month 2.
    QCOMPARE(anneeP->maximum(), 2010);
    QCOMPARE(moisP->maximum(), 2);

    // Spin editors move with their arrows only.
    QVERIFY(annee->findChild<QLineEdit*>()->isReadOnly());
    // The Down arrow takes the month from 3 to 2, which lowers the archived month limit to 1 and
    // pulls its value down to it.
    QTest::keyClick(mois, Qt::Key_Down);
    QCOMPARE(mois->value(), 2);
    QCOMPARE(moisP->maximum(), 1);
    QCOMPARE(moisP->value(), 1);
    // January as current month lifts the archived month limit to 12.
    mois->setValue(1);
    QCOMPARE(moisP->maximum(), 12);

    // June allows archived months up to 5.
    mois->setValue(6);
    QCOMPARE(moisP->maximum(), 5);
    // An earlier archived year allows any month.
    anneeP->setValue(2009);
    QCOMPARE(moisP->maximum(), 12);
    moisP->setValue(11);
    // A lower current year lowers the archived year.
    annee->setValue(2009);
    QCOMPARE(anneeP->maximum(), 2008);
    QCOMPARE(anneeP->value(), 2008);
    QCOMPARE(moisP->maximum(), 5); // the year before again
    QCOMPARE(moisP->value(), 5);
    annee->setValue(2012);
    QCOMPARE(anneeP->maximum(), 2011);

    // Closing stores the four values shown after all these limits have been applied.
    Click(&form, "ButtonCancel");
    const TCompte* c = Accounts()->Compte(0);
    QCOMPARE(c->Annee, 2012);
    QCOMPARE(c->Mois, 6);
    QCOMPARE(c->AnneeP, 2008);
    QCOMPARE(c->MoisP, 5);
}

void TestFormBase::currency()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    // The window must be active before the first click for the field to take the focus.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    AddCompte(env, &form, "Courant");
    TypeAmount(&form, "EditSolde", "100");
    QCOMPARE(Euros(&form, "EditSolde"), 100.0);

    auto* monnaie = Child<QComboBox>(&form, "CB_Monnaie");
    // Index 1 gives the symbol "DM" and the rate 1,95583.
    monnaie->setCurrentIndex(1);
    QCOMPARE(Child<QComboBox>(&form, "CB_Symbole")->currentText(), QString("DM"));
    QCOMPARE(Child<QLineEdit>(&form, "EditReelChange")->text(), QString("1,95583"));

    // Shown in the local currency, the euro amount stays.
    Child<QCheckBox>(&form, "CB_Euro")->click();
    auto* solde = Child<TEditBtnCurrency>(&form, "EditSolde");
    QVERIFY(solde->LocalMoney());
    QCOMPARE(solde->PrimaryValue().ToDouble(), 195.583);
    QCOMPARE(solde->ButtonCaption(), QString("DM"));
    monnaie->setCurrentIndex(9);
    QCOMPARE(Child<QComboBox>(&form, "CB_Symbole")->currentText(), QString("£"));
    // Changing the currency keeps the euro amount; the 1e-9 bound allows for the floating-point
    // round trip through the rate.
    QVERIFY(qAbs(solde->SecondaryValue().ToDouble() - 100.0) < 1e-9);

    // A typed rate applies on leaving; nothing or less is refused.
    Type(&form, "EditReelChange", "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(solde->Ratio(), 2.0);
    // A rate of 0 is refused on leaving, and the last accepted rate, 2, stays in force.
    Type(&form, "EditReelChange", "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(solde->Ratio(), 2.0);

    Click(&form, "ButtonCancel");
    const TCompte* c = Accounts()->Compte(0);
    // The saved currency is that of index 9, with the rate typed last; after the click on CB_Euro,
    // Euro is false, and Solde is still 100 euros.
    QCOMPARE(c->Monnaie, QString("Livre irlandaise (IEP)"));
    QCOMPARE(c->Symbole, QString("£"));
    QCOMPARE(c->Change, 2.0);
    QVERIFY(!c->Euro);
    QCOMPARE(c->Solde, Eur(100.0));
}

void TestFormBase::institutionsAndLogos()
{
    TTestEnv env;
    // Logo files are made under DirProgram's Ressources folder, plus one under DirAppli that an
    // account points to directly.
    const QString res = DirProgram + "Ressources/";
    QVERIFY(QDir().mkpath(res));
    MakeLogo(res + "Banque Alpha.png", Qt::darkBlue);
    MakeLogo(res + "Euro.bmp", Qt::yellow);
    MakeLogo(res + "Autre.png", Qt::darkGreen);
    MakeLogo(DirAppli + "mien.png", Qt::red);
    TListFixture fx;
    // Three accounts are added straight to the list, each under "Banque Alpha", before the form is
    // built.
    for (const char* n : {"Un", "Deux", "Trois"}) {
        const int i = Accounts()->Add(Accounts()->Vesk().FCpCompte + 1, n);
        Accounts()->Compte(i)->RIB.Nom = "Banque Alpha";
    }
    Accounts()->Compte(1)->RIB.Image = DirAppli + "mien.png";
    Accounts()->Compte(2)->RIB.Nom = "Caisse Beta";
    Accounts()->Compte(2)->RIB.Iban = "BE68";

    TFormBase form(fx.Session);
    form.show();
    auto* banque = Child<QComboBox>(&form, "CB_Banque");
    QStringList names;
    for (int i = 0; i < banque->count(); ++i)
        names << banque->itemText(i);
    // The institution list is sorted and holds each name once: files from Ressources plus the
    // accounts' names.
    QCOMPARE(names, QStringList({"Autre", "Banque Alpha", "Caisse Beta"}));
    // ImageName runs parallel to the combo: paths in the program folder are written with "~/",
    // Banque Alpha takes the image an account gave it, and Caisse Beta has none.
    QCOMPARE(form.ImageName,
             QStringList({"~/Ressources/Autre.png", DirAppli + "mien.png", QString()}));
    // An IBAN prefix used by an account is offered in the IBAN combo.
    QVERIFY(Child<QComboBox>(&form, "CB_IBAN")->findText("BE68") >= 0);

    form.SetLocalId(0);
    auto* logo = Child<QLabel>(&form, "I_Banque");
    QVERIFY(!logo->pixmap().isNull());
    banque->setCurrentIndex(2);
    // Caisse Beta has no image, so the label holds no pixmap.
    QVERIFY(logo->pixmap().isNull()); // no logo
    banque->setCurrentIndex(0);
    QVERIFY(!logo->pixmap().isNull());

    // A typed name joins the list without a logo; a chosen picture becomes
    // its logo, relative to the program folder.
    ClickField(&form, banque);
    TypeHere("Nouvelle");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The typed name is added at the end of the list, index 3, with an empty image.
    QCOMPARE(banque->currentIndex(), 3);
    QCOMPARE(form.ImageName.at(3), QString());
    // The path answers the open-file prompt that a double click on the logo raises.
    env.Prompt.Answer(res + "Autre.png");
    QTest::mouseDClick(logo, Qt::LeftButton);
    QCOMPARE(env.Prompt.Requests.last().kind, TPromptRequest::OpenFile);
    // The file dialog starts in the program's Ressources folder.
    QCOMPARE(env.Prompt.Requests.last().value.toString(), DirProgram + "Ressources");
    // The chosen file is stored relative to the program folder, "~/Ressources/Autre.png".
    QCOMPARE(form.ImageName.at(3), QString("~/Ressources/Autre.png"));
    QVERIFY(!logo->pixmap().isNull());

    Click(&form, "ButtonCancel");
    QCOMPARE(Accounts()->Compte(0)->RIB.Nom, QString("Nouvelle"));
    QCOMPARE(Accounts()->Compte(0)->RIB.Image, QString("~/Ressources/Autre.png"));
}

void TestFormBase::printRib()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    Type(&form, "EditNumBanque", "30002");
    Type(&form, "EditNumAgence", "00550");
    Type(&form, "EditNumCompte", "0000157845Z");
    Type(&form, "EditNumCle", "02");
    Type(&form, "edNomTitulaire", "Dupont Émile");
    Child<QComboBox>(&form, "CB_Genre")->setCurrentIndex(1);
    Type(&form, "edCPTitulaire", "75011");
    Type(&form, "edVilleTitulaire", "Paris");
    Type(&form, "edTelBanque", "01 02 03 04 05");
    // Typing 70 characters over the holder replaces the earlier name, to check how the printed
    // holder is cut.
    Type(&form, "edNomTitulaire", QString(70, QChar('x')));
    int calls = 0;
    // The handler takes the place of printing and receives the logo path, empty here because no
    // institution was chosen.
    TFormBase::SetPrintRibHandler([&](const QString& logo) {
        ++calls;
        QCOMPARE(logo, QString());
        TMyClientDataSet& t = *fx.Session.Store().Ta_Rib;
        // Each print fills Ta_Rib with three records.
        QCOMPARE(t.RecordCount(), 3);
        for (t.First(); !t.Eof(); t.Next()) {
            QCOMPARE(t.FieldByName("Date")->AsDate(), QDate(2011, 3, 15));
            // Index 1 of CB_Genre gives "Mme "; with 56 x's the holder is 60 characters.
            QCOMPARE(t.FieldByName("Titulaire")->AsString(), "Mme " + QString(56, QChar('x'))); // cut to 60
            QCOMPARE(t.FieldByName("CPVilleTitulaire")->AsString(), QString("75011 Paris"));
            // The IBAN joins FR76 with the bank, agency, account and key codes, grouped by four:
            // "30002" "00550" "0000157845Z" "02" gives "FR76 3000 2005 5000 0015 7845 Z02".
            QCOMPARE(t.FieldByName("Iban")->AsString(), QString("FR76 3000 2005 5000 0015 7845 Z02"));
            QCOMPARE(t.FieldByName("Banque")->AsString(), QString("30002"));
            QCOMPARE(t.FieldByName("TelBanque")->AsString(), QString("Tél. : 01 02 03 04 05"));
        }
    });
    Click(&form, "ButtonPrintRib");
    Click(&form, "ButtonPrintRib"); // emptied first: still three
    // An empty handler replaces the lambda, whose captured references to calls and fx must not be
    // used after this case ends.
    TFormBase::SetPrintRibHandler({});
    QCOMPARE(calls, 2);
    // Taken from the editors: nothing saved yet.
    QCOMPARE(Accounts()->Compte(0)->RIB.Banque, QString());
}

void TestFormBase::chequeNumberShownIsTheLastUsed_data()
{
    QTest::addColumn<int>("stored");   // the chequebook's next number
    QTest::addColumn<QString>("typed"); // empty: left as shown
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("after");
    // What is shown is the stored number minus one, never below 0: 4522 shows 4521, and both 1 and
    // 0 show 0. What is typed is stored plus one: 4530 becomes 4531.
    QTest::newRow("after cheque 4521") << 4522 << QString() << "4521" << 4522;
    QTest::newRow("last one typed") << 4522 << "4530" << "4521" << 4531;
    QTest::newRow("new chequebook") << 0 << QString() << "0" << 0;
    QTest::newRow("first cheque") << 1 << QString() << "0" << 1;
}

// "Dernier numéro de chèque" shows the last cheque used, and what is typed
// there is the last one used: the chequebook's next number follows it.
void TestFormBase::chequeNumberShownIsTheLastUsed()
{
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, after);
    TTestEnv env;
    TListFixture fx;
    // Add returns the new account's index, used at once to reach it.
    TCompte* c = Accounts()->Compte(Accounts()->Add(1, "Courant"));
    c->Cheque[size_t(c->AddCheque())]->Numero = stored;
    c->Cheque[0]->Nom = "Chéquier";
    TFormBase form(fx.Session);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SetLocalId(0);
    QCOMPARE(Child<QLineEdit>(&form, "EditCheque")->text(), shown);
    // With nothing typed the field is left alone, and closing keeps the stored number: 1 shows 0
    // and stays 1.
    if (!typed.isEmpty())
        Type(&form, "EditCheque", typed);
    Click(&form, "ButtonCancel");
    QCOMPARE(Accounts()->Compte(0)->Cheque[0]->Numero, after);
}

void TestFormBase::cardTotalNeverNegative_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("kept");
    QTest::addColumn<bool>("refused");
    // A refused total keeps the value it had before: 30 preset for the month, 0 for the next
    // month.
    QTest::newRow("month, negative") << "EditSoldeCM" << "-120,50" << 30.0 << true;
    QTest::newRow("next month, negative") << "EditSoldeCMS" << "-0,01" << 0.0 << true;
    QTest::newRow("month, spent") << "EditSoldeCM" << "120,50" << 120.5 << false;
    QTest::newRow("next month, nothing") << "EditSoldeCMS" << "0" << 0.0 << false;
}

// A card's month total is what was spent with it: a negative one is refused
// with a French message and the total stays as it was.
void TestFormBase::cardTotalNeverNegative()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, kept);
    QFETCH(bool, refused);
    TTestEnv env;
    TListFixture fx;
    TCompte* c = Accounts()->Compte(Accounts()->Add(1, "Courant"));
    TCarte& visa = *c->Carte[size_t(c->AddCarte())];
    visa.Nom = "Visa";
    // DebitDiff true, the state CB_Debit ticked stands for, keeps both totals editable.
    visa.DebitDiff = true;
    visa.DebitMois = Eur(30);
    TFormBase form(fx.Session);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SetLocalId(0);
    TypeAmount(&form, qPrintable(field), typed);
    // The refusal is checked by its exact French text among every text the prompt showed.
    QCOMPARE(env.Prompt.Texts().contains(QStringLiteral("Le solde d'une carte est le montant dépensé avec elle depuis "
                                                        "sa dernière liquidation : il ne peut pas être négatif.")),
             refused);
    QCOMPARE(Euros(&form, qPrintable(field)), kept);
    Click(&form, "ButtonCancel");
    const TCarte& saved = *Accounts()->Compte(0)->Carte[0];
    // Reads from the saved card the total that matches the field typed into.
    QCOMPARE((field == "EditSoldeCM" ? saved.DebitMois : saved.DebitMoisPlus), Eur(kept));
}

void TestFormBase::computedBalancesReadOnly_data()
{
    QTest::addColumn<QString>("file"); // the account's operations file, empty: none
    QTest::addColumn<bool>("computed");
    QTest::newRow("no operations stored") << QString() << false;
    QTest::newRow("operations stored") << "Compte1.cds" << true;
    // A backup file alone is enough for the balances to count as computed.
    QTest::newRow("only their backup") << "Compte1.bak" << true;
}

// Balances that the load computes from the operations are shown read-only,
// with the reason; without stored operations they are typed.
void TestFormBase::computedBalancesReadOnly()
{
    QFETCH(QString, file);
    QFETCH(bool, computed);
    TTestEnv env;
    TListFixture fx;
    TCompte* c = Accounts()->Compte(Accounts()->Add(1, "Courant"));
    c->Solde = Eur(100);
    TCarte& visa = *c->Carte[size_t(c->AddCarte())];
    visa.Nom = "Visa";
    visa.DebitDiff = true;
    visa.DebitMois = Eur(87.45);
    if (!file.isEmpty()) {
        // An empty file is enough; QFile closes it when it leaves scope, before the form is built.
        QFile f(DirData + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TFormBase form(fx.Session);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SetLocalId(0);
    TypeAmount(&form, "EditSoldeCM", "207,95");
    // Both amounts are typed even when the fields are read-only, so the saved values show whether
    // typing reached them.
    TypeAmount(&form, "EditSolde", "555");
    // The reasons stand beside the fields.
    QCOMPARE(!Child<QLabel>(&form, "lblCarteCalculee")->isHidden(), computed);
    QCOMPARE(!Child<QLabel>(&form, "lblSoldesCalcules")->isHidden(), computed);
    Click(&form, "ButtonCancel");
    const TCompte* saved = Accounts()->Compte(0);
    // When computed, the typed 207,95 and 555 are ignored and 87.45 and 100 stay; otherwise the
    // typed values are saved.
    QCOMPARE(saved->Carte[0]->DebitMois, computed ? Eur(87.45) : Eur(207.95));
    QCOMPARE(saved->Solde, computed ? Eur(100) : Eur(555));
    // Neither case shows a prompt text.
    QVERIFY(env.Prompt.Texts().isEmpty());
}

void TestFormBase::roundTrip()
{
    TTestEnv env;
    TListFixture fx;
    {
        // The form lives in its own block so it is destroyed before the list is saved and read
        // back.
        TFormBase form(fx.Session);
        form.show();
        AddCompte(env, &form, "Courant");
        // Index 2 of CB_Genre is saved as "M & Mme".
        Child<QComboBox>(&form, "CB_Genre")->setCurrentIndex(2);
        Type(&form, "edNomTitulaire", "Dupont Émile");
        Type(&form, "edAdresseTitulaire", "3 rue des Lilas");
        Type(&form, "edCPTitulaire", "75011");
        Type(&form, "edVilleTitulaire", "Paris");
        auto* banque = Child<QComboBox>(&form, "CB_Banque");
        ClickField(&form, banque);
        TypeHere("Banque Alpha");
        Type(&form, "edTelBanque", "01 02 03 04 05");
        Type(&form, "EditNumBanque", "30002");
        Type(&form, "EditBic", "ALPHFRPP");
        Type(&form, "EditInternet", "https://www.alpha.example");
        Child<QCheckBox>(&form, "cbArchive")->click();
        AddCarte(env, &form, "Visa");
        Type(&form, "EditCarte", "4970");
        TypeAmount(&form, "EditSoldeCM", "12,34");
        TypeAmount(&form, "EditSoldeCMS", "56,78");
        // Index 1 of CB_Liquidation is saved as LiquidationM 2.
        Child<QComboBox>(&form, "CB_Liquidation")->setCurrentIndex(1);
        AddCheque(env, &form, "Chéquier 1");
        // 4321 is typed as the last cheque used, so the stored number becomes 4322.
        Type(&form, "EditCheque", "4321");
        TypeAmount(&form, "EditSoldeR", "1000");
        TypeAmount(&form, "EditSolde", "1500,25");
        TypeAmount(&form, "EditSoldeI", "1200");
        TypeAmount(&form, "EditDebit", "300");
        // Both boxes start ticked here; the clicks leave PointeCheck and ShowSolde false.
        Child<QCheckBox>(&form, "CB_Pointe")->click();
        Child<QCheckBox>(&form, "CB_ShowSolde")->click();
        SetPassWord(&form, "clé");
        // Adding Livret shows it, so after closing the shown id is 2.
        AddCompte(env, &form, "Livret");
        Click(&form, "ButtonCancel");
        QCOMPARE(form.GetIdCompte(), 2);
    }
    // Saves the list to disk, then reloads it from the files alone.
    Accounts()->SaveToFile(true, false);
    fx.Reload();

    QCOMPARE(Accounts()->NbCompte(), 2);
    const TCompte* c = Accounts()->Compte(0);
    QCOMPARE(c->Nom(), QString("Courant"));
    QCOMPARE(c->InternalNumber(), 1);
    QVERIFY(CheckPassWord("clé", c->PassWord));
    QCOMPARE(c->RIB.Genre, QString("M & Mme"));
    QCOMPARE(c->RIB.Titulaire, QString("Dupont Émile"));
    QCOMPARE(c->RIB.CPTitulaire, QString("75011"));
    QCOMPARE(c->RIB.Nom, QString("Banque Alpha"));
    QCOMPARE(c->RIB.TelBanque, QString("01 02 03 04 05"));
    QCOMPARE(c->RIB.Banque, QString("30002"));
    QCOMPARE(c->RIB.BIC, QString("ALPHFRPP"));
    // The IBAN prefix was never changed, so the default FR76 is saved.
    QCOMPARE(c->RIB.Iban, QString("FR76"));
    QCOMPARE(c->RIB.Internet, QString("https://www.alpha.example"));
    QVERIFY(c->IsArchive);
    QCOMPARE(c->NbCarte(), 1);
    const TCarte& carte = *c->Carte[0];
    QCOMPARE(carte.Nom, QString("Visa"));
    QCOMPARE(carte.Numero, QString("4970"));
    QCOMPARE(carte.DebitMois, Eur(12.34));
    QCOMPARE(carte.DebitMoisPlus, Eur(56.78));
    QVERIFY(carte.DebitDiff);
    QCOMPARE(carte.LiquidationM, 2);
    QCOMPARE(carte.LiqMois, QDate(2011, 3, 31));
    QCOMPARE(c->NbCheque(), 1);
    QCOMPARE(c->Cheque[0]->Nom, QString("Chéquier 1"));
    QCOMPARE(c->Cheque[0]->Numero, 4322);
    QCOMPARE(c->SoldeR, Eur(1000.0));
    QCOMPARE(c->Solde, Eur(1500.25));
    QCOMPARE(c->SoldeI, Eur(1200.0));
    QCOMPARE(c->DebitAut, Eur(300.0));
    QVERIFY(!c->PointeCheck);
    QVERIFY(!c->ShowSolde);
    QCOMPARE(LoadTransactionsFile(1),
             QStringList({"Virement", "Commentaire", "Visa", "Visa DAB", "Chéquier 1"}));
    QCOMPARE(Accounts()->Compte(1)->Nom(), QString("Livret"));
    QCOMPARE(Accounts()->Compte(1)->PassWord, NoPassWord);

    // Opened again, the dialog shows it all (after the password).
    TFormBase form(fx.Session);
    form.show();
    form.SetLocalId(0);
    QCOMPARE(Child<QLineEdit>(&form, "edNomTitulaire")->text(), QString("Dupont Émile"));
    QCOMPARE(Child<QComboBox>(&form, "CB_Banque")->currentText(), QString("Banque Alpha"));
    QCOMPARE(TabTexts(&form, "TC_Carte"), QStringList({"Visa"}));
    QCOMPARE(Euros(&form, "EditSoldeCMS"), 56.78);
    // The chequebook shows its last cheque used, 4321, not the stored 4322.
    QCOMPARE(Child<QLineEdit>(&form, "EditCheque")->text(), QString("4321"));
    QCOMPARE(Euros(&form, "EditSolde"), 1500.25);
    QVERIFY(Child<QCheckBox>(&form, "cbArchive")->isChecked());
    QVERIFY(!Child<QSpinBox>(&form, "EditNonPointe")->isEnabled());
}

void TestFormBase::execute()
{
    TTestEnv env;
    TListFixture fx;
    Accounts()->Add(Accounts()->Vesk().FCpCompte + 1, "Courant");
    Accounts()->Add(Accounts()->Vesk().FCpCompte + 1, "Livret");
    // The second account is protected, yet opening the dialog on it asks for no password.
    Accounts()->Compte(1)->PassWord = EncodePassWord("x"); // the last opened: not asked again
    int id = 0;
    bool left = false;
    // Opened with 1, the dialog shows the second tab; on return id holds the id of the account
    // shown, 2, and the result is true.
    answerModal([&] { left = ExecuteFormBase(nullptr, fx.Session, 1, id); },
                [&](QWidget* d) {
                    QCOMPARE(d->windowTitle(), QString("Mise à jour du fichier base"));
                    QCOMPARE(Tabs(d, "TC_Compte")->currentIndex(), 1);
                    Type(d, "edNomTitulaire", "Martin");
                    Click(d, "ButtonCancel");
                });
    QVERIFY(left);
    QCOMPARE(id, 2);
    QCOMPARE(Accounts()->Compte(1)->RIB.Titulaire, QString("Martin"));

    // Every account deleted: nothing left, no account shown.
    answerModal([&] { left = ExecuteFormBase(nullptr, fx.Session, -1, id); },
                [&](QWidget* d) {
                    QVERIFY(Child<QTabWidget>(d, "PC_Detail")->isHidden());
                    ClickTab(d, "TC_Compte", 0);
                    // The first pass deletes Courant, which has no password; showing Livret then
                    // asks for its password "x" before the second pass deletes it.
                    for (int i = 0; i < 2; ++i) {
                        env.Prompt.Answer(true);
                        Click(d, "B_DelCompte");
                        if (i == 0) {
                            answerModal([&] { ClickTab(d, "TC_Compte", 0); },
                                        [&](QWidget* p) {
                                            Child<QLineEdit>(p, "Edit")->setText("x");
                                            Click(p, "ButtonOK");
                                        });
                        }
                    }
                    Click(d, "ButtonCancel");
                });
    // With no account left, the call returns false and id is −1.
    QVERIFY(!left);
    QCOMPARE(id, -1);
    QCOMPARE(Accounts()->NbCompte(), 0);
}


// Every balance of the account is reached by a click, then by Tab in the
// order of the form, and what is typed lands there and is saved.
void TestFormBase::balancesTypedAsAPerson()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    AddCompte(env, &form, "Courant");
    AddCarte(env, &form, "Visa");
    AddCheque(env, &form, "Chéquier 1");
    // The chequebook's 1200 is typed first; the saved 1201 at the end shows none of the later
    // typing reached it.
    Type(&form, "EditCheque", "1200");

    ClickField(&form, Child<TEditBtnCurrency>(&form, "EditSoldeR"));
    TypeHere("1234,56");
    for (const char* next : {"EditSolde", "EditSoldeI", "EditDebit"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Child<TEditBtnCurrency>(&form, next)->Edit());
        // Each field gets the length of its own name followed by "0,5": "EditSolde" has 9 letters
        // and gets 90,5, "EditSoldeI" 100,5, "EditDebit" 90,5.
        TypeHere(QString::number(qstrlen(next)) + "0,5");
    }
    // Back to the first with Shift+Tab.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Child<TEditBtnCurrency>(&form, "EditSoldeR")->Edit());

    // The card's two balances.
    ClickField(&form, Child<TEditBtnCurrency>(&form, "EditSoldeCM"));
    TypeHere("45,5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<TEditBtnCurrency>(&form, "EditSoldeCMS")->Edit());
    TypeHere("12");
    // A last Tab leaves the next-month field so its 12 is taken.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    Click(&form, "ButtonCancel");
    const TCompte* c = Accounts()->Compte(0);
    QCOMPARE(c->SoldeR, Eur(1234.56));
    QCOMPARE(c->Solde, Eur(90.5));
    QCOMPARE(c->SoldeI, Eur(100.5));
    QCOMPARE(c->DebitAut, Eur(90.5));
    QCOMPARE(c->Carte[0]->DebitMois, Eur(45.5));
    QCOMPARE(c->Carte[0]->DebitMoisPlus, Eur(12.0));
    QCOMPARE(c->Cheque[0]->Numero, 1201); // nothing typed went into it
}

// The program's icon beside the logos is not an institution.
void TestFormBase::programIconIsNoLogo()
{
    TTestEnv env;
    // DirProgram is set before the fixture and the form are built, so the form lists the resources
    // of the source tree.
    DirProgram = QStringLiteral(VESK_SOURCE_DIR) + "/resources/"; // what we ship
    TListFixture fx;
    TFormBase form(fx.Session);
    auto* banque = Child<QComboBox>(&form, "CB_Banque");
    QStringList names;
    for (int i = 0; i < banque->count(); ++i)
        names << banque->itemText(i);
    QVERIFY(!names.isEmpty());
    // On failure, the message lists every name the combo holds.
    QVERIFY2(!names.contains("vesk", Qt::CaseInsensitive), qPrintable(names.join(", ")));
    for (const QString& image : form.ImageName)
        QVERIFY(!image.contains("vesk.png", Qt::CaseInsensitive));
}

// Without a card, the card's amounts are greyed like their labels.
void TestFormBase::disabledAmountsGreyed()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    auto* pages = Child<QTabWidget>(&form, "PC_Detail");
    // Shows the detail page at index 1, where the card amounts are.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    auto* amount = Child<TEditBtnCurrency>(&form, "EditSoldeCM");
    auto* label = Child<QLabel>(&form, "lblSoldeCM");
    QVERIFY(!amount->isEnabled());
    QVERIFY(!label->isEnabled());
    // The disabled text colour is the application's own disabled colour, not one set apart for
    // this editor.
    QCOMPARE(amount->Edit()->palette().color(QPalette::Disabled, QPalette::Text),
             QApplication::palette(amount->Edit()).color(QPalette::Disabled, QPalette::Text));
    const QImage shot = amount->grab().toImage();
    // The pixel 6 px in at mid height is background; it must differ from the active Base colour.
    const QColor background(shot.pixel(6, shot.height() / 2));
    QVERIFY2(background != amount->Edit()->palette().color(QPalette::Active, QPalette::Base),
             qPrintable(background.name()));
    // A text pixel of a disabled field is never the enabled black.
    for (int x = 0; x < shot.width() - 30; ++x)
        QVERIFY(QColor(shot.pixel(x, shot.height() / 2)) != QColor(Qt::black));
}

void TestFormBase::escapeStaysInTheEditor_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("rate") << "EditReelChange" << "7";
    // Rows with nothing typed check that Esc right after the click also leaves the shown text.
    QTest::newRow("rate, nothing typed") << "EditReelChange" << "";
    QTest::newRow("cheque number") << "EditCheque" << "99";
    QTest::newRow("holder") << "edNomTitulaire" << "Durand";
    QTest::newRow("holder, nothing typed") << "edNomTitulaire" << "";
    QTest::newRow("balance") << "EditSolde" << "5";
}

// Esc in any edit restores that edit and goes no further.
void TestFormBase::escapeStaysInTheEditor()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    AddCompte(env, &form, "Courant");
    AddCheque(env, &form, "Chéquier 1");
    QWidget* w = form.findChild<QWidget*>(field);
    QVERIFY(w);
    // The shown text is the field itself when it is a QLineEdit, otherwise the first line edit
    // inside it.
    auto* shown = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w) : w->findChild<QLineEdit*>();
    const QString before = shown->text(); // as shown before the click
    ClickField(&form, w);
    QWidget* edit = QApplication::focusWidget();
    if (!typed.isEmpty())
        TypeHere(typed);
    // The first Esc brings the text back to what it was before the click.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(static_cast<QLineEdit*>(edit)->text(), before);
    // A second Esc neither closes the dialog nor moves the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(QApplication::focusWidget(), edit);
    Click(&form, "ButtonCancel");
}

// After a deletion no account is shown: no tab may look selected (red).
void TestFormBase::deletionHighlightsNoHiddenPage()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    AddCompte(env, &form, "Livret");
    // Counts strongly red pixels in the account tab bar: red above 180, green and blue below 90.
    auto redPixels = [&] {
        const QImage img = Tabs(&form, "TC_Compte")->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c(img.pixel(x, y));
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    QVERIFY(redPixels() > 0); // the shown account's tab
    env.Prompt.Answer(true);
    Click(&form, "B_DelCompte");
    QVERIFY(Child<QTabWidget>(&form, "PC_Detail")->isHidden());
    QCOMPARE(redPixels(), 0);
    // A click on the remaining tab shows it, highlighted.
    ClickTab(&form, "TC_Compte", 0);
    QVERIFY(!Child<QTabWidget>(&form, "PC_Detail")->isHidden());
    QVERIFY(redPixels() > 0);
}

// Enter confirms the editor like its default button "&Fermer" (everything
// is saved), from a field as from the buttons.
void TestFormBase::enterCloses()
{
    TTestEnv env;
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    AddCompte(env, &form, "Courant");
    Type(&form, "edNomTitulaire", "Martin");
    // ButtonCancel is the default button, so Return pressed in a field triggers it.
    QVERIFY(Child<QPushButton>(&form, "ButtonCancel")->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(Accounts()->Compte(0)->RIB.Titulaire, QString("Martin"));
}

// With VESK_GRAB_DIR set, the three pages are saved as pictures.
void TestFormBase::screenshots()
{
    const QString dir = qEnvironmentVariable("VESK_GRAB_DIR");
    // Without the variable the case is skipped, not failed.
    if (dir.isEmpty())
        QSKIP("VESK_GRAB_DIR not set");
    TTestEnv env;
    DirProgram = QStringLiteral(VESK_SOURCE_DIR) + "/resources/"; // the logos we ship
    TListFixture fx;
    TFormBase form(fx.Session);
    form.show();
    AddCompte(env, &form, "Courant");
    AddCompte(env, &form, "Livret");
    AddCarte(env, &form, "C.B. 1");
    AddCheque(env, &form, "Chéquier 1");
    Child<QComboBox>(&form, "CB_Banque")->setCurrentIndex(0);
    Child<QCheckBox>(&form, "cbArchive")->click();
    // The background colour is set before the grabs so they show it.
    form.SetColorFond(clSkyBlue);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A starting balance typed as a person types it, one left negative, and
    // the focus in the next field.
    TypeAmount(&form, "EditSoldeR", "1234,56");
    TypeHere("-25,5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    TypeHere("1180");
    auto* pages = Child<QTabWidget>(&form, "PC_Detail");
    // Pages 0 and 1 are shown by index; for the third shot ClickField on EditSoldeI brings forward
    // the page holding it and leaves the caret there.
    for (int i : {0, 1, 2}) {
        if (i != 2)
            pages->setCurrentIndex(i);
        else
            ClickField(&form, Child<TEditBtnCurrency>(&form, "EditSoldeI"));
        // Lets the page change be painted before the grab.
        QCoreApplication::processEvents();
        // The pictures are named frmBase0.png to frmBase2.png in the given folder.
        QVERIFY(form.grab().save(dir + QString("/frmBase%1.png").arg(i)));
    }
    Click(&form, "ButtonCancel");
}

QTEST_MAIN(TestFormBase)
#include "tst_frmBase.moc"
