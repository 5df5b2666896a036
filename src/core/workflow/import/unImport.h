#pragma once
// Importing a bank file as new operations of the open account: each line of
// the file marked "Déjà présent", "Doublon probable" or "Nouveau" with a
// suggested category, label and kind (the user's rules, then what the
// account's history teaches); the accepted lines recorded as if typed, in
// one undoable, durable step. Each imported (or linked) operation keeps the
// bank id or fingerprint it came with in "Import<N>.dat" beside the table,
// so that the same or an overlapping file never adds a line twice.
#include "unImportMatch.h"
#include "unImportRules.h"
#include "unMoney.h"
#include "unStatement.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TdtmVesk;
class TCompte;
class TListNomCompte;

struct TImportLine {
    TStatementOperation Op;   // date, signed amount, bank label and id, card
    QString Normalised;       // the bank label normalised
    QString Fingerprint;
    TImportMark Mark = TImportMark::Nouveau;
    int MatchId = 0;          // the operation present or probably the same
    bool Accepted = false;    // recorded as a new operation by Apply
    bool Linked = false;      // a probable duplicate the user linked
    QString Rubrique, Libelle, Transaction;
    // Fields the user chose: a later suggestion leaves them alone.
    bool UserRubrique = false, UserLibelle = false, UserTransaction = false;
    QString Source;           // "règle", "historique" or empty
    bool BeforeStart = false; // dated before the account's opening balance

    bool Credit() const { return !Op.Amount.IsNegative(); }
};

class TImport {
public:
    TImport(TdtmVesk& store, TCompte& compte);

    // The account's kinds of transaction (suggested kinds must be one of
    // them) and the account names for transfers.
    QStringList Transactions;
    const TListNomCompte* Names = nullptr;

    TImportRules& Rules() { return FRules; }
    void LoadRules(); // from the account's rules file
    bool SaveRules(QString* error = nullptr) const;

    // The lines of the file (its real operations), marked and suggested.
    // `content` is the file's bytes: a file already imported whole is known
    // by them.
    void SetFile(const TStatementFile& file, const QByteArray& content, const QString& name = {});
    bool AlreadyImported() const { return FAlreadyImported; }
    const QString& FileName() const { return FFileName; }

    QList<TImportLine>& Lines() { return FLines; }
    const QList<TImportLine>& Lines() const { return FLines; }
    int Count(TImportMark mark) const;

    // Suggests again for every new line (after the rules changed); what the
    // user chose stays.
    void Suggest();
    void Suggest(TImportLine& line) const;

    // Links or unlinks a probable duplicate (a linked one is not imported).
    void SetLinked(int row, bool linked);

    // Records the accepted lines and writes the bank's date and label into
    // the linked operations, as one step; the number of operations added.
    // Raises EVeskError when the change cannot be made durable (nothing is
    // then changed).
    int Apply();
    int LinkedCount() const;

    static QString KeysFileName(int nCompte); // "Import<N>.dat" (in the data folder)

private:
    TdtmVesk& FStore;
    TCompte& FCompte;
    TImportRules FRules;
    QList<TImportLine> FLines;
    QString FFileName;
    QByteArray FHash;
    bool FAlreadyImported = false;

    // What earlier imports left: per operation its bank id and fingerprint,
    // and the files imported whole.
    struct TKeys {
        QHash<int, QPair<QString, QString>> Ops;
        QList<QByteArray> Files;
        static TKeys Read(const QByteArray& bytes);
        QByteArray Write() const;
    };
    TKeys ReadKeys() const;

    // History: per normalised label, the categories used with it.
    struct THistory {
        struct TUse {
            int Count = 0;
            QDate Last;
            QString Libelle, Transaction;
        };
        QHash<QString, QHash<QString, TUse>> ByLabel;
        // Per normalised label the person gave the operation.
        QHash<QString, QHash<QString, TUse>> ByTyped;
    };
    THistory FHistory;

    QString CardOf(const TImportLine& line) const;
};
