/*
 * Shows a loan's repayment schedule in a tree list, one row per month. Calcul builds the rows from
 * TableauAmortissement and formats their cells with AmortLigneTextes. An event filter on the list
 * turns Ctrl+A into select-all and Ctrl+C into a copy of the selected rows, built by
 * AmortCopieTexte, to the clipboard. Each time the window is shown a tooltip recalls these two
 * keys. Fermer only hides the window, so its owner can refill and show the same instance again.
 */
#include "tools/frmAmortissement.h"

#include "TPrompt.h"
#include "unCredit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormAmort::TFormAmort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAmort"));
    setWindowTitle(QStringLiteral("Tableau d'amortissement"));
    auto* layout = new QVBoxLayout(this);
    ListAmort = new QTreeWidget(this);
    ListAmort->setObjectName(QStringLiteral("ListAmort"));
    ListAmort->setAccessibleName(QStringLiteral("Tableau d'amortissement"));
    ListAmort->setRootIsDecorated(false);
    ListAmort->setUniformRowHeights(true);
    ListAmort->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListAmort->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListAmort->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListAmort->setAlternatingRowColors(true);
    // Draws thin right and bottom borders on every cell, so the rows read as a grid.
    ListAmort->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"));
    ListAmort->setHeaderLabels({QStringLiteral("Mois"), QStringLiteral("Capital"), QStringLiteral("Mensualité"),
                                QStringLiteral("Intérêt"), QStringLiteral("Intérêts Cumulés"),
                                QStringLiteral("Amortissement"), QStringLiteral("Capital Restant")});
    // Columns 1 to 6 hold amounts and are right-aligned in the header, as Calcul does for each
    // row's cells; column 0 is the month number.
    for (int c = 1; c < 7; ++c)
        ListAmort->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Every column stretches to share the width, and the month column is then set to fit its
    // contents.
    ListAmort->header()->setSectionResizeMode(QHeaderView::Stretch);
    ListAmort->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The filter lets eventFilter see the list's key presses before the list handles them itself.
    ListAmort->installEventFilter(this);
    layout->addWidget(ListAmort);

    auto* bas = new QHBoxLayout;
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    // Hiding instead of closing keeps the dialog and its rows alive for the next Calcul and show.
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::hide);
    bas->addStretch();
    bas->addWidget(ButtonFermer);
    bas->addStretch();
    layout->addLayout(bas);
    resize(720, 420);
}

void TFormAmort::Calcul(int NbMois, double Taux, long double Capital)
{
    // Old rows are dropped first, so a call with NbMois <= 0 leaves an empty list.
    ListAmort->clear();
    if (NbMois <= 0)
        return;
    // The default locale decides the number format of every cell.
    const QLocale locale;
    QList<QTreeWidgetItem*> items;
    for (const TAmortLigne& l : TableauAmortissement(NbMois, Taux, Capital)) {
        QStringList cells{QString::number(l.Mois)};
        cells += AmortLigneTextes(l, locale);
        auto* item = new QTreeWidgetItem(cells);
        for (int c = 1; c < 7; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    // All rows are added in one call once they are built.
    ListAmort->addTopLevelItems(items);
}

QString TFormAmort::SelectionTexte() const
{
    QList<QStringList> lignes;
    // Rows are walked in list order, so the copied text keeps the schedule's month order whatever
    // order the rows were selected in.
    for (int i = 0; i < ListAmort->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListAmort->topLevelItem(i);
        if (!item->isSelected())
            continue;
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells.append(item->text(c));
        lignes.append(cells);
    }
    return AmortCopieTexte(lignes);
}

void TFormAmort::ListAmortCopy()
{
    QApplication::clipboard()->setText(SelectionTexte());
    Prompt().Information(QStringLiteral("Données transférées dans le presse-papiers.\n"
                                            "Utilisez \"Crtl V\" ou \"Coller\" pour récupérer les données depuis\n"
                                        "un traitement de texte ou Excel."));
}

bool TFormAmort::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the key from reaching the list, so its own Ctrl+A and Ctrl+C handling
    // does not run as well.
    if (watched == ListAmort && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_A) {
                ListAmort->selectAll();
                return true;
            }
            if (key->key() == Qt::Key_C) {
                ListAmortCopy();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAmort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The balloon hint, ten seconds.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        QToolTip::showText(ListAmort->mapToGlobal(QPoint(40, 40)),
                           QStringLiteral("Utiliser <Ctrl C> pour copier la sélection dans le presse-papiers\n"
                                          "Utiliser <Ctrl A> pour tout sélectionner"),
                           ListAmort, QRect(), 10000);
    });
}
