/*
 * Shared helpers for account entry: a fixed currency table with its name and symbol lists, default
 * values for a new account and the limits on its pointed month, the settlement and switch dates of
 * a payment card, a scan of the resources folder for logo pictures, and upkeep of the list of
 * transaction names. The currency table is the single source: MonnaieNoms, MonnaieSymboles and
 * ClearCompte all read it by position, so its order must not change.
 */
#include "unBase.h"

#include "unDefinitionCompte.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "unTransactionsFile.h"

#include <QDir>
#include <QFileInfo>

const std::vector<TMonnaieDef>& ListMonnaies()
{
    // Each entry is name, symbol and the rate ClearCompte copies into Change; the euro's is 1.0.
    static const std::vector<TMonnaieDef> list = {
        {QStringLiteral("Franc français (FRF)"), QStringLiteral("F"), 6.55957},
        {QStringLiteral("Mark allemand (DEM)"), QStringLiteral("DM"), 1.95583},
        {QStringLiteral("Lire italienne(ITL)"), QStringLiteral("L"), 1936.27},
        {QStringLiteral("Peseta espagnole (ESP)"), QStringLiteral("P"), 166.386},
        {QStringLiteral("Florin néerlandais (NLG)"), QStringLiteral("Fl"), 2.20371},
        {QStringLiteral("Franc belge (BEF)"), QStringLiteral("F"), 40.3399},
        {QStringLiteral("Schilling autrichien (ATS)"), QStringLiteral("S"), 13.7603},
        {QStringLiteral("Mark finlandais (FIM)"), QStringLiteral("M"), 5.94573},
        {QStringLiteral("Escudo portugais (PTE)"), QStringLiteral("E"), 200.482},
        {QStringLiteral("Livre irlandaise (IEP)"), QStringLiteral("£"), 0.787564},
        {QStringLiteral("Franc luxembourgeois (LUF)"), QStringLiteral("F"), 40.3399},
        {QStringLiteral("Drachme grecque (GRD)"), QStringLiteral("D"), 340.75},
        // Last, so that the positions of the others stay those stored.
        {KMonnaieEuro, QStringLiteral("€"), 1.0},
    };
    return list;
}

bool SoldesCalcules(const TCompte& c)
{
    // True when the account's table exists, or when the account is not marked empty and a
    // Compte<N>.bak stands in DataDir.
    const QString table = DirData + QStringLiteral("Compte%1.cds").arg(c.InternalNumber());
    // A table lost beside its backup is read from the backup at the load.
    return QFileInfo::exists(table) || (!c.TableVide && QFileInfo::exists(DirData + QStringLiteral("Compte%1.bak").arg(c.InternalNumber())));
}

QStringList MonnaieNoms()
{
    QStringList r;
    // Same order as ListMonnaies, so an index here matches a stored currency position.
    for (const auto& m : ListMonnaies())
        r << m.Nom;
    return r;
}

QStringList MonnaieSymboles()
{
    QStringList r;
    for (const auto& m : ListMonnaies())
        r << m.Symbole;
    return r;
}

void DefaultPointe(int annee, int mois, int& anneeP, int& moisP)
{
    // mois is copied into m so that MoisPrecedent can shift it; moisP takes the shifted month and
    // the year goes one below, matching MaxAnneeP.
    int m = mois;
    const int y = annee + MoisPrecedent(m);
    moisP = m;
    anneeP = y - 1;
}

void ClearCompte(TCompte& c)
{
    // A new account is kept in euros with no second currency recalled.
    const auto& euro = ListMonnaies().back();
    // back() is the euro only because it is kept last in ListMonnaies.
    c.Monnaie = euro.Nom;
    c.Symbole = euro.Symbole;
    c.Change = euro.Change;
    c.RIB = TRIB();
    c.RIB.Iban = QStringLiteral("FR76");
    c.Backup = DirAppli + NomDossierBackup;
    c.Releve = DirAppli + NomDossierReleve;
    c.ColorFond = clWhite;
    c.IsArchive = false;
    const QDate today = Today();
    c.Annee = today.year();
    c.Mois = today.month();
    DefaultPointe(c.Annee, c.Mois, c.AnneeP, c.MoisP);
    c.Solde = {};
    c.SoldeR = {};
    c.SoldeI = {};
    c.DebitAut = {};
    c.PointeOut = 6;
    c.Euro = true;
    c.Local = false;
}

int MaxAnneeP(int annee) { return annee - 1; }

int MaxMoisP(int annee, int anneeP, int mois)
{
    // Only in the year just before annee is the month capped: annee 2011, anneeP 2010, mois 5
    // gives 4, mois 1 gives 12; anneeP 2009 gives 12.
    if (annee - anneeP == 1)
        return mois == 1 ? 12 : mois - 1;
    return 12;
}

namespace {

QDate LastDay(int y, int m) { return EncodeDateSafe(y, m, 31); }

void NextMonth(int& y, int& m) { y += MoisSuivant(m); }

} // namespace

void ComputeCarteDates(TCarte& carte)
{
    const QDate today = Now().date();
    int y = today.year();
    int m = today.month();
    // A settlement day of 31 or more means the month's last day, so the day is not taken from
    // Liquidation.
    if (carte.Liquidation >= 31) {
        carte.LiqMois = LastDay(y, m);
        if (today >= carte.LiqMois) {
            NextMonth(y, m);
            carte.LiqMois = LastDay(y, m);
        }
        carte.BasMois = EncodeDateSafe(y, m, carte.Bascule);
        int y2 = y, m2 = m;
        NextMonth(y2, m2);
        carte.LiqMoisPlus = LastDay(y2, m2);
        return;
    }
    carte.LiqMois = EncodeDateSafe(y, m, carte.Liquidation);
    if (today >= carte.LiqMois) {
        // This month's settlement is behind us: the next one is next month's.
        NextMonth(y, m);
        carte.LiqMois = EncodeDateSafe(y, m, carte.Liquidation);
    }
    carte.BasMois = EncodeDateSafe(y, m, carte.Bascule);
    // The switch day must come before the settlement. Liquidation 5, Bascule 25, today 10 March:
    // LiqMois moves to 5 April, BasMois 25 April is after it and becomes 25 March, and LiqMoisPlus
    // is 5 May.
    if (carte.BasMois > carte.LiqMois) {
        int yb = y, mb = m;
        yb += MoisPrecedent(mb);
        carte.BasMois = EncodeDateSafe(yb, mb, carte.Bascule);
    }
    int y2 = y, m2 = m;
    NextMonth(y2, m2);
    carte.LiqMoisPlus = EncodeDateSafe(y2, m2, carte.Liquidation);
}

namespace {
const QStringList& PictureSuffixes()
{
    static const QStringList s = {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("ico"),
                                  QStringLiteral("xpm"), QStringLiteral("svg")};
    // Lower case, since SearchLogos compares them with the lower-cased suffix.
    return s;
}
const QString DossierRessources = QStringLiteral("Ressources");
} // namespace

QString PictureFilter()
{
    QStringList pats;
    for (const QString& s : PictureSuffixes())
        pats << QStringLiteral("*.") + s;
    // A file-dialog filter: "Images (*.bmp *.png …);;Tous les fichiers (*)".
    return QStringLiteral("Images (%1);;Tous les fichiers (*)").arg(pats.join(QLatin1Char(' ')));
}

std::vector<TLogo> SearchLogos(const QString& dirProgram)
{
    std::vector<TLogo> r;
    // dirProgram must end with a separator, as the folder name is appended directly.
    const QDir dir(dirProgram + DossierRessources);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        if (!PictureSuffixes().contains(f.suffix().toLower()))
            continue;
        // Euro.bmp is left out of the logos even though its suffix matches.
        if (f.fileName().compare(QStringLiteral("Euro.bmp"), Qt::CaseInsensitive) == 0)
            continue;
        const QString name = f.fileName();
        // The logo's name is the text before the first dot, so "Ma.Banque.png" gives "Ma"; the
        // path is stored in the "~/Ressources/" form, not with dirProgram.
        r.push_back({name.left(name.indexOf(QLatin1Char('.'))),
                     QStringLiteral("~/") + DossierRessources + QLatin1Char('/') + name});
    }
    return r;
}

// A card's cash-withdrawal transaction name: "Visa" gives "Visa DAB".
QString NomDAB(const QString& nomCarte) { return nomCarte + QStringLiteral(" DAB"); }

namespace {
void AddIfAbsent(QStringList& list, const QString& s)
{
    // The check is case-sensitive, so "visa" and "Visa" both stay.
    if (!list.contains(s))
        list << s;
}
} // namespace

void AddTransactionNames(QStringList& transactions, const QString& nom, bool carte)
{
    AddIfAbsent(transactions, nom);
    if (carte)
        AddIfAbsent(transactions, NomDAB(nom));
}

void RemoveTransactionNames(QStringList& transactions, const QString& nom, bool carte)
{
    transactions.removeAll(nom);
    if (carte)
        transactions.removeAll(NomDAB(nom));
}

void UpdateTransactionNames(QStringList& transactions, const QString& oldNom, const QString& newNom, bool carte)
{
    // Removal comes first, so the new name is appended at the end, even when it equals the old
    // one.
    RemoveTransactionNames(transactions, oldNom, carte);
    AddTransactionNames(transactions, newNom, carte);
}

QStringList LoadTransactions(int nCompte)
{
    QStringList r = LoadTransactionsFile(nCompte);
    // An account with no stored names starts with these two.
    if (r.isEmpty())
        r << QStringLiteral("Virement") << QStringLiteral("Commentaire");
    return r;
}

bool SameNom(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int IndexOfNom(const QStringList& noms, const QString& nom, int except)
{
    // except skips one position, so a name being renamed is not found equal to itself; pass -1 to
    // check them all.
    for (int i = 0; i < noms.size(); ++i)
        if (i != except && SameNom(noms.at(i), nom))
            return i;
    return -1;
}
