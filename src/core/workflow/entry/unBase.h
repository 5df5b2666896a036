#pragma once
// Rules of the accounts editor that need no window: defaults of a new
// account, card settlement dates, limits of the archived month, the
// currencies of the euro zone, the logos beside the program, the printed
// IBAN and the upkeep of the transaction names tied to cards and chequebooks.
#include <QString>
#include <QStringList>
#include <vector>

class TCompte;
class TCarte;
struct TRIB;

// --- Currencies replaced by the euro, with their irrevocable rates. ---
struct TMonnaieDef {
    QString Nom;
    QString Symbole;
    double Change; // units of the currency for one euro
};
// The currencies an account may recall beside the euro; the last one,
// the euro itself, is the choice of a new account.
inline const QString KMonnaieEuro = QStringLiteral("Euro (EUR)");
const std::vector<TMonnaieDef>& ListMonnaies();

// The account's operations are stored: its real and instantaneous balances
// and its cards' month totals are computed from them at every load, so the
// accounts editor shows them without letting them be typed.
bool SoldesCalcules(const TCompte& c);
QStringList MonnaieNoms();
QStringList MonnaieSymboles();

// --- A new account. ---
// The defaults of an account just created in the editor: French francs,
// empty holder and institution, IBAN prefix "FR76", the Backup and Relevés
// folders of the user folder, white, not archived, today's month as current
// month and the previous one as the last archived month, balances 0, a
// warning after 6 months (its flag is left as it is).
void ClearCompte(TCompte& compte);
// Last archived month for a current month: the month before, stored as
// AnneeP = its year - 1 (so in January AnneeP = annee - 2, MoisP = 12).
void DefaultPointe(int annee, int mois, int& anneeP, int& moisP);

// --- Limits of "Dernière année / Dernier mois entièrement pointé". ---
int MaxAnneeP(int annee);
int MaxMoisP(int annee, int anneeP, int mois);

// --- Card settlement dates from today (Now()). ---
void ComputeCarteDates(TCarte& carte);

// --- Logos: every picture of DirProgram + "Ressources" but "Euro.bmp". ---
struct TLogo {
    QString Nom;   // file name up to its first "."
    QString Image; // "~/Ressources/" + file name
};
std::vector<TLogo> SearchLogos(const QString& dirProgram);
// File filter of the picture chooser.
QString PictureFilter();

// --- Identity record: FormatIbanRib lives with TRIB (unDefinitionCompte.h). ---

// --- Transaction names of cards ("<name>" and "<name> DAB") and chequebooks. ---
QString NomDAB(const QString& nomCarte);
void AddTransactionNames(QStringList& transactions, const QString& nom, bool carte);
void RemoveTransactionNames(QStringList& transactions, const QString& nom, bool carte);
void UpdateTransactionNames(QStringList& transactions, const QString& oldNom, const QString& newNom, bool carte);
// The kinds of account N, or "Virement" and "Commentaire" when it has none.
QStringList LoadTransactions(int nCompte);

// Names of tabs compare without regard to case.
bool SameNom(const QString& a, const QString& b);
// Index of `nom` in `noms` other than `except`, -1 when absent.
int IndexOfNom(const QStringList& noms, const QString& nom, int except = -1);
