/*
 * Marks each line of a bank file against the account's operations, one TImportMatch per line in
 * order. Three passes share a used flag per existing operation, so each operation is claimed by at
 * most one line. The passes are an exact bank id or fingerprint, the same day and amount with one
 * label starting the other, then probable duplicates among hand-typed operations by amount and
 * nearest date. Later passes only see lines still new and operations still free.
 */
#include "unImportMatch.h"

#include <QHash>
#include <algorithm>
#include <tuple>
#include <vector>

QString ImportMarkText(TImportMark mark)
{
    switch (mark) {
    case TImportMark::Nouveau: return QStringLiteral("Nouveau");
    case TImportMark::DejaPresent: return QStringLiteral("Déjà présent");
    case TImportMark::DoublonProbable: return QStringLiteral("Doublon probable");
    }
    return {};
}

QString ImportFingerprint(const QDate& date, qint64 cents, const QString& normalisedLabel)
{
    // The ISO date, signed cents and normalised label joined by bars; the import compares and
    // stores this text as is.
    return date.toString(Qt::ISODate) + QLatin1Char('|') + QString::number(cents) + QLatin1Char('|') + normalisedLabel;
}

QList<TImportMatch> MatchImport(const QList<TImportCandidate>& lines, const QList<TImportExisting>& existing)
{
    QList<TImportMatch> out(lines.size());
    std::vector<bool> used(size_t(existing.size()), false);
    QHash<QString, QList<int>> byId, byPrint; // in id order: the oldest taken first
    QHash<qint64, QList<int>> byCents;
    for (int i = 0; i < existing.size(); ++i) {
        const TImportExisting& e = existing.at(i);
        // Comment operations are never matched, in any pass.
        if (e.Comment)
            continue;
        if (!e.BankId.isEmpty())
            byId[e.BankId] << i;
        if (!e.Fingerprint.isEmpty())
            byPrint[e.Fingerprint] << i;
        // Only operations with no bank key, not ticked and dated can be probable duplicates: typed
        // by hand and not yet confirmed by the bank.
        if (e.BankId.isEmpty() && e.Fingerprint.isEmpty() && !e.Ticked && e.Date.isValid())
            byCents[e.Cents] << i;
    }
    // Takes the first free operation in list order, which is table order; withoutIdOnly limits it
    // to operations carrying no bank id.
    const auto take = [&](QList<int>* list, bool withoutIdOnly) -> int {
        if (!list)
            return -1;
        for (int k : *list)
            if (!used[size_t(k)] && (!withoutIdOnly || existing.at(k).BankId.isEmpty())) {
                used[size_t(k)] = true;
                return k;
            }
        return -1;
    };
    for (int l = 0; l < lines.size(); ++l) {
        const TImportCandidate& c = lines.at(l);
        int k = -1;
        // A line with an id matches by id. Its fingerprint only matches an operation without an
        // id, so two different bank ids with the same date, amount and label stay two operations.
        if (!c.BankId.isEmpty()) {
            k = take(byId.contains(c.BankId) ? &byId[c.BankId] : nullptr, false);
            // An operation brought in from a file without ids: the same line.
            if (k < 0)
                k = take(byPrint.contains(c.Fingerprint) ? &byPrint[c.Fingerprint] : nullptr, true);
        } else {
            k = take(byPrint.contains(c.Fingerprint) ? &byPrint[c.Fingerprint] : nullptr, false);
        }
        if (k >= 0)
            out[l] = TImportMatch{TImportMark::DejaPresent, existing.at(k).Id};
    }
    // The same line cut shorter by another format of the bank (an OFX name
    // of 64 characters, a CSV label of 32): same day and amount, one label
    // the start of the other.
    QHash<QString, QList<int>> byDay;
    // Free operations are grouped by the "date|cents" start of their fingerprint.
    for (int i = 0; i < existing.size(); ++i)
        if (!used[size_t(i)] && !existing.at(i).Fingerprint.isEmpty())
            byDay[existing.at(i).Fingerprint.section(QLatin1Char('|'), 0, 1)] << i;
    for (int l = 0; l < lines.size() && !byDay.isEmpty(); ++l) {
        if (out.at(l).Mark != TImportMark::Nouveau)
            continue;
        const TImportCandidate& c = lines.at(l);
        const auto it = byDay.constFind(c.Fingerprint.section(QLatin1Char('|'), 0, 1));
        if (it == byDay.constEnd())
            continue;
        const QString label = c.Fingerprint.section(QLatin1Char('|'), 2);
        for (int k : *it) {
            const TImportExisting& e = existing.at(k);
            // When both sides carry bank ids, the id pass already decided, so they are not paired
            // here.
            if (used[size_t(k)] || (!c.BankId.isEmpty() && !e.BankId.isEmpty()))
                continue;
            const QString other = e.Fingerprint.section(QLatin1Char('|'), 2);
            const QString& shorter = label.size() < other.size() ? label : other;
            const QString& longer = label.size() < other.size() ? other : label;
            // The shorter label needs at least 8 characters: "BOULANGERIE DU" matches "BOULANGERIE
            // DU MARCHE", but a short word alone does not.
            if (shorter.size() >= 8 && longer.startsWith(shorter)) {
                used[size_t(k)] = true;
                out[l] = TImportMatch{TImportMark::DejaPresent, e.Id};
                break;
            }
        }
    }
    // Probable duplicates: every pair within the window, nearest first.
    std::vector<std::tuple<int, int, int>> pairs; // distance, line, existing
    for (int l = 0; l < lines.size(); ++l) {
        if (out.at(l).Mark != TImportMark::Nouveau)
            continue;
        const TImportCandidate& c = lines.at(l);
        const auto it = byCents.constFind(c.Cents);
        if (it == byCents.constEnd() || !c.Date.isValid())
            continue;
        for (int k : *it) {
            const qint64 d = c.Date.daysTo(existing.at(k).Date);
            // d counts days from the line to the operation, so the window runs from 4 days before
            // the line's date to 3 days after.
            if (d >= -4 && d <= 3)
                pairs.emplace_back(int(d < 0 ? -d : d), l, k);
        }
    }
    // Tuples sort by distance, then line, then operation, so the nearest pairs win and ties go to
    // earlier lines.
    std::sort(pairs.begin(), pairs.end());
    std::vector<bool> lineDone(size_t(lines.size()), false);
    // Greedy pairing: each line and each operation takes part in at most one probable duplicate.
    for (const auto& [d, l, k] : pairs) {
        if (lineDone[size_t(l)] || used[size_t(k)])
            continue;
        lineDone[size_t(l)] = true;
        used[size_t(k)] = true;
        out[l] = TImportMatch{TImportMark::DoublonProbable, existing.at(k).Id};
    }
    return out;
}
