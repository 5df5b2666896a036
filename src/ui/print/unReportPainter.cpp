/*
 * Lays out and paints the report documents on a printer: the operations lists grouped by month,
 * and the identity sheets. Layout cuts the document's band list into pages that fit the printer's
 * body height. Paint draws each page's bands from top to bottom in a 700-unit-wide coordinate
 * system scaled to the printable width, then adds a page-number footer. TBandPainter draws one
 * band at a time using list column widths from ReportColumnWidths, which widens the number columns
 * to fit their longest cell and takes the difference from the text columns. WriteReportPdf runs
 * the same painting into an A4 PDF file.
 */
#include "unReportPainter.h"

#include "unRoutine.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Layout units across the printable width (the template's units).
constexpr int KPageWidth = 700;
// Heights use the same units, and the footer is taken off the page height to give the body height.
constexpr int KFooterHeight = 20;
constexpr int KLeft = 16;

const QColor KTitleFill(151, 255, 203);
const QColor KBarFill(0, 0, 128);
const QColor KHeaderFill(204, 204, 204);
const QColor KBalanceFill(192, 192, 192);

struct TColumn {
    const char* Title;
    int Width;
    bool Amount;
    bool Number; // never cut: the column widens instead
};
// status (or period), Date, Rubrique, Libellé, Transaction, Débit, Crédit
constexpr TColumn KColumns[] = {{"", 16, false, true},           {"Date", 80, false, true},
                                {"Rubrique", 128, false, false}, {"Libellé", 192, false, false},
                                {"Transaction", 92, false, false}, {"Débit", 80, true, true},
                                {"Crédit", 80, true, true}};
constexpr int KColumnCount = int(std::size(KColumns));
// A text column given up for wider numbers keeps at least this much.
constexpr int KMinTextColumn = 24;
// The cell's inner margins (2 on each side) and one unit for rounding.
constexpr int KCellPad = 5;

// Gives printer pixels per layout unit; for example, a paint rectangle 1400 pixels wide gives 2.0.
double ScaleOf(const QPrinter& p)
{
    return p.pageLayout().paintRectPixels(p.resolution()).width() / double(KPageWidth);
}

int BodyHeight(const QPrinter& p)
{
    const QRect r = p.pageLayout().paintRectPixels(p.resolution());
    return int(r.height() / ScaleOf(p)) - KFooterHeight;
}

// Sizes are pixel sizes under the painter's scale, so fonts grow with the page just as the boxes
// do.
QFont Font(int px, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QString Amount(TMoney m) { return FormatFloat2(m); }

// The seven cells of a list line as printed.
QStringList Cells(const TReportLine& l)
{
    // A zero debit or credit prints as an empty cell.
    return {l.Pointe, l.Date.toString(QStringLiteral("dd/MM/yyyy")), l.Rubrique, l.Libelle, l.Transaction,
            l.Debit.IsZero() ? QString() : Amount(l.Debit), l.Credit.IsZero() ? QString() : Amount(l.Credit)};
}

class TBandPainter {
public:
    // Column widths are computed once per painter from the whole document, so every page shares
    // them; identity sheets have no columns.
    TBandPainter(QPainter& p, const TReportDocument& d) : P(p), D(d)
    {
        if (D.Kind != TReportKind::RIB)
            W = ReportColumnWidths(D.Data);
    }

    // y is the band's top in layout units, and each kind of band draws within its own height.
    void Paint(const TBand& b, int y)
    {
        switch (b.Kind) {
        case TBandKind::Title: Title(y, b.Height); break;
        case TBandKind::GroupHeader: GroupHeader(b, y, b.Height); break;
        case TBandKind::ColumnHeader: ColumnHeader(y, b.Height); break;
        case TBandKind::Detail: Detail(b, y, b.Height); break;
        case TBandKind::GroupFooter: GroupFooter(b, y); break;
        case TBandKind::Summary: Summary(y); break;
        case TBandKind::RibSheet: Rib(b, y); break;
        }
    }

    void Footer(int page, int pages, int y)
    {
        P.setFont(Font(10));
        P.setPen(Qt::black);
        // Only Echeancier shows "Page n de N"; the other kinds show the page number alone.
        const QString text = D.Kind == TReportKind::Echeancier
            ? QStringLiteral("Page %1 de %2").arg(page).arg(pages)
            : QString::number(page);
        P.drawText(QRect(0, y, KPageWidth, KFooterHeight), Qt::AlignCenter, text);
    }

private:
    QPainter& P;
    const TReportDocument& D;
    std::vector<int> W; // list column widths

    // The brush is reset after drawing so later text and lines are not filled.
    void Box(const QRect& r, const QColor& fill)
    {
        P.setPen(QPen(Qt::black, 1));
        P.setBrush(fill);
        P.drawRect(r);
        P.setBrush(Qt::NoBrush);
    }

    // Left-aligned text too long for r is cut with "…" unless aCut is false.
    void Text(const QRect& r, const QString& s, int flags, const QFont& f, const QColor& c = Qt::black, bool aCut = true)
    {
        P.setFont(f);
        P.setPen(c);
        // Right-aligned text and uncut columns are drawn whole. The 4 units subtracted match the
        // 2-unit margins drawn on each side.
        const QString shown = (flags & Qt::AlignRight) || !aCut ? s : QFontMetrics(f).elidedText(s, Qt::ElideRight, r.width() - 4);
        P.drawText(r.adjusted(2, 0, -2, 0), flags | Qt::AlignVCenter, shown);
    }

    void Title(int y, int h)
    {
        // The box leaves 10 units of margin above and below inside the band.
        const QRect r(KLeft, y + 10, KPageWidth - 2 * KLeft, h - 20);
        Box(r, KTitleFill);
        Text(r, D.Data.NomCompte, Qt::AlignCenter, Font(22, true));
        if (D.Kind == TReportKind::Echeancier || D.Kind == TReportKind::Recherche) {
            // the list's caption sits in the title band's lower margin
            const QString cap = D.Kind == TReportKind::Echeancier ? QStringLiteral("Montants en Euro")
                                                                   : QStringLiteral("Impression de la recherche");
            Text(QRect(KLeft, y + h - 12, KPageWidth - 2 * KLeft, 12), cap, Qt::AlignLeft, Font(9, true));
        }
    }

    void GroupHeader(const TBand& b, int y, int h)
    {
        const TReportGroup& g = D.Data.Groups[size_t(b.Group)];
        // The bar is centred, 100 units in from each side of the list width.
        const QRect r(KLeft + 100, y + 12, KPageWidth - 2 * KLeft - 200, h - 24);
        Box(r, KBarFill);
        Text(r, QStringLiteral("Mois de %1 %2").arg(NomMois(g.Mois)).arg(g.Annee), Qt::AlignCenter, Font(16, true), Qt::white);
    }

    // A null fill means a detail line: only the sides and bottom are drawn, so each line uses the
    // bottom of the line above as its top. Amount columns are right-aligned only in detail lines,
    // while header cells stay left-aligned.
    void Row(int y, int h, const QStringList& cells, const QFont& f, const QColor* fill)
    {
        int x = KLeft;
        for (size_t i = 0; i < std::size(KColumns); ++i) {
            const QRect r(x, y, W[i], h);
            if (fill)
                Box(r, *fill);
            else {
                P.setPen(QPen(Qt::black, 1));
                P.drawLine(r.topLeft(), r.bottomLeft());
                P.drawLine(r.topRight(), r.bottomRight());
                P.drawLine(r.bottomLeft(), r.bottomRight());
            }
            // cells.value returns an empty string past the list's end, so a shorter list prints
            // blank cells.
            Text(r, cells.value(int(i)), KColumns[i].Amount && !fill ? Qt::AlignRight : Qt::AlignLeft, f, Qt::black,
                 !KColumns[i].Number);
            x += W[i];
        }
    }

    void ColumnHeader(int y, int h)
    {
        QStringList t;
        for (const TColumn& c : KColumns)
            t << QString::fromUtf8(c.Title);
        Row(y, h, t, Font(11, true), &KHeaderFill);
    }

    void Detail(const TBand& b, int y, int h)
    {
        // b.Group and b.Line index into the document's groups and their lines.
        Row(y, h, Cells(D.Data.Groups[size_t(b.Group)].Lines[size_t(b.Line)]), Font(11), nullptr);
    }

    // "Total débit", "Total crédit" and "Solde :" in a framed box at x.
    void Totals(int x, int y, TMoney c, TMoney d)
    {
        const QString mon = D.Data.Monnaie;
        const int w = 300;
        Box(QRect(x, y, w, 72), Qt::white);
        const QFont f = Font(11);
        Text(QRect(x, y, 170, 24), QStringLiteral("Total débit (%1)").arg(mon), Qt::AlignLeft, f);
        Text(QRect(x + 170, y, 120, 24), Amount(d), Qt::AlignRight, f);
        Text(QRect(x, y + 24, 170, 24), QStringLiteral("Total crédit (%1)").arg(mon), Qt::AlignLeft, f);
        Text(QRect(x + 170, y + 24, 120, 24), Amount(c), Qt::AlignRight, f);
        const TMoney s = c - d;
        Box(QRect(x, y + 48, w, 24), KBalanceFill);
        Text(QRect(x, y + 48, 100, 24), QStringLiteral("Solde :"), Qt::AlignLeft, Font(11, true));
        Text(QRect(x + 100, y + 48, 160, 24), Amount(s), Qt::AlignRight, Font(11, true), s.IsNegative() ? Qt::red : Qt::black);
        Text(QRect(x + 260, y + 48, 40, 24), mon, Qt::AlignLeft, Font(11, true));
    }

    void GroupFooter(const TBand& b, int y)
    {
        const TReportGroup& g = D.Data.Groups[size_t(b.Group)];
        // The box is placed against the right edge: x = 700 - 16 - 300 = 384.
        Totals(KPageWidth - KLeft - 300, y + 8, g.TotalC, g.TotalD);
    }

    void Summary(int y)
    {
        // The current-balance box sits on the left and the document's overall totals on the right,
        // in the same band.
        const QRect r(KLeft, y + 4, 220, 48);
        Box(r, KBalanceFill);
        Text(QRect(r.x(), r.y(), r.width(), 24), QStringLiteral("Solde en cours : "), Qt::AlignLeft, Font(11, true));
        const TMoney s = D.Data.SoldeEnCours;
        Text(QRect(r.x(), r.y() + 24, 160, 24), Amount(s), Qt::AlignRight, Font(11, true), s.IsNegative() ? Qt::red : Qt::black);
        Text(QRect(r.x() + 160, r.y() + 24, 60, 24), D.Data.Monnaie, Qt::AlignLeft, Font(11, true));
        Totals(KPageWidth - KLeft - 300, y + 4, D.Data.TotalC2, D.Data.TotalD2);
    }

    void Rib(const TBand& b, int y)
    {
        static const TRibSheet blank;
        // A Line outside Ribs prints the labels with empty values.
        const TRibSheet& s = b.Line >= 0 && b.Line < int(D.Ribs.size()) ? D.Ribs[size_t(b.Line)] : blank;
        const QFont f = Font(11);
        const int w = KPageWidth - 2 * KLeft;
        Text(QRect(KLeft, y, 400, 20), s.value(QStringLiteral("NomBanque")), Qt::AlignLeft, Font(12, true));
        Text(QRect(KLeft + w - 120, y, 120, 20), s.value(QStringLiteral("Date")), Qt::AlignRight, f);
        int yy = y + 20;
        for (const char* k : {"AdresseBanque", "CPVilleBanque", "TelBanque"}) {
            Text(QRect(KLeft, yy, 400, 16), s.value(QString::fromLatin1(k)), Qt::AlignLeft, f);
            yy += 16;
        }
        // Without a logo, a white 66-unit square is drawn in its place.
        const QRect logo(KLeft + w - 66, y + 22, 66, 66);
        if (D.Logo.isNull())
            P.fillRect(logo, Qt::white);
        else
            P.drawImage(logo, D.Logo);
        yy = y + 92;
        Text(QRect(KLeft, yy, w, 24), QStringLiteral("RELEVÉ D'IDENTITÉ BANCAIRE "), Qt::AlignCenter, Font(16, true));
        yy += 26;
        Text(QRect(KLeft, yy, w, 16),
             QStringLiteral("Ce relevé est destiné à tout organisme souhaitant connaître vos références bancaires"),
             Qt::AlignLeft, Font(10));
        Text(QRect(KLeft, yy + 16, w, 16), QStringLiteral("pour domicilier des virements ou des prélèvements sur votre compte. "),
             Qt::AlignLeft, Font(10));
        yy += 36;
        Text(QRect(KLeft, yy, 150, 16), QStringLiteral("Titulaire du Compte : "), Qt::AlignLeft, Font(11, true));
        for (const char* k : {"Titulaire", "AdresseTitulaire", "CPVilleTitulaire"}) {
            Text(QRect(KLeft + 150, yy, w - 150, 16), s.value(QString::fromLatin1(k)), Qt::AlignLeft, f);
            yy += 16;
        }
        yy += 6;
        const QRect box(KLeft, yy, w, 100);
        Box(box, Qt::white);
        const struct {
            const char* Caption;
            const char* Field;
            int Width;
        } cols[] = {{"Établissement", "Banque", 120}, {"Guichet", "Agence", 120}, {"Compte", "Compte", 220}, {"Clé", "Cle", 60}};
        int x = KLeft + 8;
        for (const auto& c : cols) {
            Text(QRect(x, yy + 4, c.Width, 16), QString::fromUtf8(c.Caption), Qt::AlignLeft, Font(10, true));
            Text(QRect(x, yy + 20, c.Width, 18), s.value(QString::fromLatin1(c.Field)), Qt::AlignLeft, f);
            x += c.Width;
        }
        Text(QRect(KLeft + 8, yy + 44, 100, 16), QStringLiteral("Code IBAN"), Qt::AlignLeft, Font(10, true));
        Text(QRect(KLeft + 108, yy + 44, w - 116, 18), s.value(QStringLiteral("Iban")), Qt::AlignLeft, f);
        Text(QRect(KLeft + 8, yy + 70, 100, 16), QStringLiteral("Code BIC"), Qt::AlignLeft, Font(10, true));
        Text(QRect(KLeft + 108, yy + 70, w - 116, 18), s.value(QStringLiteral("BIC")), Qt::AlignLeft, f);
        // A dashed cut line is drawn under every sheet except the last, 8 units above the band's
        // end.
        if (b.Line + 1 < int(D.Ribs.size())) {
            // where the copies are cut apart
            P.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            const int cut = y + b.Height - 8;
            P.drawLine(0, cut, KPageWidth, cut);
        }
    }
};

} // namespace

// Starts from the template widths. Each Number column then grows to fit its bold title and every
// body cell, measured as the text advance rounded up plus KCellPad. Any excess over the 668-unit
// list width (the template widths sum exactly to 668) is then taken from the text columns.
std::vector<int> ReportColumnWidths(const TReportData& aData)
{
    std::vector<int> w;
    for (const TColumn& c : KColumns)
        w.push_back(c.Width);
    const QFontMetricsF body(Font(11)), head(Font(11, true));
    auto need = [](const QFontMetricsF& fm, const QString& s) {
        // An empty cell needs nothing, so an all-empty status column keeps its 16 units.
        return s.isEmpty() ? 0 : int(std::ceil(fm.horizontalAdvance(s))) + KCellPad;
    };
    for (int i = 0; i < KColumnCount; ++i)
        if (KColumns[i].Number)
            w[size_t(i)] = std::max(w[size_t(i)], need(head, QString::fromUtf8(KColumns[i].Title)));
    for (const TReportGroup& g : aData.Groups)
        for (const TReportLine& l : g.Lines) {
            const QStringList cells = Cells(l);
            for (int i = 0; i < KColumnCount; ++i)
                if (KColumns[i].Number)
                    w[size_t(i)] = std::max(w[size_t(i)], need(body, cells[i]));
        }
    // the text columns give up what the numbers took, each in proportion
    // to what it has above its minimum
    int over = std::accumulate(w.begin(), w.end(), 0) - (KPageWidth - 2 * KLeft);
    int room = 0;
    for (int i = 0; i < KColumnCount; ++i)
        if (!KColumns[i].Number)
            room += w[size_t(i)] - KMinTextColumn;
    // When everything fits, or the text columns are already at their minimum, the widths are
    // returned as they are.
    if (over <= 0 || room <= 0)
        return w;
    // At most room is taken, so no text column falls below KMinTextColumn.
    const int total = std::min(over, room);
    int given = 0;
    int last = -1;
    for (int i = 0; i < KColumnCount; ++i)
        if (!KColumns[i].Number) {
            // Integer shares round down, and the remainder comes off the last text column. For
            // example, with over = 30 and room = 104 + 168 + 68 = 340, the parts are 9, 14 and 6;
            // the missing 1 comes off Transaction.
            const int part = total * (w[size_t(i)] - KMinTextColumn) / room;
            w[size_t(i)] -= part;
            given += part;
            last = i;
        }
    w[size_t(last)] -= total - given;
    return w;
}

std::vector<TReportPage> TReportDocument::Layout(const QPrinter& aPrinter) const
{
    const int body = BodyHeight(aPrinter);
    if (Kind == TReportKind::RIB) {
        // the copies share one page, each band a little shorter if need be
        const int copies = std::max(1, int(Ribs.size()));
        TBandHeights h;
        // Each sheet's band is capped at an equal share of the body; for example, a body of 980
        // with 3 copies caps each band at 326.
        h.RibSheet = std::min(h.RibSheet, body / copies);
        return Paginate(MakeRibBands(copies, h), body);
    }
    return Paginate(MakeBands(Data, Kind == TReportKind::Mois), body);
}

bool TReportDocument::Paint(QPrinter* aPrinter) const
{
    // The layout is computed before begin(), from the printer's current page layout.
    const std::vector<TReportPage> pages = Layout(*aPrinter);
    QPainter p;
    // If begin fails, for example because a PDF file cannot be opened, the function returns false
    // without drawing any page.
    if (!p.begin(aPrinter))
        return false;
    const double scale = ScaleOf(*aPrinter);
    const int body = BodyHeight(*aPrinter);
    TBandPainter bp(p, *this);
    for (size_t i = 0; i < pages.size(); ++i) {
        // newPage is called before every page except the first, because begin() already opens the
        // first page.
        if (i > 0)
            aPrinter->newPage();
        // The transform is reset and scaled on every page so each page starts from the same layout
        // units.
        p.resetTransform();
        p.scale(scale, scale);
        int y = 0;
        for (const TBand& b : pages[i].Bands) {
            bp.Paint(b, y);
            y += b.Height;
        }
        // The footer is drawn at the body height, just below the band area.
        bp.Footer(int(i) + 1, int(pages.size()), body);
    }
    return p.end();
}

bool WriteReportPdf(const TReportDocument& aDoc, const QString& aFileName)
{
    // This uses its own printer, independent of any preview: high resolution, A4, and the same
    // Paint as the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(aFileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return aDoc.Paint(&printer);
}
