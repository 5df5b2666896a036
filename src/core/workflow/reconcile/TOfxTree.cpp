#include "TOfxTree.h"
#include "unCsvText.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <vector>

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

// Entities of the statement's XML or SGML, numeric references, and the named
// ones some banks' software writes in (one decoder for every statement).
QString DecodeXmlEntities(const QString& text) { return DecodeHtmlEntities(text); }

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
    FHasLeaf = false;
}

void TOfxTree::LoadFromOfx(const QString& text)
{
    Load(text);
    // Without any leaf value there is no statement to read.
    if (!FHasLeaf)
        Clear();
}

TOfxNode* TOfxTree::Add(TOfxNode* parent, const QString& name, const QString& text)
{
    FNodes.push_back({name, text, {}, parent});
    TOfxNode* node = &FNodes.back();
    if (parent)
        parent->Children.append(node);
    else if (!FRoot)
        FRoot = node;
    return node;
}

static void WriteXml(const TOfxNode* node, bool root, QString& out)
{
    out += QLatin1Char('<') + node->Name + QLatin1Char('>');
    if (root || !node->Children.isEmpty()) {
        out += QLatin1String("\r\n");
        for (const TOfxNode* child : node->Children)
            WriteXml(child, false, out);
    } else {
        out += EscapeXmlText(node->Text);
    }
    out += QLatin1String("</") + node->Name + QLatin1String(">\r\n");
}

QString TOfxTree::ToXml() const
{
    QString out = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1' ?>\r\n");
    if (FRoot)
        WriteXml(FRoot, true, out);
    return out;
}

void TOfxTree::Load(const QString& s)
{
    Clear();
    QList<TOfxNode*> stack;
    QList<int> stackIds;
    // Element names, each held once and shared by its nodes, and how many
    // open elements bear each: an end tag that closes nothing is then
    // dismissed without walking a deep stack.
    QHash<QStringView, int> ids;
    QList<QString> names;
    std::vector<int> open;
    const qsizetype n = s.size();
    const QChar* d = s.constData();
    qsizetype i = 0;
    qsizetype textStart = 0; // start of the pending text run

    auto flushText = [&](qsizetype end) {
        if (!stack.isEmpty() && end > textStart) {
            const QStringView run(d + textStart, end - textStart);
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
        --open[size_t(stackIds.takeLast())];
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
    // A statement repeats a few names: a small cache in front of the hash
    // spares hashing each tag. -1: not seen yet.
    int cache[64];
    std::fill(std::begin(cache), std::end(cache), -1);
    auto slot = [](QStringView name) {
        return (size_t(name.size()) * 7 + name.front().unicode() + name.back().unicode() * 3) & 63;
    };
    auto findId = [&](QStringView name) {
        int& c = cache[slot(name)];
        if (c >= 0 && names[c] == name)
            return c;
        const auto it = ids.constFind(name);
        if (it == ids.constEnd())
            return -1;
        c = it.value();
        return c;
    };
    auto nameId = [&](QStringView name) {
        const int found = findId(name);
        if (found >= 0)
            return found;
        const int id = int(names.size());
        names.append(name.toString());
        open.push_back(0);
        ids.insert(QStringView(names.last()), id);
        cache[slot(name)] = id;
        return id;
    };

    while (i < n) {
        i = s.indexOf(QLatin1Char('<'), i);
        if (i < 0)
            break;
        const qsizetype lt = i;
        if (lt + 1 >= n) {
            ++i;
            continue;
        }
        const QChar next = d[lt + 1];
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
        if (j >= n || !IsNameStart(d[j])) {
            ++i; // a plain "<" inside a value
            continue;
        }
        const qsizetype nameStart = j;
        while (j < n && IsNameChar(d[j]))
            ++j;
        const qsizetype nameEnd = j;
        // Attributes (ignored) up to ">" or "/>"; a "<" first means this was no tag.
        bool selfClosing = false;
        QChar quote;
        while (j < n) {
            const QChar c = d[j];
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
        if (j >= n || d[j] != QLatin1Char('>')) {
            ++i;
            continue;
        }
        if (!endTag && j > nameEnd && d[j - 1] == QLatin1Char('/'))
            selfClosing = true;
        flushText(lt);
        i = j + 1;
        textStart = i;
        const QStringView name(d + nameStart, nameEnd - nameStart);
        if (endTag) {
            const int id = findId(name);
            if (id < 0 || open[size_t(id)] == 0)
                continue; // closes nothing open: a doubled end tag
            // Elements closed on the way are handled outermost first, so
            // that hoisted children move once, not once per level.
            QList<TOfxNode*> implicitNodes;
            while (stackIds.last() != id)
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
        const int id = nameId(name);
        TOfxNode* node = Add(stack.isEmpty() ? nullptr : stack.last(), names[id]);
        if (selfClosing)
            continue;
        // An element followed by a value is a leaf that ends with it (its
        // end tag, when the file writes one, then closes nothing).
        qsizetype k = s.indexOf(QLatin1Char('<'), i);
        if (k < 0)
            k = n;
        qsizetype vb = i, ve = k;
        while (vb < ve && IsSpace(d[vb]))
            ++vb;
        while (ve > vb && IsSpace(d[ve - 1]))
            --ve;
        if (ve > vb) {
            const QStringView value(d + vb, ve - vb);
            node->Text = value.contains(QLatin1Char('&')) ? DecodeXmlEntities(value.toString()) : value.toString();
            FHasLeaf = true;
            i = textStart = k;
            continue;
        }
        stack.append(node);
        stackIds.append(id);
        ++open[size_t(id)];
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
