// Transfers between two accounts, end to end: the sending account writes
// the mailbox, the receiving one takes it over when it is loaded.
// The clock stands at 15 March 2011, 10:00.
#include "VeskTest.h"
#include "StoreFixture.h"

#include "unDefinition.h"
#include "unGlobals.h"
#include "dmDataBase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
const QChar S(17);

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestVirement : public QObject, protected TStoreFixture {
    Q_OBJECT
private:
    TCompte* Courant() const { return FList->Compte(0); }
    TCompte* Livret() const { return FList->Compte(1); }
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }
    QString Mailbox() const { return DirData + "VirCompte4.dat"; }

    void Load(TCompte* c)
    {
        QVERIFY(FStore->LoadDataEcheance(c->InternalNumber()));
        QVERIFY(FStore->LoadDataCompte(c, true));
    }
    // Records an operation in the open account and tests it against the
    // transfers. A deferred one updates the balances as the entry screen does
    // and leaves only when the table is saved.
    void Record(const QDate& date, double montant, const QString& rd, bool show = false, bool deferred = false)
    {
        Mois()->Append();
        Mois()->FieldByName("IdCompte")->SetAsInteger(1);
        Mois()->FieldByName("Date")->SetAsDate(date);
        Mois()->FieldByName("Pointe")->SetAsString("C");
        Mois()->FieldByName("Rubrique")->SetAsString(QStringLiteral("Épargne"));
        Mois()->FieldByName(QStringLiteral("Libellé"))->SetAsString("Livret A");
        Mois()->FieldByName("Montant")->SetAsFloat(montant);
        Mois()->FieldByName("RD")->SetAsString(rd);
        Mois()->Post();
        if (deferred) {
            const TMoney m = Eur(rd == QLatin1String("-") ? montant : -montant);
            Courant()->Solde -= m;
            Courant()->SoldeI -= m;
            FStore->UpdateSolde(Mois()->FieldByName("IdData")->AsInteger());
        }
        FStore->TestVirement(Courant()->ListVirement(), FList->ListNomCompte(), show, deferred);
    }
    // Everything the receiving account holds besides its opening balance, in chronological order.
    QStringList Received()
    {
        QStringList r;
        Mois()->First();
        for (Mois()->Next(); !Mois()->Eof(); Mois()->Next())
            r << QStringLiteral("%1 %2 %3%4 %5 %6/%7 [%8] =%9")
                     .arg(Mois()->FieldByName("Date")->AsDate().toString("dd/MM/yyyy"), Mois()->FieldByName("Pointe")->AsString(),
                          Mois()->FieldByName("RD")->AsString(), QString::number(Mois()->FieldByName("Montant")->AsFloat()),
                          Mois()->FieldByName("Transaction")->AsString(), Mois()->FieldByName("Rubrique")->AsString(),
                          Mois()->FieldByName(QStringLiteral("Libellé"))->AsString(), Mois()->FieldByName("Comment")->AsString(),
                          QString::number(Mois()->FieldByName("Solde")->AsFloat()));
        return r;
    }

private slots:
    void init()
    {
        FAccounts = {{1, QStringLiteral("Courant")}, {4, QStringLiteral("Livret")}};
        SetUpStore();
        Livret()->Solde = Livret()->SoldeI = Eur(500);
        TListVirement& vir = Courant()->ListVirement();
        TVirement* v = vir.Virement(vir.Add());
        v->RubriqueD = QStringLiteral("Épargne");
        v->LibelleD = "Livret A";
        v->CompteA = 4;
        v->RubriqueA = "Famille";
        v->LibelleA = QStringLiteral("Virement reçu");
    }
    void cleanup() { TearDownStore(); }

    void endToEnd()
    {
        Load(Courant());
        Record(QDate(2011, 3, 12), 150.00, "-", true);
        QCOMPARE(FEnv->Prompt.Texts(), QStringList{QStringLiteral("Virement sur compte \"Livret\" pris en compte")});
        QCOMPARE(ReadAll(Mailbox()), (QStringLiteral("Famille") + S + QStringLiteral("Virement reçu") + S
                                      + QStringLiteral("12/03/2011") + S + QStringLiteral("150\r\n")).toUtf8());
        QVERIFY(!Livret()->VirChecked);
        QVERIFY(Courant()->VirChecked);
        FStore->SaveDataCompte(Courant(), true);

        Load(Livret());
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        QCOMPARE(Received(), QStringList{"12/03/2011 C +150 Virement Famille/Virement reçu [Soit 983,94 F] =650"});
        QCOMPARE(Livret()->Solde, Eur(650.0));
        QCOMPARE(Livret()->SoldeI, Eur(650.0));
        QVERIFY(Livret()->VirChecked);
        QVERIFY(!QFile::exists(Mailbox()));
        // Taken over once only.
        QVERIFY(!FStore->MiseAJourVirement(Livret()));
        QCOMPARE(Mois()->RecordCount(), 2);
    }

    // A deferred transfer leaves only when the sending table is saved, and a
    // sender that sends it again (stopped before noting it sent) does not
    // credit the receiver twice.
    void deferredSentOnceOnly()
    {
        Load(Courant());
        Record(QDate(2011, 3, 5), 40, "-", false, true);
        QVERIFY(MailboxFiles(4).isEmpty()); // nothing before the save
        FStore->SaveDataCompte(Courant(), true);
        QCOMPARE(MailboxFiles(4).size(), 1);

        Load(Livret());
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        FStore->SaveDataCompte(Livret(), true);
        QVERIFY(MailboxFiles(4).isEmpty());

        // The sender's saved table still lists it: opened again, it sends it again.
        Load(Courant());
        FStore->EnvoyerVirements();
        QCOMPARE(MailboxFiles(4).size(), 1);
        FStore->SaveDataCompte(Courant(), true);
        Load(Courant());
        FStore->EnvoyerVirements(); // now noted as sent: nothing more
        FStore->SaveDataCompte(Courant(), true);

        Load(Livret());
        QVERIFY(!FStore->MiseAJourVirement(Livret()));
        FStore->SaveDataCompte(Livret(), true);
        Load(Livret());
        QCOMPARE(Received(), QStringList{"05/03/2011 C +40 Virement Famille/Virement reçu [Soit 262,38 F] =540"});
        QVERIFY(MailboxFiles(4).isEmpty());
        QVERIFY2(FEnv->Prompt.Requests.isEmpty(), qPrintable(FEnv->Prompt.Texts().join('|')));
    }

    // "Montant" is never negative: a negative line is a debit of its size.
    void negativeLineIsADebit()
    {
        WriteAll(Mailbox(), (QStringLiteral("Famille") + S + QStringLiteral("Virement reçu") + S + QStringLiteral("12/03/2011") + S
                             + QStringLiteral("-25,5\r\n"))
                                .toUtf8());
        Load(Livret());
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        QCOMPARE(Received(), QStringList{"12/03/2011 C -25.5 Virement Famille/Virement reçu [Soit 167,27 F] =474.5"});
        QCOMPARE(Livret()->Solde, Eur(474.5));
        QCOMPARE(Livret()->SoldeI, Eur(474.5));
        QVERIFY(FEnv->Prompt.Requests.isEmpty());
    }

    // An account whose table does not exist yet gets its opening record at
    // its month; a transfer dated earlier moves that record back, so nothing
    // comes before it and the running balance starts from it.
    void earlierTransferKeepsOpeningFirst()
    {
        Livret()->Annee = 2011;
        Livret()->Mois = 3;
        WriteAll(Mailbox(), (QStringLiteral("Famille") + S + QStringLiteral("Virement reçu") + S + QStringLiteral("20/02/2011") + S
                             + QStringLiteral("40\r\n"))
                                .toUtf8());
        QVERIFY(FStore->LoadDataEcheance(4));
        QVERIFY(FStore->LoadDataCompte(Livret(), false));
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        Mois()->First();
        QCOMPARE(Mois()->FieldByName("IdData")->AsInteger(), 1);
        QVERIFY(Mois()->FieldByName("Date")->AsDate() <= QDate(2011, 2, 20));
        QCOMPARE(Received(), QStringList{"20/02/2011 C +40 Virement Famille/Virement reçu [Soit 262,38 F] =540"});
        QCOMPARE(Livret()->Solde, Eur(540.0));
    }

    void futureDateArrivesUpcoming()
    {
        Load(Courant());
        Record(QDate(2011, 3, 20), 80, "-");
        QVERIFY(FEnv->Prompt.Requests.isEmpty()); // the engine's own calls say nothing
        FStore->SaveDataCompte(Courant(), true);
        Load(Livret());
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        QCOMPARE(Received(), QStringList{"20/03/2011 U +80 Virement Famille/Virement reçu [Soit 524,77 F] =580"});
        QCOMPARE(Livret()->Solde, Eur(580.0));
        QCOMPARE(Livret()->SoldeI, Eur(500.0));
    }

    // Two operations before the receiving account is opened: two lines, two
    // credits in the order written; a credit sends a credit too.
    void twoOperationsTwoLines()
    {
        Load(Courant());
        Record(QDate(2011, 3, 14), 20.5, "+");
        Record(QDate(2011, 3, 14), 150, "-");
        QCOMPARE(ReadAll(Mailbox()).split('\n').size(), 3);
        QVERIFY(ReadAll(Mailbox()).contains(QStringLiteral("14/03/2011%1%2\r\n").arg(S).arg("20,5").toUtf8()));
        FStore->SaveDataCompte(Courant(), true);
        Livret()->Local = false;
        Load(Livret());
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        QCOMPARE(Received(), (QStringList{"14/03/2011 C +20.5 Virement Famille/Virement reçu [] =520.5",
                                          "14/03/2011 C +150 Virement Famille/Virement reçu [] =670.5"}));
    }

    void corruptLine_data()
    {
        QTest::addColumn<QByteArray>("middle");
        QTest::newRow("no separators") << QByteArray("Famille Virement 13/03/2011 10");
        QTest::newRow("date unreadable") << QByteArray("Famille\x11Virement\x11" "13 mars\x11" "10");
        QTest::newRow("amount unreadable") << QByteArray("Famille\x11Virement\x11" "13/03/2011\x11" "dix");
        QTest::newRow("field missing") << QByteArray("Famille\x11Virement\x11" "13/03/2011");
    }

    void corruptLine()
    {
        QFETCH(QByteArray, middle);
        // First line in the older 8-bit code page, the last one with a point as decimal mark.
        WriteAll(Mailbox(), QByteArray("\xC9pargne\x11R\xE9gulier\x11" "10/03/2011\x11" "12,25\r\n") + middle
                                + QByteArray("\r\nFamille\x11Prime\x11" "11/03/2011\x11" "7.5\r\n"));
        Livret()->VirChecked = false;
        Livret()->Local = false;
        Load(Livret());
        QVERIFY(FStore->MiseAJourVirement(Livret()));
        QCOMPARE(Received(), (QStringList{QStringLiteral("10/03/2011 C +12.25 Virement Épargne/Régulier [] =512.25"),
                                          "11/03/2011 C +7.5 Virement Famille/Prime [] =519.75"}));
        QCOMPARE(FEnv->Prompt.Texts(), QStringList{"Attention, un ou plusieurs virements n'ont pu être écrit.\n"
                                                   "Vérifiez vos données sur ce compte"});
        QVERIFY(!QFile::exists(Mailbox()));
        QVERIFY(Livret()->VirChecked);
        QCOMPARE(Livret()->Solde, Eur(519.75));
    }

    void noMailbox()
    {
        Load(Livret());
        QVERIFY(!FStore->MiseAJourVirement(Livret()));
        QVERIFY(FEnv->Prompt.Requests.isEmpty());
        QCOMPARE(Mois()->RecordCount(), 1);
    }

    // Only the matching transfer writes; a receiving account that is not in
    // the list gets no mailbox (the next account given its number would
    // take it over) and the user is told.
    void matchingOnly()
    {
        TListVirement& vir = Courant()->ListVirement();
        TVirement* other = vir.Virement(vir.Add());
        other->RubriqueD = QStringLiteral("Épargne");
        other->LibelleD = "Livret A";
        other->CompteA = 9;
        other->RubriqueA = "X";
        other->LibelleA = "Y";
        TVirement* none = vir.Virement(vir.Add());
        none->RubriqueD = QStringLiteral("Épargne");
        none->LibelleD = "Livret B";
        none->CompteA = 4;
        Load(Courant());
        Record(QDate(2011, 3, 1), 10, "-", true);
        QCOMPARE(FEnv->Prompt.Texts(),
                 (QStringList{QStringLiteral("Virement sur compte \"Livret\" pris en compte"),
                              QStringLiteral("Le compte destinataire du virement « Épargne / Livret A » n'existe plus : "
                                             "le virement n'a pas été écrit.")}));
        QCOMPARE(ReadAll(Mailbox()).count('\n'), 1);
        QVERIFY(!QFile::exists(DirData + "VirCompte9.dat"));
    }

    // The receiving account is deleted while the program runs, then a new
    // account takes the freed number: it starts with nothing of the old one.
    void deletedReceiverPassesNothingOn()
    {
        Load(Courant());
        Record(QDate(2011, 3, 12), 150.00, "-");
        QVERIFY(QFile::exists(Mailbox()));
        FList->Delete(FList->GetIndex(4));
        QVERIFY(!QFile::exists(Mailbox())); // discarded with the account
        Record(QDate(2011, 3, 13), 60.00, "-", true);
        QVERIFY(!QFile::exists(Mailbox()));
        QVERIFY(FEnv->Prompt.LastText().contains("n'existe plus"));
        FStore->SaveDataCompte(Courant(), true);
        const int index = FList->Add(FList->NewNumber(), "Nouveau");
        TCompte* nouveau = FList->Compte(index);
        Load(nouveau);
        QVERIFY(!FStore->MiseAJourVirement(nouveau));
        QCOMPARE(Mois()->RecordCount(), 1);
        QCOMPARE(nouveau->Solde, Eur(0.0));
    }
};

QTEST_GUILESS_MAIN(TestVirement)
#include "tst_Virement.moc"
