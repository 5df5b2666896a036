// Nothing validated is lost: every edit of the open account is in its change
// journal on the disk when the edit returns, replayed at the next load and
// folded into the table by a save; a torn last entry is ignored and said.
// Every edit can be undone and redone, also after a restart.
#include "VeskTest.h"
#include "StoreFixture.h"

#include "dmDataBase.h"
#include "unDefinition.h"
#include "unEditEntry.h"
#include "unGlobals.h"
#include "unJournal.h"
#include "unRefLibEditor.h"
#include "unListLibelle.h"
#include "unSaisie.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {
QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 Size(const QString& file) { return QFileInfo(file).size(); }

void Truncate(const QString& file, qint64 size)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(size));
}

// The whole content of the account as the user sees it: every stored value
// of its operations and schedules, its balances, its reference-code file and
// the undo commands.
// `ini`: the reference-code file as an action under way staged it.
QByteArray StateDigest(TdtmVesk& store, const TCompte& c, bool labels = false, const QByteArray* ini = nullptr)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (TMyClientDataSet* t : {store.Ta_Mois, store.Ta_Echeance}) {
        if (!t->Active())
            continue;
        const int id = t->AutoIndex() >= 0 ? t->AutoIndex() : 0;
        // Every record, whatever the view shows.
        std::map<qint64, QStringList> rows;
        const QString filter = t->Filter();
        const bool filtered = t->Filtered();
        t->SetFiltered(false);
        for (int r = 0; r < t->RecordCount(); ++r) {
            const TDataRecord* rec = t->RecordAt(r);
            QStringList values;
            for (const QVariant& v : t->RecordValues(rec))
                values << (v.isNull() || !v.isValid() ? QStringLiteral("<null>") : v.toString());
            rows[t->RecordValue(rec, id).toLongLong()] = values;
        }
        t->SetFilter(filter);
        t->SetFiltered(filtered);
        for (const auto& [k, v] : rows)
            h.addData(v.join(QLatin1Char('|')).toUtf8() + '\n');
        h.addData("--\n");
    }
    h.addData(QStringLiteral("%1;%2;%3;%4;%5")
                  .arg(MoneyText(c.Solde), MoneyText(c.SoldeI), MoneyText(c.SoldeR))
                  .arg(c.AnneeP)
                  .arg(c.MoisP)
                  .toUtf8());
    for (const auto& carte : c.Carte)
        h.addData((MoneyText(carte->DebitMois) + ';' + MoneyText(carte->DebitMoisPlus)).toUtf8());
    h.addData(ini ? *ini : Bytes(TdtmVesk::RefLibFileName(c.InternalNumber())));
    if (labels)
        h.addData((store.UndoLabel() + '|' + store.RedoLabel()).toUtf8());
    return h.result().toHex().left(16);
}

const QStringList KRubriques{QStringLiteral("Courses"), QStringLiteral("Loisirs"), QStringLiteral("Santé")};

// One random action of the kill test and of the undo walk, done under the
// store's own guard as the entry rules do (balances follow the letter).
struct TRandomEditor {
    TRandomEditor(TdtmVesk& store, TCompte& compte, QRandomGenerator& rng) : Store(store), Compte(compte), Rng(rng) {}
    TdtmVesk& Store;
    TCompte& Compte;
    QRandomGenerator& Rng;
    int Next = 0;
    QByteArray Staged; // the codes file the last rename staged
    bool DidStage = false;

    QList<int> Ids() const
    {
        QList<int> ids;
        TMyClientDataSet* t = Store.Ta_Mois;
        for (int r = 0; r < t->RecordCount(); ++r) {
            const int id = t->RecordValue(t->RecordAt(r), t->FieldIndex(QStringLiteral("IdData"))).toInt();
            if (id != 1)
                ids << id;
        }
        return ids;
    }

    // Makes one change in `edit`'s action; false when there was nothing to do.
    bool Act(int kind)
    {
        DidStage = false;
        const QList<int> ids = Ids();
        const int pick = ids.isEmpty() ? 0 : ids[int(Rng.bounded(ids.size()))];
        TOperationMois op;
        switch (kind) {
        case 0: { // record
            op.IdCompte = Compte.InternalNumber();
            op.Date = QDate(2011, 3, 1 + int(Rng.bounded(14)));
            op.Rubrique = KRubriques[int(Rng.bounded(KRubriques.size()))];
            op.Libelle = QStringLiteral("Op %1").arg(++Next);
            op.Montant = TMoney::FromCents(100 + Rng.bounded(5000));
            op.Credit = Rng.bounded(4) == 0;
            op.Pointe = TPointe::C;
            const int id = Store.AppendOperation(op);
            Compte.Solde += op.Signed();
            Compte.SoldeI += op.Signed();
            Store.UpdateSolde(id);
            return true;
        }
        case 1: { // delete
            if (!pick || !Store.ReadOperation(pick, op))
                return false;
            if (op.Pointe != TPointe::X)
                Compte.Solde -= op.Signed();
            if (op.Pointe == TPointe::C || op.Pointe == TPointe::P)
                Compte.SoldeI -= op.Signed();
            Store.DeleteOperation(pick);
            return true;
        }
        case 2: { // correct: another amount and date
            if (!pick || !Store.ReadOperation(pick, op) || op.Pointe != TPointe::C)
                return false;
            Compte.Solde -= op.Signed();
            Compte.SoldeI -= op.Signed();
            op.Montant = TMoney::FromCents(100 + Rng.bounded(5000));
            op.Date = QDate(2011, 3, 1 + int(Rng.bounded(14)));
            Store.WriteOperation(op);
            Compte.Solde += op.Signed();
            Compte.SoldeI += op.Signed();
            // The date may have moved either way: every running balance again.
            Store.UpdateSolde(1);
            return true;
        }
        case 3: { // tick, counted on the statement balance
            if (!pick || !Store.ReadOperation(pick, op) || op.Pointe != TPointe::C)
                return false;
            op.Pointe = TPointe::P;
            op.BanquePointage = false;
            Store.WriteOperation(op);
            Compte.SoldeR += op.Signed();
            return true;
        }
        case 4: { // the institution's label
            if (!pick || !Store.ReadOperation(pick, op))
                return false;
            op.BanqueLibelle = QStringLiteral("CB %1").arg(Rng.bounded(1000));
            Store.WriteOperation(op);
            return true;
        }
        case 5: { // a category renamed everywhere, with the codes file
            if (!pick || !Store.ReadOperation(pick, op))
                return false;
            const QString to = op.Rubrique.endsWith(QLatin1Char('*')) ? op.Rubrique.chopped(1) : op.Rubrique + QLatin1Char('*');
            Store.RenameField({op.Rubrique + QLatin1Char('=') + to});
            Staged = QStringLiteral("[RefVeskZ]\nDernier=%1\n").arg(to).toUtf8();
            DidStage = true;
            Store.StageFile(QStringLiteral("Compte%1.ini").arg(Compte.InternalNumber()), Staged);
            return true;
        }
        }
        return false;
    }
};

const QString KChildArg = QStringLiteral("--journal-child");

// A random seed, or the one given in VESK_SEED to run a failure again.
quint32 Seed()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("VESK_SEED").toUInt(&ok);
    return ok ? given : QRandomGenerator::global()->generate();
}
} // namespace

class TestJournal : public QObject, protected TStoreFixture {
    Q_OBJECT
private:
    TCompte* Compte() const { return FList->Compte(0); }
    TMyClientDataSet* Mois() const { return FStore->Ta_Mois; }
    QString Journal() const { return TdtmVesk::JournalFileName(1); }

    void OpenAccount()
    {
        QVERIFY(FStore->LoadDataEcheance(1));
        QVERIFY(FStore->LoadDataCompte(Compte(), true));
    }
    void NewAccount()
    {
        Compte()->Solde = Compte()->SoldeI = Compte()->SoldeR = Eur(100);
        OpenAccount();
        // The settings as the program leaves them once the account is made.
        FStore->SaveDataCompte(Compte(), false);
    }
    // The program killed: nothing saved, a new start reads the files.
    void Kill() { Restart(); }

    int Record(TSaisie& s, const QString& libelle, double montant, int day = 10, bool credit = false)
    {
        TSaisieLine line;
        line.Date = QDate(2011, 3, day);
        line.Rubrique = QStringLiteral("Courses");
        line.Libelle = libelle;
        line.Trans = QStringLiteral("CB");
        line.Montant = Eur(montant);
        line.Credit = credit;
        return s.RecordOperation(line);
    }
    bool Has(const QString& libelle) const
    {
        for (int r = 0; r < Mois()->RecordCount(); ++r)
            if (Mois()->RecordValue(Mois()->RecordAt(r), Mois()->FieldIndex(QStringLiteral("Libellé"))).toString() == libelle)
                return true;
        return false;
    }
    void Select(int id) { QVERIFY(Mois()->Locate(QStringLiteral("IdData"), id)); }

private slots:
    void init() { SetUpStore(); }
    void cleanup() { TearDownStore(); }

    // An entry comes back as written, every kind of value; one decoder
    // reads entries whose field names differ; cut bytes are refused.
    void entryRoundTrip()
    {
        TEditEntry e;
        e.Seq = 5000000000LL;
        e.Kind = TEditKind::Redo;
        e.Label = QStringLiteral("la suppression de « Boulangerie 4,20 € » 𝄞");
        e.Before.Solde = TMoney::FromCents(-12345);
        e.After.SoldeR = TMoney::FromCents(99);
        e.After.Cards = {{TMoney::FromCents(1), TMoney::FromCents(-2)}};
        TRecordChange r;
        r.Id = 42;
        r.ExistedBefore = false;
        const QList<QVariant> values{QVariant(), true, 7, qlonglong(1) << 40, 12.5, QString(), QStringLiteral("Épargne"),
                                     QDate(2011, 3, 14), QDateTime::fromMSecsSinceEpoch(1300000000000LL), QTime(10, 30),
                                     QByteArray("\x00\x01", 2)};
        for (int i = 0; i < values.size(); ++i)
            r.Fields.append(TFieldChange{QStringLiteral("Champ%1").arg(i), values[i], values[values.size() - 1 - i]});
        e.Records = {r, r};
        e.Records[1].Fields[3].Field = QStringLiteral("Autre"); // not the name seen there before
        e.Files = {TFileChange{QStringLiteral("Compte1.ini"), true, QByteArray(), QByteArray("a=1")}};
        e.Mails = {TMailLine{3, QStringLiteral("ligne\n")}};
        auto same = [&](const TEditEntry& d) {
            QCOMPARE(d.Seq, e.Seq);
            QCOMPARE(d.Kind, e.Kind);
            QCOMPARE(d.Label, e.Label);
            QVERIFY(d.Before == e.Before && d.After == e.After);
            QCOMPARE(d.Records.size(), 2);
            for (int k = 0; k < 2; ++k) {
                QCOMPARE(d.Records[k].Id, 42);
                QVERIFY(!d.Records[k].ExistedBefore && d.Records[k].ExistsAfter);
                QCOMPARE(d.Records[k].Fields.size(), values.size());
                for (int i = 0; i < values.size(); ++i) {
                    QCOMPARE(d.Records[k].Fields[i].Field, e.Records[k].Fields[i].Field);
                    QCOMPARE(d.Records[k].Fields[i].Before, e.Records[k].Fields[i].Before);
                    QCOMPARE(d.Records[k].Fields[i].After, e.Records[k].Fields[i].After);
                }
            }
            QCOMPARE(d.Files.size(), 1);
            QCOMPARE(d.Files[0].After, QByteArray("a=1"));
            QVERIFY(d.Files[0].Before.isNull());
            QCOMPARE(d.Mails.size(), 1);
            QCOMPARE(d.Mails[0].Line, QStringLiteral("ligne\n"));
        };
        const QByteArray bytes = e.Encode();
        TEntryDecoder decoder;
        for (int pass = 0; pass < 2; ++pass) // the second pass reads with the names known
            same(decoder.Decode(bytes));
        same(TEditEntry::Decode(bytes));
        TEditHistory h;
        h.Seq = 9;
        h.Undo = {e};
        h.Redo = {e, e};
        const TEditHistory back = TEditHistory::Decode(h.Encode());
        QCOMPARE(back.Seq, 9);
        QCOMPARE(back.Undo.size(), 1);
        QCOMPARE(back.Redo.size(), 2);
        same(back.Redo[1]);
        for (const qsizetype cut : {qsizetype(1), qsizetype(9), bytes.size() / 2, bytes.size() - 1})
            QVERIFY_THROWS_EXCEPTION(EVeskError, decoder.Decode(bytes.left(cut)));
    }

    // The journal file alone: whole entries come back, a torn or damaged
    // tail is reported and cut off, and writing goes on after it.
    void journalFileTornTail_data()
    {
        QTest::addColumn<int>("cut");   // bytes cut off the end (0: none)
        QTest::addColumn<int>("flip");  // byte of the last entry changed (-1: none)
        QTest::addColumn<int>("whole"); // entries read back
        QTest::newRow("whole") << 0 << -1 << 3;
        QTest::newRow("cut in the payload") << 5 << -1 << 2;
        QTest::newRow("cut in the header") << 3 + 40 << -1 << 2;
        QTest::newRow("damaged payload") << 0 << 20 << 2;
    }
    void journalFileTornTail()
    {
        QFETCH(int, cut);
        QFETCH(int, flip);
        QFETCH(int, whole);
        TChangeJournal j(DirData + QStringLiteral("t.jnl"));
        j.Append(QByteArray(10, 'a'));
        j.Append(QByteArray(30, 'b'));
        const qint64 two = Size(j.Path());
        j.Append(QByteArray(40, 'c'));
        if (cut)
            Truncate(j.Path(), Size(j.Path()) - cut);
        if (flip >= 0) {
            QByteArray all = Bytes(j.Path());
            all[two + flip] = 'x';
            QFile f(j.Path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(all);
        }
        bool torn = false;
        QList<QByteArray> entries = j.ReadAll(torn);
        QCOMPARE(entries.size(), whole);
        QCOMPARE(torn, whole != 3);
        QCOMPARE(entries[1], QByteArray(30, 'b'));
        if (torn)
            QCOMPARE(Size(j.Path()), two);
        j.Append(QByteArray(5, 'd'));
        entries = j.ReadAll(torn);
        QVERIFY(!torn);
        QCOMPARE(entries.last(), QByteArray(5, 'd'));
    }

    // Recorded, corrected, deleted, ticked or labelled, and the program
    // killed at once: the next start has every change, and the balances.
    void editsSurviveAKill_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("record") << 0;
        QTest::newRow("correct") << 1;
        QTest::newRow("delete") << 2;
        QTest::newRow("tick") << 3;
        QTest::newRow("bank label") << 4;
    }
    void editsSurviveAKill()
    {
        QFETCH(int, action);
        NewAccount();
        TSaisie s(*FStore, *Compte());
        const int a = Record(s, QStringLiteral("Boulangerie"), 4.20, 5);
        Record(s, QStringLiteral("Pharmacie"), 12.00, 8);
        Select(a);
        TSaisieLine line;
        switch (action) {
        case 1: QVERIFY(s.CorrectOperation(line)); Record(s, QStringLiteral("Boulangerie"), 5.30, 5); break;
        case 2: FEnv->Prompt.Answer(true); QVERIFY(s.DeleteOperation(true)); break;
        case 3: FEnv->Prompt.Answer(true); FEnv->Prompt.Answer(int(TPrompt::Yes)); QVERIFY(s.ChangeStatus(piPointe)); break;
        case 4: FEnv->Prompt.Answer(QStringLiteral("CB BOULANGERIE")); QVERIFY(s.EditBanqueLibelle()); break;
        }
        const QByteArray before = StateDigest(*FStore, *Compte());
        const TMoney solde = Compte()->Solde, soldeR = Compte()->SoldeR;
        QVERIFY(Size(Journal()) > 0);
        Kill();
        OpenAccount();
        QCOMPARE(FEnv->Prompt.Texts(), QStringList());
        QCOMPARE(Compte()->Solde, solde);
        QCOMPARE(Compte()->SoldeR, soldeR);
        QCOMPARE(StateDigest(*FStore, *Compte()), before);
        QCOMPARE(Has(QStringLiteral("Boulangerie")), action != 2);
    }

    // A save folds the journal into the table and empties it; replaying an
    // entry the table already holds changes nothing.
    void saveFoldsTheJournal()
    {
        NewAccount();
        TSaisie s(*FStore, *Compte());
        Record(s, QStringLiteral("Boulangerie"), 4.20);
        const QByteArray journal = Bytes(Journal());
        QVERIFY(!journal.isEmpty());
        FStore->SaveDataCompte(Compte(), false);
        QCOMPARE(Size(Journal()), 0);
        const QByteArray before = StateDigest(*FStore, *Compte());
        // A stop between the table's save and the journal's emptying.
        QFile f(Journal());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(journal);
        f.close();
        Kill();
        OpenAccount();
        QCOMPARE(Mois()->RecordCount(), 2);
        QCOMPARE(StateDigest(*FStore, *Compte()), before);
    }

    // A stop while the last entry was being written: that change is gone,
    // the ones before it are there, and the user is told.
    void tornLastEntryIgnoredAndSaid()
    {
        NewAccount();
        TSaisie s(*FStore, *Compte());
        Record(s, QStringLiteral("Boulangerie"), 4.20);
        const qint64 size = Size(Journal());
        Record(s, QStringLiteral("Pharmacie"), 12.00);
        Truncate(Journal(), size + (Size(Journal()) - size) / 2);
        Kill();
        OpenAccount();
        QVERIFY(Has(QStringLiteral("Boulangerie")));
        QVERIFY(!Has(QStringLiteral("Pharmacie")));
        const QStringList texts = FEnv->Prompt.Texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("n'a pas été entièrement écrite")), qPrintable(texts[0]));
        QCOMPARE(Compte()->Solde, Eur(100 - 4.20));
    }

    // Undo and redo walk at random over random edits: every state comes back
    // exactly (every stored value, running balances, account balances).
    void undoRedoRandomWalk()
    {
        const quint32 seed = Seed();
        qInfo("seed %u (VESK_SEED=%u runs it again)", seed, seed);
        QRandomGenerator rng(seed);
        NewAccount();
        TRandomEditor editor{*FStore, *Compte(), rng};
        QList<QByteArray> states{StateDigest(*FStore, *Compte())};
        int at = 0; // position in states
        for (int step = 0; step < 150; ++step) {
            const int r = int(rng.bounded(10));
            if (r < 3 && FStore->CanUndo()) {
                QVERIFY(FStore->Undo());
                --at;
            } else if (r < 5 && FStore->CanRedo()) {
                QVERIFY(FStore->Redo());
                ++at;
            } else {
                TStoreEdit edit(*FStore, QStringLiteral("l'essai %1").arg(step));
                if (!editor.Act(int(rng.bounded(6))))
                    continue;
                edit.Commit();
                states.resize(++at);
                states.append(QByteArray());
            }
            const QByteArray now = StateDigest(*FStore, *Compte());
            if (states[at].isEmpty())
                states[at] = now;
            QVERIFY2(states[at] == now, qPrintable(QStringLiteral("seed %1, step %2").arg(seed).arg(step)));
            QVERIFY(FStore->TableBalances(Compte()).Solde == Compte()->Solde);
        }
    }

    // The undo list is kept with the account: after a close and after a kill.
    void restartKeepsTheUndoList_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("killed") << false;
    }
    void restartKeepsTheUndoList()
    {
        QFETCH(bool, closed);
        NewAccount();
        TSaisie s(*FStore, *Compte());
        const int a = Record(s, QStringLiteral("Boulangerie"), 4.20);
        Record(s, QStringLiteral("Pharmacie"), 12.00);
        Select(a);
        FEnv->Prompt.Answer(true);
        QVERIFY(s.DeleteOperation(true));
        if (closed)
            FStore->SaveDataCompte(Compte(), true);
        Kill();
        OpenAccount();
        QCOMPARE(FStore->UndoLabel(), QStringLiteral("la suppression de « Boulangerie 4,20 € »"));
        QVERIFY(FStore->Undo());
        QVERIFY(Has(QStringLiteral("Boulangerie")));
        QCOMPARE(Compte()->Solde, Eur(100 - 4.20 - 12));
        QCOMPARE(FStore->UndoLabel(), QStringLiteral("l'enregistrement de « Pharmacie 12,00 € »"));
        QCOMPARE(FStore->RedoLabel(), QStringLiteral("la suppression de « Boulangerie 4,20 € »"));
    }

    // A transfer's counterpart still in the other account's mailbox leaves
    // with the undo and comes back with the redo; one already taken is said.
    void undoWithdrawsTheTransfer()
    {
        FAccounts = {{1, QStringLiteral("Courant")}, {2, QStringLiteral("Livret")}};
        TearDownStore();
        SetUpStore();
        const int v = Compte()->ListVirement().Add();
        Compte()->ListVirement().Virement(v)->RubriqueD = QStringLiteral("Courses");
        Compte()->ListVirement().Virement(v)->LibelleD = QStringLiteral("Épargne");
        Compte()->ListVirement().Virement(v)->CompteA = 2;
        Compte()->ListVirement().Virement(v)->RubriqueA = QStringLiteral("Virement");
        Compte()->ListVirement().Virement(v)->LibelleA = QStringLiteral("Du courant");
        NewAccount();
        TSaisie s(*FStore, *Compte());
        Record(s, QStringLiteral("Épargne"), 50);
        const QString mailbox = TdtmVesk::VirementFileName(2);
        QVERIFY(QFileInfo::exists(mailbox));
        QVERIFY(FStore->Undo());
        QVERIFY(!QFileInfo::exists(mailbox));
        QVERIFY(FStore->Redo());
        QVERIFY(Bytes(mailbox).contains("Du courant"));
        QFile::remove(mailbox); // taken by the other account
        FEnv->Prompt.Reset();
        FEnv->Prompt.Answer(false);
        QVERIFY(FStore->Undo());
        QVERIFY(FEnv->Prompt.Texts().first().contains(QStringLiteral("déjà été pris en compte")));
    }

    // A counterpart the other account already took: the undo asks, and on yes
    // it leaves that account's table for good (its settings follow); on no
    // nothing there changes, and a redo does not send it a second time.
    void undoAsksToWithdrawATakenTransfer_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("oui") << true;
        QTest::newRow("non") << false;
    }
    void undoAsksToWithdrawATakenTransfer()
    {
        QFETCH(bool, yes);
        FAccounts = {{1, QStringLiteral("Courant")}, {2, QStringLiteral("Livret")}};
        TearDownStore();
        SetUpStore();
        const int v = Compte()->ListVirement().Add();
        Compte()->ListVirement().Virement(v)->RubriqueD = QStringLiteral("Courses");
        Compte()->ListVirement().Virement(v)->LibelleD = QStringLiteral("Épargne");
        Compte()->ListVirement().Virement(v)->CompteA = 2;
        Compte()->ListVirement().Virement(v)->RubriqueA = QStringLiteral("Virement");
        Compte()->ListVirement().Virement(v)->LibelleA = QStringLiteral("Du courant");
        NewAccount();
        TSaisie s(*FStore, *Compte());
        Record(s, QStringLiteral("Épargne"), 50);

        // The other account opened (in a store of its own) takes the transfer and is saved.
        TCompte* livret = FList->Compte(1);
        const TMoney before = livret->Solde;
        {
            TdtmVesk other;
            QVERIFY(other.LoadDataCompte(livret, false));
            QVERIFY(other.MiseAJourVirement(livret));
            other.SaveDataCompte(livret, false);
        }
        QCOMPARE(livret->Solde, before + Eur(50));
        QVERIFY(MailboxFiles(2).isEmpty());

        FEnv->Prompt.Reset();
        FEnv->Prompt.Answer(yes);
        QVERIFY(FStore->Undo());
        QCOMPARE(FEnv->Prompt.Pending(), 0);
        QVERIFY(FEnv->Prompt.Texts().first().contains(QStringLiteral("« Livret » a déjà été pris en compte")));
        QVERIFY(!Has(QStringLiteral("Épargne")));
        QCOMPARE(livret->Solde, yes ? before : before + Eur(50));

        // As the next start reads that account: settings and table from the disk.
        auto read = [](TCompte& c) {
            c.SetInternalNumber(2);
            c.LoadFromFile();
            TdtmVesk store;
            if (!store.LoadDataCompte(&c, false))
                return -1;
            int count = 0;
            for (int r = 0; r < store.Ta_Mois->RecordCount(); ++r)
                count += store.Ta_Mois->RecordValue(store.Ta_Mois->RecordAt(r), store.Ta_Mois->FieldIndex(QStringLiteral("Libellé")))
                             .toString()
                         == QLatin1String("Du courant");
            return count;
        };
        TCompte disk;
        QCOMPARE(read(disk), yes ? 0 : 1);
        QCOMPARE(disk.Solde, yes ? before : before + Eur(50));
        QVERIFY(!QFileInfo::exists(TdtmVesk::JournalFileName(2)) || QFileInfo(TdtmVesk::JournalFileName(2)).size() == 0);

        // The redo sends it again only when it left that account.
        QVERIFY(FStore->Redo());
        QCOMPARE(MailboxFiles(2).isEmpty(), !yes);
    }

    // A statement balance typed in the accounts editor after an edit keeps
    // its own change when that edit is undone or redone (also after a
    // restart): the step moves it by its difference.
    void undoKeepsABalanceSetSince()
    {
        NewAccount();
        {
            TStoreEdit edit(*FStore, QStringLiteral("le pointage"));
            Compte()->SoldeR += Eur(10);
            edit.Commit();
        }
        QCOMPARE(Compte()->SoldeR, Eur(110));
        FStore->SaveDataCompte(Compte(), true); // closed while the accounts editor is open
        Compte()->SoldeR = Eur(300);
        Compte()->SaveToFile();
        OpenAccount();
        QVERIFY(FStore->Undo());
        QCOMPARE(Compte()->SoldeR, Eur(290));
        Kill();
        OpenAccount();
        QCOMPARE(Compte()->SoldeR, Eur(290));
        QVERIFY(FStore->Redo());
        QCOMPARE(Compte()->SoldeR, Eur(300));
    }

    // A rename is one journal entry: after a kill the file, the operations
    // and the schedules all have the new name.
    void renameIsOneEntry()
    {
        NewAccount();
        TListRefLib refLib;
        QStringList transactions;
        FStore->InitListRefLib(1, refLib);
        TRefLibEditor editor(*FStore, refLib, transactions, Compte());
        QVERIFY(editor.AddRubrique(QStringLiteral("Courses"), false).isEmpty());
        QVERIFY(editor.Save());
        TSaisie s(*FStore, *Compte());
        for (int i = 0; i < 20; ++i)
            Record(s, QStringLiteral("Op %1").arg(i), 1 + i, 1 + i % 14);
        const int index = refLib.IndexOf(QStringLiteral("Courses"));
        QVERIFY(editor.RenameRubrique(index, QStringLiteral("Alimentation")).isEmpty());
        QVERIFY(editor.Save());
        QCOMPARE(FStore->UndoLabel(), QStringLiteral("le renommage de « Courses » en « Alimentation »"));
        Kill();
        OpenAccount();
        QVERIFY(Bytes(TdtmVesk::RefLibFileName(1)).contains("Alimentation"));
        QVERIFY(!Bytes(TdtmVesk::RefLibFileName(1)).contains("Courses"));
        int renamed = 0;
        for (int r = 0; r < Mois()->RecordCount(); ++r)
            renamed += Mois()->RecordValue(Mois()->RecordAt(r), Mois()->FieldIndex(QStringLiteral("Rubrique"))).toString()
                       == QLatin1String("Alimentation");
        QCOMPARE(renamed, 20);
        // Undone: the old name everywhere, file included.
        QVERIFY(FStore->Undo());
        QVERIFY(Bytes(TdtmVesk::RefLibFileName(1)).contains("Courses"));
        QVERIFY(!Bytes(TdtmVesk::RefLibFileName(1)).contains("Alimentation"));
    }

    // Random edits in a child process killed at random moments: after the
    // reload the account is exactly as it was after the last acknowledged
    // change, or after the one under way when the kill came (whole).
    void killedAtRandomMoments()
    {
        const quint32 seed = Seed();
        qInfo("seed %u (VESK_SEED=%u runs it again)", seed, seed);
        QRandomGenerator rng(seed);
        NewAccount();
        FStore->SaveDataCompte(Compte(), true);
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {KChildArg, FEnv->Root(), QString::number(rng.generate())});
            QVERIFY(child.waitForStarted());
            QByteArray out;
            const int acksWanted = 1 + int(rng.bounded(40));
            QElapsedTimer timer;
            timer.start();
            int acks = 0;
            while (acks < acksWanted && timer.elapsed() < 20000 && child.state() == QProcess::Running) {
                child.waitForReadyRead(50);
                out += child.readAllStandardOutput();
                acks = int(out.count("ACK "));
            }
            // A last moment chosen at random, in the middle of the next change.
            QThread::usleep(rng.bounded(3000));
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished();
            out += child.readAllStandardOutput();
            QByteArray last = "", pending = "";
            for (const QByteArray& l : out.split('\n')) {
                if (l.startsWith("ACK "))
                    last = l.mid(4).trimmed(), pending = "";
                else if (l.startsWith("PENDING "))
                    pending = l.mid(8).trimmed();
            }
            Kill();
            OpenAccount();
            const QByteArray now = StateDigest(*FStore, *Compte());
            const QStringList texts = FEnv->Prompt.Texts();
            if (!(last.isEmpty() || now == last || now == pending))
                qInfo("%s", out.right(600).constData());
            QVERIFY2(last.isEmpty() || now == last || now == pending,
                     qPrintable(QStringLiteral("seed %1, round %2: %3 is neither %4 nor %5 (%6)")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(QString::fromLatin1(now), QString::fromLatin1(last), QString::fromLatin1(pending),
                                         texts.join(QLatin1Char('/')))));
            QVERIFY(FStore->TableBalances(Compte()).Solde == Compte()->Solde);
            FStore->SaveDataCompte(Compte(), true);
        }
    }
};

namespace {
// The child of the kill test: random edits on the account of the folder
// given, each said before its journal entry is written (PENDING, with the
// state it makes) and after (ACK), until it is killed.
int RunChild(const QString& root, quint32 seed)
{
    TTestEnv env;
    DirProgram = root + QStringLiteral("program/");
    DirAppli = root + QStringLiteral("appli/");
    DirData = DirAppli + QStringLiteral("Data/");
    TListCompte list;
    list.Add(1, QStringLiteral("Courant"));
    TCompte* c = list.Compte(0);
    c->LoadFromFile();
    TdtmVesk store;
    store.SetListCompte(&list);
    if (!store.LoadDataEcheance(1) || !store.LoadDataCompte(c, true))
        return 2;
    QRandomGenerator rng(seed);
    TRandomEditor editor{store, *c, rng};
    editor.Next = 1000 * int(seed % 1000);
    // The states along the undo list, as far as this run knows them.
    QList<QByteArray> states{StateDigest(store, *c)};
    int at = 0;
    auto say = [](const char* what, const QByteArray& digest) {
        std::printf("%s %s\n", what, digest.constData());
        std::fflush(stdout);
    };
    for (int step = 0; step < 100000; ++step) {
        const int r = int(rng.bounded(12));
        if (r == 0) {
            say("PENDING", states[at]);
            store.SaveDataCompte(c, false);
        } else if (r < 3 && store.CanUndo() && at > 0) {
            say("PENDING", states[at - 1]);
            store.Undo();
            --at;
        } else if (r < 4 && store.CanRedo() && at + 1 < states.size()) {
            say("PENDING", states[at + 1]);
            store.Redo();
            ++at;
        } else {
            TStoreEdit edit(store, QStringLiteral("l'essai %1").arg(step));
            if (!editor.Act(int(rng.bounded(6))))
                continue;
            // The state this change makes, should it reach the disk.
            const QByteArray next = StateDigest(store, *c, false, editor.DidStage ? &editor.Staged : nullptr);
            say("PENDING", next);
            edit.Commit();
            states.resize(++at);
            states.append(next);
        }
        say("ACK", StateDigest(store, *c));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == KChildArg)
        return RunChild(args[2], args[3].toUInt());
    TestJournal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_Journal.moc"
