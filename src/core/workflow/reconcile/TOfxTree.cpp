#include "TOfxTree.h"

#include <QHash>

namespace {

bool IsNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || (u >= 0x80 && c.isLetter());
}

bool IsNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return IsNameStart(c) || (u >= '0' && u <= '9') || u == '.' || u == '-';
}

bool IsSpace(QChar c)
{
    return c.unicode() <= ' ';
}

// Index of `what` at or after `from`, or the end of the text.
qsizetype SkipPast(const QString& s, qsizetype from, QLatin1StringView what)
{
    const qsizetype i = s.indexOf(what, from);
    return i < 0 ? s.size() : i + what.size();
}

QString TrimText(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

} // namespace

QString DecodeXmlEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        // A reference is short: looking further would make "&&&&..." quadratic.
        const qsizetype rel = QStringView(text).mid(i + 1, 12).indexOf(QLatin1Char(';'));
        const qsizetype semi = rel < 0 ? -1 : i + 1 + rel;
        if (semi < 0) {
            out += c;
            continue;
        }
        const QStringView ref = QStringView(text).mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (ref == u"amp")
            code = '&';
        else if (ref == u"lt")
            code = '<';
        else if (ref == u"gt")
            code = '>';
        else if (ref == u"quot")
            code = '"';
        else if (ref == u"apos")
            code = '\'';
        else if (ref == u"nbsp")
            code = 0xA0;
        else if (ref.size() >= 2 && ref[0] == QLatin1Char('#')) {
            bool ok = false;
            const bool hex = ref[1] == QLatin1Char('x') || ref[1] == QLatin1Char('X');
            const uint v = hex ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
            // Digits only: toUInt accepts signs and spaces that a reference may not hold.
            for (QChar d : ref.mid(hex ? 2 : 1)) {
                const char16_t u = d.unicode();
                const bool dec = u >= '0' && u <= '9';
                if (!(dec || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))))
                    ok = false;
            }
            if (ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                code = v;
        }
        if (code == 0) {
            out += c;
            continue;
        }
        if (code > 0xFFFF) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        i = semi;
    }
    return out;
}

QString EscapeXmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

void TOfxTree::Clear()
{
    FNodes.clear();
    FRoot = nullptr;
}

void TOfxTree::LoadFromString(const QString& s)
{
    Clear();
    QList<TOfxNode*> stack;
    // How many open elements bear each name: an end tag that closes nothing
    // is then dismissed without walking a deep stack.
    QHash<QStringView, int> open;
    const qsizetype n = s.size();
    qsizetype i = 0;
    qsizetype textStart = 0; // start of the pending text run

    auto flushText = [&](qsizetype end) {
        if (!stack.isEmpty() && end > textStart) {
            const QStringView run = QStringView(s).mid(textStart, end - textStart);
            // Runs made of white space only are the layout between elements.
            bool blank = true;
            for (QChar c : run)
                if (!IsSpace(c)) {
                    blank = false;
                    break;
                }
            if (!blank)
                stack.last()->Text += DecodeXmlEntities(run.toString());
        }
    };
    auto pop = [&]() {
        TOfxNode* node = stack.takeLast();
        --open[QStringView(node->Name)];
        return node;
    };
    auto close = [&](TOfxNode* node, bool implicit) {
        node->Text = TrimText(node->Text);
        if (implicit && node->Parent && !node->Children.isEmpty() && node->Text.isEmpty()) {
            for (TOfxNode* child : std::as_const(node->Children)) {
                child->Parent = node->Parent;
                node->Parent->Children.append(child);
            }
            node->Children.clear();
        }
    };

    while (i < n) {
        if (s[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        const qsizetype lt = i;
        if (lt + 1 >= n) {
            ++i;
            continue;
        }
        const QChar next = s[lt + 1];
        if (next == QLatin1Char('!')) {
            flushText(lt);
            if (QStringView(s).mid(lt, 4) == u"<!--")
                i = SkipPast(s, lt + 4, QLatin1StringView("-->"));
            else if (QStringView(s).mid(lt, 9) == u"<![CDATA[") {
                const qsizetype e = s.indexOf(QLatin1StringView("]]>"), lt + 9);
                const qsizetype end = e < 0 ? n : e;
                if (!stack.isEmpty())
                    stack.last()->Text += s.mid(lt + 9, end - lt - 9);
                i = e < 0 ? n : e + 3;
            } else
                i = SkipPast(s, lt + 2, QLatin1StringView(">"));
            textStart = i;
            continue;
        }
        if (next == QLatin1Char('?')) {
            flushText(lt);
            i = SkipPast(s, lt + 2, QLatin1StringView(">"));
            textStart = i;
            continue;
        }
        const bool endTag = next == QLatin1Char('/');
        qsizetype j = lt + (endTag ? 2 : 1);
        if (j >= n || !IsNameStart(s[j])) {
            ++i; // a plain "<" inside a value
            continue;
        }
        const qsizetype nameStart = j;
        while (j < n && IsNameChar(s[j]))
            ++j;
        const qsizetype nameEnd = j;
        // Attributes (ignored) up to ">" or "/>"; a "<" first means this was no tag.
        bool selfClosing = false;
        QChar quote;
        while (j < n) {
            const QChar c = s[j];
            if (c == QLatin1Char('<'))
                break; // even inside quotes: no tag holds one, and scanning on would be quadratic
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                if (endTag)
                    break;
                quote = c;
            } else if (c == QLatin1Char('>'))
                break;
            ++j;
        }
        if (j >= n || s[j] != QLatin1Char('>')) {
            ++i;
            continue;
        }
        if (!endTag && j > nameEnd && s[j - 1] == QLatin1Char('/'))
            selfClosing = true;
        flushText(lt);
        i = j + 1;
        textStart = i;
        const QStringView name = QStringView(s).mid(nameStart, nameEnd - nameStart);
        if (endTag) {
            if (open.value(name) == 0)
                continue; // closes nothing open: a doubled end tag
            // Elements closed on the way are handled outermost first, so
            // that hoisted children move once, not once per level.
            QList<TOfxNode*> implicitNodes;
            while (stack.last()->Name != name)
                implicitNodes.append(pop());
            for (qsizetype k = implicitNodes.size() - 1; k >= 0; --k)
                close(implicitNodes[k], true);
            close(pop(), false);
            if (stack.isEmpty())
                break; // the root is closed: what follows is not ours
            continue;
        }
        if (FRoot && stack.isEmpty())
            break;
        FNodes.emplace_back();
        TOfxNode* node = &FNodes.back();
        node->Name = name.toString();
        if (stack.isEmpty())
            FRoot = node;
        else {
            node->Parent = stack.last();
            stack.last()->Children.append(node);
        }
        if (!selfClosing) {
            stack.append(node);
            ++open[QStringView(node->Name)];
        }
    }
    flushText(n);
    while (!stack.isEmpty())
        close(pop(), false);
}

void TOfxTree::CollectByName(const TOfxNode* node, const QString& name, QList<const TOfxNode*>& list)
{
    if (!node)
        return;
    // Iterative walk: a hostile file may nest deeply.
    QList<const TOfxNode*> todo{node};
    while (!todo.isEmpty()) {
        const TOfxNode* e = todo.takeLast();
        if (e->Name == name) {
            list.append(e);
            continue;
        }
        for (qsizetype k = e->Children.size() - 1; k >= 0; --k)
            todo.append(e->Children[k]);
    }
}

const TOfxNode* TOfxTree::FirstChild(const TOfxNode* node, const QString& name)
{
    if (!node)
        return nullptr;
    for (const TOfxNode* child : node->Children)
        if (child->Name == name)
            return child;
    return nullptr;
}

QString TOfxTree::ChildText(const TOfxNode* node, const QString& name)
{
    const TOfxNode* child = FirstChild(node, name);
    return child ? child->Text : QString();
}
