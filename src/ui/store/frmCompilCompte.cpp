/*
 * Shows every account returned by ::FillComptes as a tickable row, followed by a bold total row.
 * Ticking or unticking a row writes the choice back into the account list through SetCompteAdded,
 * using the index stored in the row. It then replaces the total with the text from
 * ::ShowTotalCompte. The itemChanged handler is connected only after the first fill, so building
 * the rows writes nothing back.
 */
#include "frmCompilCompte.h"

#include "unCompilCompte.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormCompilCompte::TFormCompilCompte(TListCompte& list, QWidget* parent)
    : QDialog(parent), FList(list)
{
    setObjectName(QStringLiteral("FormCompilCompte"));
    setWindowTitle(QStringLiteral("Addition de compte"));

    lvComptes = new QTreeWidget(this);
    lvComptes->setObjectName(QStringLiteral("lvComptes"));
    lvComptes->setAccessibleName(QStringLiteral("Comptes"));
    lvComptes->setRootIsDecorated(false);
    lvComptes->setColumnCount(2);
    lvComptes->setHeaderLabels({QStringLiteral("Compte"), QStringLiteral("Solde réel (€)")});
    // Column 1 holds amounts, so its header is right-aligned to match the cells.
    lvComptes->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvComptes->setColumnWidth(0, 300);
    lvComptes->setColumnWidth(1, 100);
    lvComptes->setEditTriggers(QAbstractItemView::NoEditTriggers);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    // The button stays centred whatever the width.
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(ButtonOK);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvComptes, 1);
    layout->addLayout(bar);
    resize(440, 300);
    // Centres the dialog on the parent's top-level window.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());

    FillComptes();
    // Attached only now: filling changes nothing.
    connect(lvComptes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { lvComptesChange(item); });
}

void TFormCompilCompte::FillComptes()
{
    lvComptes->clear();
    // The :: prefix calls the free function of the same name, not this member, which would
    // recurse.
    for (const TCompilItem& c : ::FillComptes(FList)) {
        auto* item = new QTreeWidgetItem(lvComptes, {c.Nom, c.SoldeText});
        // Rows can be ticked but not renamed; the view's NoEditTriggers matches this.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(0, c.Checked ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The index stored in the row is what lvComptesChange passes to SetCompteAdded to find the
        // account again.
        item->setData(0, Qt::UserRole, c.Index);
    }
    // The total row is added last and has no check state and no stored index.
    TotalItem = new QTreeWidgetItem(lvComptes, {QStringLiteral("Total compte"), QString()});
    TotalItem->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = TotalItem->font(0);
    bold.setBold(true);
    TotalItem->setFont(0, bold);
    TotalItem->setFont(1, bold);
    ShowTotalCompte();
}

void TFormCompilCompte::ShowTotalCompte()
{
    // Blocks the view's signals, so writing the total emits no itemChanged.
    const QSignalBlocker block(lvComptes);
    TotalItem->setText(1, ::ShowTotalCompte(FList));
}

void TFormCompilCompte::lvComptesChange(QTreeWidgetItem* item)
{
    // Null items and the total row are ignored. Any other change, even to text, writes the row's
    // current tick.
    if (!item || item == TotalItem)
        return;
    SetCompteAdded(FList, item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked);
    ShowTotalCompte();
}
