#include "unReportPainter.h"

#include "unRoutine.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

// Layout units across the printable width (the template's units).
constexpr int KPageWidth = 700;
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
};
// status (or period), Date, Rubrique, Libellé, Transaction, Débit, Crédit
constexpr TColumn KColumns[] = {{"", 16, false},          {"Date", 80, false},        {"Rubrique", 128, false},
                                {"Libellé", 192, false},  {"Transaction", 92, false}, {"Débit", 80, true},
                                {"Crédit", 80, true}};

double ScaleOf(const QPrinter& p)
{
    return p.pageLayout().paintRectPixels(p.resolution()).width() / double(KPageWidth);
}

int BodyHeight(const QPrinter& p)
{
    const QRect r = p.pageLayout().paintRectPixels(p.resolution());
    return int(r.height() / ScaleOf(p)) - KFooterHeight;
}

QFont Font(int px, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QString Amount(TMoney m) { return FormatFloat2(m); }

class TBandPainter {
public:
    TBandPainter(QPainter& p, const TReportDocument& d) : P(p), D(d) {}

    void Paint(const TBand& b, int y)
    {
        switch (b.Kind) {
        case TBandKind::Title: Title(y, b.Height); break;
        case TBandKind::GroupHeader: GroupHeader(b, y, b.Height); break;
        case TBandKind::ColumnHeader: ColumnHeader(y, b.Height); break;
        case TBandKind::Detail: Detail(b, y, b.Height); break;
        case TBandKind::GroupFooter: GroupFooter(b, y); break;
        case TBandKind::Summary: Summary(y); break;
        case TBandKind::RibSheet: Rib(y); break;
        }
    }

    void Footer(int page, int pages, int y)
    {
        P.setFont(Font(10));
        P.setPen(Qt::black);
        const QString text = D.Kind == TReportKind::Echeancier
            ? QStringLiteral("Page %1 de %2").arg(page).arg(pages)
            : QString::number(page);
        P.drawText(QRect(0, y, KPageWidth, KFooterHeight), Qt::AlignCenter, text);
    }

private:
    QPainter& P;
    const TReportDocument& D;

    void Box(const QRect& r, const QColor& fill)
    {
        P.setPen(QPen(Qt::black, 1));
        P.setBrush(fill);
        P.drawRect(r);
        P.setBrush(Qt::NoBrush);
    }

    void Text(const QRect& r, const QString& s, int flags, const QFont& f, const QColor& c = Qt::black)
    {
        P.setFont(f);
        P.setPen(c);
        const QString shown = (flags & Qt::AlignRight) ? s : QFontMetrics(f).elidedText(s, Qt::ElideRight, r.width() - 4);
        P.drawText(r.adjusted(2, 0, -2, 0), flags | Qt::AlignVCenter, shown);
    }

    void Title(int y, int h)
    {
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
        const QRect r(KLeft + 100, y + 12, KPageWidth - 2 * KLeft - 200, h - 24);
        Box(r, KBarFill);
        Text(r, QStringLiteral("Mois de %1 %2").arg(NomMois(g.Mois)).arg(g.Annee), Qt::AlignCenter, Font(16, true), Qt::white);
    }

    void Row(int y, int h, const QStringList& cells, const QFont& f, const QColor* fill)
    {
        int x = KLeft;
        for (size_t i = 0; i < std::size(KColumns); ++i) {
            const QRect r(x, y, KColumns[i].Width, h);
            if (fill)
                Box(r, *fill);
            else {
                P.setPen(QPen(Qt::black, 1));
                P.drawLine(r.topLeft(), r.bottomLeft());
                P.drawLine(r.topRight(), r.bottomRight());
                P.drawLine(r.bottomLeft(), r.bottomRight());
            }
            Text(r, cells.value(int(i)), KColumns[i].Amount && !fill ? Qt::AlignRight : Qt::AlignLeft, f);
            x += KColumns[i].Width;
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
        const TReportLine& l = D.Data.Groups[size_t(b.Group)].Lines[size_t(b.Line)];
        Row(y, h,
            {l.Pointe, l.Date.toString(QStringLiteral("dd/MM/yyyy")), l.Rubrique, l.Libelle, l.Transaction,
             l.Debit.IsZero() ? QString() : Amount(l.Debit), l.Credit.IsZero() ? QString() : Amount(l.Credit)},
            Font(11), nullptr);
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
        Totals(KPageWidth - KLeft - 300, y + 8, g.TotalC, g.TotalD);
    }

    void Summary(int y)
    {
        const QRect r(KLeft, y + 4, 220, 48);
        Box(r, KBalanceFill);
        Text(QRect(r.x(), r.y(), r.width(), 24), QStringLiteral("Solde en cours : "), Qt::AlignLeft, Font(11, true));
        const TMoney s = D.Data.SoldeEnCours;
        Text(QRect(r.x(), r.y() + 24, 160, 24), Amount(s), Qt::AlignRight, Font(11, true), s.IsNegative() ? Qt::red : Qt::black);
        Text(QRect(r.x() + 160, r.y() + 24, 60, 24), D.Data.Monnaie, Qt::AlignLeft, Font(11, true));
        Totals(KPageWidth - KLeft - 300, y + 4, D.Data.TotalC2, D.Data.TotalD2);
    }

    void Rib(int y)
    {
        const TRibSheet& s = D.Rib;
        const QFont f = Font(11);
        const int w = KPageWidth - 2 * KLeft;
        Text(QRect(KLeft, y, 400, 20), s.value(QStringLiteral("NomBanque")), Qt::AlignLeft, Font(12, true));
        Text(QRect(KLeft + w - 120, y, 120, 20), s.value(QStringLiteral("Date")), Qt::AlignRight, f);
        int yy = y + 20;
        for (const char* k : {"AdresseBanque", "CPVilleBanque", "TelBanque"}) {
            Text(QRect(KLeft, yy, 400, 16), s.value(QString::fromLatin1(k)), Qt::AlignLeft, f);
            yy += 16;
        }
        const QRect logo(KLeft + w - 66, y + 22, 66, 66);
        if (D.Logo.isNull())
            P.fillRect(logo, Qt::white);
        else
            P.drawImage(logo, D.Logo);
        yy = y + 96;
        Text(QRect(KLeft, yy, w, 24), QStringLiteral("RELEVÉ D'IDENTITÉ BANCAIRE "), Qt::AlignCenter, Font(16, true));
        yy += 28;
        Text(QRect(KLeft, yy, w, 16),
             QStringLiteral("Ce relevé est destiné à tout organisme souhaitant connaître vos références bancaires"),
             Qt::AlignLeft, Font(10));
        Text(QRect(KLeft, yy + 16, w, 16), QStringLiteral("pour domicilier des virements ou des prélèvements sur votre compte. "),
             Qt::AlignLeft, Font(10));
        yy += 40;
        Text(QRect(KLeft, yy, 150, 16), QStringLiteral("Titulaire du Compte : "), Qt::AlignLeft, Font(11, true));
        for (const char* k : {"Titulaire", "AdresseTitulaire", "CPVilleTitulaire"}) {
            Text(QRect(KLeft + 150, yy, w - 150, 16), s.value(QString::fromLatin1(k)), Qt::AlignLeft, f);
            yy += 16;
        }
        yy += 8;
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
    }
};

} // namespace

std::vector<TReportPage> TReportDocument::Layout(const QPrinter& aPrinter) const
{
    const int body = BodyHeight(aPrinter);
    if (Kind == TReportKind::RIB)
        return Paginate(MakeRibBands(), body);
    return Paginate(MakeBands(Data, Kind == TReportKind::Mois), body);
}

bool TReportDocument::Paint(QPrinter* aPrinter) const
{
    const std::vector<TReportPage> pages = Layout(*aPrinter);
    QPainter p;
    if (!p.begin(aPrinter))
        return false;
    const double scale = ScaleOf(*aPrinter);
    const int body = BodyHeight(*aPrinter);
    TBandPainter bp(p, *this);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            aPrinter->newPage();
        p.resetTransform();
        p.scale(scale, scale);
        int y = 0;
        for (const TBand& b : pages[i].Bands) {
            bp.Paint(b, y);
            y += b.Height;
        }
        bp.Footer(int(i) + 1, int(pages.size()), body);
    }
    return p.end();
}

bool WriteReportPdf(const TReportDocument& aDoc, const QString& aFileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(aFileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return aDoc.Paint(&printer);
}
