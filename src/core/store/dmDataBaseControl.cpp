// What the operations table records about its account, and the checks made
// when it is loaded: the table is written before the settings file, so after
// a stop between the two the table is right and the settings are repaired
// from it (month reached, card dates, balances).
#include "dmDataBase.h"

#include "TPrompt.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unException.h"
#include "unTableGuard.h"

#include <QFile>
#include <QStringList>
#include <cmath>

namespace {
const QString KTagSequence = QStringLiteral("Sequence");
const QString KTagEtat = QStringLiteral("Etat");
const QString KTagMois = QStringLiteral("Mois");

QString Iso(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// The account's progress that the catch-up moves: month reached and, per
// card, its settlement and switch dates.
QString StateText(const TCompte* c)
{
    QStringList parts{QStringLiteral("%1-%2;%3-%4").arg(c->Annee).arg(c->Mois).arg(c->AnneeP).arg(c->MoisP)};
    for (const auto& carte : c->Carte)
        parts << Iso(carte->LiqMois) + QLatin1Char(',') + Iso(carte->LiqMoisPlus) + QLatin1Char(',') + Iso(carte->BasMois);
    return parts.join(QLatin1Char('|'));
}

bool ApplyStateText(TCompte* c, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    const QStringList months = parts.value(0).split(QLatin1Char(';'));
    const QStringList m = months.value(0).split(QLatin1Char('-')), p = months.value(1).split(QLatin1Char('-'));
    if (months.size() != 2 || m.size() != 2 || p.size() != 2 || parts.size() != int(c->Carte.size()) + 1)
        return false;
    c->Annee = m[0].toInt();
    c->Mois = m[1].toInt();
    c->AnneeP = p[0].toInt();
    c->MoisP = p[1].toInt();
    for (size_t i = 0; i < c->Carte.size(); ++i) {
        const QStringList d = parts[int(i) + 1].split(QLatin1Char(','));
        if (d.size() != 3)
            continue;
        c->Carte[i]->LiqMois = QDate::fromString(d[0], Qt::ISODate);
        c->Carte[i]->LiqMoisPlus = QDate::fromString(d[1], Qt::ISODate);
        c->Carte[i]->BasMois = QDate::fromString(d[2], Qt::ISODate);
    }
    return true;
}
} // namespace

void TdtmVesk::RecordTableState(TCompte* aCompte)
{
    const QString state = StateText(aCompte);
    if (!Ta_Mois->DataChanged() && Ta_Mois->FileTags.value(KTagEtat) == state
        && Ta_Mois->FileTags.value(KTagSequence) == QString::number(aCompte->Sequence))
        return;
    ++aCompte->Sequence;
    Ta_Mois->SetFileTag(KTagSequence, QString::number(aCompte->Sequence));
    Ta_Mois->SetFileTag(KTagEtat, state);
}

void TdtmVesk::RecordEcheanceState(TCompte* aCompte)
{
    Ta_Echeance->SetFileTag(KTagMois, QStringLiteral("%1-%2").arg(aCompte->Annee).arg(aCompte->Mois));
}

bool TdtmVesk::AdoptTableState(TCompte* aCompte)
{
    bool ok = false;
    const int seq = Ta_Mois->FileTags.value(KTagSequence).toInt(&ok);
    if (!ok || seq <= aCompte->Sequence)
        return false;
    // The table was saved and the settings file was not: the table's record wins.
    if (!ApplyStateText(aCompte, Ta_Mois->FileTags.value(KTagEtat)))
        return false;
    aCompte->Sequence = seq;
    FStateAdopted = true;
    return true;
}

TTableBalances TdtmVesk::TableBalances(const TCompte* aCompte)
{
    TTableBalances b;
    if (!Ta_Mois->Active())
        return b;
    TTableStateGuard guard(Ta_Mois);
    Ta_Mois->SetFiltered(false);
    QString oldIndex;
    const bool desc = ControlDateIndex(oldIndex);
    const int pointe = Ta_Mois->FieldIndex(QStringLiteral("Pointe"));
    const int rd = Ta_Mois->FieldIndex(QStringLiteral("RD"));
    const int montant = Ta_Mois->FieldIndex(QStringLiteral("Montant"));
    const int solde = Ta_Mois->FieldIndex(QStringLiteral("Solde"));
    const int transaction = Ta_Mois->FieldIndex(QStringLiteral("Transaction"));
    // Card operations belong to a card by their transaction (the card's
    // name, or its name followed by " DAB"); with one deferred card, all.
    std::vector<int> deferred;
    for (size_t i = 0; i < aCompte->Carte.size(); ++i)
        if (aCompte->Carte[i]->DebitDiff)
            deferred.push_back(int(i));
    b.Cards.assign(aCompte->Carte.size(), {TMoney(), TMoney()});
    const int n = Ta_Mois->RecordCount();
    for (int c = 0; c < n; ++c) {
        const TDataRecord* r = Ta_Mois->RecordAt(desc ? n - 1 - c : c);
        const std::optional<TPointe> letter = PointeFromLetter(r->Values[size_t(pointe)].toString());
        if (letter == TPointe::X)
            continue;
        const TMoney s = SignedMontant(r->Values[size_t(rd)].toString(),
                                       TMoney::FromDouble(r->Values[size_t(montant)].toDouble()));
        b.Solde += s;
        if (letter == TPointe::P || letter == TPointe::C)
            b.SoldeI += s;
        else if (letter == TPointe::M || letter == TPointe::D) {
            int card = deferred.size() == 1 ? deferred.front() : -1;
            if (deferred.size() > 1) {
                const QString t = r->Values[size_t(transaction)].toString();
                for (int i : deferred)
                    if (t == aCompte->Carte[size_t(i)]->Nom || t == aCompte->Carte[size_t(i)]->Nom + QStringLiteral(" DAB"))
                        card = i;
            }
            if (card < 0)
                b.CardsKnown = false;
            else
                (letter == TPointe::M ? b.Cards[size_t(card)].first : b.Cards[size_t(card)].second) -= s;
        }
        const QVariant v = r->Values[size_t(solde)];
        b.RunningOk = v.isValid() && TMoney::FromDouble(v.toDouble()) == b.Solde;
    }
    if (n == 0)
        b.RunningOk = true;
    return b;
}

bool TdtmVesk::CheckBalances(TCompte* aCompte)
{
    const TTableBalances b = TableBalances(aCompte);
    bool changed = false;
    auto repair = [&](TMoney& value, TMoney fromTable) {
        if (value != fromTable) {
            value = fromTable;
            changed = true;
        }
    };
    repair(aCompte->Solde, b.Solde);
    repair(aCompte->SoldeI, b.SoldeI);
    if (b.CardsKnown)
        for (size_t i = 0; i < aCompte->Carte.size(); ++i)
            if (aCompte->Carte[i]->DebitDiff) {
                repair(aCompte->Carte[i]->DebitMois, b.Cards[i].first);
                repair(aCompte->Carte[i]->DebitMoisPlus, b.Cards[i].second);
            }
    if (!b.RunningOk) {
        // The running balances are recomputed from the opening record on.
        UpdateSolde(1);
        changed = true;
    }
    if (changed || FStateAdopted) {
        // A stop is named only when the table says one happened (it is
        // newer than the settings); otherwise the settings were changed
        // by hand or by an older version.
        const QString why = FStateAdopted ? QStringLiteral(" (arrêt pendant un enregistrement)") : QString();
        FStateAdopted = false;
        Prompt().Information(QStringLiteral("Les soldes du compte \"%1\" ne correspondaient pas à ses opérations%2."
                                            "\rIls ont été recalculés d'après les opérations enregistrées.")
                                 .arg(aCompte->Nom(), why));
        try {
            aCompte->SaveToFile();
        } catch (const EVeskError& e) {
            // The account opens all the same: its table holds the truth, and
            // the settings are written again at its next save.
            Prompt().Warning(e.Message() + QStringLiteral("\nLe compte est ouvert avec ses soldes recalculés ; ses "
                                                          "réglages seront enregistrés à la prochaine sauvegarde."));
        }
        return true;
    }
    return false;
}

void TdtmVesk::ReplayEcheance(TCompte* aCompte)
{
    if (!Ta_Echeance->Active()
        || Ta_Echeance->FileName != FDirData + QStringLiteral("Echeance%1.cds").arg(aCompte->InternalNumber()))
        return;
    const QStringList m = Ta_Echeance->FileTags.value(KTagMois).split(QLatin1Char('-'));
    if (m.size() != 2)
        return;
    int annee = m[0].toInt(), mois = m[1].toInt();
    if (mois < 1 || mois > 12)
        return;
    for (int guard = 0; guard < 1200 && EcartMois(aCompte->Mois, aCompte->Annee, mois, annee) > 0; ++guard) {
        annee += MoisSuivant(mois);
        MiseAJourEcheance(aCompte, annee, mois, false);
    }
    RecordEcheanceState(aCompte);
}
