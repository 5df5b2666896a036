// The entry frame: windows of months, arrows, filtering modes, totals line
// and balance labels.
#include "fraSaisie.h"

#include "controls/ThemeColors.h"
#include "unDefinition.h"
#include "unRoutine.h"
#include "dmDataBase.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include "controls/DateEdit.h"
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

namespace {
// The labels draw a <font size> as points, like the markup was written for
// (HTML would read it as a relative size).
QString MarkupToHtml(QString markup)
{
    static const QRegularExpression font(QStringLiteral("<font face=\"[^\"]*\" size=\"(\\d+)\"( color=\"(\\w+)\")?>"));
    markup.replace(font, QStringLiteral("<span style=\"font-size:\\1pt; color:\\3\">"));
    markup.replace(QStringLiteral("; color:\">"), QStringLiteral("\">"));
    const int last = int(markup.lastIndexOf(QStringLiteral("</font>")));
    if (last >= 0)
        markup.replace(last, 7, QStringLiteral("</span>"));
    return ReadableHtmlColors(markup);
}

void SetTextColor(QLabel* label, bool red)
{
    QPalette p = label->palette();
    // The palette's own text when not red: black would vanish on a dark palette.
    p.setColor(QPalette::WindowText, red ? ReadableTextColor(Qt::red) : QPalette().color(QPalette::WindowText));
    label->setPalette(p);
}
} // namespace

void TFrameSaisie::ShowMonth(QDate aDate, bool aExact)
{
    const TMonthWindow w = MonthWindow(FCompte, FCompte.FilterMois, aDate, aExact, Today());
    FFilterMin = w.Min;
    FFilterMax = w.Max;
    // An empty window is not shown: the previous one stays, and so does
    // its title; with none yet, the grid holds every operation.
    if (!FStore.FilterMois(WindowFilter(w, FCompte.FilterMois), false)) {
        if (!FStore.Ta_Mois->Filtered())
            ShowPeriod({FCompte.FirstDate, FCompte.LastDate}, 0);
        return;
    }
    ShowPeriod(w, FCompte.FilterMois);
    FStore.Ta_Mois->Last();
    ShowTotal();
    UpdateNavigation();
    EnableButtons(!FStore.Ta_Mois->IsEmpty());
}

void TFrameSaisie::ApplyWindow(bool suspend)
{
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active())
        return;
    if (suspend)
        t->DisableControls();
    t->SetFilter(WindowFilter(Window(), FCompte.FilterMois));
    t->SetFiltered(true);
    t->Last();
    if (suspend)
        t->EnableControls();
}

void TFrameSaisie::BGaucheDroitClick(int tag)
{
    if (FCompte.FilterMois <= 0)
        return;
    const TMonthWindow w = MoveWindow(Window(), FCompte.FilterMois, tag == 1);
    FFilterMin = w.Min;
    FFilterMax = w.Max;
    // Reached by the arrows, an empty window is shown empty.
    ApplyWindow(true);
    ShowPeriod(w, FCompte.FilterMois);
    ShowTotal();
    UpdateNavigation();
    EnableButtons(!FStore.Ta_Mois->IsEmpty());
    MoisGrid->setFocus(Qt::OtherFocusReason);
}

void TFrameSaisie::UpdateNavigation()
{
    const TNavigation n = Navigation(FCompte, FCompte.FilterMois, Window());
    BGauche->setEnabled(n.Gauche);
    BDroit->setEnabled(n.Droit);
    const QDate today = Today();
    QDate d = today;
    if (FCompte.FilterMois > 0 && !InWindow(Window(), today)) {
        TMyClientDataSet* t = FStore.Ta_Mois;
        if (t->Active() && !t->IsEmpty())
            d = t->FieldByName(QStringLiteral("Date"))->AsDate();
        if (!d.isValid())
            d = today;
    }
    MaskEditDate->setDate(d);
}

void TFrameSaisie::PMI_MoisClick(QAction* item)
{
    if (item) {
        FCompte.FilterMois = item->data().toInt();
        item->setChecked(true);
        ShowMonth(Today(), false);
        return;
    }
    // From Initialise: only the matching item is checked.
    PMI_FiltrageGroup->setExclusive(false);
    for (QAction* a : PMI_FiltrageGroup->actions())
        a->setChecked(a->data().toInt() == FCompte.FilterMois);
    PMI_FiltrageGroup->setExclusive(true);
}

void TFrameSaisie::EnableButtons(bool a)
{
    ButtonCorrection->setEnabled(a);
    ButtonSuppression->setEnabled(a);
    ButtonImpression->setEnabled(a);
}

void TFrameSaisie::ShowStoreChange()
{
    ShowSolde();
    ShowTotal();
    UpdateNavigation();
    EnableButtons(FStore.Ta_Mois->Active() && !FStore.Ta_Mois->IsEmpty());
    ShowComment();
}

void TFrameSaisie::ShowTotal()
{
    TMoney credit;
    TMoney debit;
    FStore.MakeCumul(QStringLiteral("Mois"), credit, debit);
    LabelTotal->setText(MarkupToHtml(TotalMarkup(FCompte, credit, debit)));
    // Every operation shown: from the first month to the last, as they are now.
    if (FShownMois <= 0)
        ShowPeriod({FCompte.FirstDate, FCompte.LastDate}, 0);
    LabelArchive->clear();
    if (FCompte.FilterMois != 1)
        return;
    TMyClientDataSet* t = FStore.Ta_Mois;
    if (!t->Active() || t->IsEmpty())
        return;
    const QDate d = t->FieldByName(QStringLiteral("Date"))->AsDate();
    if (!d.isValid())
        return;
    // The current operation's month holds an operation: it is archived when
    // it lies on or before the last archived month.
    const QDate archive(FCompte.AnneeP + 1, FCompte.MoisP, 1);
    if (archive.isValid() && QDate(d.year(), d.month(), 1) <= archive)
        LabelArchive->setText(MarkupToHtml(ArchiveMarkup()));
}

void TFrameSaisie::ShowPeriod(const TMonthWindow& shown, int filterMois)
{
    // The months the grid holds, even when they hold nothing: not the window
    // asked for when that one was empty and not shown.
    FShown = shown;
    FShownMois = filterMois;
    LabelPeriode->setText(PeriodText(FShown, FShownMois));
}

void TFrameSaisie::ShowSolde()
{
    const TSoldeTexts t = SoldeTexts(FCompte);
    LabelSolde->setText(t.Solde);
    SetTextColor(LabelSolde, t.SoldeNegatif);
    LabelSolde->setToolTip(t.SoldeHint);
    ComboBoxCarte->clear();
    ComboBoxCarte->addItems(t.Cartes);
    ComboBoxCarte->setCurrentIndex(t.Cartes.isEmpty() ? -1 : 0);
    LabelSoldeInst->setText(t.SoldeInst);
    LabelSoldeDiff->setVisible(t.HasDiff);
    if (t.HasDiff) {
        LabelSoldeDiff->setText(t.SoldeDiff);
        SetTextColor(LabelSoldeDiff, t.DiffNegatif);
    }
}
