/*
 * Shows a report document in a maximized modal preview, with a toolbar for zoom, the two-page
 * view, page moves, printing and saving as PDF. The preview widget draws through the dialog's own
 * high-resolution A4 printer and asks the document to paint itself whenever it needs pages.
 * Printing uses a separate printer chosen in the print dialog, and PDF saving goes through
 * WriteReportPdf. The document is held by value, so a temporary passed by the caller is enough.
 */
#include "frmPreview.h"

#include "TPrompt.h"

#include <QActionGroup>
#include <QEvent>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TFormPreview::TFormPreview(const TReportDocument& aDoc, QWidget* parent)
    : QDialog(parent), FDoc(aDoc), FPrinter(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FormPreview"));
    setWindowTitle(QStringLiteral("Prévisualisation"));
    setWindowState(Qt::WindowMaximized);
    FPrinter->setPageSize(QPageSize(QPageSize::A4));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    // The preview draws on FPrinter, which the dialog owns and deletes in its destructor.
    Preview = new QPrintPreviewWidget(FPrinter, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    lay->addWidget(bar);
    lay->addWidget(Preview, 1);
    // paintRequested fires whenever the widget rebuilds its pages, so each paint must be
    // repeatable from FDoc alone.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { FDoc.Paint(p); });

    // Adds a toolbar action with its object name and tooltip and connects it to either a lambda or
    // a member slot.
    auto add = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The three zoom actions form an exclusive group, so checking one unchecks the others.
    auto* zoom = new QActionGroup(this);
    TBZoom100 = add("TBZoom100", QStringLiteral("Zoom 100%"), [this] {
        Preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        Preview->setZoomFactor(1.0);
    });
    TBZoomPage = add("TBZoomPage", QStringLiteral("Zoom écran"), [this] { Preview->fitInView(); });
    TBZoomWidth = add("TBZoomWidth", QStringLiteral("Zoom à la largeur de la page"), [this] { Preview->fitToWidth(); });
    for (QAction* a : {TBZoom100, TBZoomPage, TBZoomWidth}) {
        a->setCheckable(true);
        zoom->addAction(a);
    }
    TBDeuxPages = add("TBDeuxPages", QStringLiteral("Deux pages"), [this] {
        Preview->setViewMode(Preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? QPrintPreviewWidget::SinglePageView
                                                                                        : QPrintPreviewWidget::FacingPagesView);
    });
    bar->addSeparator();
    TBFirst = add("TBFirst", QStringLiteral("Première page"), [this] { Preview->setCurrentPage(1); });
    TBPrior = add("TBPrior", QStringLiteral("Page précédente"), [this] { Preview->setCurrentPage(Preview->currentPage() - 1); });
    TBNext = add("TBNext", QStringLiteral("Page suivante"), [this] { Preview->setCurrentPage(Preview->currentPage() + 1); });
    TBLast = add("TBLast", QStringLiteral("Dernière page"), [this] { Preview->setCurrentPage(Preview->pageCount()); });
    bar->addSeparator();
    TBPrint = add("TBPrint", QStringLiteral("Imprimer"), &TFormPreview::PrintClick);
    TBPdf = add("TBPdf", QStringLiteral("Enregistrer en PDF"), &TFormPreview::PdfClick);
    TBClose = add("TBClose", QStringLiteral("Fermer"), &QDialog::reject);
}

TFormPreview::~TFormPreview() { delete FPrinter; }

bool TFormPreview::event(QEvent* e)
{
    // On each activation the view returns to a whole-page zoom with its button checked, replacing
    // any zoom chosen earlier.
    if (e->type() == QEvent::WindowActivate) {
        TBZoomPage->setChecked(true);
        Preview->fitInView();
    }
    return QDialog::event(e);
}

void TFormPreview::PrintClick()
{
    // A separate printer is used so that the printer and pages chosen in the dialog leave the
    // preview's FPrinter untouched.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() == QDialog::Accepted)
        FDoc.Paint(&printer);
}

bool TFormPreview::SaveAsPdf(const QString& aFileName)
{
    if (WriteReportPdf(FDoc, aFileName))
        return true;
    Prompt().Error(QStringLiteral("Impossible d'écrire le fichier : %1").arg(aFileName), windowTitle());
    return false;
}

void TFormPreview::PdfClick()
{
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer en PDF"), QString(),
                                                QStringLiteral("Document PDF (*.pdf)"));
    if (name.isEmpty())
        return;
    // The suffix test ignores case, so "x.PDF" is kept as it is while "x" becomes "x.pdf".
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    SaveAsPdf(name);
}
