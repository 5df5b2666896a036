// The end of the year: the savings account opened with its password, the
// statistics of the year, the month list and the identity sheet printed to
// PDF, an export in every format, a backup restored over a changed account,
// the direct table viewer and the credit calculator.
#include "JourneyChecks.h"
#include "ProgramSession.h"
#include "JourneyDriver.h"

#include "print/frmExportDialog.h"
#include "print/frmPreview.h"
#include "print/frmPrintDialog.h"
#include "shell/frmConfiguration.h"
#include "tools/frmCredit.h"
#include "tools/frmLectVesk.h"
#include "tools/frmTeeChart.h"
#include "unBackup.h"

#include <QCheckBox>
#include <QClipboard>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QPieSeries>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace {
// Whether a text shows an amount, whichever way its format writes it: some
// field of the text, taken whole, is that number. A machine-read format holds
// the number itself: a spreadsheet cell (<v>83.819999999999993</v>), an XML
// element (<Montant>680</Montant>), a delimited field (680 or 58,8); the
// documents show it grouped (1 234,56).
bool ShowsAmount(const QString& text, TMoney m)
{
    // Tabs, line breaks, semicolons, angle brackets and double quotes split fields, so
    // "<v>83.81</v>" yields "v", "83.81" and "/v".
    static const QRegularExpression fields(QStringLiteral("[\\t\\r\\n;<>\"]"));
    for (const QString& part : text.split(fields, Qt::SkipEmptyParts)) {
        QString field = part.trimmed();
        // Removing the grouping spaces turns a document's "1 234,56" into "1234,56" before
        // parsing.
        field.remove(QChar(0x202F)).remove(QChar(0xA0));
        bool ok = false;
        double v = field.toDouble(&ok);
        if (!ok) // the French decimal mark
            v = QLocale().toDouble(field, &ok);
        // Absolute values are compared, so a debit written as "-680" still shows 680.
        if (ok && TMoney::FromDouble(std::abs(v)).SameCents(m.Abs()))
            return true;
    }
    return false;
}

// Saves the shown preview as PDF through its tool button and the file dialog.
void PreviewToPdf(QWidget* w, const QString& file, int& rank)
{
    auto* preview = qobject_cast<TFormPreview*>(w);
    // The failure message names the class, object name and title of whatever window came up
    // instead of the preview.
    QVERIFY2(preview, qPrintable(QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName() + " " + w->windowTitle()));
    QToolButton* pdf = nullptr;
    // The PDF button is found as the widget each toolbar shows for the TBPdf action; a later
    // toolbar holding it wins.
    for (QToolBar* bar : preview->findChildren<QToolBar*>())
        if (QWidget* b = bar->widgetForAction(preview->TBPdf))
            pdf = qobject_cast<QToolButton*>(b);
    QVERIFY(pdf);
    QVERIFY(AnswerModal([&] { QTest::mouseClick(pdf, Qt::LeftButton); }, [&](QWidget* d) {
        TCloseOnFailure guard(d);
        auto* dialog = qobject_cast<QFileDialog*>(d);
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // The file name is typed into the dialog's own "fileNameEdit" field and accepted with
        // Return on the focused widget.
        ClickType(name, file);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }));
    // rank counts finished steps so callers can check the whole sequence ran.
    ++rank;
    // The file may appear after the dialog closes, so the check retries until it exists.
    QTRY_VERIFY(QFileInfo::exists(file));
    QToolButton* close = nullptr;
    for (QToolBar* bar : preview->findChildren<QToolBar*>())
        if (QWidget* b = bar->widgetForAction(preview->TBClose))
            close = qobject_cast<QToolButton*>(b);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
}

// Slices of the pie: category -> cents.
QMap<QString, qint64> PieValues(QChartView* view)
{
    QMap<QString, qint64> values;
    const auto series = view->chart()->series();
    // Without a first series that is a pie, the map stays empty, so the callers' size comparison
    // fails instead of dereferencing null.
    auto* pie = series.isEmpty() ? nullptr : qobject_cast<QPieSeries*>(series.first());
    if (!pie)
        return values;
    for (QPieSlice* s : pie->slices()) {
        // The category is the text after the first ") ", cut at its last space. Trailing digits,
        // spaces, commas and minus signs are then trimmed.
        QString label = s->label().mid(s->label().indexOf(QStringLiteral(") ")) + 2);
        label.truncate(label.lastIndexOf(QLatin1Char(' ')));
        while (!label.isEmpty() && (label.back().isDigit() || label.back().isSpace() || label.back() == QLatin1Char(',')
                                    || label.back() == QLatin1Char('-')))
            label.chop(1);
        // Slice values are in euros and are rounded to whole cents for an exact comparison.
        values.insert(label, qint64(std::llround(s->value() * 100)));
    }
    return values;
}
} // namespace

void TJourney::CheckLivret()
{
    TFrameSaisie* f = OpenCompte(1);
    QVERIFY(f);
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), Plan.Livret());
    const int months = Plan.Months;
    // The savings balance is checked after the plan's Months months.
    QCOMPARE(ProgramSession().CurrentCompte()->Solde, Plan.LivretSolde(months));
    // One credit a month, the counterpart of the savings schedule.
    TMyClientDataSet* t = Store.Ta_Mois;
    // Filtering is switched off so every record of the month table is scanned.
    t->SetFiltered(false);
    int credits = 0;
    for (int row = 0; row < t->RecordCount(); ++row)
        if (t->ValueAt(row, t->FieldIndex(QStringLiteral("Rubrique"))).toString() == Plan.CodesLivret()[0].Rubrique) {
            ++credits;
            QCOMPARE(TMoney::FromDouble(t->ValueAt(row, t->FieldIndex(QStringLiteral("Montant"))).toDouble()), Plan.Epargne);
            QCOMPARE(t->ValueAt(row, t->FieldIndex(QStringLiteral("RD"))).toString(), QStringLiteral("+"));
        }
    QCOMPARE(credits, months);
    Click(f->ButtonQuitter);
    // The entry window closes asynchronously, so the check retries.
    QTRY_VERIFY(!Form->WindowSaisie);
}

void TJourney::Statistics()
{
    // The opening balance is the account's first operation: a credit of
    // January under "Solde", and the year's figures count it.
    QList<TPlanOp> ops = Plan.Counted();
    // The opening credit is dated on the usage day of January and filed under "Solde", so the
    // Recettes side holds both Salaire and Solde.
    TPlanOp opening;
    opening.Date = QDate(Plan.Year, 1, Plan.Jour());
    opening.Rubrique = QStringLiteral("Solde");
    opening.Montant = Plan.SoldeCourant;
    opening.Credit = true;
    ops.prepend(opening);
    ClickMenuModal(Form->MI_Statistique, [&](QWidget* w) {
        TCloseOnFailure guard(w);
        auto* s = qobject_cast<TFormTeeChart*>(w);
        QVERIFY(s);
        QCOMPARE(s->SE_Annee->value(), Plan.Year);
        ClickBox(s->CB_Mois); // the whole year
        QVERIFY(s->CB_Mois->isChecked());
        // Every category's total of the year, comments left out: the
        // expenses in one chart, the income in the other.
        QMap<QString, TMoney> totals, sides[2];
        // Amounts are unsigned; sides[0] collects debits and sides[1] credits, per category.
        for (const TPlanOp& op : ops)
            if (!op.Comment()) {
                totals[op.Rubrique] += op.Montant;
                sides[op.Credit ? 1 : 0][op.Rubrique] += op.Montant;
            }
        for (const int side : {0, 1}) {
            Choose(s->CB_Sens, side ? QStringLiteral("Recettes") : QStringLiteral("Dépenses"));
            const QMap<QString, qint64> pie = PieValues(s->DBChartRubrique);
            // The pie must have exactly one slice per category of that side, each equal to its
            // yearly total in cents.
            QCOMPARE(pie.size(), sides[side].size());
            for (auto it = sides[side].cbegin(); it != sides[side].cend(); ++it)
                QCOMPARE(pie.value(it.key()), it.value().Cents());
        }

        // The table: one row per category, a column per month, then the total.
        QTableWidget* t = s->sgStatistique;
        // Fourteen columns: the category name, one per month, then the year's total.
        QCOMPARE(t->columnCount(), 14);
        QMap<QString, int> rows;
        // Row 0 is left out, and the other rows are keyed by the text of their first cell.
        for (int r = 1; r < t->rowCount(); ++r)
            rows.insert(t->item(r, 0) ? t->item(r, 0)->text() : QString(), r);
        // A missing item reads as empty, and digits are compared through amountDigits, so grouping
        // and decimal marks do not matter.
        auto cell = [t](int r, int c) { return t->item(r, c) ? amountDigits(t->item(r, c)->text()) : QString(); };
        TMoney credit, debit;
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            QVERIFY2(rows.contains(it.key()), qPrintable(it.key()));
            for (int mois = 1; mois <= 12; ++mois) {
                // A month without operations compares against the digits of a zero amount.
                TMoney m;
                for (const TPlanOp& op : ops)
                    if (op.Rubrique == it.key() && op.Date.month() == mois)
                        m += op.Montant;
                QCOMPARE(cell(rows[it.key()], mois), TypedDigits(m));
            }
            QCOMPARE(cell(rows[it.key()], 13), TypedDigits(it.value()));
        }
        for (const TPlanOp& op : ops)
            if (!op.Comment())
                (op.Credit ? credit : debit) += op.Montant;
        // rows.value gives row 0 when a summary row is missing, so the comparison then reads a row
        // that is not a total.
        QCOMPARE(cell(rows.value(QStringLiteral("Crédit")), 13), TypedDigits(credit));
        QCOMPARE(cell(rows.value(QStringLiteral("Débit")), 13), TypedDigits(debit));
        QCOMPARE(cell(rows.value(QStringLiteral("SOLDE")), 13), TypedDigits(credit - debit));
        Click(s->ButtonFermer);
    });
}

void TJourney::PrintMonthList(const QString& pdf)
{
    int rank = 0;
    // Two modals are answered in turn: the print dialog (rank 1), then the preview (rank 2), and
    // PreviewToPdf adds the third step.
    QVERIFY(AnswerModals([&] { ClickMenu(Form->MI_Imprimer); },
                         [&](QWidget* w, int) {
                             TCloseOnFailure guard(w);
                             if (auto* d = qobject_cast<TFormPrintDialog*>(w)) {
                                 ClickBox(d->CB_Annee); // the whole year
                                 QVERIFY(d->CB_Annee->isChecked());
                                 QCOMPARE(d->SE_Annee->value(), Plan.Year);
                                 ++rank;
                                 Click(Child<QPushButton>(d, "ButtonOK"));
                             } else if (qobject_cast<TFormPreview*>(w)) {
                                 ++rank;
                                 PreviewToPdf(w, pdf, rank);
                             }
                         },
                         2));
    QCOMPARE(rank, 3);
}

void TJourney::PrintRib(const QString& pdf)
{
    int rank = 0;
    // The RIB goes straight to the preview, so only PreviewToPdf's step is counted.
    QVERIFY(AnswerModal([&] { ClickMenu(Form->MI_ImprimerRIB); }, [&](QWidget* w) {
        TCloseOnFailure guard(w);
        PreviewToPdf(w, pdf, rank);
    }));
    QCOMPARE(rank, 1);
}

void TJourney::ExportAll(int mois)
{
    struct TFormat {
        int tag;
        QString ext;
    };
    QList<TFormat> formats;
    // Tags 0 to 5 follow the dialog's radio buttons; the clipboard format has an empty extension.
    for (int tag = 0; tag <= 5; ++tag) // the dialog's buttons, the clipboard last
        formats.append({tag, ExportExtension(TExportFormat(tag))});
    QList<TPlanOp> month;
    // The expected contents are the month's counted operations without comments.
    for (const TPlanOp& op : Plan.Counted())
        if (op.Date.month() == mois && !op.Comment())
            month << op;
    for (const TFormat& fmt : formats) {
        const bool clipboard = fmt.ext.isEmpty(); // no file asked
        const QString base = Env.Root() + QStringLiteral("export-") + fmt.ext;
        // The base name is queued for the program's save prompt; the clipboard export asks for no
        // file.
        if (!clipboard)
            Env.Prompt.Answer(base);
        // Clearing first keeps text from an earlier export from passing the checks.
        QApplication::clipboard()->clear();
        ClickMenuModal(Form->MI_Export, [&](QWidget* w) {
            TCloseOnFailure guard(w);
            auto* d = qobject_cast<TFormExportDialog*>(w);
            QVERIFY(d);
            auto* rb = Child<QRadioButton>(d, QStringLiteral("RBExport%1").arg(fmt.tag));
            // The click lands at x = 6, mid-height, where the radio's indicator is.
            QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
            QVERIFY(rb->isChecked());
            Choose(d->CB_MoisD, NomMois(mois));
            Choose(d->CB_MoisF, NomMois(mois));
            QCOMPARE(d->SE_Annee->value(), Plan.Year);
            Click(Child<QPushButton>(d, "ButtonOK"));
        });
        // The program adds the extension to the base name it was given.
        const QString file = base + QLatin1Char('.') + fmt.ext;
        QVERIFY2(clipboard || QFileInfo::exists(file), qPrintable(file));
        QString text;
        // ODT text sits in content.xml. XLSX keeps labels in sharedStrings.xml and numbers in
        // sheet1.xml, so the two are joined for both checks to find their field.
        if (clipboard)
            text = QApplication::clipboard()->text();
        else if (fmt.ext == QLatin1String("odt"))
            text = QString::fromUtf8(unzipMember(file, QStringLiteral("content.xml")));
        else if (fmt.ext == QLatin1String("xlsx"))
            text = QString::fromUtf8(unzipMember(file, QStringLiteral("xl/sharedStrings.xml"))
                                     + unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        else
            text = fileText(file);
        QVERIFY2(!text.isEmpty(), qPrintable(file));
        for (const TPlanOp& op : month) {
            QVERIFY2(text.contains(op.Libelle), qPrintable(fmt.ext + QLatin1Char(' ') + op.Libelle));
            QVERIFY2(ShowsAmount(text, op.Montant), qPrintable(fmt.ext + QLatin1Char(' ') + Typed(op.Montant)));
        }
        if (fmt.ext == QLatin1String("csv") || clipboard) {
            const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // CSV and clipboard text use CRLF lines: one title line plus one per operation.
            QCOMPARE(lines.size(), 1 + int(month.size())); // the titles, then one line each
        }
    }
}

void TJourney::BackupRestore(const QString& archive)
{
    TFrameSaisie* f = Saisie();
    QVERIFY(f);
    const TMoney before = ProgramSession().CurrentCompte()->Solde;
    // The archive path answers the backup's prompt, and the final message must be the completion
    // text.
    Env.Prompt.Answer(archive);
    ClickMenu(Form->MI_Backup);
    QCOMPARE(Env.Prompt.LastText(), BackupText::Termine);
    QVERIFY(QFileInfo::exists(archive));

    // A purchase typed after the backup, then the backup restored over it.
    TPlanOp extra;
    // A purchase of 999,99 in CodesCourant()[1]'s category, dated the day before the usage day of
    // the last month, lowers the balance so the restore's effect can be seen.
    extra.Date = QDate(Plan.Year, Plan.Months, Plan.Jour() - 1);
    extra.Rubrique = Plan.CodesCourant()[1].Rubrique;
    extra.Libelle = Plan.CodesCourant()[1].Libelle;
    extra.Trans = Plan.CodesCourant()[1].Trans;
    extra.Montant = TMoney::FromCents(99999);
    TypeOperation(extra, extra.Montant);
    QCOMPARE(ProgramSession().CurrentCompte()->Solde, before - extra.Montant);
    Click(f->ButtonQuitter);
    QTRY_VERIFY(!Form->WindowSaisie);

    Env.Prompt.Answer(archive);
    // The queued true answers the restore's confirmation.
    Env.Prompt.Answer(true);
    ClickMenu(Form->MI_Restore);
    QCOMPARE(Env.Prompt.LastText(), BackupText::RestaurationTerminee);
    QVERIFY(Form->FrameSaisie);
    QCOMPARE(ProgramSession().CurrentCompte()->Nom(), Plan.Courant());
    // After the restore, the entry frame is open on the current account and its balance is back to
    // the value from before the purchase.
    QCOMPARE(ProgramSession().CurrentCompte()->Solde, before);
    // No queued answer may be left over once both commands are done.
    QCOMPARE(Env.Prompt.Pending(), 0);
}

void TJourney::TableViewer(int records)
{
    // The viewer is given the current account's data file, named from its internal number.
    const QString file = DirData + QStringLiteral("Compte%1.cds").arg(ProgramSession().CurrentCompte()->InternalNumber());
    ClickMenuModal(Form->MI_Configuration, [&](QWidget* w) {
        TCloseOnFailure guard(w);
        auto* config = qobject_cast<TFormConfiguration*>(w);
        QVERIFY(config);
        // Clicking the box gives it focus so that Ctrl+Alt+D reaches the configuration dialog; the
        // second click further down restores the saved state.
        const bool tray = config->CB_TrayIcon->isChecked();
        ClickBox(config->CB_TrayIcon); // the focus, and the box ticked back below
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(config->CB_TrayIcon));
        QVERIFY(AnswerModal(
            [&] {
                QTest::keyPress(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
                QTest::keyRelease(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
            },
            [&](QWidget* d) {
                TCloseOnFailure guard(d);
                auto* lecture = qobject_cast<TFormLecture*>(d);
                QVERIFY(lecture);
                QCOMPARE(lecture->windowTitle(), QStringLiteral("Lecture data directe"));
                ClickType(lecture->FilenameEdit1, file);
                Click(lecture->B_Ouvrir);
                // The viewer must load exactly the expected number of records.
                QCOMPARE(lecture->Model()->rowCount(), records);
                lecture->close(); // its title bar: Esc would save the file

            }));
        ClickBox(config->CB_TrayIcon);
        QCOMPARE(config->CB_TrayIcon->isChecked(), tray);
        Click(config->bFermer);
    });
}

void TJourney::Credit()
{
    // Twelve thousand euros at 3.5 % over four years.
    const TMoney capital = TMoney::FromCents(1200000);
    const double taux = 3.5;
    const int mois = 48;
    // Annuity formula: monthly rate r = 3.5 / 1200 and payment = C·r / (1 − (1+r)^−48). That is
    // about 268,27 a month, a total near 12 877,06 and a cost near 877,06.
    const double r = taux / 1200.0;
    const double payment = capital.ToDouble() * r / (1.0 - std::pow(1.0 + r, -mois));
    const TMoney echeance = TMoney::FromDouble(payment).RoundedToCents();
    // The total is taken from the unrounded payment times 48, so it can differ by a few cents from
    // the rounded instalment times 48.
    const TMoney total = TMoney::FromDouble(payment * mois).RoundedToCents();
    ClickMenuModal(Form->MI_Credit, [&](QWidget* w) {
        TCloseOnFailure guard(w);
        auto* c = qobject_cast<TFormCredit*>(w);
        QVERIFY(c);
        ClickType(c->Ed_Capital->Edit(), Typed(capital));
        ClickType(c->Ed_Taux, QStringLiteral("3,5"));
        ClickType(c->Ed_Mois, QString::number(mois));
        // Tab moves focus off the months field before the results are read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(c->Ed_Echeance->Value().RoundedToCents(), echeance);
        QCOMPARE(c->Ed_Total->Value().RoundedToCents(), total);
        // The cost is compared as total minus capital, both rounded to cents.
        QCOMPARE(c->Ed_Cout->Value().RoundedToCents(), total - capital);
        Click(c->ButtonFermer);
    });
}
