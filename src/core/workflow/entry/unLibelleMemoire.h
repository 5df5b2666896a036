#pragma once
// The labels an account already used, by category: typing the beginning of
// a label offers those of its category, the most recent first, and choosing
// one proposes the amount and the kind it was last recorded with. Read once
// from the operations when the account opens, then kept up to date as
// operations are recorded.
#include "unMoney.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TMyClientDataSet;

struct TLibelleUse {
    QString Libelle;
    QDate Date;
    int Id = 0;
    TMoney Montant; // unsigned, in euros
    QString Trans;
};

class TLibelleMemoire {
public:
    // Every operation of the table, whatever window it shows.
    void Load(TMyClientDataSet* table);
    // A line just recorded.
    void Note(const QString& rubrique, const TLibelleUse& use);

    // The labels of the category beginning with `prefix` (case and accents
    // aside), the most recent first, then the category's own labels not
    // used yet.
    QStringList Suggestions(const QString& rubrique, const QString& prefix, const QStringList& own = {}) const;
    // The last use of a label in a category; false when never used.
    bool LastUse(const QString& rubrique, const QString& libelle, TLibelleUse& use) const;

    // A text without case or accents, as the suggestions compare them.
    static QString Folded(const QString& text);

private:
    // Per category, one entry per label, the most recent first.
    QHash<QString, std::vector<TLibelleUse>> FUses;
};
