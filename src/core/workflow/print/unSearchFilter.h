#pragma once
// The filter of the operation search, built from the criteria. Every typed
// value (category, label, transaction, dates, amounts) enters the filter
// only quoted or as a number, never as filter text.
#include "unMoney.h"

#include <QDate>
#include <QString>

struct TSearchCriteria {
    enum TOP { opAll, opPointe, opNonPointe } OP = opAll;
    QDate DateFirst;
    QDate DateLast;
    enum TSens { sensBoth, sensCredit, sensDebit } Sens = sensBoth;
    TMoney MontantMin;
    TMoney MontantMax;
    bool UseRubrique = false;
    QString Rubrique;
    bool UseLibelle = false;
    QString Libelle;
    bool UseTransaction = false;
    QString Transaction;
};

struct TSearchFilter {
    QString FilterOP;
    QString FilterDate;
    QString FilterMontant;
    QString FilterRubLib;
    QString FilterTransaction;
    // transaction, category/label, status, dates, direction, amounts
    QString Filter() const;
};

TSearchFilter BuildSearchFilter(const TSearchCriteria& c);
// A plain number with a point and two decimals (amounts are stored unsigned).
QString FilterAmount(TMoney m);
