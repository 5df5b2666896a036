#pragma once
// The year of the household account, decided before any window opens: what
// the person types each month, what the schedules write, what the bank's
// statement holds, and every figure that follows from it. Amounts are drawn
// from a seeded generator and kept distinct, so a statement line matches one
// operation only.
#include "unMoney.h"

#include <QDate>
#include <QList>
#include <QString>

// How an operation reaches the account.
enum class TWay {
    Typed,     // the entry line, once
    Corrected, // typed with a wrong amount, then corrected
    Deleted,   // typed, then deleted (never counts)
    Twice,     // typed, then typed again and refused as a duplicate
    Scheduled, // written by a monthly schedule at the month change
    BankOnly,  // only on the statement: inserted by the reconciliation
};

struct TPlanOp {
    QDate Date;
    QString Rubrique;
    QString Libelle;
    QString Trans; // the kind the entry line shows (a card, "Virement", ...)
    TMoney Montant;
    bool Credit = false;
    TWay Way = TWay::Typed;
    TMoney Wrong; // the amount first typed for TWay::Corrected
    int Cheque = 0; // the cheque number when paid by cheque

    bool Comment() const { return Trans == QLatin1String("Commentaire"); }
    bool Deferred() const { return Trans == QLatin1String("Visa"); }
    bool Counts() const { return Way != TWay::Deleted; }
    TMoney Signed() const { return Credit ? Montant : -Montant; }
};

// The categories of the current account: name, credit, its one label and
// that label's default kind.
struct TPlanCode {
    QString Rubrique;
    bool Credit;
    QString Libelle;
    QString Trans;
};

class TJourneyPlan {
public:
    explicit TJourneyPlan(quint32 seed, int months = 12);

    quint32 Seed;
    int Months;
    int Year = 2011;

    // Accounts as typed in the accounts editor.
    static QString Courant() { return QStringLiteral("Compte courant"); }
    static QString Livret() { return QStringLiteral("Livret A"); }
    static QString LivretPassWord() { return QStringLiteral("écureuil"); }
    static QString NumCompte() { return QStringLiteral("00012345678"); }
    static QString CarteNumero() { return QStringLiteral("4970123412341234"); }
    static QString Chequier() { return QStringLiteral("Chéquier"); }
    static int PremierCheque() { return 5001; }
    TMoney SoldeCourant = TMoney::FromCents(185000);
    TMoney SoldeLivret = TMoney::FromCents(420000);
    static QList<TPlanCode> CodesCourant();
    static QList<TPlanCode> CodesLivret();

    // The two schedules, created in January (and carried out that month).
    TMoney Loyer = TMoney::FromCents(68000);
    TMoney Epargne = TMoney::FromCents(15000);
    static int JourLoyer() { return 5; }
    static int JourEpargne() { return 10; }

    // Day of each month the program is used.
    static int Jour() { return 25; }
    QDate Today(int mois) const { return QDate(Year, mois, Jour()); }

    // What happens in month `mois` (1-12), in date order.
    QList<TPlanOp> Month(int mois) const { return FMonths.value(mois - 1); }
    // Every operation of the year that counts in the account, in date order.
    QList<TPlanOp> Counted() const;

    // --- What follows from the plan, on day Jour() of month `mois` once
    // that month's entries are made ---
    // Status letter of an operation on that day ("C", "M", "D", "X").
    QString Status(const TPlanOp& op, int mois) const;
    // The same once the month's statement is reconciled ("P" when listed).
    QString Pointe(const TPlanOp& op, int mois) const;
    TMoney Solde(int mois) const;  // every letter but X
    TMoney SoldeI(int mois) const; // C and P only, card settlements counted
    TMoney DebitMois(int mois) const;
    TMoney DebitMoisPlus(int mois) const;
    TMoney LivretSolde(int mois) const;
    // Operations a statement dated Today(mois) lists: booked, not on an
    // earlier statement, dated before that day (bank-only lines included).
    QList<TPlanOp> Statement(int mois) const;
    // Last month archived once the reconciliation of `mois` is closed.
    int Archived(int mois) const;

    // Everything the program asks or says in month `mois`, from the first
    // operation typed to the reconciliation closed, in order.
    QStringList Asked(int mois) const;

    // The statement as an OFX file of the French banks' kind.
    QByteArray Ofx(int mois) const;

private:
    QList<QList<TPlanOp>> FMonths;
    // Month whose statement first lists op (0 when never).
    int StatementMonth(const TPlanOp& op) const;
};

// "1234,56": an amount as a person types it.
QString Typed(TMoney m);
// The amountDigits of Typed(m), to compare with a shown amount's.
QString TypedDigits(TMoney m);
