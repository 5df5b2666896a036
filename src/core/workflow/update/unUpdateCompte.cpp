#include "unUpdateCompte.h"

#include "TPrompt.h"
#include "unBase.h"
#include "dmDataBase.h"
#include "unListLibelle.h"
#include "unBackup.h"
#include "unDefinition.h"
#include "unException.h"
#include "unRoutine.h"

namespace {
const QString KLoadFailed = QStringLiteral(
    "Impossible d'ouvrir les données du compte \"%1\".\nSes fichiers n'ont pas été modifiés. Si ses données sont "
    "abîmées, faites une restauration de ce compte.");

// A card that went through more periods than this is damaged, not late.
const int KMaxSettlements = 1200;

TCompte* CompteAt(const TdtmVesk& store, int aIndex)
{
    const TListCompte* list = store.ListCompte();
    if (!list || aIndex < 0 || aIndex >= list->NbCompte())
        return nullptr;
    return list->Compte(aIndex);
}

// Day `day` of the month after `date`'s (31 and short months: the month's
// last day). Taking the day from the card keeps a date that once fell on
// a short month's end from drifting earlier month after month.
QDate NextMonthDay(const QDate& date, int day)
{
    if (day < 1 || day > 31)
        return date.addMonths(1);
    const QDate next = date.addMonths(1);
    return EncodeDateSafe(next.year(), next.month(), day);
}

void StepBack(int& annee, int& mois) { annee += MoisPrecedent(mois); }
void StepForward(int& annee, int& mois) { annee += MoisSuivant(mois); }

// Transactions whose operations a settlement of `carte` may letter. With a
// single deferred card: every operation, as always. With several, only the
// card's own ("<name>" and "<name> DAB"), else settling one card would book
// the others' spending a period early. A name shared with a later card
// belongs to that card, as when the operation was recorded.
std::optional<QStringList> CardTransactions(const TCompte& aCompte, const TCarte* carte)
{
    int deferred = 0;
    for (const auto& c : aCompte.Carte)
        if (c->DebitDiff)
            ++deferred;
    if (deferred < 2)
        return std::nullopt;
    QStringList own{carte->Nom, NomDAB(carte->Nom)};
    bool after = false;
    for (const auto& c : aCompte.Carte) {
        if (after) {
            own.removeAll(c->Nom);
            own.removeAll(NomDAB(c->Nom));
        }
        if (c.get() == carte)
            after = true;
    }
    return own;
}

void SettleOnce(TdtmVesk& store, TCompte* aCompte, TCarte* carte)
{
    const std::optional<QStringList> own = CardTransactions(*aCompte, carte);
    int annee = carte->LiqMois.year();
    int mois = carte->LiqMois.month();
    // Spending of the month before the settlement month (two before when the
    // card settles before it switches) is what this settlement pays.
    if (carte->Liquidation < carte->Bascule)
        StepBack(annee, mois);
    StepBack(annee, mois);
    store.MiseAJourMois(aCompte, annee, mois, TPointe::M, TPointe::C, own);
    StepForward(annee, mois);
    store.MiseAJourMois(aCompte, annee, mois, TPointe::M, TPointe::C, own);
    store.MiseAJourMois(aCompte, annee, mois, TPointe::D, TPointe::M, own);
    StepForward(annee, mois);
    store.MiseAJourMois(aCompte, annee, mois, TPointe::D, TPointe::M, own);

    aCompte->SoldeI -= carte->DebitMois;
    carte->DebitMois = carte->DebitMoisPlus;
    carte->DebitMoisPlus = {};
    carte->LiqMois = carte->LiqMoisPlus;
    carte->LiqMoisPlus = NextMonthDay(carte->LiqMois, carte->Liquidation);
    carte->BasMois = NextMonthDay(carte->BasMois, carte->Bascule);
}

class TDefaultHost : public TUpdateCompteHost {};
} // namespace

bool TUpdateCompteHost::LoadCompte(TdtmVesk& store, int aIndex, bool aCheckDate) { return LoadCompteData(store, aIndex, aCheckDate); }

void TUpdateCompteHost::AutoBackup(TCompte* aCompte) { BackupCompte(aCompte, false); }

bool LoadCompteData(TdtmVesk& store, int aIndex, bool aCheckDate)
{
    TCompte* compte = CompteAt(store, aIndex);
    if (!compte || compte->IsArchive)
        return false;
    if (!compte->Illisible.isEmpty()) {
        Prompt().Error(QStringLiteral("Le compte n° %1 ne peut pas être ouvert : %2\nSes opérations sont intactes : "
                                      "restaurez ce compte depuis une sauvegarde pour le retrouver.")
                           .arg(compte->InternalNumber())
                           .arg(compte->Illisible));
        return false;
    }
    const int n = compte->InternalNumber();
    store.InitListRefLib(n, store.ListRefLib());
    store.InitTransaction(n, store.ListTransaction());
    bool loaded = store.LoadDataEcheance(n) && store.LoadDataCompte(compte, aCheckDate);
    if (loaded) {
        try {
            // Transfers a stopped run had saved but not yet sent.
            store.EnvoyerVirements();
            if (store.MiseAJourVirement(compte))
                store.SaveDataCompte(compte, false);
        } catch (const std::exception& e) {
            // The account is loaded; only saving what came in failed.
            Prompt().Error(QString::fromUtf8(e.what()));
        }
    }
    if (!loaded) {
        Prompt().Error(KLoadFailed.arg(compte->Nom()));
        return false;
    }
    return true;
}

void LiquidationCartes(TdtmVesk& store, TCompte* aCompte)
{
    if (!aCompte)
        return;
    for (const auto& c : aCompte->Carte) {
        TCarte* carte = c.get();
        if (!carte->DebitDiff)
            continue;
        for (int i = 0; i < KMaxSettlements; ++i) {
            if (!carte->LiqMois.isValid() || !(Now() > QDateTime(carte->LiqMois, QTime(0, 0))))
                break;
            const QDate before = carte->LiqMois;
            SettleOnce(store, aCompte, carte);
            // A next settlement that does not move on would settle for ever.
            if (!carte->LiqMois.isValid() || carte->LiqMois <= before)
                break;
        }
    }
}

bool UpdateCompte(TdtmVesk& store, int aIndex, int aAnnee, int aMois, TUpdateCompteHost* host)
{
    TDefaultHost defaultHost;
    if (!host)
        host = &defaultHost;
    TCompte* compte = CompteAt(store, aIndex);
    // An unreadable account waits for its restore: the start said so once.
    if (!compte || !compte->Illisible.isEmpty() || !host->LoadCompte(store, aIndex, false))
        return false;

    // An account that never recorded its month starts from the given one.
    if (compte->Mois < 1 || compte->Mois > 12 || compte->Annee < 1) {
        compte->Annee = aAnnee;
        compte->Mois = aMois;
    }
    const int startAnnee = compte->Annee, startMois = compte->Mois;
    bool ok = true;
    try {
        LiquidationCartes(store, compte);
        store.MiseAJourMois(compte, compte->Annee, compte->Mois, TPointe::U, TPointe::C);
        while (EcartMois(aMois, aAnnee, compte->Mois, compte->Annee) > 0) {
            StepForward(compte->Annee, compte->Mois);
            store.MiseAJourEcheance(compte, compte->Annee, compte->Mois);
            store.MiseAJourMois(compte, compte->Annee, compte->Mois, TPointe::U, TPointe::C);
        }
        store.MiseAJourVirement(compte);
    } catch (const std::exception& e) {
        // What was carried out stays and is saved with the month reached.
        ok = false;
        Prompt().Error(QString::fromUtf8(e.what()));
    }
    try {
        store.SaveDataCompte(compte, true);
    } catch (const std::exception& e) {
        Prompt().Error(QString::fromUtf8(e.what()));
        return false;
    }
    // The month's backup also when a later step failed: the months are there.
    if (EcartMois(compte->Mois, compte->Annee, startMois, startAnnee) > 0) {
        try {
            host->AutoBackup(compte);
        } catch (const EVeskError& e) {
            Prompt().Error(e.Message());
        }
    }
    return ok;
}
