#pragma once
// "Prévisualisation": the pages of a document with zoom, page moves, printing
// and saving as PDF.
#include "unReportPainter.h"

#include <QDialog>

class QPrintPreviewWidget;
class QPrinter;
class QAction;

class TFormPreview : public QDialog {
    Q_OBJECT
public:
    TFormPreview(const TReportDocument& aDoc, QWidget* parent = nullptr);
    ~TFormPreview() override;

    QPrintPreviewWidget* Preview = nullptr;
    QAction* TBZoom100 = nullptr;
    QAction* TBZoomPage = nullptr;
    QAction* TBZoomWidth = nullptr;
    QAction* TBDeuxPages = nullptr;
    QAction* TBFirst = nullptr;
    QAction* TBPrior = nullptr;
    QAction* TBNext = nullptr;
    QAction* TBLast = nullptr;
    QAction* TBPrint = nullptr;
    QAction* TBPdf = nullptr;
    QAction* TBClose = nullptr;

    // Writes the document to aFileName; the message is shown on failure.
    bool SaveAsPdf(const QString& aFileName);

protected:
    bool event(QEvent* e) override;

private:
    TReportDocument FDoc;
    QPrinter* FPrinter = nullptr;
    void PrintClick();
    void PdfClick();
};
