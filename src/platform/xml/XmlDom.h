// XML documents: a small DOM with XPath selection over libxml2.
//
// Text is UTF-8 on both sides: the text handed to the parser is already
// decoded, so an encoding named in its declaration (GB2312, UTF-16, ...) is
// only a label and never re-decodes it. Parsing never touches the network,
// never loads an external DTD or entity, and rejects documents whose entity
// references would expand beyond a few megabytes. Whitespace-only text between
// elements is dropped while parsing.
//
// Node, Element and NodeList are non-owning handles into a Document; they are
// cheap to copy and stay valid while the Document lives (also after it is
// moved) and until LoadXml replaces its content or SetText replaces the
// children they point to. Reading through a null handle gives empty results;
// changing through one throws kv::Exception.
#pragma once
#include "kelm44/Export.h"
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::xml {

class Document;
class Element;
class NodeList;

namespace detail {
struct Access;
struct DocState;
} // namespace detail

enum class NodeType {
    Element,
    Attribute,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    EntityReference,
    Document,
    Other // document type and anything else the parser keeps
};

// Why the last parse failed, as the parser reported it.
struct KV_EXPORT ParseErrorInfo {
    std::string Reason; // empty after a successful parse
    int Line = 0;
    int Column = 0;

    explicit operator bool() const noexcept { return !Reason.empty(); }
    // "Reason (line L, column C)", or the reason alone when no line is known
    std::string Message() const;
};

struct KV_EXPORT Attribute {
    std::string Name;
    std::string Value;
    friend bool operator==(const Attribute&, const Attribute&) = default;
};

class KV_EXPORT Node {
public:
    Node() noexcept = default;
    explicit operator bool() const noexcept { return node_ != nullptr; }
    friend bool operator==(const Node& a, const Node& b) noexcept { return a.node_ == b.node_; }

    NodeType Type() const noexcept;
    // Qualified name of an element or attribute; "#text", "#comment",
    // "#cdata-section", "#document" for the others.
    std::string Name() const;
    // Text content: an element's text with all descendants, an attribute's value.
    std::string Text() const;
    // An element loses all its children and gets the text as its only child.
    void SetText(std::string_view text) const;

    // The parent element or document node; an attribute's element; null for the
    // document node and for elements created but not yet appended.
    Node Parent() const;
    // Children of an element or of the document node (empty for other nodes).
    NodeList ChildNodes() const;
    std::vector<Element> ChildElements() const;
    // The first child element, and the next element after this one among its
    // parent's children: a walk that builds no list (null when there is none).
    Element FirstChildElement() const noexcept;
    Element NextSiblingElement() const noexcept;
    Element AsElement() const noexcept; // null unless this is an element

    // A new element of this node's document, not yet in the tree.
    Element CreateElement(std::string_view name) const;
    // Moves child (from wherever it is) to the end of this element's children,
    // or makes it the root when this is a document node without one.
    Element AppendChild(Element child) const;
    // CreateElement + AppendChild.
    Element CreateChild(std::string_view name) const;

    // XPath 1.0 relative to this node; a bad expression throws kv::Exception.
    Node SelectSingleNode(std::string_view xpath) const;
    NodeList SelectNodes(std::string_view xpath) const;

    // This node serialised as UTF-8 markup (the whole document for the document node).
    std::string Xml() const;

protected:
    explicit Node(void* node) noexcept : node_(node) {}

private:
    friend struct detail::Access;
    void* node_ = nullptr; // xmlNode
};

class KV_EXPORT Element : public Node {
public:
    Element() noexcept = default;

    // An absent attribute gives an empty text.
    std::string GetAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, std::string_view value) const;
    void RemoveAttribute(std::string_view name) const;
    // In document order.
    std::vector<Attribute> Attributes() const;

private:
    friend struct detail::Access;
    using Node::Node;
};

class KV_EXPORT NodeList {
public:
    using const_iterator = std::vector<Node>::const_iterator;

    std::size_t size() const noexcept { return nodes_.size(); }
    bool empty() const noexcept { return nodes_.empty(); }
    // Null beyond the end.
    Node operator[](std::size_t index) const noexcept {
        return index < nodes_.size() ? nodes_[index] : Node();
    }
    const_iterator begin() const noexcept { return nodes_.begin(); }
    const_iterator end() const noexcept { return nodes_.end(); }

private:
    friend struct detail::Access;
    std::vector<Node> nodes_;
};

class KV_EXPORT Document {
public:
    // An empty document.
    Document();
    static Document Create() { return Document(); }
    // Throws kv::Exception with the parser's message when text is not well-formed.
    static Document Parse(std::string_view text);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // Replaces the content with the parsed text. On failure keeps the previous
    // content, records the reason in ParseError() and returns false.
    bool LoadXml(std::string_view text);
    const ParseErrorInfo& ParseError() const;

    Element DocumentElement() const;
    Element CreateElement(std::string_view name);
    // Sets the root element; throws when the document already has one.
    Element AppendChild(Element root);
    // The document node, for code that works on any node.
    Node AsNode() const;

    // The declaration as it was parsed (none for a created document), then
    // the content, as UTF-8 text.
    std::string Xml() const;

    Node SelectSingleNode(std::string_view xpath) const;
    NodeList SelectNodes(std::string_view xpath) const;

private:
    detail::DocState& State() const;
    std::unique_ptr<detail::DocState> state_;
};

// Text made safe for an attribute value in double or single quotes, or for
// element content: & < > " ' and the line breaks and tab become references.
KV_EXPORT std::string EscapeText(std::string_view text);

} // namespace kv::xml
