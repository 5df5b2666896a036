// The table of known bank CSV layouts. Adding a bank is adding a row here.
#include "unCsvLayout.h"

namespace {

using R = TCsvRole;

// Builds a headed-layout column found by its normalized header name; Index stays -1, so its
// position must come from the header line when the file is read.
TCsvColumn H(R role, const char* header) { return {role, QString::fromUtf8(header), -1}; }
// Builds a column found by position, for layouts without a header; its Header stays empty.
TCsvColumn I(R role, int index) { return {role, QString(), index}; }

// Turns a braced list of UTF-8 literals into a QStringList, so signatures and regular expressions
// can be written in the table as plain literals.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList l;
    for (const char* s : items)
        l.append(QString::fromUtf8(s));
    return l;
}

// Reused pieces of the regular expressions.
#define DATE_RE "\\d{2}/\\d{2}/\\d{4}"
// Matches an optional sign, one digit, then any run of digits, spaces, no-break or narrow no-break
// spaces, points and commas; for example "-1 234,56" matches whole, so the grouping and either
// decimal mark reach the amount parser.
#define AMOUNT_RE "[-+]?\\d[\\d \\x{00A0}\\x{202F}.,]*"

// Separator stays null (any), HasHeader stays true, Shape stays empty and there is no footer, so a
// headed layout is recognised by its Signature alone.
TCsvLayout Headed(const char* name, QChar decimal, QStringList signature, QList<TCsvColumn> columns,
                  QStringList preamble = {})
{
    TCsvLayout l;
    l.Name = QString::fromUtf8(name);
    l.Decimal = decimal;
    l.Signature = std::move(signature);
    l.Columns = std::move(columns);
    l.Preamble = std::move(preamble);
    return l;
}

// Layouts without a header always use a comma as decimal mark and are recognised by their fixed
// separator, the Shape letters and the preamble or footer patterns.
TCsvLayout Shaped(const char* name, QChar separator, const char* shape, QList<TCsvColumn> columns,
                  QStringList preamble, QStringList footer)
{
    TCsvLayout l;
    l.Name = QString::fromUtf8(name);
    l.Separator = separator;
    l.Decimal = QLatin1Char(',');
    l.Shape = QString::fromLatin1(shape);
    l.HasHeader = false;
    l.Columns = std::move(columns);
    l.Preamble = std::move(preamble);
    l.Footer = std::move(footer);
    return l;
}

// Called once, by KnownCsvLayouts; the order of the returned list is the order in which layouts
// are tried.
QList<TCsvLayout> MakeLayouts()
{
    const QChar comma = QLatin1Char(','), point = QLatin1Char('.');
    // Shared by both Société Générale layouts: an optional "=" and quote, then an account made of
    // digits, capitals and spaces, then the from and to dates, all separated by semicolons.
    const QStringList sgPreamble = L({"^=?\"?(?<account>[0-9A-Z][0-9A-Z ]*)\"?;(?<from>" DATE_RE ");(?<to>" DATE_RE ")"});
    // Revolut and Société Générale each appear twice with different header sets; each entry is a
    // separate candidate, so either header set is recognised under the same bank name.
    return {
        // Most specific signatures first: a header holding another's columns wins.
        Headed("Caisse d'Epargne", comma,
               L({"date de comptabilisation", "libelle simplifie", "libelle operation", "debit", "credit", "date operation"}),
               {H(R::Date, "date operation"), H(R::Label, "libelle simplifie"), H(R::Detail, "libelle operation"),
                H(R::BankId, "reference"), H(R::Debit, "debit"), H(R::Credit, "credit")}),
        Headed("BoursoBank", comma, L({"dateop", "dateval", "label", "amount", "accountnum"}),
               {H(R::Date, "dateop"), H(R::Label, "supplierfound"), H(R::Detail, "label"), H(R::Amount, "amount"),
                H(R::Account, "accountnum"), H(R::Balance, "accountbalance"), H(R::BalanceDate, "dateval")}),
        Headed("Qonto", point, L({"status", "operation date (utc)", "total amount (incl. vat)", "counterparty name"}),
               {H(R::Date, "operation date (utc)"), H(R::Detail, "counterparty name"),
                H(R::Amount, "total amount (incl. vat)"), H(R::Status, "status"), H(R::BankId, "transaction id")}),
        Headed("Revolut", point, L({"date de debut", "description", "montant", "frais", "etat"}),
               {H(R::Date, "date de debut"), H(R::Detail, "description"), H(R::Amount, "montant"), H(R::Fee, "frais"),
                H(R::Status, "etat"), H(R::Balance, "solde")}),
        Headed("Revolut", point, L({"started date", "description", "amount", "fee", "state"}),
               {H(R::Date, "started date"), H(R::Detail, "description"), H(R::Amount, "amount"), H(R::Fee, "fee"),
                H(R::Status, "state"), H(R::Balance, "balance")}),
        Headed("N26", point, L({"booking date", "partner name", "amount (eur)"}),
               {H(R::Date, "booking date"), H(R::Detail, "partner name"), H(R::Amount, "amount (eur)")}),
        Headed("Société Générale", comma,
               L({"date de l'operation", "libelle", "detail de l'ecriture", "montant de l'operation"}),
               {H(R::Date, "date de l'operation"), H(R::Label, "libelle"), H(R::Detail, "detail de l'ecriture"),
                H(R::Amount, "montant de l'operation")},
               sgPreamble),
        Headed("Société Générale", comma, L({"date_comptabilisation", "libelle_complet_operation", "montant_operation"}),
               {H(R::Date, "date_comptabilisation"), H(R::Detail, "libelle_complet_operation"),
                H(R::Amount, "montant_operation")},
               sgPreamble),
        Headed("Crédit Mutuel", comma, L({"date", "date de valeur", "debit", "credit", "libelle", "solde"}),
               {H(R::Date, "date"), H(R::Detail, "libelle"), H(R::Debit, "debit"), H(R::Credit, "credit"),
                H(R::Balance, "solde")}),
        Headed("Crédit Agricole", comma, L({"date", "date valeur", "libelle", "debit euros", "credit euros"}),
               {H(R::Date, "date"), H(R::Detail, "libelle"), H(R::Debit, "debit euros"), H(R::Credit, "credit euros")},
               L({"n°\\s*(?<account>[0-9A-Z][0-9A-Z ]*[0-9A-Z])\\s*$",
                  "Solde au (?<balancedate>" DATE_RE ")\\s+(?<balance>" AMOUNT_RE ")",
                  "entre le (?<from>" DATE_RE ") et le (?<to>" DATE_RE ")"})),
        Headed("Fortuneo", comma, L({"date operation", "date valeur", "libelle", "debit", "credit"}),
               {H(R::Date, "date operation"), H(R::Detail, "libelle"), H(R::Debit, "debit"), H(R::Credit, "credit")}),
        Headed("La Banque Postale", comma, L({"date", "libelle", "montant(euros)"}),
               {H(R::Date, "date"), H(R::Detail, "libelle"), H(R::Amount, "montant(euros)")},
               L({"^Num[ée]ro Compte\\s*;\\s*(?<account>[0-9A-Z]+)", "^Date\\s*;\\s*(?<balancedate>" DATE_RE ")",
                  "^Solde \\(EUROS\\)\\s*;\\s*(?<balance>" AMOUNT_RE ")"})),
        // Without a header: the shape of the rows says it.
        Shaped("BNP Paribas", QLatin1Char(';'), "DTTNA", {I(R::Date, 0), I(R::Detail, 3), I(R::Amount, 4)},
               L({"^\"?Compte[^\";]*\"?;\"?(?<account>[^\";]*)\"?;\"?[^\";]*\"?;\"?(?<balancedate>" DATE_RE
                  ")\"?;\"?[^\";]*\"?;\"?[^\";]*\"?;\"?(?<balance>" AMOUNT_RE ")\"?"}),
               {}),
        Shaped("LCL", QLatin1Char('\t'), "DATNT", {I(R::Date, 0), I(R::Amount, 1), I(R::Detail, 3), I(R::Card, 4)}, {},
               L({"^(?<balancedate>" DATE_RE ")\\t(?<balance>" AMOUNT_RE ")\\s*$"})),
    };
}

} // namespace

// A function-local static is built on the first call, with thread-safe initialisation in C++11 and
// later; every call returns the same list, so references to it stay valid.
const QList<TCsvLayout>& KnownCsvLayouts()
{
    static const QList<TCsvLayout> layouts = MakeLayouts();
    return layouts;
}
