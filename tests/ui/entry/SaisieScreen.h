#pragma once
// The entry screen of one account opened in the real main window, and the
// gestures a person uses on it: choosing in a list, typing a date or an
// amount, a right click on the grid.
#include "VeskTest.h"
#include "unVeskSession.h"

#include "controls/DataSetModel.h"
#include "controls/DateEdit.h"
#include "controls/EditBtnMath.h"
#include "entry/fraLibelle.h"
#include "entry/fraSaisie.h"
#include "unSaisie.h"
#include "IniFile.h"
#include "shell/frmVesk.h"
#include "unDefinition.h"
#include "unGlobals.h"
#include "unRoutine.h"
#include "dmDataBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

// An operation already in the account when it is opened.
struct TOp {
    QDate Date;
    double Montant;
    bool Credit;
    QString Rubrique;
    QString Libelle;
    QString Trans;
};

struct TSaisieScreen {
    TTestEnv Env;
    TVeskSession Session{DirAppli};
    TdtmVesk& Store = Session.Store();
    std::unique_ptr<TFormVesk> Form;

    explicit TSaisieScreen(const QDateTime& now = QDateTime(QDate(2011, 3, 15), QTime(10, 0))) : Env(now) {}

    // One euro account "Courant" (balance 1000 on its opening day), a
    // deferred card "Visa", an immediate card "CB", a chequebook
    // "Chèque BNP" at 1234, months up to December 2010 archived.
    void MakeAccount(const QDate& opening, const QList<TOp>& ops = {}, int filterMois = 1)
    {
        {
            TListCompte list;
            list.LoadFromFile();
            const int index = list.Add(list.Vesk().FCpCompte + 1, QStringLiteral("Courant"));
            TCompte* c = list.Compte(index);
            c->Solde = c->SoldeI = c->SoldeR = Eur(1000);
            c->Euro = true;
            c->Symbole = QStringLiteral("F");
            c->Annee = Today().year();
            c->Mois = Today().month();
            c->AnneeP = 2009;
            c->MoisP = 12;
            c->FilterMois = filterMois;
            c->DebitAut = Eur(500);
            TCarte& visa = *c->Carte[size_t(c->AddCarte())];
            visa.Nom = QStringLiteral("Visa");
            visa.DebitDiff = true;
            visa.Bascule = 10;
            visa.Liquidation = 31;
            // Switch on the 10th, settlement at the month's end (10 and 31 March 2011).
            const QDate month(Today().year(), Today().month(), 1);
            visa.BasMois = month.addDays(9);
            visa.LiqMois = month.addMonths(1).addDays(-1);
            visa.LiqMoisPlus = month.addMonths(2).addDays(-1);
            c->Carte[size_t(c->AddCarte())]->Nom = QStringLiteral("CB");
            TCheque& cheque = *c->Cheque[size_t(c->AddCheque())];
            cheque.Nom = QStringLiteral("Chèque BNP");
            cheque.Numero = 1234;
            list.SaveToFile(true, true);
            WriteCodes(c->InternalNumber());
            if (!Store.LoadDataCompte(c, true))
                qFatal("compte non chargé");
            // The opening balance on its day, then the operations as the entry records them.
            TMyClientDataSet* t = Store.Ta_Mois;
            t->Locate(QStringLiteral("IdData"), 1);
            t->Edit();
            t->FieldByName(QStringLiteral("Date"))->SetAsDate(opening);
            t->Post();
            c->FirstDate = opening;
            TSaisie saisie(Store, *c);
            for (const TOp& op : ops) {
                TSaisieLine line;
                line.Date = op.Date;
                line.Rubrique = op.Rubrique;
                line.Libelle = op.Libelle;
                line.Trans = op.Trans;
                line.Montant = Eur(op.Montant);
                line.Credit = op.Credit;
                line.IsTransComment = op.Trans == QLatin1String("Commentaire");
                if (!saisie.RecordOperation(line))
                    qFatal("opération refusée");
            }
            Store.SaveDataCompte(c, true);
        }
    }

    static void WriteCodes(int n)
    {
        TIniFile ini(DirData + QStringLiteral("Compte%1.ini").arg(n));
        const QString refs = QStringLiteral("RefVeskZ");
        const QStringList names = {QStringLiteral("Alimentation"), QStringLiteral("Salaire"), QStringLiteral("Logement"),
                                   QStringLiteral("Notes")};
        ini.WriteInteger(refs, QStringLiteral("Total"), int(names.size()));
        for (int i = 0; i < names.size(); ++i)
            ini.WriteString(refs, QStringLiteral("Ref%1").arg(i + 1), names[i]);
        auto section = [&](const QString& name, bool credit, const QList<QPair<QString, QString>>& libs) {
            ini.WriteInteger(name, QStringLiteral("RD"), credit ? 1 : 0);
            ini.WriteInteger(name, QStringLiteral("Total"), int(libs.size()));
            for (int i = 0; i < libs.size(); ++i) {
                ini.WriteString(name, QStringLiteral("Lib%1").arg(i + 1), libs[i].first);
                ini.WriteString(name, QStringLiteral("Trans%1").arg(i + 1), libs[i].second);
            }
        };
        section(QStringLiteral("Alimentation"), false,
                {{QStringLiteral("Courses"), QStringLiteral("CB")}, {QStringLiteral("Marché"), QStringLiteral("Espèces")}});
        section(QStringLiteral("Salaire"), true, {{QStringLiteral("Paie"), QStringLiteral("Virement")}});
        section(QStringLiteral("Logement"), false, {{QStringLiteral("Loyer"), QStringLiteral("Chèque BNP")}});
        section(QStringLiteral("Notes"), false, {{QStringLiteral("Mémo"), QStringLiteral("Commentaire")}});
        const QStringList trans = {QStringLiteral("Virement"), QStringLiteral("CB"), QStringLiteral("Visa"),
                                   QStringLiteral("Espèces"), QStringLiteral("Chèque BNP"), QStringLiteral("Commentaire")};
        ini.WriteInteger(QStringLiteral("Transactions"), QStringLiteral("Total"), int(trans.size()));
        for (int i = 0; i < trans.size(); ++i)
            ini.WriteString(QStringLiteral("Transactions"), QStringLiteral("Trans%1").arg(i + 1), trans[i]);
        ini.UpdateFile();
    }

    // Starts the program and opens the account; the frame has the focus.
    TFrameSaisie* Open(const char* name)
    {
        Form = std::make_unique<TFormVesk>(Session, nullptr, instanceName("saisie", name));
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get()))
            return nullptr;
        QElapsedTimer clock;
        clock.start();
        while (Form->First && clock.elapsed() < 5000)
            QTest::qWait(10);
        Form->activateWindow();
        if (!QTest::qWaitForWindowActive(Form.get()))
            qWarning("fenêtre non active");
        Form->OpenCompte(0);
        return Form->FrameSaisie;
    }

    TFrameSaisie* Frame() const { return Form ? Form->FrameSaisie : nullptr; }
    TMyClientDataSet* Mois() const { return Store.Ta_Mois; }
};

// A list chosen as a person does: a click opens it, arrows move, Enter picks.
inline void Choose(QComboBox* combo, const QString& text)
{
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    QTest::mouseClick(combo, Qt::LeftButton);
    QTRY_VERIFY(combo->view()->isVisible());
    QWidget* list = QApplication::focusWidget();
    QVERIFY(list);
    int row = combo->view()->currentIndex().row();
    for (; row < target; ++row)
        QTest::keyClick(list, Qt::Key_Down);
    for (; row > target; --row)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
}

// Types a date into the date field: a click gives it the focus with the
// whole date selected, the date typed replaces it.
inline void TypeDate(TDateEdit* edit, const QDate& d)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    typeText(QApplication::focusWidget(), d.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(edit->date(), d);
}

// Types an amount into the focused amount field and presses Enter.
inline void TypeAmountEnter(const QString& amount)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY2(qobject_cast<TMathEdit*>(w), w ? w->metaObject()->className() : "rien");
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    typeText(w, amount);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// A click on the grid's row.
inline void ClickRow(QTableView* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// The grid row holding an operation, -1 when not shown.
inline int RowOf(TFrameSaisie* f, int id)
{
    QAbstractItemModel* m = f->MoisGrid->model();
    for (int row = 0; row < m->rowCount(); ++row)
        if (f->DS_Mois->FieldValue(row, QStringLiteral("IdData")).toInt() == id)
            return row;
    return -1;
}

// A right click on a grid's titles opens the column chooser; a click on the
// item of `title` shows or hides that column. False when the item is missing.
inline bool ChooseColumn(QTableView* grid, const QString& title)
{
    QHeaderView* header = grid->horizontalHeader();
    bool found = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->text() == title) {
                found = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 5), header->viewport()->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(header->viewport(), &e);
    return found;
}

// A right click on a row opens the popup menu; then a click on an item.
inline void PopupItem(TFrameSaisie* f, int row, QAction* item)
{
    const QRect r = f->MoisGrid->visualRect(f->MoisGrid->model()->index(row, 2));
    QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), f->MoisGrid->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(f->MoisGrid->viewport(), &e);
    QTRY_VERIFY(f->PM_Grid->isVisible());
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    QMenu* menu = f->PM_Grid;
    if (!menu->actions().contains(item)) {
        // In a sub-menu: open it first.
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->actions().contains(item)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                menu = a->menu();
                QTRY_VERIFY(menu->isVisible());
                break;
            }
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!f->PM_Grid->isVisible());
}
