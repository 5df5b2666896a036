// One month brought in from the bank's CSV file instead of typed: the file
// written as a French bank writes it, the review grid checked (every line
// new, its category, label and kind taught by the month typed before), then
// "Importer".
#include "JourneyDriver.h"

#include "reconcile/frmImport.h"

#include <QFile>
#include <QTableWidget>

// An operation of the imported month is expected from the file only when it was typed once in the
// plain way, is neither a cheque nor a comment, and some earlier month holds a typed operation
// with the same category, label and kind. That earlier match is what the grid's category, label
// and kind are checked against.
bool TJourney::FromFile(const TPlanOp& op, int mois) const
{
    if (mois != ImportedMonth() || op.Way != TWay::Typed || op.Cheque || op.Comment())
        return false;
    for (int m = 1; m < mois; ++m)
        for (const TPlanOp& before : Plan.Month(m))
            if (before.Way == TWay::Typed && before.Rubrique == op.Rubrique && before.Libelle == op.Libelle
                && before.Trans == op.Trans && before.Date <= Plan.Today(m))
                return true;
    return false;
}

void TJourney::ImportMonth(int mois)
{
    QList<TPlanOp> lines;
    for (const TPlanOp& op : Plan.Month(mois))
        if (FromFile(op, mois))
            lines << op;
    // Without at least one such line, lines.first() and lines.last() below would have nothing to
    // read; QVERIFY returns from the function on failure.
    QVERIFY(!lines.isEmpty());
    // The Société Générale layout, newest first, in Windows-1252.
    QString text = QStringLiteral("=\"%1\";%2;%3;\r\n\r\nDate de l'opération;Libellé;Détail de l'écriture;Montant de l'opération;Devise\r\n")
                       .arg(Plan.NumCompte(), lines.first().Date.toString(QStringLiteral("dd/MM/yyyy")),
                            lines.last().Date.toString(QStringLiteral("dd/MM/yyyy")));
    // The lines are written from last to first, so the file is newest first while lines itself
    // stays in date order for the grid check.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        const TPlanOp& op = lines.at(i);
        // Card (Visa) lines carry a card prefix with the dd/MM date, and the others a SEPA debit
        // prefix. The label is uppercased and followed by " PARIS", so the grid must still show
        // the plain label the typed month taught.
        const QString label = (op.Deferred() ? QStringLiteral("CARTE X1234 %1 ").arg(op.Date.toString(QStringLiteral("dd/MM")))
                                             : QStringLiteral("PRLV SEPA "))
                              + op.Libelle.toUpper() + QStringLiteral(" PARIS");
        // The signed cents are split into euros and a two-digit remainder with a comma: -4507
        // cents gives "-45,07". %2 fills both the libellé and détail columns with the same label.
        const qint64 cents = op.Signed().Cents();
        text += QStringLiteral("%1;%2;%2;%3%4,%5;EUR\r\n")
                    .arg(op.Date.toString(QStringLiteral("dd/MM/yyyy")), label, cents < 0 ? QStringLiteral("-") : QString())
                    .arg(qAbs(cents) / 100)
                    .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
    }
    const QString path = Env.Root() + QStringLiteral("releve-%1.csv").arg(mois);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // The text is encoded by hand: the euro sign becomes byte 0x80, characters below 256 are kept
    // as their code, and anything else becomes '?'.
    for (const QChar c : text)
        bytes += c.unicode() == 0x20AC ? char(0x80) : char(c.unicode() < 256 ? c.unicode() : '?');
    f.write(bytes);
    f.close();

    // Starting at -1 means that if ImportReleve never returns, the final count comparison fails.
    int added = -1;
    QVERIFY(AnswerModal([&] { added = Form->ImportReleve(path); }, [&](QWidget* w) {
        auto* form = qobject_cast<TFormImport*>(w);
        QVERIFY(form);
        TCloseOnFailure close(form);
        QTableWidget* g = form->GridImport;
        QCOMPARE(g->rowCount(), int(lines.size()));
        for (int row = 0; row < g->rowCount(); ++row) {
            // Rows are matched to lines by index, so the grid is expected in ascending date order
            // even though the file is newest first.
            const TPlanOp& op = lines.at(row); // both in date order
            // No line of this month was imported before, so every row must be marked "Nouveau".
            QCOMPARE(g->item(row, TFormImport::ColMarque)->text(), QStringLiteral("Nouveau"));
            QCOMPARE(g->item(row, TFormImport::ColRubrique)->text(), op.Rubrique);
            QCOMPARE(g->item(row, TFormImport::ColLibelle)->text(), op.Libelle);
            QCOMPARE(g->item(row, TFormImport::ColTransaction)->text(), op.Trans);
        }
        Click(form->ButtonImporter);
    }));
    // ImportReleve's result must be the number of lines written to the file.
    QCOMPARE(added, int(lines.size()));
}
