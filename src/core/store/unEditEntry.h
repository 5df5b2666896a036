#pragma once
// What one committed change of an account's data holds, as the change
// journal and the undo history keep it: the records it changed (the fields
// that differ, before and after), the account's balances before and after,
// whole files it replaced (the reference-code file of a rename) and the
// transfer lines it put into other accounts' mailboxes.
#include "unMoney.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

enum class TEditTable : quint8 { Mois = 0, Echeance = 1 };

struct TFieldChange {
    QString Field;
    QVariant Before; // invalid: no value
    QVariant After;
};

struct TRecordChange {
    TEditTable Table = TEditTable::Mois;
    qint64 Id = 0;
    bool ExistedBefore = true;
    bool ExistsAfter = true;
    QList<TFieldChange> Fields; // every stored field for an insertion or deletion
};

// The balances an operation moves in the account's settings.
struct TAccountBalances {
    TMoney Solde;
    TMoney SoldeI;
    TMoney SoldeR;
    int AnneeP = 0;
    int MoisP = 0;
    QList<std::pair<TMoney, TMoney>> Cards; // DebitMois, DebitMoisPlus
    bool operator==(const TAccountBalances&) const = default;
};

struct TFileChange {
    QString Name; // within the data folder
    bool ExistedBefore = false;
    QByteArray Before;
    QByteArray After;
};

// A line written into another account's mailbox.
struct TMailLine {
    int Compte = 0;
    QString Line;
    bool operator==(const TMailLine&) const = default;
};

enum class TEditKind : quint8 { Change = 0, Undo = 1, Redo = 2 };

struct TEditEntry {
    qint64 Seq = 0;
    TEditKind Kind = TEditKind::Change;
    QString Label; // "la suppression de « Boulangerie 4,20 € »"
    QList<TRecordChange> Records;
    TAccountBalances Before;
    TAccountBalances After;
    QList<TFileChange> Files;
    QList<TMailLine> Mails;

    bool IsEmpty() const { return Records.isEmpty() && Files.isEmpty() && Mails.isEmpty() && Before == After; }
    // The same change the other way round (what an undo applies).
    TEditEntry Inverted() const;

    QByteArray Encode() const;
    // Raises EVeskError on bytes that are not an entry.
    static TEditEntry Decode(const QByteArray& bytes);
};

// Decodes many entries in a row (a journal replay): what they share, the
// field names, is decoded once.
class TEntryDecoder {
public:
    TEntryDecoder();
    ~TEntryDecoder();
    TEntryDecoder(const TEntryDecoder&) = delete;
    TEntryDecoder& operator=(const TEntryDecoder&) = delete;
    // Raises EVeskError on bytes that are not an entry.
    TEditEntry Decode(const QByteArray& bytes);

private:
    struct TNames;
    std::unique_ptr<TNames> FNames;
};

// The undo and redo lists as the history file keeps them between folds.
struct TEditHistory {
    qint64 Seq = 0; // last journal entry they include
    QList<TEditEntry> Undo;
    QList<TEditEntry> Redo;
    QByteArray Encode() const;
    static TEditHistory Decode(const QByteArray& bytes); // raises on damage
};
