#pragma once
// One operation of Ta_Mois as the windows and workflows hand it to the store:
// typed values instead of field names.
#include "unMoney.h"

#include <QDate>
#include <QString>
#include <optional>

// The status of an operation, kept as one letter in the field "Pointe":
// ticked, counted, upcoming, on the card's current or next total, comment.
enum class TPointe { P, C, U, M, D, X };

// The letter stored for p: the one place the letters are written.
constexpr char PointeChar(TPointe p)
{
    switch (p) {
    case TPointe::P: return 'P';
    case TPointe::C: return 'C';
    case TPointe::U: return 'U';
    case TPointe::M: return 'M';
    case TPointe::D: return 'D';
    case TPointe::X: return 'X';
    }
    return '?';
}
QString PointeLetter(TPointe p);
// An unknown letter gives nothing.
std::optional<TPointe> PointeFromLetter(const QString& letter);

struct TOperationMois {
    int IdData = 0; // 0: a new operation, numbered by the table
    int IdCompte = 0;
    TPointe Pointe = TPointe::C;
    std::optional<bool> BanquePointage; // empty while not ticked
    QDate Date;
    QDate BanqueDate;
    QString Rubrique;
    QString Libelle;
    QString BanqueLibelle;
    QString Transaction;
    TMoney Montant; // never negative
    bool Credit = false;
    QString Comment;

    TMoney Signed() const { return Credit ? Montant : -Montant; }
};
