/*
 * Checks, keeps, reads, writes and applies an account's import rules. SetRules and Load pass each
 * rule through Check, then Compile rebuilds two lists parallel to FRules: a compiled expression,
 * left empty for the plain-text modes, and the folded rule text. Match depends on those lists
 * staying index-aligned with FRules, so any change to FRules must be followed by Compile. The file
 * holds one section per rule, numbered from 1; Load stops at the first missing number and Save
 * writes the sections back consecutively.
 */
#include "unImportRules.h"

#include "IniFile.h"
#include "unException.h"
#include "unGlobals.h"

#include <utility>

namespace {
const QString KSection = QStringLiteral("Regle%1");

// The word stored in the file for each mode. Load maps it back and reads any unknown or missing
// word as Contient.
QString ModeKey(TRuleMode m)
{
    switch (m) {
    case TRuleMode::Contient: return QStringLiteral("contient");
    case TRuleMode::CommencePar: return QStringLiteral("commence");
    case TRuleMode::Expression: return QStringLiteral("expression");
    }
    return {};
}
// The engine's reasons in English, said in French for the common ones.
QString PatternErrorText(const QString& english)
{
    // The engine's message is matched by substring, ignoring case; the first entry it contains
    // gives the French text.
    static const std::pair<const char*, const char*> known[] = {
        {"missing closing parenthesis", "une parenthèse fermante « ) » manque"},
        {"unmatched closing parenthesis", "une parenthèse fermante « ) » n'a pas d'ouvrante"},
        {"missing terminating ] for character class", "un crochet fermant « ] » manque"},
        {"quantifier does not follow a repeatable item", "« * », « + », « ? » ou « { » ne suit rien à répéter"},
        {"\\ at end of pattern", "l'expression finit par une barre oblique inverse « \\ »"},
        {"range out of order in character class", "un intervalle entre crochets est à l'envers"},
        {"numbers out of order in {} quantifier", "les nombres entre accolades sont à l'envers"},
        {"number too big in {} quantifier", "un nombre entre accolades est trop grand"},
        {"unrecognized character follows \\", "un caractère inconnu suit la barre oblique inverse « \\ »"},
    };
    for (const auto& [en, fr] : known)
        if (english.contains(QLatin1String(en), Qt::CaseInsensitive))
            return QString::fromUtf8(fr);
    return QStringLiteral("sa forme n'est pas reconnue");
}
} // namespace

// Text shown to the user; it differs from ModeKey only for CommencePar, shown as "commence par"
// but stored as "commence".
QString RuleModeText(TRuleMode mode)
{
    switch (mode) {
    case TRuleMode::Contient: return QStringLiteral("contient");
    case TRuleMode::CommencePar: return QStringLiteral("commence par");
    case TRuleMode::Expression: return QStringLiteral("expression");
    }
    return {};
}

QString FoldRuleText(const QString& text)
{
    QString out;
    // NFKD splits an accented letter into its base letter and a combining mark; dropping the
    // non-spacing marks and upper-casing turns "Espèces" into "ESPECES".
    for (const QChar c : text.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    // simplified trims and collapses inner runs of white space, so "  a   b " becomes "A B".
    return out.simplified();
}

// Account 3 gives DirData + "Regles3.ini".
QString TImportRules::FileName(int nCompte) { return DirData + QStringLiteral("Regles%1.ini").arg(nCompte); }

QString TImportRules::Check(const TImportRule& rule)
{
    // Empty text and nothing to propose are refused whatever the mode; plain-text rules are
    // accepted once these two pass.
    if (rule.Texte.trimmed().isEmpty())
        return QStringLiteral("Indiquez le texte que le libellé de la banque doit contenir.");
    if (rule.Rubrique.isEmpty() && rule.Libelle.isEmpty() && rule.Transaction.isEmpty())
        return QStringLiteral("Indiquez au moins une rubrique, un libellé ou une transaction à proposer.");
    if (rule.Mode != TRuleMode::Expression)
        return {};
    // The length is checked before compiling, so an over-long pattern is never built.
    if (rule.Texte.size() > KMaxPattern)
        return QStringLiteral("L'expression est trop longue (%1 caractères au plus).").arg(KMaxPattern);
    const QRegularExpression re(rule.Texte, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        return QStringLiteral("L'expression « %1 » n'est pas valide : %2 (vers le caractère %3).")
            .arg(rule.Texte, PatternErrorText(re.errorString()), QString::number(re.patternErrorOffset() + 1));
    return {};
}

void TImportRules::SetRules(const QList<TImportRule>& rules)
{
    // Every rule is checked before any is kept: one bad rule throws and leaves the current rules
    // and compiled lists untouched.
    for (const TImportRule& r : rules) {
        const QString why = Check(r);
        if (!why.isEmpty())
            throw EVeskError(why);
    }
    FRules = rules;
    Compile();
}

void TImportRules::Compile()
{
    // Each list gets exactly one entry per rule, so index i always belongs to FRules[i];
    // non-expression rules get a default expression that Match never reads.
    FCompiled.clear();
    FFolded.clear();
    for (const TImportRule& r : FRules) {
        QRegularExpression re;
        if (r.Mode == TRuleMode::Expression) {
            re = QRegularExpression(r.Texte, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
            // Compiles the pattern now rather than on its first match.
            re.optimize();
        }
        FCompiled << re;
        FFolded << FoldRuleText(r.Texte);
    }
}

void TImportRules::Load(const QString& fileName)
{
    FRules.clear();
    const TIniFile ini(fileName);
    // Sections are read from Regle1 upward and reading stops at the first gap: with Regle1, Regle2
    // and Regle4 only the first two are read.
    for (int i = 1;; ++i) {
        const QString s = KSection.arg(i);
        if (!ini.SectionExists(s))
            break;
        TImportRule r;
        const QString mode = ini.ReadString(s, QStringLiteral("Mode"), QString());
        r.Mode = mode == ModeKey(TRuleMode::Expression)    ? TRuleMode::Expression
                 : mode == ModeKey(TRuleMode::CommencePar) ? TRuleMode::CommencePar
                                                           : TRuleMode::Contient;
        r.Texte = ini.ReadString(s, QStringLiteral("Texte"), QString());
        r.Rubrique = ini.ReadString(s, QStringLiteral("Rubrique"), QString());
        r.Libelle = ini.ReadString(s, QStringLiteral("Libelle"), QString());
        r.Transaction = ini.ReadString(s, QStringLiteral("Transaction"), QString());
        // Unusable rules are dropped silently; the ones kept take new positions, so a later Save
        // renumbers them without gaps.
        if (Check(r).isEmpty())
            FRules << r;
    }
    Compile();
}

bool TImportRules::Save(const QString& fileName, QString* error) const
{
    // The file is built from the current rules alone, so sections left over from a longer earlier
    // list are not carried over.
    TIniFile ini;
    ini.SetFileName(fileName);
    for (int i = 0; i < FRules.size(); ++i) {
        const TImportRule& r = FRules.at(i);
        const QString s = KSection.arg(i + 1);
        ini.WriteString(s, QStringLiteral("Mode"), ModeKey(r.Mode));
        ini.WriteString(s, QStringLiteral("Texte"), r.Texte);
        ini.WriteString(s, QStringLiteral("Rubrique"), r.Rubrique);
        ini.WriteString(s, QStringLiteral("Libelle"), r.Libelle);
        ini.WriteString(s, QStringLiteral("Transaction"), r.Transaction);
    }
    return ini.UpdateFile(error);
}

int TImportRules::Match(const QString& label) const
{
    // The cut to KMaxSubject characters applies to both modes, before any rule sees the label.
    const QString subject = label.left(KMaxSubject);
    QString folded;
    for (int i = 0; i < FRules.size(); ++i) {
        const TImportRule& r = FRules.at(i);
        if (r.Mode == TRuleMode::Expression) {
            if (FCompiled.at(i).match(subject).hasMatch())
                return i;
            continue;
        }
        // The label is folded only when the first plain-text rule is reached, so a list of
        // expressions alone never folds it.
        if (folded.isNull())
            folded = FoldRuleText(subject);
        // A Contient rule "especes" folds to "ESPECES" and matches the label "Retrait Espèces",
        // folded to "RETRAIT ESPECES"; a CommencePar rule must match at the start.
        if (r.Mode == TRuleMode::Contient ? folded.contains(FFolded.at(i)) : folded.startsWith(FFolded.at(i)))
            return i;
    }
    // Also the result for an empty rule list.
    return -1;
}
