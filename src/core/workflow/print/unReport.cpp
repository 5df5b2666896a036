/*
 * Turns data-set rows into report content without drawing anything. ReadReportLines fills the
 * groups and totals of a TReportData from a table; MakeBands turns that data into an ordered list
 * of bands that point back to groups and lines by index; Paginate then spreads those bands over
 * pages of a given body height. ReadRibSheets and MakeRibBands do the same work for the identity
 * sheet.
 */
#include "unReport.h"
#include "unOperationMois.h"

int TReportData::LineCount() const
{
    int n = 0;
    for (const TReportGroup& g : Groups)
        n += int(g.Lines.size());
    return n;
}

void ReadReportLines(TMyClientDataSet& aTable, bool aByMonth, TReportData& aData, const QString& aFirstField)
{
    // Only the groups and overall totals are reset; the account name, currency, balance and
    // OneMonth are left to the caller.
    aData.Groups.clear();
    aData.TotalC2 = aData.TotalD2 = TMoney();
    // The first field and Pointe are looked up optionally and tested for null below; the other
    // columns are required.
    TField* first = aTable.FindField(aFirstField);
    TField* date = aTable.FieldByName(QStringLiteral("Date"));
    TField* rub = aTable.FieldByName(QStringLiteral("Rubrique"));
    TField* lib = aTable.FieldByName(QStringLiteral("Libellé"));
    TField* trans = aTable.FieldByName(QStringLiteral("Transaction"));
    TField* credit = aTable.FieldByName(QStringLiteral("Crédit"));
    TField* debit = aTable.FieldByName(QStringLiteral("Débit"));
    TField* pointe = aTable.FindField(QStringLiteral("Pointe"));
    for (aTable.First(); !aTable.Eof(); aTable.Next()) {
        TReportLine l;
        l.Pointe = first ? first->AsString() : QString();
        l.Date = date->AsDate();
        l.Rubrique = rub->AsString();
        l.Libelle = lib->AsString();
        l.Transaction = trans->AsString();
        l.Credit = credit->AsMoney();
        l.Debit = debit->AsMoney();
        // Only the last group is compared, so rows of months 3, 3, 4 give two groups, while 3, 4,
        // 3 give three.
        const bool newGroup = aData.Groups.empty()
            || (aByMonth && (l.Date.month() != aData.Groups.back().Mois || l.Date.year() != aData.Groups.back().Annee));
        if (newGroup) {
            TReportGroup g;
            g.Mois = l.Date.month();
            g.Annee = l.Date.year();
            aData.Groups.push_back(g);
        }
        TReportGroup& g = aData.Groups.back();
        // A comment line is still listed but left out of both totals; without a Pointe column
        // every line counts.
        if (!(pointe && PointeFromLetter(pointe->AsString()) == TPointe::X)) {
            g.TotalC += l.Credit;
            g.TotalD += l.Debit;
            aData.TotalC2 += l.Credit;
            aData.TotalD2 += l.Debit;
        }
        g.Lines.push_back(std::move(l));
    }
}

QString GroupIban(const QString& aIban)
{
    QString s = aIban;
    s.remove(QLatin1Char(' '));
    QString out;
    // A blank goes before characters 4, 8, 12 and so on: "AB12CD34EF" becomes "AB12 CD34 EF".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out += QLatin1Char(' ');
        out += s[i];
    }
    return out;
}

std::vector<TRibSheet> ReadRibSheets(TMyClientDataSet& aRib)
{
    // A blank sheet still gets every field name as a key, with empty text, so it is drawn like a
    // real one.
    auto read = [&aRib](bool blank) {
        TRibSheet sheet;
        for (int i = 0; i < aRib.FieldCount(); ++i) {
            TField* f = aRib.Fields(i);
            if (blank)
                sheet[f->FieldName()] = QString();
            else if (f->FieldName() == QLatin1String("Date"))
                sheet[f->FieldName()] = f->AsDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                sheet[f->FieldName()] = f->AsString();
        }
        // Applied to every sheet; a table without an Iban field gets an empty Iban entry.
        sheet[QStringLiteral("Iban")] = GroupIban(sheet.value(QStringLiteral("Iban")));
        return sheet;
    };
    std::vector<TRibSheet> sheets;
    for (aRib.First(); !aRib.Eof(); aRib.Next())
        sheets.push_back(read(false));
    if (sheets.empty())
        sheets.push_back(read(true));
    // Leaves the table positioned on its first record again.
    aRib.First();
    return sheets;
}

std::vector<TBand> MakeBands(const TReportData& aData, bool aGroupBars, const TBandHeights& h)
{
    std::vector<TBand> bands;
    bands.push_back({TBandKind::Title, h.Title});
    if (!aGroupBars)
        bands.push_back({TBandKind::ColumnHeader, h.ColumnHeader});
    // Two groups of 3 and 2 lines with group bars and several months give 1 + (2+3+1) + (2+2+1) +
    // 1 = 13 bands; without bars the same data gives a title, one column header and 5 details.
    for (int g = 0; g < int(aData.Groups.size()); ++g) {
        if (aGroupBars) {
            bands.push_back({TBandKind::GroupHeader, h.GroupHeader, g});
            bands.push_back({TBandKind::ColumnHeader, h.ColumnHeader, g});
        }
        for (int l = 0; l < int(aData.Groups[size_t(g)].Lines.size()); ++l)
            bands.push_back({TBandKind::Detail, h.Detail, g, l});
        if (aGroupBars && !aData.OneMonth)
            bands.push_back({TBandKind::GroupFooter, h.GroupFooter, g});
    }
    if (aGroupBars)
        bands.push_back({TBandKind::Summary, h.Summary});
    return bands;
}

std::vector<TBand> MakeRibBands(int aCopies, const TBandHeights& h)
{
    std::vector<TBand> bands;
    // Group -1 marks that the band belongs to no group.
    for (int i = 0; i < aCopies; ++i)
        bands.push_back({TBandKind::RibSheet, h.RibSheet, -1, i});
    return bands;
}

std::vector<TReportPage> Paginate(const std::vector<TBand>& aBands, int aBodyHeight)
{
    // There is always at least one page, even when there are no bands.
    std::vector<TReportPage> pages(1);
    int used = 0;
    int colHeaderHeight = 0;
    auto newPage = [&] {
        pages.emplace_back();
        used = 0;
    };
    for (size_t i = 0; i < aBands.size(); ++i) {
        const TBand& b = aBands[i];
        int need = b.Height;
        // With a body of 200 and 120 used, a group header of 60 needs 60+28+28 = 116 with its
        // column titles and first line, so 236 > 200 moves it to a new page.
        if (b.Kind == TBandKind::GroupHeader) {
            // the bar, its column titles and the first line stay together
            for (size_t k = i + 1; k < aBands.size() && k <= i + 2; ++k)
                need += aBands[k].Height;
        }
        // The last column-header height is remembered so that a detail pushed to a new page gets
        // its titles repeated; it is cleared after a group footer.
        if (b.Kind == TBandKind::ColumnHeader)
            colHeaderHeight = b.Height;
        // used > 0 places a band taller than the body alone on an empty page instead of opening
        // page after page.
        if (used > 0 && used + need > aBodyHeight) {
            newPage();
            if (b.Kind == TBandKind::Detail && colHeaderHeight > 0) {
                // The repeated titles carry the detail's group and are counted in the space used
                // before the detail itself.
                pages.back().Bands.push_back({TBandKind::ColumnHeader, colHeaderHeight, b.Group});
                used += colHeaderHeight;
            }
        }
        pages.back().Bands.push_back(b);
        used += b.Height;
        if (b.Kind == TBandKind::GroupFooter)
            colHeaderHeight = 0;
    }
    return pages;
}
