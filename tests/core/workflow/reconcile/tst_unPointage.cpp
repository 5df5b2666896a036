// Reconciliation rules without a window: candidate sets, the 7-day window,
// recognition of earlier analyses, archived months, closing steps, and whole
// runs on real statement files.
#include "../entry/SaisieFixture.h"

#include "unPointage.h"

#include <QFile>

namespace {

// An absolute folder of real and synthetic statement files. The end-to-end tests read their inputs
// from here.
const QString KStatements = QStringLiteral("/work/shared/fixtures/statements/");

// Builds on the entry fixture with an opening balance of 100 (the balance tests compare against
// it) and a start of 1 December 2010. Shown records each (statement, found) pair passed to the
// confirmation callback, Answers supplies the scripted replies in order, and P is created by Open.
struct TPointageFixture : TSaisieFixture {
    QList<QPair<TOperation, TOperation>> Shown; // every confirmation dialog
    QQueue<TCheckAnswer> Answers;
    std::unique_ptr<TPointage> P;

    TPointageFixture() : TSaisieFixture(100, QDate(2010, 12, 1))
    {
        Compte.MoisP = 12;
        Compte.AnneeP = 2009; // December 2010 archived
        // Matches the ACCTID that Load writes, so the statement's account is recognised as this
        // one.
        Compte.RIB.Compte = QStringLiteral("0123456A020");
    }

    void Open(const QDate& releve)
    {
        int mois = 0, annee = 0;
        // PremierMois must find a month to reconcile for the statement date before a TPointage can
        // be built. The callbacks are set after construction, so a test that replaces one must do
        // so after Open.
        QVERIFY(TPointage::PremierMois(Store, Compte, releve, mois, annee));
        P = std::make_unique<TPointage>(Store, Compte, releve, mois, annee);
        // A dialog with no scripted answer fails the test and returns Terminer, so the run stops
        // instead of waiting.
        P->OnCheck = [this](const TOperation& s, const TOperation& f, bool) {
            Shown.append({s, f});
            if (Answers.isEmpty()) {
                QTest::qFail("unexpected confirmation dialog", __FILE__, __LINE__);
                return TCheckAnswer::Terminer;
            }
            return Answers.dequeue();
        };
        // Category choice always succeeds with a fixed category and label. The date and the last
        // string are left as they came.
        P->OnSelectRubrique = [](const TOperation&, QDate&, QString& r, QString& l, QString&) {
            r = QStringLiteral("Divers");
            l = QStringLiteral("Relevé");
            return true;
        };
    }

    // Read over the whole table, whatever the period's filter.
    QVariant All(int id, const QString& field) const
    {
        // The filter is restored after the read, so the code under test still sees the period's
        // view.
        const bool filtered = Mois()->Filtered();
        Mois()->SetFiltered(false);
        const QVariant v = Value(id, field);
        Mois()->SetFiltered(filtered);
        return v;
    }
    // Gives the status letter of an operation; these tests use C, P, U and X.
    QString Pointe(int id) const { return All(id, QStringLiteral("Pointe")).toString(); }

    bool Load(TdtmPointage& releve, const QString& ofxBody)
    {
        // The body is wrapped in a full statement for this account. The name releve.txt shows the
        // format is chosen from the content, not the extension. Characters outside Latin-1 would
        // not survive toLatin1.
        const QByteArray data = "OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                                "<BANKACCTFROM><ACCTID>0123456A020</BANKACCTFROM><BANKTRANLIST>"
                                + ofxBody.toLatin1() + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
        return releve.LoadReleve(data, QStringLiteral("releve.txt"));
    }
};

QString Trn(const QString& date, const QString& amount, const QString& name = QStringLiteral("OP"))
{
    // Everything is on one line with no CRLF, so this relies on the conversion splitting several
    // tags per line.
    return QStringLiteral("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>%1<TRNAMT>%2<NAME>%3</STMTTRN>").arg(date, amount, name);
}

} // namespace

class tst_unPointage : public QObject {
    Q_OBJECT
private slots:
    void noMonthToReconcile();
    void statementDateOutsidePeriod();
    void windowSingleCandidateNoDialog_data();
    void windowSingleCandidateNoDialog();
    void reanalysisAsksNothing();
    void archivedMonthMessage();
    void insertCancelledInsertsNothing();
    void manualPointing();
    void candidatesOfThePeriodInDateOrder();
    void closingArchives_data();
    void closingArchives();
    void commentsNeverHoldArchiving_data();
    void commentsNeverHoldArchiving();
    void lateMonthNamed_data();
    void lateMonthNamed();
    void formatFromContent_data();
    void formatFromContent();
    void userDateWhenPostedMissing();
    void frenchOfxEndToEnd_data();
    void frenchOfxEndToEnd();
    void qifCardEndToEnd();
};

void tst_unPointage::noMonthToReconcile()
{
    TPointageFixture f;
    int mois = 0, annee = 0;
    // With no operation recorded, PremierMois returns false and its message is the last prompt.
    QVERIFY(!TPointage::PremierMois(f.Store, f.Compte, QDate(2010, 12, 20), mois, annee));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Impossible de trouver un mois non pointé !"));
}

void tst_unPointage::statementDateOutsidePeriod()
{
    TPointageFixture f;
    // Dated on the statement date itself, which lies outside the period being reconciled.
    const int onDate = f.Put(QDate(2011, 3, 10), QStringLiteral("C"), 20);
    f.Open(QDate(2011, 3, 10));
    // Not a candidate: the dialog offers to insert it, and Rejeter ends.
    f.Answers.enqueue(TCheckAnswer::Rejeter);
    // The dialog's found operation has a zero amount, which marks an offer to insert rather than a
    // candidate. Rejeter then makes PointeManuel return true.
    QVERIFY(f.P->PointeManuel(false, Eur(20), {}, {}));
    QCOMPARE(f.Shown.size(), 1);
    QVERIFY(f.Shown[0].second.Montant.IsZero());
    QCOMPARE(f.Pointe(onDate), QStringLiteral("C"));
}

void tst_unPointage::windowSingleCandidateNoDialog_data()
{
    QTest::addColumn<int>("daysBefore");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("dialogs");
    // A single match at most 6 days before the statement line is pointed without asking. Two
    // matches in the window, or one match 7 days before, need one confirmation.
    QTest::newRow("one within 6 days") << 6 << false << 0;
    QTest::newRow("two within the window") << 2 << true << 1;
    QTest::newRow("one 7 days before: shown") << 7 << false << 1;
}

void tst_unPointage::windowSingleCandidateNoDialog()
{
    QFETCH(int, daysBefore);
    QFETCH(bool, second);
    QFETCH(int, dialogs);
    TPointageFixture f;
    const QDate d(2011, 2, 10);
    const int a = f.Put(d.addDays(-daysBefore), QStringLiteral("C"), 42.5);
    if (second)
        f.Put(d.addDays(-1), QStringLiteral("C"), 42.5);
    f.Open(QDate(2011, 3, 1));
    for (int i = 0; i < dialogs; ++i)
        f.Answers.enqueue(TCheckAnswer::Accepter);
    TdtmPointage releve;
    // The statement's -42,50 on 10 February must match the recorded 42.5 debit. Banque date then
    // takes the posted date.
    QVERIFY(f.Load(releve, Trn(QStringLiteral("20110210"), QStringLiteral("-42,50"))));
    f.Env.Prompt.Answer(true); // nothing: kept for safety of the queue
    f.P->Analyse(releve, TPointageMode::Compte);
    QCOMPARE(f.Shown.size(), dialogs);
    QCOMPARE(f.Pointe(a), QStringLiteral("P"));
    QCOMPARE(f.All(a, QStringLiteral("Banque date")).toDate(), d);
    // DebitPointe sums the debits pointed during the analysis, here the single 42.5.
    QCOMPARE(f.P->DebitPointe, Eur(42.5));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Analyse terminée"));
}

void tst_unPointage::reanalysisAsksNothing()
{
    TPointageFixture f;
    const int a = f.Put(QDate(2011, 2, 3), QStringLiteral("C"), 10);
    // The last Put argument true records a credit. It is dated 4 February against the statement's
    // 5th, one day inside the window.
    const int b = f.Put(QDate(2011, 2, 4), QStringLiteral("C"), 99, true);
    f.Open(QDate(2011, 3, 1));
    TdtmPointage releve;
    QVERIFY(f.Load(releve, Trn(QStringLiteral("20110203"), QStringLiteral("-10.00"))
                               + Trn(QStringLiteral("20110205"), QStringLiteral("+99"))));
    f.P->Analyse(releve, TPointageMode::Compte);
    QCOMPARE(f.Pointe(a), QStringLiteral("P"));
    QCOMPARE(f.Pointe(b), QStringLiteral("P"));
    const TMoney solde = f.P->SoldeReleve;
    // The second pass finds both operations already pointed. Nothing is asked and SoldeReleve does
    // not move, so no line is counted twice.
    f.P->Analyse(releve, TPointageMode::Compte);
    QVERIFY(f.Shown.isEmpty());
    QCOMPARE(f.P->SoldeReleve, solde);
}

void tst_unPointage::archivedMonthMessage()
{
    TPointageFixture f;
    f.Put(QDate(2011, 1, 5), QStringLiteral("C"), 5);
    f.Open(QDate(2011, 3, 1));
    TdtmPointage releve;
    // The statement line is dated in the archived December 2010. The 5 recorded on 5 January must
    // not be taken as its match.
    QVERIFY(f.Load(releve, Trn(QStringLiteral("20101215"), QStringLiteral("-5"), QStringLiteral("VIEUX"))));
    f.P->Analyse(releve, TPointageMode::Compte);
    // The line is only reported, with its date, direction, amount and name, and it is neither
    // matched nor offered for insertion.
    QVERIFY(f.Env.Prompt.Texts().contains(QStringLiteral("L'opération : Le 15/12/2010, Débit de 5,00€ (VIEUX)\nse trouve dans un mois archivé.")));
    QVERIFY(f.Shown.isEmpty());
}

void tst_unPointage::insertCancelledInsertsNothing()
{
    TPointageFixture f;
    f.Put(QDate(2011, 1, 5), QStringLiteral("C"), 5);
    f.Open(QDate(2011, 3, 1));
    // Replaced after Open, so every insertion's category dialog is cancelled.
    f.P->OnSelectRubrique = [](const TOperation&, QDate&, QString&, QString&, QString&) { return false; };
    // The record count is taken unfiltered, so it covers the whole table and not just the period.
    f.Mois()->SetFiltered(false);
    const int before = f.Mois()->RecordCount();
    TdtmPointage releve;
    QVERIFY(f.Load(releve, Trn(QStringLiteral("20110120"), QStringLiteral("-7"))
                               + Trn(QStringLiteral("20110121"), QStringLiteral("-5"))));
    f.Answers.enqueue(TCheckAnswer::Accepter); // insert the 7: category dialog cancelled
    f.Answers.enqueue(TCheckAnswer::Accepter); // the 5, 16 days away: offered
    f.P->Analyse(releve, TPointageMode::Compte);
    QCOMPARE(f.Shown.size(), 2);
    QCOMPARE(f.Shown[1].second.Montant, Eur(5));
    f.Mois()->SetFiltered(false);
    // The cancelled insertion adds no record and leaves the balance at 100. The accepted 5 is
    // pointed, and pointing does not change Solde.
    QCOMPARE(f.Mois()->RecordCount(), before);
    QCOMPARE(f.Compte.Solde, Eur(100));
}

void tst_unPointage::manualPointing()
{
    TPointageFixture f;
    const int a = f.Put(QDate(2011, 2, 3), QStringLiteral("C"), 12.3);
    const int u = f.Put(QDate(2011, 2, 4), QStringLiteral("U"), 8);
    f.Open(QDate(2011, 3, 1));
    // Pointing the 12.3 debit gives 1000 - 12.3 = 987.7.
    f.P->SoldeReleve = Eur(1000);
    f.Answers.enqueue(TCheckAnswer::Accepter);
    QVERIFY(f.P->PointeManuel(false, Eur(12.3), QStringLiteral("CB"), {}));
    QCOMPARE(f.Pointe(a), QStringLiteral("P"));
    QCOMPARE(f.All(a, QStringLiteral("Banque date")).toDate(), QDate(2011, 2, 3));
    QCOMPARE(f.P->SoldeReleve, Eur(987.7));
    QCOMPARE(f.P->TextePointage().startsWith(QStringLiteral("Pointage : Crédit = ")), true);
    // The tick is a change like any other: undone as one step.
    QVERIFY(f.Store.UndoLabel().startsWith(QStringLiteral("le pointage de « ")));
    QVERIFY(f.Store.Undo());
    QCOMPARE(f.Pointe(a), QStringLiteral("C"));
    QVERIFY(f.Store.Redo());
    QCOMPARE(f.Pointe(a), QStringLiteral("P"));
    // Already pointed: shown in red, nothing changes.
    f.Answers.enqueue(TCheckAnswer::Accepter);
    QVERIFY(f.P->PointeManuel(false, Eur(12.3), {}, {}));
    QCOMPARE(f.P->SoldeReleve, Eur(987.7));
    // Not yet booked: refused with the message.
    f.Answers.enqueue(TCheckAnswer::Accepter);
    QVERIFY(f.P->PointeManuel(false, Eur(8), {}, {}));
    QCOMPARE(f.Pointe(u), QStringLiteral("U"));
    QVERIFY(f.Env.Prompt.LastText().endsWith(QStringLiteral("car c'est une opération non comptabilisée.")));
    // Terminer keeps everything.
    f.Put(QDate(2011, 2, 5), QStringLiteral("C"), 3);
    f.Answers.enqueue(TCheckAnswer::Terminer);
    // Terminer makes PointeManuel return false.
    QVERIFY(!f.P->PointeManuel(false, Eur(3), {}, {}));
}

// Every not-pointed operation of the period with that direction and amount
// (a stored amount a rounding away included) is offered, earliest first
// whatever the order they were recorded in; cancelled ones, the other
// direction and days outside the period are not.
void tst_unPointage::candidatesOfThePeriodInDateOrder()
{
    TPointageFixture f;
    const int late = f.Put(QDate(2011, 2, 20), QStringLiteral("C"), 42.5);
    // 42.49999999999 is a rounding away from 42.5 and is offered. 42.51 is not.
    const int early = f.Put(QDate(2011, 1, 3), QStringLiteral("C"), 42.49999999999);
    const int sameDay = f.Put(QDate(2011, 1, 3), QStringLiteral("C"), 42.5);
    f.Put(QDate(2011, 1, 10), QStringLiteral("X"), 42.5);
    f.Put(QDate(2011, 1, 11), QStringLiteral("C"), 42.5, true);
    f.Put(QDate(2011, 1, 12), QStringLiteral("C"), 42.51);
    f.Put(QDate(2010, 12, 28), QStringLiteral("C"), 42.5); // archived month
    f.Put(QDate(2011, 3, 1), QStringLiteral("C"), 42.5);   // the statement date
    f.Open(QDate(2011, 3, 1));
    for (int i = 0; i < 4; ++i)
        f.Answers.enqueue(TCheckAnswer::Rejeter); // three candidates, then the insertion
    QVERIFY(f.P->PointeManuel(false, Eur(42.5), {}, {}));
    // The two operations of 3 January come first, then 20 February even though it was recorded
    // first. The fourth dialog is the insertion offer.
    QCOMPARE(f.Shown.size(), 4);
    QCOMPARE(f.Shown[0].second.DateOp, QDate(2011, 1, 3));
    QCOMPARE(f.Shown[1].second.DateOp, QDate(2011, 1, 3));
    QCOMPARE(f.Shown[2].second.DateOp, QDate(2011, 2, 20));
    QVERIFY(f.Shown[3].second.Montant.IsZero());
    // Rejeter leaves all three candidates not pointed.
    for (const int id : {late, early, sameDay})
        QCOMPARE(f.Pointe(id), QStringLiteral("C"));
}

void tst_unPointage::closingArchives_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("moisP");
    QTest::newRow("yes archives January") << true << 1;
    QTest::newRow("no keeps December") << false << 12;
}

void tst_unPointage::closingArchives()
{
    QFETCH(bool, answer);
    QFETCH(int, moisP);
    TPointageFixture f;
    f.Put(QDate(2011, 1, 5), QStringLiteral("C"), 5);
    f.Put(QDate(2011, 2, 5), QStringLiteral("C"), 6);
    f.Open(QDate(2011, 2, 1));
    TdtmPointage releve;
    // January's only operation matches the statement. February's is dated after the statement
    // date, so only January is asked about.
    QVERIFY(f.Load(releve, Trn(QStringLiteral("20110105"), QStringLiteral("-5"))));
    f.P->Analyse(releve, TPointageMode::Compte);
    // Set directly so the test can check that Fermer copies it into SoldeR.
    f.P->SoldeReleve = Eur(95);
    f.Env.Prompt.Answer(answer);
    f.P->Fermer();
    QVERIFY(f.Env.Prompt.Texts().contains(QStringLiteral("Toutes les fiches de Janvier 2011 sont pointées. J'archive ?")));
    // Yes archives January and sets MoisP to 1, while no keeps 12. SoldeR and DatePointage are set
    // in both cases.
    QCOMPARE(f.Compte.MoisP, moisP);
    QCOMPARE(f.Compte.SoldeR, Eur(95));
    QCOMPARE(f.Compte.DatePointage, QDate(2011, 2, 1));
}

// A comment ("X") is never on a statement: a month whose other operations
// are all pointed is archived, and a month of comments only is passed over.
void tst_unPointage::commentsNeverHoldArchiving_data()
{
    QTest::addColumn<bool>("januaryPointed"); // January also holds a pointed operation
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("moisP");
    QTest::newRow("pointed and a comment")
        << true
        << QStringList{QStringLiteral("Toutes les fiches de Janvier 2011 sont pointées. J'archive ?"),
                       QStringLiteral("Toutes les fiches de Février 2011 sont pointées. J'archive ?")}
        << 2;
    QTest::newRow("a comment only")
        << false << QStringList{QStringLiteral("Toutes les fiches de Février 2011 sont pointées. J'archive ?")} << 2;
}

void tst_unPointage::commentsNeverHoldArchiving()
{
    QFETCH(bool, januaryPointed);
    QFETCH(QStringList, asked);
    QFETCH(int, moisP);
    TPointageFixture f;
    if (januaryPointed)
        f.Put(QDate(2011, 1, 5), QStringLiteral("P"), 5);
    f.Put(QDate(2011, 1, 8), QStringLiteral("X"), 7);
    f.Put(QDate(2011, 2, 5), QStringLiteral("P"), 6);
    f.Open(QDate(2011, 3, 1));
    // One yes is queued for each question the row expects.
    for (int i = 0; i < asked.size(); ++i)
        f.Env.Prompt.Answer(true);
    f.P->Fermer();
    QCOMPARE(f.Env.Prompt.Texts(), asked);
    QCOMPARE(f.Compte.MoisP, moisP);
    QCOMPARE(f.Compte.AnneeP, 2010);
}

void tst_unPointage::lateMonthNamed_data()
{
    QTest::addColumn<QString>("january"); // status letter of January's operation, empty: none
    QTest::addColumn<QString>("february");
    QTest::addColumn<QStringList>("shown");
    const QString late = QStringLiteral("Le mois de \"%1\" contient encore des opérations non pointées\rou aurait dû être archivé.");
    QTest::newRow("January not pointed") << "C" << "C" << QStringList{late.arg(QStringLiteral("Janvier 2011"))};
    QTest::newRow("January empty") << "" << "C" << QStringList{late.arg(QStringLiteral("Février 2011"))};
    QTest::newRow("January of comments") << "X" << "C" << QStringList{late.arg(QStringLiteral("Février 2011"))};
}

// The warning of a late reconciliation names a month that holds operations
// not pointed, never one without operations.
void tst_unPointage::lateMonthNamed()
{
    QFETCH(QString, january);
    QFETCH(QString, february);
    QFETCH(QStringList, shown);
    TPointageFixture f;
    f.Compte.Annee = 2011;
    f.Compte.Mois = 9; // eight months after December 2010
    // Turns the late check on with a limit of 6. The current month set above is past that limit.
    f.Compte.PointeCheck = true;
    f.Compte.PointeOut = 6;
    if (!january.isEmpty())
        f.Put(QDate(2011, 1, 5), january, 5);
    if (!february.isEmpty())
        f.Put(QDate(2011, 2, 5), february, 6);
    f.Open(QDate(2011, 3, 1));
    f.P->Fermer();
    // Only the late warning appears, with no archive question. It names the first month holding a
    // C operation, so an empty or comment-only January leads to February.
    QCOMPARE(f.Env.Prompt.Texts(), shown);
}

void tst_unPointage::formatFromContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("loads");
    // Blank lines before OFXHEADER do not hide it.
    QTest::newRow("ofx header") << QByteArray("\r\n\r\nOFXHEADER:100\r\nDATA:OFXSGML\r\n") << int(TReleveFormat::Ofx) << true;
    // A lower-case ofx element after an XML declaration is still OFX.
    QTest::newRow("xml ofx") << QByteArray("<?xml version=\"1.0\"?>\n<ofx>\n") << int(TReleveFormat::Ofx) << true;
    QTest::newRow("qif type") << QByteArray("!Type:Bank \nD1/1/97\n") << int(TReleveFormat::Qif) << true;
    // Comment lines starting with # before !Account are skipped when the format is detected.
    QTest::newRow("qif account after comments") << QByteArray("### export\n!Account\nNCompte\n^\n") << int(TReleveFormat::Qif) << true;
    // Not told by its first bytes, read as a table whose columns are plainly named.
    QTest::newRow("csv") << QByteArray("Date;Libellé;Montant\n01/01/2024;X;-3,00\n") << int(TReleveFormat::Inconnu) << true;
    // Empty data has no known format and does not load.
    QTest::newRow("empty") << QByteArray() << int(TReleveFormat::Inconnu) << false;
}

void tst_unPointage::formatFromContent()
{
    QFETCH(QByteArray, data);
    QFETCH(int, format);
    QFETCH(bool, loads);
    QCOMPARE(int(ReleveFormat(data)), format);
    TTestEnv env;
    TdtmPointage releve;
    // The extension .TXT says nothing, so whether the file loads depends only on its content.
    QCOMPARE(releve.LoadReleve(data, QStringLiteral("export.TXT")), loads);
}

void tst_unPointage::userDateWhenPostedMissing()
{
    TTestEnv env;
    QFile file(KStatements + QStringLiteral("kresus/checking.ofx"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TdtmPointage releve;
    // All five transactions of the fixture file must be read with none ignored. The .sgml name
    // again plays no part.
    QVERIFY(releve.LoadReleve(file.readAll(), QStringLiteral("checking.sgml")));
    QCOMPARE(releve.GetListNodeCompte(), 1);
    releve.SetIDCurrentCompte(0);
    QCOMPARE(releve.GetListOperation(true), 5);
    QCOMPARE(releve.NbIgnored(), 0);
}

// The card's number as the user typed it: spaces and dashes do not matter.
void tst_unPointage::frenchOfxEndToEnd_data()
{
    QTest::addColumn<QString>("card");
    QTest::newRow("as in the file") << "4970123412340412";
    QTest::newRow("typed with spaces") << "4970 1234 1234 0412";
    QTest::newRow("typed with dashes") << "4970-1234-1234-0412";
}

void tst_unPointage::frenchOfxEndToEnd()
{
    QFETCH(QString, card);
    TPointageFixture f;
    // Each row types the same card number differently. Matching must ignore the spaces and dashes.
    f.Compte.Carte[0]->Numero = card;
    const int edf = f.Put(QDate(2024, 1, 2), QStringLiteral("C"), 120);
    const int sal = f.Put(QDate(2024, 1, 5), QStringLiteral("C"), 2150.35, true);
    const int carrefour = f.Put(QDate(2024, 1, 2), QStringLiteral("C"), 45.9);
    // These override the fixture's archive values before Open, so PremierMois picks January 2024.
    f.Compte.MoisP = 12;
    f.Compte.AnneeP = 2022; // December 2023 archived
    f.Open(QDate(2024, 2, 1));
    // Cheque, bank fee and music subscription are missing: each offered for insertion.
    for (int i = 0; i < 3; ++i)
        f.Answers.enqueue(TCheckAnswer::Accepter);
    // CompteCarte mode reconciles the account's operations and the card's from the same file.
    f.P->AnalyseFichier(KStatements + QStringLiteral("synthetic-fr/releve_janvier_2024.ofx"), TPointageMode::CompteCarte);
    QCOMPARE(f.Shown.size(), 3);
    QCOMPARE(f.Pointe(edf), QStringLiteral("P"));
    QCOMPARE(f.Pointe(sal), QStringLiteral("P"));
    QCOMPARE(f.Pointe(carrefour), QStringLiteral("P"));
    QCOMPARE(f.P->CreditPointe, Eur(2150.35));
    // The debits are edf's 120 and carrefour's 45.9 found in the table, plus the three inserted
    // ones: 60, 3.5 and 9.99.
    QCOMPARE(f.P->DebitPointe, Eur(120 + 60 + 3.5 + 45.9 + 9.99));
    // Only the inserted operations move the balance.
    QCOMPARE(f.Compte.Solde, Eur(100 - 60 - 3.5 - 9.99));
    QCOMPARE(f.Env.Prompt.LastText(), QStringLiteral("Analyse terminée"));
    // The same file again: nothing asked.
    f.Shown.clear();
    // The second run over the same file finds everything already pointed.
    f.P->AnalyseFichier(KStatements + QStringLiteral("synthetic-fr/releve_janvier_2024.ofx"), TPointageMode::CompteCarte);
    QVERIFY(f.Shown.isEmpty());
}

void tst_unPointage::qifCardEndToEnd()
{
    TPointageFixture f;
    const QString path = KStatements + QStringLiteral("jgnash/bank1.qif");
    {
        // A separate reader first checks that the file holds one card with no number. The card
        // therefore cannot be recognised by number, and the user is asked which one it is.
        TdtmPointage releve;
        QVERIFY(releve.CheckReleveFile(path));
        QCOMPARE(releve.GetListNodeCarte(), 1);
        releve.SetIDCurrentCarte(0);
        QVERIFY(releve.CarteNumber().isEmpty());
    }
    f.Compte.Carte[0]->Numero = QStringLiteral("4970000000000001");
    f.Compte.Carte[1]->Numero = QStringLiteral("4970000000000002");
    const int zoo = f.Put(QDate(2011, 3, 14), QStringLiteral("C"), 5.25);
    const int pay = f.Put(QDate(2011, 2, 20), QStringLiteral("C"), 30, true);
    f.Compte.MoisP = 1;
    f.Compte.AnneeP = 2010; // January 2011 archived
    f.Open(QDate(2011, 3, 31));
    // 140, 51.50, 1.99 and 2.00 are missing: Rejeter leaves them out.
    for (int i = 0; i < 4; ++i)
        f.Answers.enqueue(TCheckAnswer::Rejeter);
    f.Env.Prompt.Answer(false); // not the Visa
    f.Env.Prompt.Answer(true);  // the CB
    f.P->AnalyseFichier(path, TPointageMode::Carte);
    // Prints the prompts when the count is wrong, to help diagnose the failure.
    if (f.Shown.size() != 4)
        qDebug() << f.Env.Prompt.Texts();
    QCOMPARE(f.Shown.size(), 4);
    QCOMPARE(f.Pointe(zoo), QStringLiteral("P"));
    QCOMPARE(f.Pointe(pay), QStringLiteral("P"));
    QCOMPARE(f.P->DebitPointe, Eur(5.25));
    // Only the two recorded operations are pointed. The four rejected lines add to neither total.
    QCOMPARE(f.P->CreditPointe, Eur(30));
}

QTEST_MAIN(tst_unPointage)
#include "tst_unPointage.moc"
