#pragma once
// The content of the printed documents, apart from any drawing: the month
// groups of the operations list with their totals, the lines of the schedule
// and search lists, the identity sheet, and the cutting of a document's bands
// into pages. The windows only draw what this gives them.
#include "MyClientDataSet.h"
#include "unMoney.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <vector>

struct TReportLine {
    QString Pointe; // status, or the period of a schedule
    QDate Date;
    QString Rubrique;
    QString Libelle;
    QString Transaction;
    TMoney Debit;
    TMoney Credit;
};

struct TReportGroup {
    int Mois = 0;
    int Annee = 0;
    std::vector<TReportLine> Lines;
    TMoney TotalC;
    TMoney TotalD;
    TMoney Solde() const { return TotalC - TotalD; }
};

// Variables of a report ("NomCompte", "Monnaie", "SoldeEnCours") and its data.
struct TReportData {
    QString NomCompte;
    QString Monnaie;
    TMoney SoldeEnCours;
    bool OneMonth = false;
    std::vector<TReportGroup> Groups; // a flat list (schedule, search) is one group
    TMoney TotalC2;
    TMoney TotalD2;
    TMoney Solde2() const { return TotalC2 - TotalD2; }
    int LineCount() const;
};

// Reads the visible rows of aTable (Ta_Compil, Ta_Search or Ta_Echeance) in
// their order. With aByMonth a new group starts whenever month or year
// changes; otherwise all lines are one group. aFirstField is "Pointe", or
// "Periode" for schedules. Comments ("X") count in no total.
void ReadReportLines(TMyClientDataSet& aTable, bool aByMonth, TReportData& aData,
                     const QString& aFirstField = QStringLiteral("Pointe"));

// The identity sheet: field name of Ta_Rib -> text (the date as dd/MM/yyyy).
using TRibSheet = QMap<QString, QString>;
// One sheet per record of Ta_Rib (the store puts three copies there, printed
// on one page to be cut apart); an empty table gives one blank sheet.
std::vector<TRibSheet> ReadRibSheets(TMyClientDataSet& aRib);
// A blank after every fourth character, spaces typed by the user ignored.
QString GroupIban(const QString& aIban);

// --- Bands and pages ---
enum class TBandKind { Title, GroupHeader, ColumnHeader, Detail, GroupFooter, Summary, RibSheet };

struct TBand {
    TBandKind Kind = TBandKind::Detail;
    int Height = 0;
    int Group = -1;
    int Line = -1;
};

struct TReportPage {
    std::vector<TBand> Bands;
};

// Heights of the bands in layout units (the page body is given in the same units).
struct TBandHeights {
    int Title = 80;
    int GroupHeader = 60;
    int ColumnHeader = 28;
    int Detail = 28;
    int GroupFooter = 90;
    int Summary = 79;
    int RibSheet = 333;
};

// "Mois": title, then per month a header bar, the column titles, the lines
// and (unless one month) the month totals; the overall totals at the end.
// aGroupBars false (schedule, search): the groups have no header bar and no
// footer, the column titles come once after the title, and no summary.
std::vector<TBand> MakeBands(const TReportData& aData, bool aGroupBars, const TBandHeights& h = {});
// One identity-sheet band per copy (Line = the copy's index).
std::vector<TBand> MakeRibBands(int aCopies, const TBandHeights& h = {});

// Cuts the bands into pages of aBodyHeight. A band that does not fit goes to
// the next page; a detail line on a new page is preceded by its column titles
// again; a group header never ends a page alone (it keeps its column titles
// and first line with it).
std::vector<TReportPage> Paginate(const std::vector<TBand>& aBands, int aBodyHeight);
