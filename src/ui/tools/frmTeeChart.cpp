/*
 * Builds the statistics dialog: period and option controls at the top, a tab with a chart, a tab
 * with a monthly table, and the print and close buttons at the bottom. Any change of year, months
 * or currency option runs Compute. Compute has TStatistique recompute, refills the category list,
 * then redraws the chart with ChartRubrique and the grid with FillTableau. Changing the category,
 * chart type or direction only redraws the chart. FComputing marks a computation in progress, so
 * the month and category signals that it sets off return at once instead of recomputing or drawing
 * half-filled figures. Printing renders either the chart or the table, as the current tab chooses.
 */
#include "tools/frmTeeChart.h"

#include "dmDataBase.h"
#include "unDefinitionCompte.h"
#include "unRoutine.h"
#include "unStatistique.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {
// Distinct colours for many slices: hues spread by the golden angle, with
// two alternating brightnesses so that neighbours differ even when hues meet.
QColor Couleur(int i)
{
    // Worked hues: i = 0 gives 0, i = 1 gives 137, i = 2 gives 275, and i = 3 gives 412.524 mod
    // 360 = 52. Odd indexes take saturation 150 and value 230; even ones take 210 and 190.
    const int hue = int(std::fmod(i * 137.508, 360.0));
    return QColor::fromHsv(hue, i % 2 ? 150 : 210, i % 2 ? 230 : 190);
}
} // namespace

// FStat is built on the same store the dialog keeps, and FSymbole starts as the account's own
// symbol until SetTeeMoneyChange replaces it. Every widget is created and given its first value
// before any signal is connected, so none of that setup triggers a computation. The single Compute
// at the end draws the first figures.
TFormTeeChart::TFormTeeChart(TdtmVesk& store, const TCompte& compte, const QDate& today, QWidget* parent)
    : QDialog(parent)
    , FStore(store)
    , FCompte(compte)
    , FStat(std::make_unique<TStatistique>(store))
    , FSymbole(compte.Symbole)
{
    setObjectName(QStringLiteral("FormTeeChart"));
    setWindowTitle(QStringLiteral("Statistique"));

    SE_Annee = new QSpinBox(this);
    SE_Annee->setObjectName(QStringLiteral("SE_Annee"));
    CB_MoisD = new QComboBox(this);
    CB_MoisD->setObjectName(QStringLiteral("CB_MoisD"));
    CB_MoisF = new QComboBox(this);
    CB_MoisF->setObjectName(QStringLiteral("CB_MoisF"));
    // Both lists share one list of month names, so index i stands for month i + 1 in each, which
    // is how Compute passes them.
    const QStringList mois = CreateListMois();
    CB_MoisD->addItems(mois);
    CB_MoisF->addItems(mois);
    CB_Mois = new QCheckBox(QStringLiteral("Tous les mois"), this);
    CB_Mois->setObjectName(QStringLiteral("CB_Mois"));
    CB_Monnaie = new QCheckBox(QStringLiteral("Statistique en "), this);
    CB_Monnaie->setObjectName(QStringLiteral("CB_Monnaie"));
    ComboBoxCodeRef = new QComboBox(this);
    ComboBoxCodeRef->setObjectName(QStringLiteral("ComboBoxCodeRef"));
    ComboBoxCodeRef->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CB_Sens = new QComboBox(this);
    CB_Sens->setObjectName(QStringLiteral("CB_Sens"));
    CB_Sens->addItems({QStringLiteral("Dépenses"), QStringLiteral("Recettes")});

    auto* haut = new QHBoxLayout;
    auto* periode = new QFormLayout;
    periode->addRow(QStringLiteral("Année :"), SE_Annee);
    periode->addRow(QStringLiteral("Du mois : "), CB_MoisD);
    periode->addRow(QStringLiteral("au mois : "), CB_MoisF);
    haut->addLayout(periode);
    auto* choix = new QFormLayout;
    choix->addRow(CB_Mois);
    choix->addRow(CB_Monnaie);
    choix->addRow(QStringLiteral("Choix de la rubrique :"), ComboBoxCodeRef);
    choix->addRow(QStringLiteral("Montrer les :"), CB_Sens);
    haut->addLayout(choix);
    haut->addStretch();

    pgStatistique = new QTabWidget(this);
    pgStatistique->setObjectName(QStringLiteral("pgStatistique"));
    auto* graphique = new QWidget;
    auto* lg = new QVBoxLayout(graphique);
    CB_Histo = new QComboBox(graphique);
    CB_Histo->setObjectName(QStringLiteral("CB_Histo"));
    CB_Histo->addItems({QStringLiteral("Sectoriel"), QStringLiteral("Histogramme"), QStringLiteral("Aire"),
                        QStringLiteral("Ligne"), QStringLiteral("Point")});
    DBChartRubrique = new QChartView(graphique);
    DBChartRubrique->setObjectName(QStringLiteral("DBChartRubrique"));
    DBChartRubrique->setRenderHint(QPainter::Antialiasing);
    DBChartRubrique->setMinimumSize(640, 420);
    QChart* chart = DBChartRubrique->chart();
    QLinearGradient fond(QPointF(0, 0), QPointF(0, 1));
    fond.setCoordinateMode(QGradient::ObjectBoundingMode);
    fond.setColorAt(0, QColor(255, 255, 255));
    fond.setColorAt(1, QColor(222, 232, 246));
    chart->setBackgroundBrush(fond);
    QFont titre = chart->titleFont();
    titre.setPointSize(17);
    chart->setTitleFont(titre);
    chart->legend()->setAlignment(Qt::AlignLeft);
    LabelFoot = new QLabel(graphique);
    LabelFoot->setObjectName(QStringLiteral("LabelFoot"));
    LabelFoot->setAlignment(Qt::AlignLeft);
    lg->addWidget(CB_Histo, 0, Qt::AlignLeft);
    lg->addWidget(DBChartRubrique, 1);
    lg->addWidget(LabelFoot);
    pgStatistique->addTab(graphique, QStringLiteral("Graphique"));

    sgStatistique = new QTableWidget(this);
    sgStatistique->setObjectName(QStringLiteral("sgStatistique"));
    sgStatistique->horizontalHeader()->hide();
    sgStatistique->verticalHeader()->hide();
    sgStatistique->horizontalHeader()->setDefaultSectionSize(120);
    sgStatistique->verticalHeader()->setDefaultSectionSize(sgStatistique->fontMetrics().height() + 6);
    sgStatistique->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pgStatistique->addTab(sgStatistique, QStringLiteral("Tableau"));

    ButtonImprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    ButtonImprimer->setObjectName(QStringLiteral("ButtonImprimer"));
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    // With auto-default off, pressing Enter in the spin box or a combo box neither prints nor
    // closes the dialog.
    for (QPushButton* b : {ButtonImprimer, ButtonFermer})
        b->setAutoDefault(false);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(ButtonImprimer);
    bas->addWidget(ButtonFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(haut);
    layout->addWidget(pgStatistique, 1);
    layout->addLayout(bas);
    resize(1000, 700);

    // Opening: the current month in both lists, the current year.
    CB_MoisD->setCurrentIndex(today.month() - 1);
    CB_MoisF->setCurrentIndex(today.month() - 1);
    // The earliest year offered is the year of the account's first date, but never later than the
    // current year; an invalid first date leaves only the current year. For example, an account
    // first dated three years back offers four years.
    const int premiere = FCompte.FirstDate.isValid() ? std::min(FCompte.FirstDate.year(), today.year()) : today.year();
    SE_Annee->setRange(premiere, today.year());
    SE_Annee->setValue(today.year());

    connect(SE_Annee, &QSpinBox::valueChanged, this, &TFormTeeChart::Compute);
    connect(CB_MoisD, &QComboBox::currentIndexChanged, this, &TFormTeeChart::CB_MoisDChange);
    connect(CB_MoisF, &QComboBox::currentIndexChanged, this, &TFormTeeChart::CB_MoisFChange);
    connect(CB_Mois, &QCheckBox::toggled, this, &TFormTeeChart::CB_MoisClick);
    connect(CB_Monnaie, &QCheckBox::toggled, this, &TFormTeeChart::CB_MonnaieClick);
    // These three connections only redraw the chart from figures already computed; none of them
    // calls FStat->Compute.
    connect(ComboBoxCodeRef, &QComboBox::currentIndexChanged, this, &TFormTeeChart::ChartRubrique);
    connect(CB_Histo, &QComboBox::currentIndexChanged, this, &TFormTeeChart::ChartRubrique);
    connect(CB_Sens, &QComboBox::currentIndexChanged, this, &TFormTeeChart::ChartRubrique);
    connect(ButtonImprimer, &QPushButton::clicked, this, &TFormTeeChart::ButtonImprimerClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
    Compute();
}

TFormTeeChart::~TFormTeeChart() = default;

// Stores the symbol and the suffix used in titles for the local currency. Figures are recomputed
// only when the local-currency box is checked. Otherwise the new texts take effect once the box is
// checked, which recomputes through CB_MonnaieClick.
void TFormTeeChart::SetTeeMoneyChange(const QString& monnaie, const QString& symbole)
{
    FSymbole = symbole;
    FMonnaie = QStringLiteral(" (en %1)").arg(monnaie);
    CB_Monnaie->setText(QStringLiteral("Statistique en ") + monnaie);
    if (Local())
        Compute();
}

bool TFormTeeChart::Local() const { return CB_Monnaie->isChecked(); }

// The compilation already holds converted amounts: only the symbol changes.
QString TFormTeeChart::Montant(TMoney value) const { return FormatMontantSymbole(!Local(), FSymbole, value); }

// Keeps the start month not after the end month. Example: the end is March (index 2) and the start
// moves to May (4). The end is pushed to 4, its handler finds 4 > 4 false and computes, so the
// change costs one computation, not two.
void TFormTeeChart::CB_MoisDChange()
{
    if (CB_MoisF->currentIndex() < CB_MoisD->currentIndex())
        CB_MoisF->setCurrentIndex(CB_MoisD->currentIndex()); // computes
    else
        Compute();
}

// Mirrors CB_MoisDChange: an end month before the start pulls the start back, and the start's
// handler then does the single computation.
void TFormTeeChart::CB_MoisFChange()
{
    if (CB_MoisD->currentIndex() > CB_MoisF->currentIndex())
        CB_MoisD->setCurrentIndex(CB_MoisF->currentIndex());
    else
        Compute();
}

// While all months are chosen, both lists are locked; Compute itself moves them to the first and
// last month.
void TFormTeeChart::CB_MoisClick()
{
    CB_MoisD->setEnabled(!CB_Mois->isChecked());
    CB_MoisF->setEnabled(!CB_Mois->isChecked());
    Compute();
}

// Compute resets the category list to its first entry, so the selection is saved first and
// restored if the new list still has that index. Restoring emits currentIndexChanged outside the
// computation and redraws that category's chart. If the saved index was 0, no signal fires and the
// chart drawn by Compute stands.
void TFormTeeChart::CB_MonnaieClick()
{
    const int index = ComboBoxCodeRef->currentIndex();
    Compute();
    if (index >= 0 && index < ComboBoxCodeRef->count())
        ComboBoxCodeRef->setCurrentIndex(index);
}

void TFormTeeChart::Compute()
{
    // Guards against reentry: setting the month indexes below fires CB_MoisDChange and
    // CB_MoisFChange, which call Compute again, and those nested calls return here.
    if (FComputing)
        return;
    FComputing = true;
    if (CB_Mois->isChecked()) {
        CB_MoisD->setCurrentIndex(0);
        CB_MoisF->setCurrentIndex(11);
    }
    // Combo indexes start at 0 and months at 1; with all months checked, indexes 0 and 11 become
    // months 1 to 12.
    FStat->Compute(SE_Annee->value(), CB_MoisD->currentIndex() + 1, CB_MoisF->currentIndex() + 1, Local());
    {
        // The signals are blocked so that clearing and refilling the list emit nothing per change;
        // the chart is drawn once, after the guard is cleared.
        const QSignalBlocker quiet(ComboBoxCodeRef);
        ComboBoxCodeRef->clear();
        ComboBoxCodeRef->addItems(FStat->ListRub());
        // Lets the whole list drop down without scrolling; std::max keeps the value at 1 when
        // there are no categories.
        ComboBoxCodeRef->setMaxVisibleItems(std::max(1, int(FStat->ListRub().size())));
        // Index 0 is the entry that ChartRubrique treats as the chart of all categories.
        ComboBoxCodeRef->setCurrentIndex(0);
    }
    // The flag is cleared before drawing, because ChartRubrique returns at once while it is set.
    FComputing = false;
    ChartRubrique();
    FillTableau();
}

// Builds one of three forms: the whole year, a single month when both lists agree, or a range of
// months. Each form is followed by the currency suffix.
QString TFormTeeChart::Periode() const
{
    const int annee = SE_Annee->value();
    QString s;
    if (CB_Mois->isChecked())
        s = QStringLiteral("Année %1").arg(annee);
    else if (CB_MoisD->currentIndex() == CB_MoisF->currentIndex())
        s = QStringLiteral("Mois de %1 %2").arg(CB_MoisD->currentText()).arg(annee);
    else
        s = QStringLiteral("Mois de %1 à %2 %3").arg(CB_MoisD->currentText(), CB_MoisF->currentText()).arg(annee);
    return s + (Local() ? FMonnaie : QStringLiteral(" (en euros)"));
}

void TFormTeeChart::ChartRubrique()
{
    if (FComputing)
        return;
    const QString rubrique = ComboBoxCodeRef->currentText();
    // Index 0, or -1 when the list is empty, means every category: the chart then shows one point
    // per category, income or expenses as CB_Sens chooses. Any other index shows the labels of the
    // selected category.
    const bool toutes = ComboBoxCodeRef->currentIndex() <= 0;
    QChart* chart = DBChartRubrique->chart();
    // Each call adds new series and axes to the same chart, so those of the previous drawing are
    // removed first.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    // The direction applies only to the chart of all categories, so it is locked for a single
    // category.
    CB_Sens->setEnabled(toutes);
    const bool recettes = CB_Sens->currentIndex() == 1;
    // Income and expenses are never parts of one whole.
    const QList<TStatPoint> points = toutes ? FStat->Rubriques(recettes) : FStat->Points(rubrique);
    // The category name is escaped because the title set below is read as rich text, joined to the
    // period by <br>.
    const QString quoi = !toutes ? QStringLiteral("Volume par libellé pour la rubrique : %1").arg(rubrique.toHtmlEscaped())
                         : recettes ? QStringLiteral("Recettes par rubrique")
                                    : QStringLiteral("Dépenses par rubrique");

    QStringList legendes;
    // Legend number i is also the point's x position in the area, line and scatter charts, which
    // lets their hover handler find the legend from x.
    for (int i = 0; i < points.size(); ++i)
        legendes.append(QStringLiteral("(%1) %2 %3").arg(i).arg(points[i].Libelle, Montant(points[i].Montant)));
    auto survol = [this](const QString& texte) { QToolTip::showText(QCursor::pos(), texte, DBChartRubrique); };

    switch (CB_Histo->currentIndex()) {
    case 0: { // Sectoriel
        // The series is created with the chart as parent. Each slice gets a radial gradient from a
        // 30 % lighter centre out to its own colour.
        auto* pie = new QPieSeries(chart);
        pie->setObjectName(QStringLiteral("Series1"));
        pie->setPieSize(0.8);
        for (int i = 0; i < points.size(); ++i) {
            auto* slice = pie->append(legendes[i], points[i].Montant.ToDouble());
            QRadialGradient g(QPointF(0.5, 0.5), 0.8);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, Couleur(i).lighter(130));
            g.setColorAt(1, Couleur(i));
            slice->setBrush(g);
        }
        // Labels only on hover: twenty of them around a pie would overlap.
        connect(pie, &QPieSeries::hovered, this, [survol, pie](QPieSlice* slice, bool state) {
            slice->setExploded(state);
            if (state)
                survol(QStringLiteral("%1 (%2 %)").arg(slice->label(), QLocale().toString(slice->percentage() * 100, 'f', 1)));
            Q_UNUSED(pie);
        });
        chart->addSeries(pie);
        break;
    }
    case 1: { // Histogramme: one set per label, each its own colour
        // Each point gets its own bar set holding a single value, so every bar has its own colour
        // and legend entry.
        auto* bars = new QBarSeries(chart);
        bars->setObjectName(QStringLiteral("Series2"));
        for (int i = 0; i < points.size(); ++i) {
            auto* set = new QBarSet(legendes[i]);
            set->append(points[i].Montant.ToDouble());
            set->setColor(Couleur(i));
            bars->append(set);
        }
        connect(bars, &QBarSeries::hovered, this,
                [survol, bars](bool state, int, QBarSet* set) {
                    if (state)
                        survol(set->label());
                    Q_UNUSED(bars);
                });
        chart->addSeries(bars);
        break;
    }
    default: { // Aire, Ligne, Point
        // The line is built for all three types: the area uses it as its upper edge, the line
        // chart shows it, and the scatter chart only copies its points.
        auto* line = new QLineSeries;
        for (int i = 0; i < points.size(); ++i)
            line->append(i, points[i].Montant.ToDouble());
        QXYSeries* shown = line;
        if (CB_Histo->currentIndex() == 2) {
            auto* area = new QAreaSeries(line);
            area->setObjectName(QStringLiteral("Series3"));
            area->setColor(Couleur(0));
            chart->addSeries(area);
        } else if (CB_Histo->currentIndex() == 3) {
            line->setObjectName(QStringLiteral("Series4"));
            line->setPointsVisible(true);
            chart->addSeries(line);
        } else {
            auto* scatter = new QScatterSeries;
            scatter->setObjectName(QStringLiteral("Series5"));
            scatter->append(line->points());
            // In this branch the line is never added to the chart, so it is deleted once its
            // points are copied.
            delete line;
            shown = scatter;
            chart->addSeries(scatter);
        }
        for (int i = 0; i < points.size(); ++i)
            shown->setPointConfiguration(i, {{QXYSeries::PointConfiguration::Color, Couleur(i)}});
        connect(shown, &QXYSeries::hovered, this, [survol, legendes](const QPointF& p, bool state) {
            // The x of each point was set to its index, so rounding the hovered position gives
            // back the legend index; values out of range are ignored.
            const int i = qRound(p.x());
            if (state && i >= 0 && i < legendes.size())
                survol(legendes[i]);
        });
        shown->setName(toutes ? (recettes ? QStringLiteral("Recettes") : QStringLiteral("Dépenses")) : rubrique);
        // Default axes are created to place the points and then hidden; they are removed at the
        // start of the next drawing.
        chart->createDefaultAxes();
        for (QAbstractAxis* axis : chart->axes())
            axis->setVisible(false);
        break;
    }
    }

    // Every legend entry stays on screen, twenty categories included.
    QFont legende = font();
    // Worked sizes: up to 12 points keep the dialog's font size, 13 to 24 points use 6, and more
    // use 5.5.
    legende.setPointSizeF(points.size() <= 12 ? legende.pointSizeF() : points.size() <= 24 ? 6.0 : 5.5);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setFont(legende);
    chart->setTitle(QStringLiteral("%1<br>%2").arg(quoi, Periode()));
    QStringList pied;
    // The category total appears only for a single category; credit, debit and their difference
    // always follow.
    if (!toutes)
        pied << QStringLiteral("Total pour la rubrique = ") + Montant(FStat->TotalRubrique(rubrique));
    pied << QStringLiteral(" Crédit = ") + Montant(FStat->Credit()) + QStringLiteral("  Débit = ") + Montant(FStat->Debit())
                + QStringLiteral("  Solde = ") + Montant(FStat->Credit() - FStat->Debit());
    // The running balance is taken from the account itself, not from the period just computed.
    pied << QStringLiteral("Solde en cours = ") + FormatMontant(!Local(), true, FSymbole, FCompte.Change, FCompte.Solde);
    LabelFoot->setText(pied.join(QLatin1Char('\n')));
}

// Fills the grid with one extra row for the column headings and one extra column for the line
// titles. The last three lines are totals drawn in bold: the first in dark green, the second in
// blue, the third in red when negative. Example: 10 lines give totaux = 7, so rows 7, 8 and 9 are
// styled. With fewer than three lines, every line counts as a total.
void TFormTeeChart::FillTableau()
{
    const TStatTableau& t = FStat->Tableau();
    sgStatistique->clear();
    // Drops the spans of the last computation before the new headings are merged.
    sgStatistique->clearSpans();
    sgStatistique->setRowCount(int(t.Lignes.size()) + 1);
    sgStatistique->setColumnCount(int(t.Colonnes.size()) + 1);
    auto cell = [this](int r, int c, const QString& text, Qt::Alignment a) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(a | Qt::AlignVCenter);
        sgStatistique->setItem(r, c, item);
        return item;
    };
    QFont gras = sgStatistique->font();
    gras.setBold(true);
    cell(0, 0, QStringLiteral("Année %1").arg(t.Annee), Qt::AlignLeft)->setFont(gras);
    for (int c = 0; c < t.Colonnes.size(); ++c) {
        cell(0, c + 1, t.Colonnes[c], Qt::AlignHCenter);
        sgStatistique->setColumnWidth(c + 1, 90);
    }
    const int totaux = int(t.Lignes.size()) - 3;
    for (int r = 0; r < t.Lignes.size(); ++r) {
        QTableWidgetItem* titre = cell(r + 1, 0, t.Lignes[r], Qt::AlignLeft);
        if (t.Intertitres[size_t(r)]) { // "Recettes", "Dépenses": a heading across the row
            titre->setFont(gras);
            sgStatistique->setSpan(r + 1, 0, 1, int(t.Colonnes.size()) + 1);
            continue;
        }
        if (r >= totaux) {
            titre->setFont(gras);
            titre->setForeground(Qt::red);
            titre->setBackground(Qt::yellow);
        }
        for (int c = 0; c < t.Colonnes.size(); ++c) {
            const TMoney valeur = t.Valeurs[size_t(r)][size_t(c)];
            const QString texte = FormatFloat2(valeur);
            QTableWidgetItem* item = cell(r + 1, c + 1, texte, Qt::AlignRight);
            if (r < totaux)
                continue;
            item->setFont(gras);
            item->setBackground(Qt::white);
            if (r == totaux)
                item->setForeground(Qt::darkGreen);
            else if (r == totaux + 1)
                item->setForeground(Qt::blue);
            else
                item->setForeground(valeur.RoundedToCents().IsNegative() ? Qt::red : Qt::black);
        }
    }
    // Column 0 widens to fit its longest title, while the value columns keep the fixed width of 90
    // set above.
    sgStatistique->resizeColumnToContents(0);
}

void TFormTeeChart::ButtonImprimerClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Tab 1 is the table, printed in landscape; the chart prints in portrait.
    const bool tableau = pgStatistique->currentIndex() == 1;
    printer.setPageOrientation(tableau ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Statistique"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Prévisualisation impression"));
    // The preview calls this each time it needs pages, drawing either the chart or the table,
    // whichever was chosen when printing began.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, tableau](QPrinter* p) { tableau ? PrintTableau(p) : PrintChart(p); });
    preview.exec();
    DBChartRubrique->update();
}

// Grabs the chart widget as a pixmap and scales it to fit the page while keeping its ratio. For
// example, a 640 × 420 grab on a 4000 × 6000 viewport becomes 4000 × 2625. The footer text is
// placed 20 units below the image.
void TFormTeeChart::PrintChart(QPrinter* printer)
{
    QPainter painter(printer);
    const QRect page = painter.viewport();
    const QPixmap image = DBChartRubrique->grab();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    const QRect foot(page.left(), page.top() + size.height() + 20, page.width(), page.height() - size.height() - 20);
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignTop, LabelFoot->text());
}

// Builds HTML from the grid's items, so it prints exactly the texts and colours that FillTableau
// set. Column 0 is silver, cells without a background brush are white, and each text keeps its
// foreground colour.
void TFormTeeChart::PrintTableau(QPrinter* printer)
{
    // One HTML table: the header row repeats on every page.
    QString html = QStringLiteral("<h2 align=center>Statistique par mois pour chaque rubrique %1</h2>")
                       .arg((Local() ? FMonnaie : QStringLiteral(" (en euros)")).toHtmlEscaped());
    html += QStringLiteral("<table border=1 cellspacing=0 cellpadding=2 width=100%><thead><tr>");
    for (int c = 0; c < sgStatistique->columnCount(); ++c)
        html += QStringLiteral("<th bgcolor=silver>%1</th>").arg(sgStatistique->item(0, c)->text().toHtmlEscaped());
    html += QStringLiteral("</tr></thead>");
    for (int r = 1; r < sgStatistique->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < sgStatistique->columnCount(); ++c) {
            const QTableWidgetItem* item = sgStatistique->item(r, c);
            html += QStringLiteral("<td align=%1 bgcolor=%2><font color=%3>%4</font></td>")
                        .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                             c == 0 ? QStringLiteral("silver")
                             : item->background().style() == Qt::NoBrush ? QStringLiteral("#ffffff")
                                                                          : item->background().color().name(),
                             item->foreground().color().name(), item->text().toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(printer);
}
