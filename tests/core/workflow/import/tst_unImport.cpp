// Importing a bank file: label normalisation, the marks of the lines against
// the account (present, probable duplicate, new, twins counted), the rules
// and the history behind suggestions, and the import itself: one undoable
// step that a second or overlapping file never repeats.
#include "VeskTest.h"

#include "dmDataBase.h"
#include "dmPointage.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unImport.h"
#include "unImportLabel.h"
#include "unImportMatch.h"
#include "unImportRules.h"
#include "unSaisie.h"

#include <QFile>
#include <QTest>

namespace {

// Joins the fixture directory given at build time with a Latin-1 file name, so every statement is
// looked up under one folder.
QString BankCsv(const char* name) { return QStringLiteral(VESK_BANK_CSV_FIXTURES "/") + QString::fromLatin1(name); }

// Returns an empty array when the file cannot be opened. A missing fixture then fails later, at
// the parse or at a line count, rather than here.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TStatementFile ReadStatement(const QByteArray& bytes, const QString& path)
{
    // A fresh parser for each call, so nothing read from one statement carries over to the next.
    TdtmPointage dm;
    dm.SetQuiet(true);
    // On a failed load this gives a default-constructed statement file, and the import under test
    // then sees no lines.
    return dm.LoadReleve(bytes, path) ? dm.Statements() : TStatementFile{};
}

// "2024-03-07 -120 h BOULANGERIE": date, signed cents, flags (h: typed by
// hand, t: ticked, x: comment, i=ID: bank id, b: came from the bank), label.
TImportExisting Existing(int id, const QString& text)
{
    // Fields are split on single spaces, so the text needs at least three fields. The label is
    // everything from the fourth field on, e.g. "2024-03-07 -120 h Pain" gives the date, -120
    // cents, flags "h" and the label "Pain".
    const QStringList f = text.split(QLatin1Char(' '));
    TImportExisting e;
    e.Id = id;
    e.Date = QDate::fromString(f.at(0), Qt::ISODate);
    // Cents are signed: a debit is negative, and text that is not a number reads as 0.
    e.Cents = f.at(1).toLongLong();
    const QString flags = f.at(2);
    const QString label = f.mid(3).join(QLatin1Char(' '));
    e.Ticked = flags.contains(QLatin1Char('t'));
    e.Comment = flags.contains(QLatin1Char('x'));
    // Only lines marked as from the bank, or carrying a bank id, get a fingerprint. It is built
    // from the normalised label, so hand-typed ('h'), ticked or commented lines are left without
    // one.
    if (flags.contains(QLatin1Char('b')) || flags.contains(QLatin1String("i=")))
        e.Fingerprint = ImportFingerprint(e.Date, e.Cents, NormaliseLabel(label));
    // The bank id is the rest of the flags field after "i=", e.g. "i=A1" gives "A1".
    const int i = flags.indexOf(QLatin1String("i="));
    if (i >= 0)
        e.BankId = flags.mid(i + 2);
    return e;
}

// Builds a statement line from "date cents [i=ID] label". The optional third field carries the
// bank id and moves the label start from field 2 to field 3.
TImportCandidate Candidate(const QString& text)
{
    const QStringList f = text.split(QLatin1Char(' '));
    TImportCandidate c;
    c.Date = QDate::fromString(f.at(0), Qt::ISODate);
    c.Cents = f.at(1).toLongLong();
    int rest = 2;
    if (f.size() > 2 && f.at(2).startsWith(QLatin1String("i="))) {
        c.BankId = f.at(2).mid(2);
        rest = 3;
    }
    // The fingerprint uses the normalised label. For instance "CARTE X1234 06/03 BOULANGERIE" is
    // expected to meet an existing "BOULANGERIE" as present in the first match row.
    c.Fingerprint = ImportFingerprint(c.Date, c.Cents, NormaliseLabel(f.mid(rest).join(QLatin1Char(' '))));
    return c;
}

// Turns a match into the short text used in the expected lists, appending the matched existing id
// for present and probable marks, e.g. "probable:10".
QString MatchText(const TImportMatch& m)
{
    switch (m.Mark) {
    case TImportMark::Nouveau: return QStringLiteral("new");
    case TImportMark::DejaPresent: return QStringLiteral("present:%1").arg(m.Id);
    case TImportMark::DoublonProbable: return QStringLiteral("probable:%1").arg(m.Id);
    }
    // Reached only for a mark outside the three handled; the empty text then fails the comparison.
    return {};
}

// An account with one deferred card "Visa" (number ending 1234), opening
// balance on 2024-01-01, clock at 2024-04-20.
struct TImportFixture {
    // The test clock is fixed at 2024-04-20 10:00 for the whole fixture.
    TTestEnv Env{QDateTime(QDate(2024, 4, 20), QTime(10, 0))};
    TdtmVesk Store;
    TCompte Compte;

    TImportFixture()
    {
        // Internal number 1 is the same account id that Typed writes into each operation.
        Compte.SetInternalNumber(1);
        Compte.SetName(QStringLiteral("Courant"));
        Compte.Local = false;
        // AddCarte returns the index of the new card in Carte, used here to name it and give it a
        // number ending in 1234.
        const int visa = Compte.AddCarte();
        TCarte& v = *Compte.Carte[size_t(visa)];
        v.Nom = QStringLiteral("Visa");
        v.Numero = QStringLiteral("4970 1111 2222 1234");
        // A failed load aborts the whole test run, since no later check would mean anything
        // without the account.
        if (!Store.LoadDataCompte(&Compte, true))
            qFatal("account not loaded");
        // The row with IdData 1 is taken as the opening balance and dated 2024-01-01, matching
        // Compte.FirstDate. Count leaves this row out.
        Store.Ta_Mois->Locate(QStringLiteral("IdData"), 1);
        Store.Ta_Mois->Edit();
        Store.Ta_Mois->FieldByName(QStringLiteral("Date"))->SetAsDate(QDate(2024, 1, 1));
        Store.Ta_Mois->Post();
        Compte.FirstDate = QDate(2024, 1, 1);
    }

    // Each call builds a new import, so anything kept between two opens lives only in Store and
    // Compte. The transaction names are set and rules loaded before SetFile receives the parsed
    // statement, its raw bytes and its path.
    std::unique_ptr<TImport> Open(const char* file)
    {
        auto imp = std::make_unique<TImport>(Store, Compte);
        imp->Transactions = QStringList{QStringLiteral("Carte"), QStringLiteral("Chèque"), QStringLiteral("Virement"),
                                        QStringLiteral("Prélèvement"), QStringLiteral("DAB")};
        imp->LoadRules();
        const QByteArray bytes = ReadBytes(BankCsv(file));
        imp->SetFile(ReadStatement(bytes, BankCsv(file)), bytes, BankCsv(file));
        return imp;
    }

    // Clears the table filter so every row counts, then puts the previous filter state back,
    // leaving the table as the caller had it.
    int Count() const
    {
        TMyClientDataSet* t = Store.Ta_Mois;
        const bool filtered = t->Filtered();
        t->SetFiltered(false);
        const int n = t->RecordCount() - 1; // the opening balance aside
        t->SetFiltered(filtered);
        return n;
    }
    // Operations of that day and signed amount.
    int CountOf(const QDate& d, qint64 cents) const
    {
        TMyClientDataSet* t = Store.Ta_Mois;
        int n = 0;
        for (int row = 0; row < t->RecordCount(); ++row) {
            const TDataRecord* r = t->RecordAt(row);
            const qint64 c = TMoney::FromDouble(t->RecordValue(r, t->FieldIndex(QStringLiteral("Montant"))).toDouble()).Cents();
            const bool credit = t->RecordValue(r, t->FieldIndex(QStringLiteral("RD"))).toString() == QLatin1String("+");
            // Each row adds one when both the date and the signed amount match.
            n += t->RecordValue(r, t->FieldIndex(QStringLiteral("Date"))).toDate() == d && (credit ? c : -c) == cents ? 1 : 0;
        }
        return n;
    }
    // Adds one operation as typed entry would, counts it on the account, updates balances from it
    // and commits the edit. The id it returns is what a probable duplicate's MatchId must equal.
    int Typed(const QDate& d, qint64 cents, const QString& rubrique, const QString& libelle, const QString& trans)
    {
        TOperationMois op;
        op.IdCompte = 1;
        op.Date = d;
        // The amount is stored as an absolute value with the direction in Credit, e.g. -6561 gives
        // 65.61 and Credit false.
        op.Montant = TMoney::FromCents(cents).Abs();
        op.Credit = cents > 0;
        op.Rubrique = rubrique;
        op.Libelle = libelle;
        op.Transaction = trans;
        TStoreEdit edit(Store, QStringLiteral("l'enregistrement"));
        const int id = Store.AppendOperation(op);
        TSaisie::CountOperation(Compte, TPointe::C, trans, op.Signed());
        Store.UpdateSolde(id);
        // The commit comes last, after the count and balance update, so all three land in the
        // store as one edit.
        edit.Commit();
        return id;
    }
};

} // namespace

class TestImport : public QObject {
    Q_OBJECT
private slots:
    // The rows expect NormaliseLabel to drop bank prefixes, card tokens, dates, times, month-year
    // pairs, /REF and /ICS parts, and numbers like "1234562". It also folds case, accents and
    // ligatures and turns "-" into a space. "11" survives, and a label made only of a prefix
    // becomes empty.
    void normalise_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("card, date") << "CARTE X1234 06/03 BOULANGERIE DU MARCHÉ PARIS" << "BOULANGERIE DU MARCHE PARIS";
        QTest::newRow("card refund") << "CARTE X1234 REMBT 29/03 DECATHLON ROSNY SOUS BOIS" << "REMBT DECATHLON ROSNY SOUS BOIS";
        QTest::newRow("CB and lower case") << "cb Carrefour City 12/03/24" << "CARREFOUR CITY";
        QTest::newRow("withdrawal time") << "CARTE X1234 RETRAIT DAB 22/03 15H51 MONTREUIL" << "RETRAIT DAB MONTREUIL";
        QTest::newRow("debit references and month")
            << "PRLV SEPA EDF CLIENTS PARTICULIERS /MOTIF ECHEANCE ELECTRICITE MARS 2024 /REF 396080219 /ICS FR00ZZZ776773"
            << "EDF CLIENTS PARTICULIERS ECHEANCE ELECTRICITE";
        // Differs from the previous row only in month and reference, and yields the same text, so
        // one monthly debit keeps one normalised label.
        QTest::newRow("next month same debit")
            << "PRLV SEPA EDF CLIENTS PARTICULIERS /MOTIF ECHEANCE ELECTRICITE AVRIL 2024 /REF 551234987 /ICS FR00ZZZ776773"
            << "EDF CLIENTS PARTICULIERS ECHEANCE ELECTRICITE";
        QTest::newRow("instant transfer") << "VIR INST RECU /DE ALIX EXEMPLE /MOTIF WEEK-END" << "ALIX EXEMPLE WEEK END";
        QTest::newRow("salary") << "VIR SEPA RECU /DE SARL EXEMPLE INDUSTRIE /MOTIF SALAIRE MARS 2024 /REF 270681807245"
                                << "SARL EXEMPLE INDUSTRIE SALAIRE";
        QTest::newRow("ligature") << "RESTAURANT LE BŒUF À LA MODE" << "RESTAURANT LE BOEUF A LA MODE";
        QTest::newRow("cheque number") << "CHEQUE 1234562" << "CHEQUE";
        QTest::newRow("short number kept") << "MONOPRIX PARIS 11" << "MONOPRIX PARIS 11";
        QTest::newRow("only a prefix") << "CB" << "";
    }
    void normalise()
    {
        QFETCH(QString, label);
        QFETCH(QString, normalised);
        QCOMPARE(NormaliseLabel(label), normalised);
    }

    // Kind and card token come from the label's prefix. Only CARTE labels yield the "X1234" card
    // token, and "CBD" must not be taken for the CB prefix.
    void kindHint_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("card");
        QTest::newRow("card") << "CARTE X1234 06/03 BOULANGERIE" << "Carte" << "X1234";
        QTest::newRow("cb") << "CB MONOPRIX" << "Carte" << "";
        QTest::newRow("withdrawal") << "CARTE X1234 RETRAIT DAB 22/03" << "DAB" << "X1234";
        QTest::newRow("debit") << "PRLV SEPA FREE" << "Prélèvement" << "";
        QTest::newRow("transfer") << "VIR SEPA RECU" << "Virement" << "";
        QTest::newRow("cheque") << "CHEQUE 1234562" << "Chèque" << "";
        QTest::newRow("no word boundary") << "CBD SHOP" << "" << "";
    }
    void kindHint()
    {
        QFETCH(QString, label);
        QFETCH(QString, kind);
        QFETCH(QString, card);
        QCOMPARE(LabelKindHint(label), kind);
        QCOMPARE(LabelCardHint(label), card);
    }

    // Existing entries use Existing's format and get ids 10, 11, ... in list order. Lines use
    // Candidate's format, and marks come back in line order.
    void match_data()
    {
        QTest::addColumn<QStringList>("existing"); // ids 10, 11, ...
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("marks");
        const QString baguette = QStringLiteral("2024-03-07 -120 CARTE X1234 06/03 BOULANGERIE");
        // Each present existing entry is used once: three identical lines against two bank entries
        // give 10, 11, then new.
        QTest::newRow("three lines, two present: one new")
            << QStringList{"2024-03-07 -120 b BOULANGERIE", "2024-03-07 -120 b BOULANGERIE"}
            << QStringList{baguette, baguette, baguette} << QStringList{"present:10", "present:11", "new"};
        QTest::newRow("twins in an empty account") << QStringList{} << QStringList{baguette, baguette}
                                                   << QStringList{"new", "new"};
        QTest::newRow("other label same day and amount is new")
            << QStringList{"2024-03-07 -120 b BOULANGERIE"} << QStringList{"2024-03-07 -120 CARTE X1234 06/03 TABAC"}
            << QStringList{"new"};
        // When both sides carry a bank id, the id decides: A2 is new despite an equal fingerprint,
        // while A1 is present.
        QTest::newRow("bank id wins over fingerprint")
            << QStringList{"2024-03-07 -120 i=A1 BOULANGERIE"}
            << QStringList{"2024-03-07 -120 i=A2 BOULANGERIE", "2024-03-07 -120 i=A1 BOULANGERIE"}
            << QStringList{"new", "present:10"};
        QTest::newRow("bank id against a line imported without id")
            << QStringList{"2024-03-07 -120 b BOULANGERIE"} << QStringList{"2024-03-07 -120 i=A9 BOULANGERIE"}
            << QStringList{"present:10"};
        // Same day and amount, with the new label a cut-down prefix of the stored one, still
        // counts as present. The next row shows that a different day does not.
        QTest::newRow("label cut shorter by another format")
            << QStringList{"2024-06-28 245000 b VIR SEPA RECU /DE SARL EXEMPLE INDUSTRIE /MOTIF SALAIRE JUIN 2024 /REF 1234567"}
            << QStringList{"2024-06-28 245000 i=F1 VIR SEPA RECU /DE SARL EXEMPLE INDUSTRIE /MOTIF SALAIRE JUIN 20"}
            << QStringList{"present:10"};
        QTest::newRow("cut label, other day")
            << QStringList{"2024-06-27 245000 b VIR SEPA RECU /DE SARL EXEMPLE INDUSTRIE /MOTIF SALAIRE"}
            << QStringList{"2024-06-28 245000 VIR SEPA RECU /DE SARL EXEMPLE INDUSTRIE /MOTIF SALAI"} << QStringList{"new"};
        QTest::newRow("short labels are not cut ones")
            << QStringList{"2024-03-07 -120 b CARTE PAIN"} << QStringList{"2024-03-07 -120 CARTE PAIN AU CHOCOLAT"}
            << QStringList{"new"};
        QTest::newRow("typed by hand a day before: probable")
            << QStringList{"2024-03-06 -120 h Pain"} << QStringList{baguette} << QStringList{"probable:10"};
        // The window runs from 4 days before the line to 3 days after it. Against a line on 03-07,
        // an entry on 03-03 or 03-10 is probable, while 03-02 or 03-11 is new.
        QTest::newRow("window: 4 days before") << QStringList{"2024-03-03 -120 h Pain"} << QStringList{baguette}
                                               << QStringList{"probable:10"};
        QTest::newRow("window: 5 days before") << QStringList{"2024-03-02 -120 h Pain"} << QStringList{baguette}
                                               << QStringList{"new"};
        QTest::newRow("window: 3 days after") << QStringList{"2024-03-10 -120 h Pain"} << QStringList{baguette}
                                              << QStringList{"probable:10"};
        QTest::newRow("window: 4 days after") << QStringList{"2024-03-11 -120 h Pain"} << QStringList{baguette}
                                              << QStringList{"new"};
        // Amount and sign must both be equal for a probable mark.
        QTest::newRow("other direction") << QStringList{"2024-03-07 120 h Pain"} << QStringList{baguette}
                                         << QStringList{"new"};
        QTest::newRow("other amount") << QStringList{"2024-03-07 -121 h Pain"} << QStringList{baguette}
                                      << QStringList{"new"};
        QTest::newRow("ticked is no candidate") << QStringList{"2024-03-07 -120 t Pain"} << QStringList{baguette}
                                                << QStringList{"new"};
        QTest::newRow("comment is no candidate") << QStringList{"2024-03-07 -120 x Pain"} << QStringList{baguette}
                                                 << QStringList{"new"};
        QTest::newRow("from the bank is no candidate")
            << QStringList{"2024-03-05 -120 b BOULANGERIE"} << QStringList{baguette} << QStringList{"new"};
        // Lines on 03-05, 03-07 and 03-08 meet entries 03-04 (id 10) and 03-07 (id 11). The 03-07
        // line takes 11 at 0 days, 03-05 takes 10, and 03-08 finds none left, so it is new.
        QTest::newRow("one-to-one, nearest first")
            << QStringList{"2024-03-04 -120 h Pain", "2024-03-07 -120 h Pain"}
            << QStringList{"2024-03-05 -120 CARTE BOULANGERIE", "2024-03-07 -120 CARTE BOULANGERIE",
                           "2024-03-08 -120 CARTE BOULANGERIE"}
            << QStringList{"probable:10", "probable:11", "new"};
    }
    void match()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, marks);
        QList<TImportExisting> e;
        for (int i = 0; i < existing.size(); ++i)
            e << Existing(10 + i, existing.at(i));
        QList<TImportCandidate> c;
        for (const QString& l : lines)
            c << Candidate(l);
        QStringList got;
        // MatchImport yields one match per line, in line order, which the list comparison relies
        // on.
        for (const TImportMatch& m : MatchImport(c, e))
            got << MatchText(m);
        QCOMPARE(got, marks);
    }

    void rules_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("matches");
        // Contient ignores accents and case: "marché" finds "MARCHE".
        QTest::newRow("contains, accents and case") << int(TRuleMode::Contient) << "marché" << "CARTE X1234 BOULANGERIE DU MARCHE" << true;
        QTest::newRow("contains, absent") << int(TRuleMode::Contient) << "picard" << "CARTE X1234 FRANPRIX" << false;
        QTest::newRow("starts with") << int(TRuleMode::CommencePar) << "prlv sepa free" << "PRLV SEPA FREE MOBILE" << true;
        // CommencePar is anchored at the start of the label, so "free" inside it does not match.
        QTest::newRow("starts with, inside") << int(TRuleMode::CommencePar) << "free" << "PRLV SEPA FREE MOBILE" << false;
        QTest::newRow("expression") << int(TRuleMode::Expression) << "^CARTE X\\d{4} .*SNCF" << "CARTE X1234 26/03 SNCF PARIS" << true;
        QTest::newRow("expression, no match") << int(TRuleMode::Expression) << "^SNCF" << "CARTE X1234 26/03 SNCF PARIS" << false;
        // A pattern that would backtrack for ages stops at the engine's limit.
        QTest::newRow("runaway expression") << int(TRuleMode::Expression) << "^(a+)+$" << QString(60, QLatin1Char('a')) + "b" << false;
        // Only the start of a very long label is looked at.
        QTest::newRow("long label") << int(TRuleMode::Expression) << "b$" << QString(5000, QLatin1Char('a')) + "b" << false;
    }
    void rules()
    {
        QFETCH(int, mode);
        QFETCH(QString, texte);
        QFETCH(QString, label);
        QFETCH(bool, matches);
        TImportRules rules;
        rules.SetRules({TImportRule{TRuleMode(mode), texte, QStringLiteral("Alimentation"), {}, {}}});
        // A single rule is set, so index 0 means it matched and any other value means no match.
        QCOMPARE(rules.Match(label) == 0, matches);
    }

    // Each row pairs an invalid rule with the start of the message Check must give. A pattern of
    // 201 characters is refused, as are a blank text and a rule with no category.
    void ruleRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("rubrique");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad expression") << int(TRuleMode::Expression) << "CARTE (X" << "Alimentation"
                                        << "L'expression « CARTE (X » n'est pas valide : une parenthèse fermante « ) » manque (vers le caractère 9).";
        QTest::newRow("nothing to repeat") << int(TRuleMode::Expression) << "*FREE" << "Télécom"
                                           << "L'expression « *FREE » n'est pas valide : « * », « + », « ? » ou « { » ne suit rien à répéter";
        QTest::newRow("too long") << int(TRuleMode::Expression) << QString(201, QLatin1Char('a')) << "Alimentation"
                                  << "L'expression est trop longue";
        QTest::newRow("empty text") << int(TRuleMode::Contient) << "  " << "Alimentation" << "Indiquez le texte";
        QTest::newRow("nothing proposed") << int(TRuleMode::Contient) << "FREE" << "" << "Indiquez au moins";
    }
    void ruleRefused()
    {
        QFETCH(int, mode);
        QFETCH(QString, texte);
        QFETCH(QString, rubrique);
        QFETCH(QString, message);
        const TImportRule r{TRuleMode(mode), texte, rubrique, {}, {}};
        // Compared by prefix, since some messages go on past the expected text. The actual message
        // is printed on failure.
        QVERIFY2(TImportRules::Check(r).startsWith(message), qPrintable(TImportRules::Check(r)));
        TImportRules rules;
        // SetRules refuses the same rule by throwing EVeskError, so an invalid rule never reaches
        // the list.
        QVERIFY_THROWS_EXCEPTION(EVeskError, rules.SetRules({r}));
    }

    void rulesFileRoundTrip()
    {
        TTestEnv env;
        TImportRules rules;
        // The expression holds a semicolon, an equals sign and quotes, the second rule has an
        // accented category and an empty label, and the first has all fields set; the saved file
        // must keep each as is.
        const QList<TImportRule> list{
            TImportRule{TRuleMode::Contient, QStringLiteral("Boulangerie"), QStringLiteral("Alimentation"), QStringLiteral("Pain"), QStringLiteral("Carte")},
            TImportRule{TRuleMode::Expression, QStringLiteral("^PRLV .*=; \"x\""), QStringLiteral("Énergie"), {}, QStringLiteral("Prélèvement")}};
        rules.SetRules(list);
        QVERIFY(rules.Save(TImportRules::FileName(1)));
        TImportRules back;
        back.Load(TImportRules::FileName(1));
        // Load must give back a list equal to the one saved, field by field and in order.
        QCOMPARE(back.Rules(), list);
    }

    // The overlapping pair of statements of one bank: the second adds only
    // what the first did not hold, twins stay two, a line typed by hand a
    // day off is proposed, never merged.
    void overlappingFiles()
    {
        // The account starts with only its opening balance; Typed then adds the hand-entered
        // train.
        TImportFixture f;
        // Typed by hand the day before the bank's 2024-03-28 train ticket.
        const int hand = f.Typed(QDate(2024, 3, 27), -6561, QStringLiteral("Transports"), QStringLiteral("Train"), QStringLiteral("Visa"));
        auto first = f.Open("sg-releve-2024-03.csv");
        QVERIFY(!first->AlreadyImported());
        QCOMPARE(first->Lines().size(), 37);
        // Of 37 lines, only the train on 2024-03-28 meets the hand entry a day off; the other 36
        // are new.
        QCOMPARE(first->Count(TImportMark::DoublonProbable), 1);
        QCOMPARE(first->Count(TImportMark::Nouveau), 36);
        const auto probable = std::find_if(first->Lines().begin(), first->Lines().end(),
                                           [](const TImportLine& l) { return l.Mark == TImportMark::DoublonProbable; });
        QCOMPARE(probable->MatchId, hand);
        // A probable line is not accepted by default, so Apply leaves it out.
        QVERIFY(!probable->Accepted);
        // Apply returns the number of operations added: 36, which with the hand entry makes 37
        // rows.
        QCOMPARE(first->Apply(), 36);
        QCOMPARE(f.Count(), 37);
        // Two identical 2.30 debits on 03-20 are both added, not merged into one.
        QCOMPARE(f.CountOf(QDate(2024, 3, 20), -230), 2); // the twins
        QCOMPARE(f.CountOf(QDate(2024, 3, 7), -120), 2);

        // The same file again: all there, announced.
        auto again = f.Open("sg-releve-2024-03.csv");
        QVERIFY(!again->AlreadyImported()); // one line was left for the user
        QCOMPARE(again->Count(TImportMark::Nouveau), 0);
        QCOMPARE(again->Apply(), 0);

        auto second = f.Open("sg-releve-2024-03-15_2024-04-15.csv");
        const int fresh = second->Count(TImportMark::Nouveau);
        QCOMPARE(second->Count(TImportMark::DoublonProbable), 1); // still the train, never merged
        // Every line of the overlapping file falls under exactly one of the three marks.
        QCOMPARE(fresh + second->Count(TImportMark::DoublonProbable) + second->Count(TImportMark::DejaPresent),
                 int(second->Lines().size()));
        QCOMPARE(second->Apply(), fresh);
        QCOMPARE(f.Count(), 37 + fresh);
        auto third = f.Open("sg-releve-2024-03-15_2024-04-15.csv");
        QCOMPARE(third->Count(TImportMark::Nouveau), 0);
        // After the overlapping file, and opening it again, the twins are still two, so the
        // overlap added none of the first file's lines.
        QCOMPARE(f.CountOf(QDate(2024, 3, 20), -230), 2);

        // Undo takes the second import back whole, then the first.
        QVERIFY(f.Store.Undo());
        QCOMPARE(f.Count(), 37);
        QVERIFY(f.Store.Undo());
        QCOMPARE(f.Count(), 1);
        // Undone operations no longer count as present, so the first file again offers 36 new
        // lines.
        QCOMPARE(f.Open("sg-releve-2024-03.csv")->Count(TImportMark::Nouveau), 36);
    }

    void wholeFileAnnounced()
    {
        TImportFixture f;
        auto first = f.Open("sg-releve-2024-03.csv");
        // With no hand entry every line is new, and all 37 are added.
        QCOMPARE(first->Apply(), 37);
        QVERIFY(f.Open("sg-releve-2024-03.csv")->AlreadyImported());
        // The overlapping file holds lines the first did not, so it is not announced as already
        // imported.
        QVERIFY(!f.Open("sg-releve-2024-03-15_2024-04-15.csv")->AlreadyImported());
    }

    void linkedDuplicateTakesTheBankData()
    {
        TImportFixture f;
        const int hand = f.Typed(QDate(2024, 3, 27), -6561, QStringLiteral("Transports"), QStringLiteral("Train"), QStringLiteral("Visa"));
        auto imp = f.Open("sg-releve-2024-03.csv");
        int row = 0;
        while (imp->Lines().at(row).Mark != TImportMark::DoublonProbable)
            ++row;
        // Linking the probable line makes Apply write the bank's data onto the hand entry instead
        // of adding it, so 36 are still added.
        imp->SetLinked(row, true);
        QCOMPARE(imp->Apply(), 36);
        TOperationMois op;
        QVERIFY(f.Store.ReadOperation(hand, op));
        // The user's date and label stay, while BanqueDate and BanqueLibelle take the bank's 03-28
        // and raw label.
        QCOMPARE(op.Date, QDate(2024, 3, 27));
        QCOMPARE(op.BanqueDate, QDate(2024, 3, 28));
        QCOMPARE(op.BanqueLibelle, QStringLiteral("CARTE X1234 26/03 SNCF PARIS"));
        QCOMPARE(op.Libelle, QStringLiteral("Train"));
        // Linked, it counts as present from then on.
        auto again = f.Open("sg-releve-2024-03.csv");
        // The linked entry now counts as present with the other 36, so all 37 are present and the
        // file is announced.
        QCOMPARE(again->Count(TImportMark::DejaPresent), 37);
        QVERIFY(again->AlreadyImported());
    }

    // Rules first, then the category most used with the label; what the
    // user typed in the grid is never replaced.
    void suggestions()
    {
        TImportFixture f;
        // Typed by hand in February: its label is a word of the bank's.
        f.Typed(QDate(2024, 2, 10), -1000, QStringLiteral("Surgelés"), QStringLiteral("Picard"), QStringLiteral("Visa"));
        auto first = f.Open("sg-releve-2024-03.csv");
        const auto picard = std::find_if(first->Lines().begin(), first->Lines().end(),
                                         [](const TImportLine& l) { return l.Normalised == QLatin1String("PICARD PARIS"); });
        QCOMPARE(picard->Rubrique, QStringLiteral("Surgelés"));
        QCOMPARE(picard->Libelle, QStringLiteral("Picard"));
        QCOMPARE(picard->Source, QStringLiteral("historique"));
        // Values edited in the grid before Apply are stored with the operations and become history
        // for the next file.
        for (TImportLine& l : first->Lines()) {
            if (l.Normalised == QLatin1String("BOULANGERIE DU MARCHE PARIS")) {
                l.Rubrique = QStringLiteral("Alimentation");
                l.Libelle = QStringLiteral("Pain");
            }
            if (l.Normalised.startsWith(QLatin1String("CARREFOUR CITY")))
                l.Rubrique = QStringLiteral("Courses");
        }
        QVERIFY(first->Apply() > 0);
        auto second = f.Open("sg-releve-2024-03-15_2024-04-15.csv");
        // Rules set after Open replace those loaded. Suggest runs again to apply them, and the
        // rule's "Supermarché" then takes over from the "Courses" history.
        second->Rules().SetRules({TImportRule{TRuleMode::Contient, QStringLiteral("carrefour"), QStringLiteral("Supermarché"), {}, {}}});
        second->Suggest();
        int bread = 0, carrefour = 0;
        for (const TImportLine& l : second->Lines()) {
            if (l.Mark != TImportMark::Nouveau)
                continue;
            if (l.Normalised == QLatin1String("BOULANGERIE DU MARCHE PARIS")) {
                QCOMPARE(l.Rubrique, QStringLiteral("Alimentation"));
                QCOMPARE(l.Libelle, QStringLiteral("Pain"));
                QCOMPARE(l.Source, QStringLiteral("historique"));
                ++bread;
            }
            if (l.Normalised.startsWith(QLatin1String("CARREFOUR CITY"))) {
                QCOMPARE(l.Rubrique, QStringLiteral("Supermarché"));
                QCOMPARE(l.Source, QStringLiteral("règle"));
                ++carrefour;
            }
            // Card lines with token X1234 get the card whose number ends in 1234, while PRLV lines
            // get "Prélèvement".
            if (l.Op.Text().startsWith(QLatin1String("CARTE X1234")))
                QCOMPARE(l.Transaction, QStringLiteral("Visa")); // on its card
            if (l.Op.Text().startsWith(QLatin1String("PRLV")))
                QCOMPARE(l.Transaction, QStringLiteral("Prélèvement"));
        }
        QVERIFY(bread > 0);
        QVERIFY(carrefour > 0);
        // A category chosen by the user stays through a new suggestion.
        TImportLine& l = second->Lines().last();
        l.Rubrique = QStringLiteral("Mien");
        l.UserRubrique = true;
        second->Suggest();
        QCOMPARE(second->Lines().last().Rubrique, QStringLiteral("Mien"));
    }

    void balancesFollowAndLettersAreThoseOfTyping()
    {
        TImportFixture f;
        // Solde is read before Open and Apply so the change can be compared with the sum of the
        // lines.
        const TMoney before = f.Compte.Solde;
        auto imp = f.Open("sg-releve-2024-03.csv");
        TMoney sum;
        for (const TImportLine& l : imp->Lines())
            sum += l.Op.Amount;
        imp->Apply();
        // The account balance must move by exactly the sum of all imported lines.
        QCOMPARE(f.Compte.Solde.Cents(), (before + sum).Cents());
        // The test expects CheckBalances to return false on the account once the import is in.
        QVERIFY(f.Store.CheckBalances(&f.Compte) == false);
    }
};

// Runs the test class with a core application only, with no widgets needed.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_unImport.moc"
