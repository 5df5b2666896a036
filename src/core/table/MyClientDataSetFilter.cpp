/*
 * Parses a textual record filter into a tree of TFilterNode, binds it to a field list, and
 * evaluates it against records of a TRecordStore. The filter is made of comparisons between fields
 * and literals with =, <>, <, <=, > or >=, joined by and, or, not and parentheses. TLexer feeds
 * TParser one lookahead token at a time. Bind resolves field names to indices and converts each
 * literal once to the kind of the compared field, so evaluation only reads slots and compares.
 * Calls must come in the order Parse, Bind, then Evaluate, FieldsUsed or RangeOn; before Bind
 * these return false or nothing. Syntax and binding problems are thrown as EDataSetError with a
 * French message.
 */
#include "MyClientDataSetFilter.h"

#include "MyClientDataSetStore.h"

#include <QLocale>
#include <cmath>

namespace {
enum class TOp { Eq, Ne, Lt, Le, Gt, Ge };

// How a bound comparison reads its values.
enum class TKind { Text, Number, Day, DateTimeMs, TimeMs, Bool, Generic };

// One side of a comparison. Text keeps the token as read. Binding sets FieldIndex and FieldType
// for fields, and LitText or LitNum for literals; evaluation reads only those.
struct TOperand {
    enum TType { Field, String, Number };
    TType Type = String;
    QString Text;      // field name, text literal, or the number as written
    double Num = 0;
    int FieldIndex = -1;
    TFieldType FieldType = TFieldType::ftUnknown;
    // Literal converted to the kind of the compared field.
    QString LitText;
    double LitNum = 0;
};

enum class TTok { End, LParen, RParen, Op, String, Number, Name, And, Or, Not };

struct TToken {
    TTok Type = TTok::End;
    QString Text;
    TOp Op = TOp::Eq;
    int Pos = 0;
};

// The position is shown one-based: a fault at offset 0 reads as position 1.
QString SyntaxError(const QString& text, int pos, const QString& what)
{
    return QStringLiteral("Expression de filtre incorrecte : %1 à la position %2 dans « %3 »").arg(what).arg(pos + 1).arg(text);
}

class TLexer {
public:
    explicit TLexer(const QString& s) : S(s) {}
    TToken Next()
    {
        while (I < S.size() && S[I].isSpace())
            ++I;
        TToken t;
        t.Pos = int(I);
        if (I >= S.size())
            return t;
        const QChar c = S[I];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++I;
            t.Type = c == QLatin1Char('(') ? TTok::LParen : TTok::RParen;
            return t;
        }
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.Type = TTok::Op;
            const QChar n = I + 1 < S.size() ? S[I + 1] : QChar();
            // Reads '=' alone, then '<>', '<=' or '>=' as two characters, otherwise a bare '<' or
            // '>'. So '==' lexes as two Eq operators, and the parser rejects the second.
            if (c == QLatin1Char('=')) {
                t.Op = TOp::Eq, I += 1;
            } else if (c == QLatin1Char('<') && n == QLatin1Char('>')) {
                t.Op = TOp::Ne, I += 2;
            } else if (n == QLatin1Char('=')) {
                t.Op = c == QLatin1Char('<') ? TOp::Le : TOp::Ge, I += 2;
            } else {
                t.Op = c == QLatin1Char('<') ? TOp::Lt : TOp::Gt, I += 1;
            }
            return t;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++I;
            QString v;
            // A quote of the same kind, doubled inside the string, stands for one quote: 'l''eau'
            // gives l'eau. Reaching the end before the closing quote throws.
            for (;;) {
                if (I >= S.size())
                    throw EDataSetError(SyntaxError(S, t.Pos, QStringLiteral("chaîne non terminée")));
                if (S[I] == c) {
                    if (I + 1 < S.size() && S[I + 1] == c) {
                        v += c;
                        I += 2;
                        continue;
                    }
                    ++I;
                    break;
                }
                v += S[I++];
            }
            t.Type = TTok::String;
            t.Text = v;
            return t;
        }
        if (c == QLatin1Char('[')) {
            // A bracketed name may hold spaces or other characters. The text between the brackets
            // is trimmed, so '[ ]' yields an empty name, which the parser refuses.
            const qsizetype end = S.indexOf(QLatin1Char(']'), I + 1);
            if (end < 0)
                throw EDataSetError(SyntaxError(S, t.Pos, QStringLiteral("crochet non fermé")));
            t.Type = TTok::Name;
            t.Text = S.mid(I + 1, end - I - 1).trimmed();
            I = end + 1;
            return t;
        }
        auto digitAt = [&](qsizetype k) { return k < S.size() && S[k].isDigit(); };
        // A number starts with a digit, or with '-', '+' or '.' followed by a digit, or with a
        // sign followed by '.' and a digit. So '-.5' is a number, but a lone '-' is an unexpected
        // character.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && (digitAt(I + 1) || (c != QLatin1Char('.') && S.mid(I + 1, 1) == QLatin1String(".") && digitAt(I + 2))))) {
            const qsizetype start = I;
            ++I;
            // Only digits and dots are taken, with no exponent; '1.2.3' becomes one token, which
            // then fails conversion in ParseOperand.
            while (I < S.size() && (S[I].isDigit() || S[I] == QLatin1Char('.')))
                ++I;
            t.Type = TTok::Number;
            t.Text = S.mid(start, I - start);
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = I;
            while (I < S.size() && (S[I].isLetterOrNumber() || S[I] == QLatin1Char('_')))
                ++I;
            t.Text = S.mid(start, I - start);
            const QString low = t.Text.toLower();
            // and, or and not are keywords in any letter case; every other word is a field name.
            t.Type = low == QLatin1String("and") ? TTok::And
                : low == QLatin1String("or")     ? TTok::Or
                : low == QLatin1String("not")    ? TTok::Not
                                                 : TTok::Name;
            return t;
        }
        throw EDataSetError(SyntaxError(S, t.Pos, QStringLiteral("caractère inattendu « %1 »").arg(c)));
    }

private:
    const QString& S;
    qsizetype I = 0;
};
} // namespace

// A node of the parsed filter. And and Or use both children, Not uses only L, and Compare uses A,
// Op and B; binding fills in Kind and CompareType.
struct TFilterNode {
    enum TType { And, Or, Not, Compare };
    TType Type = Compare;
    std::unique_ptr<TFilterNode> L, R;
    TOp Op = TOp::Eq;
    TOperand A, B;
    TKind Kind = TKind::Generic;
    TFieldType CompareType = TFieldType::ftUnknown;
};

namespace {
// Recursive-descent parser over TLexer, with one token of lookahead in Tok. Precedence, loosest
// first: or, then and, then not, parentheses and single comparisons.
class TParser {
public:
    explicit TParser(const QString& s) : Text(s), Lex(s) { Tok = Lex.Next(); }

    std::unique_ptr<TFilterNode> ParseAll()
    {
        auto n = ParseOr();
        if (Tok.Type != TTok::End)
            Fail(QStringLiteral("élément en trop « %1 »").arg(TokText()));
        return n;
    }

private:
    [[noreturn]] void Fail(const QString& what) { throw EDataSetError(SyntaxError(Text, Tok.Pos, what)); }
    QString TokText() const
    {
        switch (Tok.Type) {
        case TTok::LParen: return QStringLiteral("(");
        case TTok::RParen: return QStringLiteral(")");
        case TTok::Op: return QStringLiteral("opérateur");
        case TTok::End: return QStringLiteral("fin");
        default: return Tok.Text;
        }
    }
    void Advance() { Tok = Lex.Next(); }

    std::unique_ptr<TFilterNode> Binary(TFilterNode::TType type, std::unique_ptr<TFilterNode> l, std::unique_ptr<TFilterNode> r)
    {
        auto n = std::make_unique<TFilterNode>();
        n->Type = type;
        n->L = std::move(l);
        n->R = std::move(r);
        return n;
    }
    std::unique_ptr<TFilterNode> ParseOr()
    {
        auto l = ParseAnd();
        // Chains associate to the left: 'a=1 or b=2 or c=3' builds ((a=1 or b=2) or c=3).
        while (Tok.Type == TTok::Or) {
            Advance();
            l = Binary(TFilterNode::Or, std::move(l), ParseAnd());
        }
        return l;
    }
    std::unique_ptr<TFilterNode> ParseAnd()
    {
        auto l = ParseNot();
        while (Tok.Type == TTok::And) {
            Advance();
            l = Binary(TFilterNode::And, std::move(l), ParseNot());
        }
        return l;
    }
    std::unique_ptr<TFilterNode> ParseNot()
    {
        if (Tok.Type == TTok::Not) {
            Advance();
            // not applies only to the next not, parenthesised group or comparison, so 'not a=1 and
            // b=2' means (not a=1) and b=2.
            return Binary(TFilterNode::Not, ParseNot(), nullptr);
        }
        if (Tok.Type == TTok::LParen) {
            Advance();
            auto n = ParseOr();
            if (Tok.Type != TTok::RParen)
                Fail(QStringLiteral("parenthèse fermante attendue"));
            Advance();
            return n;
        }
        // Otherwise this must be a comparison of exactly operand, operator, operand; a bare field
        // or literal is refused.
        auto n = std::make_unique<TFilterNode>();
        n->A = ParseOperand();
        if (Tok.Type != TTok::Op)
            Fail(QStringLiteral("opérateur de comparaison attendu"));
        n->Op = Tok.Op;
        Advance();
        n->B = ParseOperand();
        return n;
    }
    TOperand ParseOperand()
    {
        TOperand o;
        switch (Tok.Type) {
        case TTok::Name:
            o.Type = TOperand::Field;
            o.Text = Tok.Text;
            if (o.Text.isEmpty())
                Fail(QStringLiteral("nom de champ vide"));
            break;
        case TTok::String:
            o.Type = TOperand::String;
            o.Text = Tok.Text;
            break;
        case TTok::Number: {
            o.Type = TOperand::Number;
            o.Text = Tok.Text;
            bool ok = false;
            o.Num = Tok.Text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("nombre incorrect « %1 »").arg(Tok.Text));
            break;
        }
        default:
            Fail(QStringLiteral("nom de champ ou valeur attendu au lieu de « %1 »").arg(TokText()));
        }
        Advance();
        return o;
    }

    const QString& Text;
    TLexer Lex;
    TToken Tok;
};

// Maps a field type to how its comparisons read values. Types not listed fall back to Generic,
// which compares formatted texts.
TKind KindOf(TFieldType t)
{
    if (IsIntegerType(t) || t == TFieldType::ftFloat)
        return TKind::Number;
    switch (t) {
    case TFieldType::ftDate: return TKind::Day;
    case TFieldType::ftDateTime: return TKind::Day; // by calendar day
    case TFieldType::ftTime: return TKind::TimeMs;
    case TFieldType::ftBoolean: return TKind::Bool;
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo: return TKind::Text;
    default: return TKind::Generic;
    }
}

QString BindError(const QString& what) { return QStringLiteral("Filtre incorrect : %1").arg(what); }

// Converts a literal for comparison with a field of the given kind.
void ConvertLiteral(TOperand& lit, TKind kind)
{
    // Throws when the literal cannot stand for that kind. On success it fills LitText for text and
    // generic comparisons, and LitNum for the others.
    switch (kind) {
    case TKind::Text:
        lit.LitText = lit.Text;
        return;
    case TKind::Number: {
        if (lit.Type == TOperand::Number) {
            lit.LitNum = lit.Num;
            return;
        }
        // A quoted number is trimmed and may use a decimal comma: '3,5' becomes 3.5.
        QString s = lit.Text.trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        lit.LitNum = s.toDouble(&ok);
        if (!ok)
            throw EDataSetError(BindError(QStringLiteral("« %1 » n'est pas un nombre").arg(lit.Text)));
        return;
    }
    case TKind::Day: {
        const QString s = lit.Text.trimmed();
        // Days accept dd/MM/yyyy, d/M/yyyy, or dd/MM/yyyy HH:mm:ss with the time dropped, and are
        // stored as a Julian day number. A numeric literal is refused even if it would parse.
        QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            d = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy HH:mm:ss")).date();
        if (!d.isValid() || lit.Type != TOperand::String)
            throw EDataSetError(BindError(QStringLiteral("« %1 » n'est pas une date").arg(lit.Text)));
        lit.LitNum = double(d.toJulianDay());
        return;
    }
    case TKind::TimeMs: {
        const QTime t = QTime::fromString(lit.Text.trimmed(), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            throw EDataSetError(BindError(QStringLiteral("« %1 » n'est pas une heure").arg(lit.Text)));
        // For example, '01:30:00' gives 5400000 milliseconds.
        lit.LitNum = t.msecsSinceStartOfDay();
        return;
    }
    case TKind::Bool: {
        const QString s = lit.Text.trimmed().toLower();
        // Booleans accept true, false, 1 or 0 in any letter case, stored as 1 or 0.
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            lit.LitNum = 1;
        else if (s == QLatin1String("false") || s == QLatin1String("0"))
            lit.LitNum = 0;
        else
            throw EDataSetError(BindError(QStringLiteral("« %1 » n'est pas une valeur booléenne").arg(lit.Text)));
        return;
    }
    default:
        lit.LitText = lit.Text;
        return;
    }
}

// Resolves each field operand to the first field whose name matches without regard to case,
// throwing for an unknown name. It then picks the comparison kind and converts the literals to it.
void BindNode(TFilterNode& n, const QList<TFieldDef>& fields)
{
    if (n.Type != TFilterNode::Compare) {
        BindNode(*n.L, fields);
        if (n.R)
            BindNode(*n.R, fields);
        return;
    }
    for (TOperand* o : {&n.A, &n.B}) {
        if (o->Type != TOperand::Field)
            continue;
        o->FieldIndex = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].Name.compare(o->Text, Qt::CaseInsensitive) == 0) {
                o->FieldIndex = i;
                o->FieldType = fields[i].DataType;
                break;
            }
        if (o->FieldIndex < 0)
            throw EDataSetError(BindError(QStringLiteral("champ « %1 » inconnu").arg(o->Text)));
    }
    // The kind follows the first field operand. Two fields of different kinds fall back to
    // Generic, which compares their formatted texts.
    const TOperand* field = n.A.Type == TOperand::Field ? &n.A : (n.B.Type == TOperand::Field ? &n.B : nullptr);
    if (!field) {
        // Two literals: compared as numbers when both are, else as texts.
        n.Kind = n.A.Type == TOperand::Number && n.B.Type == TOperand::Number ? TKind::Number : TKind::Text;
    } else {
        n.Kind = KindOf(field->FieldType);
        n.CompareType = field->FieldType;
        if (n.A.Type == TOperand::Field && n.B.Type == TOperand::Field && KindOf(n.B.FieldType) != n.Kind)
            n.Kind = TKind::Generic;
    }
    // Literals of a Generic comparison are kept as text.
    for (TOperand* o : {&n.A, &n.B})
        if (o->Type != TOperand::Field)
            ConvertLiteral(*o, n.Kind == TKind::Generic ? TKind::Text : n.Kind);
}

template <typename T> bool Apply(TOp op, const T& a, const T& b)
{
    switch (op) {
    case TOp::Eq: return a == b;
    case TOp::Ne: return !(a == b);
    case TOp::Lt: return a < b;
    case TOp::Le: return !(b < a);
    case TOp::Gt: return b < a;
    case TOp::Ge: return !(a < b);
    }
    return false;
}

// One side of a comparison as read from a record: Num for numeric kinds, Text for text and generic
// ones. Null marks a missing field value.
struct TValue {
    bool Null = false;
    double Num = 0;
    QString Text;
};

// Literals return the values prepared by binding. Fields are read through the store and converted
// according to the kind.
TValue Read(const TOperand& o, TKind kind, const TRecordStore& st, const TDataRecord& rec)
{
    TValue v;
    if (o.Type != TOperand::Field) {
        v.Num = o.LitNum;
        v.Text = o.LitText;
        return v;
    }
    const QVariant q = st.Get(&rec, o.FieldIndex);
    switch (kind) {
    case TKind::Text:
        v.Text = q.toString(); // empty text is ''
        return v;
    case TKind::Number:
        // For these kinds an invalid QVariant marks the value as missing, which makes the
        // comparison false.
        v.Null = !q.isValid();
        v.Num = q.toDouble();
        return v;
    case TKind::Day:
        v.Null = !q.isValid();
        if (!v.Null)
            v.Num = double(q.typeId() == QMetaType::QDate ? static_cast<const QDate*>(q.constData())->toJulianDay()
                                                          : q.toDateTime().date().toJulianDay());
        return v;
    case TKind::TimeMs:
        v.Null = !q.isValid();
        v.Num = q.toTime().msecsSinceStartOfDay();
        return v;
    case TKind::Bool:
        v.Null = !q.isValid();
        v.Num = q.toBool() ? 1 : 0;
        return v;
    default:
        v.Null = !q.isValid();
        v.Text = ValueToString(q, o.FieldType);
        return v;
    }
}

// Compares one record for a bound Compare node. A missing value makes the result false whatever
// the operator, so 'F <> 1' leaves out records where F is empty, while 'not F = 1' keeps them.
bool EvalCompare(const TFilterNode& n, const TRecordStore& st, const TDataRecord& rec)
{
    // Fast path for the common "Field op literal" on texts, days and numbers.
    if (n.A.Type == TOperand::Field && n.B.Type != TOperand::Field) {
        const int f = n.A.FieldIndex;
        const TSlotKind kind = st.Kind(f);
        // The Day slot's integer is compared with the literal's Julian day number; number slots
        // are compared through NumKey.
        if (n.Kind == TKind::Day && kind == TSlotKind::Day) {
            if (!TRecordStore::Has(&rec, f))
                return false;
            return Apply(n.Op, double(TRecordStore::Int(&rec, f)), n.B.LitNum);
        }
        if (n.Kind == TKind::Number && (kind == TSlotKind::Int || kind == TSlotKind::Float)) {
            if (!TRecordStore::Has(&rec, f))
                return false;
            return Apply(n.Op, st.NumKey(&rec, f), n.B.LitNum);
        }
        if (n.Kind == TKind::Text && kind == TSlotKind::Text)
            return Apply(n.Op, st.Text(&rec, f), n.B.LitText);
    }
    // Every other case, including a literal on the left or two fields, reads both sides through
    // Read.
    const TValue a = Read(n.A, n.Kind, st, rec);
    const TValue b = Read(n.B, n.Kind, st, rec);
    if (a.Null || b.Null)
        return false;
    if (n.Kind == TKind::Text || n.Kind == TKind::Generic)
        return Apply(n.Op, a.Text, b.Text);
    return Apply(n.Op, a.Num, b.Num);
}

// And and Or short-circuit: the right side is not evaluated once the left side decides the result.
bool EvalNode(const TFilterNode& n, const TRecordStore& st, const TDataRecord& rec)
{
    switch (n.Type) {
    case TFilterNode::And: return EvalNode(*n.L, st, rec) && EvalNode(*n.R, st, rec);
    case TFilterNode::Or: return EvalNode(*n.L, st, rec) || EvalNode(*n.R, st, rec);
    case TFilterNode::Not: return !EvalNode(*n.L, st, rec);
    case TFilterNode::Compare: return EvalCompare(n, st, rec);
    }
    return false;
}

// Appends field indices in tree order, left side first; a field used twice is listed twice.
void CollectFields(const TFilterNode& n, std::vector<int>& out)
{
    if (n.Type != TFilterNode::Compare) {
        CollectFields(*n.L, out);
        if (n.R)
            CollectFields(*n.R, out);
        return;
    }
    for (const TOperand* o : {&n.A, &n.B})
        if (o->Type == TOperand::Field && o->FieldIndex >= 0)
            out.push_back(o->FieldIndex);
}
} // namespace

TFilterExpr::~TFilterExpr() = default;

std::unique_ptr<TFilterExpr> TFilterExpr::Parse(const QString& text)
{
    // The parser and lexer keep references to the text; they read the expression's own copy, which
    // lives as long as the parse.
    std::unique_ptr<TFilterExpr> e(new TFilterExpr);
    e->FText = text;
    TParser p(e->FText);
    e->FRoot = p.ParseAll();
    return e;
}

void TFilterExpr::Bind(const QList<TFieldDef>& fields)
{
    // FBound is set only once the whole tree has bound without throwing.
    BindNode(*FRoot, fields);
    FBound = true;
}

bool TFilterExpr::Evaluate(const TRecordStore& store, const TDataRecord& rec) const
{
    // An unbound expression matches no record.
    return FBound && EvalNode(*FRoot, store, rec);
}

std::vector<int> TFilterExpr::FieldsUsed() const
{
    std::vector<int> out;
    if (FBound)
        CollectFields(*FRoot, out);
    return out;
}

// Narrows [low, high] for one field from the comparisons reachable through And nodes only;
// anything under Or or Not adds nothing. Only Day and Number comparisons between that field and a
// literal count. Every bound is taken as inclusive: 'F > 5 and F <= 10 and F >= 7' gives low 7 and
// high 10.
static void CollectRange(const TFilterNode& n, int field, double& low, double& high, bool& any)
{
    if (n.Type == TFilterNode::And) {
        CollectRange(*n.L, field, low, high, any);
        CollectRange(*n.R, field, low, high, any);
        return;
    }
    if (n.Type != TFilterNode::Compare || (n.Kind != TKind::Day && n.Kind != TKind::Number))
        return;
    const bool fieldLeft = n.A.Type == TOperand::Field && n.B.Type != TOperand::Field && n.A.FieldIndex == field;
    const bool fieldRight = n.B.Type == TOperand::Field && n.A.Type != TOperand::Field && n.B.FieldIndex == field;
    if (!fieldLeft && !fieldRight)
        return;
    const double v = fieldLeft ? n.B.LitNum : n.A.LitNum;
    TOp op = n.Op;
    if (fieldRight) // 'x' < F  is  F > 'x'
        op = op == TOp::Lt ? TOp::Gt : op == TOp::Gt ? TOp::Lt : op == TOp::Le ? TOp::Ge : op == TOp::Ge ? TOp::Le : op;
    // NaN marks a side not yet bounded. The first bound replaces it, and later ones keep the
    // tighter value.
    auto raiseLow = [&](double x) { low = std::isnan(low) ? x : std::max(low, x); };
    auto lowerHigh = [&](double x) { high = std::isnan(high) ? x : std::min(high, x); };
    switch (op) {
    case TOp::Eq: raiseLow(v); lowerHigh(v); break;
    case TOp::Gt: case TOp::Ge: raiseLow(v); break;
    case TOp::Lt: case TOp::Le: lowerHigh(v); break;
    // <> bounds nothing and does not set `any`.
    case TOp::Ne: return;
    }
    any = true;
}

// Returns whether any bound on the field was found. A side left unbounded stays NaN, so 'F >= 3'
// gives low 3 and high NaN, and a root Or node yields false.
bool TFilterExpr::RangeOn(int field, double& low, double& high) const
{
    low = high = std::nan("");
    bool any = false;
    if (FBound)
        CollectRange(*FRoot, field, low, high, any);
    return any;
}
