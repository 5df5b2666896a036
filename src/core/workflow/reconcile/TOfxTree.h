#pragma once
// A small element tree for statement documents. The reader is lenient on
// purpose: banks send SGML without end tags, XML that already closes its
// elements, raw "&" and "<" in values and garbage around the root element.
// It never refuses a text; what it cannot make sense of is kept as text or
// dropped.
#include <QList>
#include <QString>
#include <deque>

struct TOfxNode {
    QString Name;
    QString Text;               // trimmed text directly inside the element
    QList<TOfxNode*> Children;  // document order
    TOfxNode* Parent = nullptr;
};

class TOfxTree {
public:
    TOfxTree() = default;
    TOfxTree(const TOfxTree&) = delete;
    TOfxTree& operator=(const TOfxTree&) = delete;

    // Replaces the document by the tree read from OFX text (1.x SGML or XML)
    // in one pass. An element whose start tag is followed by a value is a
    // leaf that ends with that value (trimmed, up to the next "<"). Text
    // before the first element and after the root element is skipped. An end
    // tag that matches no open element is ignored (a doubled end tag, or the
    // end tag of a leaf); one that matches an ancestor closes everything
    // inside it, and an element so closed that holds children was an empty
    // SGML leaf: its children move up to its parent. A text without any leaf
    // value gives an empty tree.
    void LoadFromOfx(const QString& text);
    void Clear();
    // Builds a document: adds a node under parent (the root when null).
    TOfxNode* Add(TOfxNode* parent, const QString& name, const QString& text = {});
    // The document as XML text, one element per line.
    QString ToXml() const;

    const TOfxNode* Root() const { return FRoot; }
    int NodeCount() const { return int(FNodes.size()); }

    // Adds node (when it has that name) or, else, its matching descendants,
    // without looking inside a match. A null node adds nothing.
    static void CollectByName(const TOfxNode* node, const QString& name, QList<const TOfxNode*>& list);
    static const TOfxNode* FirstChild(const TOfxNode* node, const QString& name);
    static QString ChildText(const TOfxNode* node, const QString& name);

private:
    std::deque<TOfxNode> FNodes;
    TOfxNode* FRoot = nullptr;
    bool FHasLeaf = false;

    void Load(const QString& text);
};

// Decodes the character and entity references of a text ("&amp;", "&#233;",
// "&#xE9;"); an "&" that starts none of them is kept as it is.
QString DecodeXmlEntities(const QString& text);
// Escapes "&", "<" and ">" for element text.
QString EscapeXmlText(const QString& text);
