#pragma once
// Bank days in France: public holidays of any year (fixed days and those
// that follow Easter), with Alsace-Moselle's two extra days on request, and
// the move of a date off weekends and holidays.
#include <QDate>
#include <QList>
#include <QString>

// Where a schedule's occurrence goes when it falls on a day the bank is
// closed. The value is what the schedule table stores.
enum class TDecalage : int {
    Aucun = 0,     // stays on its day
    Precedent = 1, // the bank day before
    Suivant = 2    // the bank day after
};

// A stored value read back; anything unknown is "Aucun".
TDecalage DecalageFromInt(int value);
// "Aucun", "Précédent", "Suivant": read under the title "Jour ouvré".
QString DecalageText(TDecalage decalage);

// Easter Sunday of `annee` (Gregorian calendar, 1583 on).
QDate Paques(int annee);

// The public holidays of `annee` in date order. With `alsaceMoselle`, Good
// Friday and 26 December too.
QList<QDate> JoursFeries(int annee, bool alsaceMoselle);
bool EstFerie(const QDate& date, bool alsaceMoselle);
// Neither Saturday, Sunday nor a public holiday.
bool EstJourOuvre(const QDate& date, bool alsaceMoselle);

// `date` moved by `decalage` to the nearest bank day (unchanged when it is
// one already, or for "Aucun").
QDate DecaleDate(const QDate& date, TDecalage decalage, bool alsaceMoselle);
