/*
 * Reduces bank labels to forms that can be compared and reads hints from them. Fold removes
 * accents and ligatures and upper-cases. NormaliseLabel cuts dates, times, SEPA reference
 * segments, numbers and month names, and drops bank keywords before the first real word of each
 * segment. LabelKindHint and LabelCardHint read the operation's kind from the label's first words
 * and a masked card number from its text. The word sets and expressions are built once as function
 * statics.
 */
#include "unImportLabel.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {
QString Fold(const QString& label)
{
    QString out;
    out.reserve(label.size());
    // NFKD splits "é" into "e" plus a non-spacing mark, which is dropped, so "Marché" gives
    // "MARCHE". NFKD keeps œ, æ and ß, so they are spelled out below.
    for (const QChar c : label.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        switch (c.unicode()) {
        case u'œ': case u'Œ': out += QStringLiteral("OE"); continue;
        case u'æ': case u'Æ': out += QStringLiteral("AE"); continue;
        case u'ß': out += QStringLiteral("SS"); continue;
        default: break;
        }
        out += c.toUpper();
    }
    return out;
}

// Words a bank puts before what was bought or who was paid.
const QSet<QString>& PrefixWords()
{
    static const QSet<QString> words{
        QStringLiteral("CB"),       QStringLiteral("CARTE"),    QStringLiteral("PRLV"),   QStringLiteral("SEPA"),
        QStringLiteral("VIR"),      QStringLiteral("INST"),     QStringLiteral("VIREMENT"), QStringLiteral("PRELEVEMENT"),
        QStringLiteral("RECU"),     QStringLiteral("EMIS"),     QStringLiteral("FACTURE"), QStringLiteral("PAIEMENT"),
        QStringLiteral("PAR"),      QStringLiteral("DE"),       QStringLiteral("POUR"),    QStringLiteral("MOTIF"),
        QStringLiteral("EUROPEEN"), QStringLiteral("INSTANTANE"), QStringLiteral("PERMANENT"), QStringLiteral("WEB"),
        QStringLiteral("SCT"),      QStringLiteral("SDD"),      QStringLiteral("DU")};
    return words;
}

const QSet<QString>& DateWords()
{
    static const QSet<QString> words{
        QStringLiteral("JANVIER"), QStringLiteral("FEVRIER"), QStringLiteral("MARS"),     QStringLiteral("AVRIL"),
        QStringLiteral("MAI"),     QStringLiteral("JUIN"),    QStringLiteral("JUILLET"),  QStringLiteral("AOUT"),
        QStringLiteral("SEPTEMBRE"), QStringLiteral("OCTOBRE"), QStringLiteral("NOVEMBRE"), QStringLiteral("DECEMBRE"),
        QStringLiteral("JANV"),    QStringLiteral("FEV"),     QStringLiteral("AVR"),      QStringLiteral("JUIL"),
        QStringLiteral("SEPT"),    QStringLiteral("OCT"),     QStringLiteral("NOV"),      QStringLiteral("DEC")};
    return words;
}

// Segments of a SEPA label that only identify the transfer.
bool IsReferenceSegment(const QString& seg)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(REF|ICS|RUM|ID|NOTPROVIDED|IBAN|BIC|RCUR|FRST|NPY)\\b"));
    return re.match(seg).hasMatch();
}
} // namespace

QString NormaliseLabel(const QString& label)
{
    // The label is cut to 512 characters before folding and the pattern work.
    QString s = Fold(label.left(512));
    // Dates, times and card numbers before the punctuation goes.
    static const QRegularExpression dates(QStringLiteral("\\b\\d{1,2}[/.-]\\d{1,2}([/.-]\\d{2,4})?\\b"));
    static const QRegularExpression times(QStringLiteral("\\b\\d{1,2}[H:]\\d{2}\\b"));
    s.replace(dates, QStringLiteral(" "));
    s.replace(times, QStringLiteral(" "));
    // Each "/" segment of a SEPA label starts with its own keywords
    // ("/DE", "/POUR", "/MOTIF"); reference segments go whole.
    QStringList out;
    for (QString seg : s.split(QLatin1Char('/'))) {
        // A segment starting with REF, ICS, RUM, IBAN and the like is dropped whole, with its
        // identifiers.
        if (IsReferenceSegment(seg))
            continue;
        // Every non-alphanumeric character becomes a space, so "MARCHE-PARIS" gives two words.
        for (QChar& c : seg)
            if (!c.isLetterOrNumber())
                c = QLatin1Char(' ');
        // Prefix words are skipped only before the first kept word of each segment, so "DU" stays
        // in "BOULANGERIE DU MARCHE".
        bool leading = true;
        for (const QString& w : seg.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            int digits = 0;
            for (const QChar c : w)
                digits += c.isDigit() ? 1 : 0;
            // References, card numbers ("X1234"), years.
            if (digits >= 4 || (digits > 0 && digits < w.size() && w.size() >= 4 && w.front() == QLatin1Char('X')))
                continue;
            if (DateWords().contains(w))
                continue;
            if (leading && PrefixWords().contains(w))
                continue;
            leading = false;
            out << w;
        }
    }
    // Words are joined by single spaces, so spacing in the bank's label never changes the result.
    return out.join(QLatin1Char(' '));
}

QString LabelKindHint(const QString& label)
{
    // Only the first 80 characters matter, folded so accents and case do not.
    const QString s = Fold(label.left(80)).trimmed();
    const auto starts = [&](const char* w) {
        const QString word = QString::fromLatin1(w);
        // The word must end at the label's end or before a non-letter, so "VIR" fits "VIR SEPA"
        // but not "VIREMENT", which matches the later "VIREMENT" test.
        return s.startsWith(word) && (s.size() == word.size() || !s.at(word.size()).isLetter());
    };
    // Tests run in order and the first match wins; cash withdrawals come first.
    if (s.contains(QLatin1String("RETRAIT DAB")) || starts("DAB") || starts("RETRAIT"))
        return QStringLiteral("DAB");
    if (starts("CARTE") || starts("CB") || starts("PAIEMENT CB") || starts("FACTURE CARTE"))
        return QStringLiteral("Carte");
    if (starts("CHEQUE") || starts("CHQ") || starts("CHEQ"))
        return QStringLiteral("Chèque");
    if (starts("REMISE CHEQUE") || starts("REM CHQ") || starts("REMISE CHQ"))
        return QStringLiteral("Remise de chèques");
    if (starts("PRLV") || starts("PRELEVEMENT") || starts("PRELEV"))
        return QStringLiteral("Prélèvement");
    if (starts("VIR") || starts("VIREMENT"))
        return QStringLiteral("Virement");
    return {};
}

QString LabelCardHint(const QString& label)
{
    // After CARTE or CB (case ignored): X or * characters then four digits; the result is
    // upper-cased, so "cb x1234" gives "X1234". Only the first 120 characters are searched.
    static const QRegularExpression re(QStringLiteral("\\b(?:CARTE|CB)\\s+([X*]+\\d{4})\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(label.left(120));
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}
