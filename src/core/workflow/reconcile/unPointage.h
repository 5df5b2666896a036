#pragma once
// Reconciliation rules: ticking the operations of the open account against a
// statement, by hand or from a statement file, the running statement balance
// and totals, and the closing steps (statement balance, archived months).
// The window supplies the confirmation and category dialogs as callbacks.
#include "dmPointage.h"
#include "unMoney.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class TdtmVesk;
class TCompte;

enum class TCheckAnswer { Accepter, Rejeter, Terminer };

// Which statements of a file are analysed (rbCompteCarte, rbCompte, rbCarte).
enum class TPointageMode { CompteCarte, Compte, Carte };

class TPointage {
public:
    TPointage(TdtmVesk& store, TCompte& compte, const QDate& dateReleve, int moisLu, int anneeLu);

    // First month to reconcile after the account's last archived month, up to
    // the statement date's month; false after the message when there is none.
    static bool PremierMois(TdtmVesk& store, TCompte& compte, const QDate& dateReleve, int& mois, int& annee);

    // Shows the operation searched and the candidate (Montant zero: none).
    std::function<TCheckAnswer(const TOperation& searched, const TOperation& found, bool dejaPointe)> OnCheck;
    // Statement-operation dialog: fills date, category (Libelle "Rubrique : Libellé"
    // split by the caller into rubrique/libelle) and transaction; false when cancelled.
    std::function<bool(const TOperation& s, QDate& date, QString& rubrique, QString& libelle, QString& transaction)> OnSelectRubrique;

    bool Confirmation = false;   // cbConfirmation
    // The account's remembered CSV mappings, and the dialog that maps an
    // unknown CSV layout (none: such a file is refused with a message).
    const TCsvMappings* CsvMappings = nullptr;
    std::function<bool(const TCsvFile& file, TCsvLayout& layout)> OnCsvMapping;
    TMoney SoldeReleve;          // EditNSoldeNew
    TMoney DebitPointe, CreditPointe;

    // Manual reconciliation; dateBanque null when the user kept the statement
    // date. False after a Terminer (the fields stay as typed).
    bool PointeManuel(bool credit, TMoney montant, const QString& libelle, const QDate& dateBanque);
    // Automatic reconciliation of a loaded statement file.
    void Analyse(TdtmPointage& releve, TPointageMode mode);
    // Reads and analyses a file; messages for a missing or refused file.
    void AnalyseFichier(const QString& fileName, TPointageMode mode);
    // Closing steps: statement balance and date, archive questions (none
    // when a statement line was left unmatched), check.
    void Fermer();

    // Statement lines of the analysed files left without a counterpart
    // (rejected, or not reached after a Terminer).
    int NonRapprochees = 0;
    // The closing balance of the last statement analysed, when its file
    // gives one, and its date.
    std::optional<TMoney> SoldeFichier;
    QDate DateSoldeFichier;
    // Empty when the file gives no balance or it equals the ticked balance;
    // else the sentence that says both and their difference.
    QString EcartSolde() const;

    QString TextePointage() const;
    QString MainFilter() const { return FMainFilter; }
    QDate DatePointe() const { return FDatePointe; }
    int MoisPointer = 0, AnneePointer = 0;

private:
    // The month (calendar year) holds an operation other than a comment.
    bool HasOperations(int annee, int mois) const;
    TdtmVesk& FStore;
    TCompte& FCompte;
    QDate FDateReleve, FDateReleveFirst, FDatePointe;
    int MoisLu, AnneeLu;
    QString FMainFilter;

    // Rows (bookmarks) of the period with that direction and amount, pointed
    // or not, optionally within [from, to].
    QList<quint64> Candidates(bool pointe, bool credit, TMoney montant, const QDate& from = {}, const QDate& to = {});
    TOperation CurrentOperation() const;
    bool Goto(quint64 bookmark);
    void PointeOperation(const TOperation& s, bool fromFile);
    TCheckAnswer InsertOperation(const TOperation& s);
    // Shows candidates in turn; Accepter points. Returns Accepter when found.
    TCheckAnswer Offer(const QList<quint64>& rows, const TOperation& s, bool fromFile, bool dejaPointe);
    TCheckAnswer PointeReleve(TdtmPointage& releve, bool compte);
    void RestoreMainFilter();
    void NoteReleve(const TdtmPointage& releve);
    // An account statement without number: the user confirms it is the
    // account's (or, with cards, chooses the account or a card).
    bool ConfirmeSansNumero(const QString& numero, TPointageMode mode);
};

QString OperationKind(const TOperation& op);
QString OperationMessage(const TOperation& op); // "Le %s, %s de %f€ (%s)"
// Texts of the confirmation dialog (markup for the found operation).
QString TexteRecherche(const TOperation& op);
QString TexteTrouve(const TOperation& op, bool dejaPointe);
// The markup heading of the dialog that inserts a statement operation.
QString TexteInsertion(const TOperation& op);
