#pragma once
// Draws one of the four documents on a printer (paper, PDF or the preview)
// with QPainter, band after band: title, month bars, column titles on every
// page, lines, month totals, overall totals and page numbers.
// The list columns keep their widths unless a value would not fit: a number
// (status or period, date, amounts) is never cut, its column widens and the
// text columns give up the room.
#include "unReport.h"

#include <QImage>
#include <QString>

class QPrinter;
class QPainter;

enum class TReportKind { Mois, Echeancier, Recherche, RIB };

struct TReportDocument {
    TReportKind Kind = TReportKind::Mois;
    TReportData Data;
    std::vector<TRibSheet> Ribs; // one identity sheet per copy, all on one page
    QImage Logo;                 // 66 x 66 on the identity sheet; blank when null

    // Pages as they would be drawn on aPrinter's page size.
    std::vector<TReportPage> Layout(const QPrinter& aPrinter) const;
    // False when the printer cannot be drawn on (a file that cannot be written).
    bool Paint(QPrinter* aPrinter) const;
};

// Widths of the seven list columns in layout units for this document's lines.
std::vector<int> ReportColumnWidths(const TReportData& aData);

// Writes the document to a PDF file; false when the file cannot be written.
bool WriteReportPdf(const TReportDocument& aDoc, const QString& aFileName);
