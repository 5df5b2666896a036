/*
 * Builds a household account year from a seed and derives every figure a test compares against.
 * The constructor fills twelve months with the same sixteen operations on the same days, with
 * amounts drawn from a QRandomGenerator seeded with Seed and kept distinct. The queries are
 * read-only functions over those months: Counted limits them to the first Months months, and
 * Status decides when a card payment is booked. StatementMonth is built on Status and feeds
 * Statement, Archived, Asked and Ofx, so a change to the card rules moves every later figure.
 * Typed and TypedDigits write amounts the way a person types them in French.
 */
#include "JourneyPlan.h"

#include "VeskTest.h"
#include "unRoutine.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
// These names are both the categories returned by CodesCourant and the keys the constructor looks
// up, so the two must spell them alike.
const QString Salaire = QStringLiteral("Salaire");
const QString Alimentation = QStringLiteral("Alimentation");
const QString Restaurant = QStringLiteral("Restaurant");
const QString Logement = QStringLiteral("Logement");
const QString EpargneRub = QStringLiteral("Épargne");
const QString Sante = QStringLiteral("Santé");
const QString Banque = QStringLiteral("Banque");
const QString Notes = QStringLiteral("Notes");
const QString Loisirs = QStringLiteral("Loisirs");

// The card settles at each month's end and switches on the 15th: a payment
// before the 15th is settled at the end of its month, a later one at the
// end of the next month.
int SettledEndOf(const TPlanOp& op) { return op.Date.month() + (op.Date.day() >= 15 ? 1 : 0); }
} // namespace

// Each category has one label and one kind. Santé pays by Chequier(), so its operations get cheque
// numbers. Notes uses "Commentaire", so its operations are comments. Restaurant uses "Visa", so
// its operations are deferred card payments.
QList<TPlanCode> TJourneyPlan::CodesCourant()
{
    return {{Salaire, true, QStringLiteral("Paie"), QStringLiteral("Virement")},
            {Alimentation, false, QStringLiteral("Courses"), QStringLiteral("CB")},
            {Restaurant, false, QStringLiteral("Repas"), QStringLiteral("Visa")},
            {Logement, false, QStringLiteral("Loyer"), QStringLiteral("Virement")},
            {EpargneRub, false, QStringLiteral("Livret"), QStringLiteral("Virement")},
            {Sante, false, QStringLiteral("Pharmacie"), Chequier()},
            {Banque, false, QStringLiteral("Frais"), QStringLiteral("Virement")},
            {Notes, false, QStringLiteral("Mémo"), QStringLiteral("Commentaire")},
            {Loisirs, false, QStringLiteral("Cinéma"), QStringLiteral("CB")}};
}

QList<TPlanCode> TJourneyPlan::CodesLivret()
{
    return {{QStringLiteral("Versement"), true, QStringLiteral("Courant"), QStringLiteral("Virement")}};
}

// All twelve months are built whatever `months` is; Months only limits Counted and the figures
// derived from it.
TJourneyPlan::TJourneyPlan(quint32 seed, int months) : Seed(seed), Months(months)
{
    QRandomGenerator rng(seed);
    // The fixed schedule amounts are reserved first, so no drawn amount can equal the rent or the
    // savings transfer.
    QSet<qint64> used{Loyer.Cents(), Epargne.Cents()};
    // A fresh amount between lo and hi euros, never drawn before.
    auto amount = [&](int lo, int hi) {
        for (;;) {
            // bounded gives cents in [lo*100, hi*100). Redraws and the order of the calls below
            // both decide which amounts a given seed yields.
            const qint64 cents = rng.bounded(lo * 100, hi * 100);
            if (!used.contains(cents)) {
                used.insert(cents);
                return TMoney::FromCents(cents);
            }
        }
    };
    const QList<TPlanCode> codes = CodesCourant();
    auto code = [&](const QString& rubrique) {
        for (const TPlanCode& c : codes)
            if (c.Rubrique == rubrique)
                return c;
        // An empty code is returned when no category matches; every name passed below is in codes.
        return TPlanCode{};
    };
    // The cheque counter runs across months. Santé is paid on days 6 and 18, so January takes 5001
    // and 5002, February 5003 and 5004, and so on.
    int cheque = PremierCheque();
    for (int mois = 1; mois <= 12; ++mois) {
        QList<TPlanOp> ops;
        // The returned reference is to the element just appended and is used at once; a later
        // append may move it.
        auto add = [&](int day, const QString& rubrique, TMoney m, TWay way = TWay::Typed) -> TPlanOp& {
            const TPlanCode c = code(rubrique);
            TPlanOp op;
            op.Date = QDate(Year, mois, day);
            op.Rubrique = c.Rubrique;
            op.Libelle = c.Libelle;
            op.Trans = c.Trans;
            op.Montant = m;
            op.Credit = c.Credit;
            op.Way = way;
            if (op.Trans == Chequier())
                op.Cheque = cheque++;
            ops << op;
            return ops.last();
        };
        // Days are added in ascending order (the schedules on days 5 and 10 fall between their
        // neighbours), which is what makes each month's list date-ordered.
        add(2, Salaire, amount(2100, 2400));
        add(3, Alimentation, amount(40, 140));
        add(4, Restaurant, amount(20, 70));
        add(JourLoyer(), Logement, Loyer, TWay::Scheduled);
        add(6, Sante, amount(10, 60));
        add(7, Alimentation, amount(15, 90));
        add(8, Notes, amount(1, 30));
        add(9, Loisirs, amount(8, 25));
        add(JourEpargne(), EpargneRub, Epargne, TWay::Scheduled);
        // The Corrected entry keeps a second drawn amount as the wrong one typed first.
        add(11, Alimentation, amount(30, 110), TWay::Corrected).Wrong = amount(200, 300);
        add(12, Loisirs, amount(25, 60), TWay::Deleted);
        add(13, Alimentation, amount(50, 95), TWay::Twice);
        add(16, Restaurant, amount(30, 80));
        add(18, Sante, amount(20, 45));
        add(20, Alimentation, amount(60, 160));
        add(22, Banque, amount(2, 9), TWay::BankOnly);
        FMonths << ops;
    }
}

// Months are concatenated in order without Deleted operations; each month is already date-ordered,
// so the result is too.
QList<TPlanOp> TJourneyPlan::Counted() const
{
    QList<TPlanOp> all;
    for (int mois = 1; mois <= Months; ++mois)
        for (const TPlanOp& op : FMonths[mois - 1])
            if (op.Counts())
                all << op;
    return all;
}

// Comments get X and non-card operations C at once. A Visa payment of 4 March settles at the end
// of March: it is M in March and C from April. A payment of 16 March settles at month 4: it is D
// in March, M in April (mois > 3) and C from May.
QString TJourneyPlan::Status(const TPlanOp& op, int mois) const
{
    if (op.Comment())
        return QStringLiteral("X");
    if (op.Deferred()) {
        const int settled = SettledEndOf(op);
        if (settled < mois)
            return QStringLiteral("C");
        return settled == op.Date.month() || mois > op.Date.month() ? QStringLiteral("M") : QStringLiteral("D");
    }
    return QStringLiteral("C");
}

QString TJourneyPlan::Pointe(const TPlanOp& op, int mois) const
{
    const int listed = StatementMonth(op);
    // The operation is P once a statement up to mois has listed it; otherwise it keeps its status
    // letter.
    return listed > 0 && listed <= mois ? QStringLiteral("P") : Status(op, mois);
}

TMoney TJourneyPlan::Solde(int mois) const
{
    // Every counted non-comment operation up to mois is included, whatever its status letter.
    TMoney s = SoldeCourant;
    for (const TPlanOp& op : Counted())
        if (op.Date.month() <= mois && !op.Comment())
            s += op.Signed();
    return s;
}

TMoney TJourneyPlan::SoldeI(int mois) const
{
    TMoney s = SoldeCourant;
    // Only operations already booked (C) as of mois are included, so card payments still pending
    // are left out.
    for (const TPlanOp& op : Counted())
        if (op.Date.month() <= mois && Status(op, mois) == QLatin1String("C"))
            s += op.Signed();
    return s;
}

TMoney TJourneyPlan::DebitMois(int mois) const
{
    // DebitMois sums unsigned card amounts due at this month's end (M); DebitMoisPlus below sums
    // those due the month after (D).
    TMoney s;
    for (const TPlanOp& op : Counted())
        if (op.Date.month() <= mois && Status(op, mois) == QLatin1String("M"))
            s += op.Montant;
    return s;
}

TMoney TJourneyPlan::DebitMoisPlus(int mois) const
{
    TMoney s;
    for (const TPlanOp& op : Counted())
        if (op.Date.month() <= mois && Status(op, mois) == QLatin1String("D"))
            s += op.Montant;
    return s;
}

TMoney TJourneyPlan::LivretSolde(int mois) const
{
    // Each Épargne transfer, a debit of the current account, is added unsigned to the savings
    // balance.
    TMoney s = SoldeLivret;
    for (const TPlanOp& op : Counted())
        if (op.Date.month() <= mois && op.Rubrique == EpargneRub)
            s += op.Montant;
    return s;
}

int TJourneyPlan::StatementMonth(const TPlanOp& op) const
{
    if (!op.Counts() || op.Comment())
        return 0;
    // Listed by the first statement on which it is booked.
    for (int mois = op.Date.month(); mois <= 12; ++mois)
        if (Status(op, mois) == QLatin1String("C"))
            return mois;
    return 0;
}

QList<TPlanOp> TJourneyPlan::Statement(int mois) const
{
    QList<TPlanOp> r;
    for (const TPlanOp& op : Counted())
        if (op.Date.month() <= mois && StatementMonth(op) == mois)
            r << op;
    // The stable sort keeps the plan's order among operations of the same date.
    std::stable_sort(r.begin(), r.end(), [](const TPlanOp& a, const TPlanOp& b) { return a.Date < b.Date; });
    return r;
}

int TJourneyPlan::Archived(int mois) const
{
    // A month is archived once every operation of it has been on a statement.
    int archived = 0;
    // The walk stops at the first month still holding an unlisted operation. Restaurant on the
    // 16th is listed two months later, so month m is archived only from mois m+2: Archived(5) is
    // 3, and December is never archived.
    for (int m = 1; m <= mois; ++m) {
        for (const TPlanOp& op : FMonths[m - 1])
            if (op.Counts() && !op.Comment() && (StatementMonth(op) == 0 || StatementMonth(op) > mois))
                return archived;
        archived = m;
    }
    return archived;
}

QStringList TJourneyPlan::Asked(int mois) const
{
    QStringList r;
    for (const TPlanOp& op : FMonths[mois - 1]) {
        // Scheduled and bank-only operations are never typed, so they ask nothing.
        if (op.Way == TWay::Scheduled || op.Way == TWay::BankOnly)
            continue;
        // A duplicate entry is typed twice and asks for its cheque number each time.
        const int times = op.Way == TWay::Twice ? 2 : 1;
        for (int i = 0; i < times; ++i)
            if (op.Cheque)
                r << QStringLiteral("Numéro du chèque :");
        if (op.Way == TWay::Deleted)
            r << QStringLiteral("Suppression de l'enregistrement : %1 - %2 ?").arg(op.Rubrique, op.Libelle);
        if (op.Way == TWay::Twice)
            r << QStringLiteral("Il semble que cette donnée existe déjà. On l'enregistre quand même ?");
    }
    // January has no earlier statement, so "Dernier relevé : " is followed by nothing.
    const QString last = mois > 1 ? Today(mois - 1).toString(QStringLiteral("dd/MM/yyyy")) : QString();
    r << QStringLiteral("Date du relevé :\nDernier relevé : ") + last << QStringLiteral("Analyse terminée");
    // One archive question is asked per month newly archived by this reconciliation. For mois 5
    // this runs from Archived(4)+1 = 3 to Archived(5) = 3, so it asks once, for March.
    for (int m = Archived(mois - 1) + 1; m <= Archived(mois); ++m)
        r << QStringLiteral("Toutes les fiches de %1 %2 sont pointées. J'archive ?").arg(NomMois(m)).arg(Year);
    return r;
}

QByteArray TJourneyPlan::Ofx(int mois) const
{
    const QList<TPlanOp> ops = Statement(mois);
    const QDate end = Today(mois);
    // %1, the statement day in yyyyMMdd form, fills DTSERVER, TRNUID and DTEND; DTSTART is two
    // months before the first of mois.
    QString s = QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                               "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n"
                               "<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<DTSERVER>%1000000\n<LANGUAGE>FRA\n</SONRS>\n"
                               "</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>%1\n<STATUS>\n<CODE>0\n"
                               "<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n<CURDEF>EUR\n<BANKACCTFROM>\n<BANKID>30004\n"
                               "<BRANCHID>00001\n<ACCTID>%2\n<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n<BANKTRANLIST>\n"
                               "<DTSTART>%3\n<DTEND>%1\n")
                    .arg(end.toString(QStringLiteral("yyyyMMdd")), NumCompte(),
                         QDate(Year, mois, 1).addMonths(-2).toString(QStringLiteral("yyyyMMdd")));
    // The counter is incremented before use, so FITIDs run N1, N2, ... and combine with year and
    // month to be unique across statements.
    int id = 0;
    for (const TPlanOp& op : ops) {
        const TMoney signedAmount = op.Signed();
        // NAME is the label uppercased, decomposed (NFD) and stripped of everything but A-Z and
        // spaces, so "Cinéma" becomes "CINEMA". Bank-only fees get a fixed name.
        s += QStringLiteral("<STMTTRN>\n<TRNTYPE>%1\n<DTPOSTED>%2\n<DTUSER>%2\n<TRNAMT>%3\n<FITID>J%4M%5N%6\n"
                            "<NAME>%7\n</STMTTRN>\n")
                 .arg(op.Credit ? QStringLiteral("CREDIT") : QStringLiteral("DEBIT"),
                      op.Date.toString(QStringLiteral("yyyyMMdd")),
                      QString::number(double(signedAmount.Cents()) / 100.0, 'f', 2))
                 .arg(Year)
                 .arg(mois)
                 .arg(++id)
                 .arg(op.Way == TWay::BankOnly ? QStringLiteral("FRAIS TENUE DE COMPTE")
                                                : op.Libelle.toUpper().normalized(QString::NormalizationForm_D)
                                                      .remove(QRegularExpression(QStringLiteral("[^A-Z ]"))));
    }
    // No LEDGERBAL: the plan does not follow the bank's balance, and a
    // made-up one would be compared with the ticked balance.
    Q_UNUSED(end);
    s += QStringLiteral("</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
    // By this point the text is ASCII, so the Latin-1 conversion keeps every character.
    return s.toLatin1();
}

// Formatted in French with two decimals, with both the narrow no-break and the no-break group
// separators removed: 123456 cents gives "1234,56".
QString Typed(TMoney m) { return QLocale(QLocale::French, QLocale::France).toString(double(m.Cents()) / 100.0, 'f', 2).remove(QChar(0x202F)).remove(QChar(0xA0)); }

QString TypedDigits(TMoney m) { return amountDigits(Typed(m)); }
