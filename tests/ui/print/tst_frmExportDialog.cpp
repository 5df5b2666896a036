// The grids' "Exporter" items and the export dialog, reached as a person
// reaches them; the files they write are read back.
#include "../entry/SaisieScreen.h"

#include "print/frmExportDialog.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

class TestExportDialog : public QObject {
    Q_OBJECT
private slots:
    void gridExportFollowsShownColumns();
    void clipboardAsksNoFile();
    void separatorShownForDelimitedOnly();
    void dialogExportsCheckedColumnsOfThePeriod();
};

namespace {
const QString KLabel = QStringLiteral("Dîner; \"chez\" <Léa> & 🍷");

QAction* ExportItem(TFrameSaisie* f, int tag)
{
    return f->findChild<QAction*>(QStringLiteral("PMI_Exporter%1").arg(tag));
}
} // namespace

void TestExportDialog::gridExportFollowsShownColumns()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()}});
    TFrameSaisie* f = s.Open("gridcsv");
    QVERIFY(f);
    // Libellé moved in front, Transaction hidden.
    QHeaderView* header = f->MoisGrid->horizontalHeader();
    int libelle = -1, transaction = -1;
    for (int c = 0; c < f->DS_Mois->columnCount(); ++c) {
        if (f->DS_Mois->ColumnAt(c).FieldName == QStringLiteral("Libellé"))
            libelle = c;
        if (f->DS_Mois->ColumnAt(c).FieldName == QStringLiteral("Transaction"))
            transaction = c;
    }
    QVERIFY(libelle >= 0 && transaction >= 0);
    header->moveSection(header->visualIndex(libelle), 0);
    f->MoisGrid->setColumnHidden(transaction, true);

    const QString file = s.Env.Root() + QStringLiteral("grille");
    s.Env.Prompt.Answer(file);
    const int row = f->DS_Mois->rowCount() - 1;
    PopupItem(f, row, ExportItem(f, 4));
    QFile csv(file + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList head = lines.first().split(QLatin1Char('\t'));
    QCOMPARE(head.first(), f->DS_Mois->headerData(libelle, Qt::Horizontal).toString());
    QVERIFY(!head.contains(QStringLiteral("Transaction")));
    QCOMPARE(head.size(), header->count() - header->hiddenSectionCount());
    // The label holds quotes: quoted, quotes doubled, as it was typed.
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("\"Dîner; \"\"chez\"\" <Léa> & 🍷\"")));
}

void TestExportDialog::clipboardAsksNoFile()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 3, 1), {{QDate(2011, 3, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()}});
    TFrameSaisie* f = s.Open("clip");
    QVERIFY(f);
    const int asked = s.Env.Prompt.Requests.size();
    PopupItem(f, f->DS_Mois->rowCount() - 1, ExportItem(f, 5));
    QCOMPARE(s.Env.Prompt.Requests.size(), asked);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->text().contains(QStringLiteral("\"Dîner; \"\"chez\"\" <Léa> & 🍷\"")));
    QVERIFY(mime->html().contains(QStringLiteral("&lt;Léa&gt; &amp;")));
}

void TestExportDialog::separatorShownForDelimitedOnly()
{
    TTestEnv env;
    TdtmVesk store;
    TFormExportDialog d(store);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QComboBox* sep = d.findChild<QComboBox*>(QStringLiteral("CBSeparateur"));
    QCOMPARE(d.Tag(), 1); // Excel
    QVERIFY(!sep->isVisible());
    for (int tag = 0; tag < 6; ++tag) {
        auto* rb = d.findChild<QRadioButton*>(QStringLiteral("RBExport%1").arg(tag));
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
        QCOMPARE(d.Tag(), tag);
        QCOMPARE(sep->isVisible(), tag == 4 || tag == 5);
    }
    QCOMPARE(d.Separator(), QStringLiteral("\t"));
}

void TestExportDialog::dialogExportsCheckedColumnsOfThePeriod()
{
    TSaisieScreen s;
    s.MakeAccount(QDate(2011, 1, 1), {{QDate(2011, 2, 4), 12.5, false, QStringLiteral("Loisirs"), KLabel, QString()},
                                      {QDate(2011, 3, 4), 7, true, QStringLiteral("Salaire"), QStringLiteral("Mars"), QString()}});
    TFrameSaisie* f = s.Open("dialog");
    QVERIFY(f);
    TFormExportDialog d(s.Store, s.Form.get());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // CSV with ";", the dates alone, February only.
    auto* rb = d.findChild<QRadioButton*>(QStringLiteral("RBExport4"));
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
    d.CBSeparateur->setCurrentIndex(1);
    for (int i = 0; i < d.CLBColonnes->count(); ++i)
        if (d.CLBColonnes->item(i)->text() != QStringLiteral("Date"))
            d.CLBColonnes->item(i)->setCheckState(Qt::Unchecked);
    d.SpinAnnee->setValue(2011);
    d.CBMoisDeb->setCurrentIndex(1);
    d.CBMoisFin->setCurrentIndex(1);
    const QString file = s.Env.Root() + QStringLiteral("periode.csv");
    s.Env.Prompt.Answer(file);
    QCOMPARE(d.Exporter(1), TExportResult::Done);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()), QStringLiteral("Date\r\n04/02/2011\r\n"));
}

QTEST_MAIN(TestExportDialog)
#include "tst_frmExportDialog.moc"
