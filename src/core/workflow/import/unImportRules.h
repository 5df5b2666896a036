#pragma once
// The user's own rules for bank lines: "le libellé contient / commence par /
// expression" gives a category, a label and a kind. Kept per account in
// "Regles<N>.ini" of the data folder; the first rule that matches wins.
#include <QList>
#include <QRegularExpression>
#include <QString>

enum class TRuleMode { Contient, CommencePar, Expression };

struct TImportRule {
    TRuleMode Mode = TRuleMode::Contient;
    QString Texte;     // compared without case or accents (an expression: as typed)
    QString Rubrique;  // empty: not set by the rule
    QString Libelle;
    QString Transaction;
    bool operator==(const TImportRule&) const = default;
};

QString RuleModeText(TRuleMode mode); // "contient", "commence par", "expression"

class TImportRules {
public:
    // Expressions longer than this are refused; labels are compared on
    // their first KMaxSubject characters: a rule can never run away.
    static constexpr int KMaxPattern = 200;
    static constexpr int KMaxSubject = 256;

    static QString FileName(int nCompte); // DirData + "Regles<N>.ini"

    // Empty when the rule can be used, else why not, in French.
    static QString Check(const TImportRule& rule);

    const QList<TImportRule>& Rules() const { return FRules; }
    // Raises EVeskError with Check's text on a rule that cannot be used.
    void SetRules(const QList<TImportRule>& rules);

    // Reads the file (none: no rule). Rules that cannot be used are skipped.
    void Load(const QString& fileName);
    // Writes atomically; false with a French message.
    bool Save(const QString& fileName, QString* error = nullptr) const;

    // The first rule matching the bank label, or -1.
    int Match(const QString& label) const;

private:
    QList<TImportRule> FRules;
    QList<QRegularExpression> FCompiled; // parallel; expressions only
    QList<QString> FFolded;              // parallel; the folded text
    void Compile();
};

// Upper case without accents: how "contient" and "commence par" compare.
QString FoldRuleText(const QString& text);
