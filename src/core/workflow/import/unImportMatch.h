#pragma once
// Matching the lines of a bank file against the operations of an account,
// on plain values (no table): which lines are already there, which may be
// an operation typed by hand, which are new.
#include <QDate>
#include <QList>
#include <QString>

enum class TImportMark { Nouveau, DejaPresent, DoublonProbable };

QString ImportMarkText(TImportMark mark); // "Nouveau", "Déjà présent", "Doublon probable"

// An operation of the account as the matching sees it.
struct TImportExisting {
    int Id = 0;
    QDate Date;
    qint64 Cents = 0;     // signed
    bool Ticked = false;  // "P"
    bool Comment = false; // "X"
    QString BankId;       // from an earlier import, else empty
    QString Fingerprint;  // of the bank line it came from or was linked to, else empty
};

// A line of the file as the matching sees it.
struct TImportCandidate {
    QDate Date;
    qint64 Cents = 0;
    QString BankId;
    QString Fingerprint;
};

struct TImportMatch {
    TImportMark Mark = TImportMark::Nouveau;
    int Id = 0; // the operation present, or the probable duplicate
};

// Day, signed cents and normalised label: what two readings of the same
// bank line share.
QString ImportFingerprint(const QDate& date, qint64 cents, const QString& normalisedLabel);

// One result per candidate, in order. A bank id is matched by bank id only;
// a line without one by fingerprint, each operation counting once (three
// identical lines against two present: one new); a label cut shorter by
// another format of the file (same day and amount, one normalised label the
// start of the other) is the same line. Probable duplicates:
// operations without bank data, neither ticked nor comments, same signed
// amount, dated from 4 days before the line to 3 days after, one-to-one,
// the nearest dates paired first.
QList<TImportMatch> MatchImport(const QList<TImportCandidate>& lines, const QList<TImportExisting>& existing);
