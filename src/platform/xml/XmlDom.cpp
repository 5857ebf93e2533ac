/*
 * Wraps libxml2 trees in light node handles that carry a bare pointer and do not keep their
 * document alive. Document owns a DocState, which the xmlDoc points back to, so an operation on
 * any node can reach the state of its tree. New elements wait under a hidden holder until
 * AppendChild moves them into place, and navigation and XPath results leave that holder out.
 * Reading through a null node gives an empty result, while changing through one throws. Text and
 * new names are checked before libxml2 gets them, and a successful LoadXml frees the old tree with
 * all nodes taken from it.
 */
#include "platform/xml/XmlDom.h"

#include "kelm44/Exception.h"
#include "platform/xml/LibXml.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cctype>
#include <cstdint>

namespace kv::xml {

namespace detail {

// Lives behind xmlDoc::_private, so any node finds its document's state.
struct DocState {
    // Owned. Its _private points back here, so a DocState must stay at one address; Document holds
    // it by pointer and can still be moved.
    xmlDocPtr doc = nullptr;
    // Parent of elements created but not yet appended; freed with the document.
    xmlNodePtr holder = nullptr;
    std::string declaration; // as parsed, empty for a created document
    // Outcome of the latest LoadXml; a success resets it to empty.
    ParseErrorInfo error;

    // Begins with an empty document, so nodes can be created and a root appended without loading
    // anything.
    DocState() {
        lib::EnsureInit();
        Adopt(xmlNewDoc(BAD_CAST "1.0"), {});
    }
    ~DocState() { Release(); }

    // Takes ownership of d. The old tree goes first, which leaves every handle into it dangling.
    // LoadXml therefore calls this only once it has a parsed document.
    void Adopt(xmlDocPtr d, std::string decl) {
        Release();
        if (!d) throw Exception("Out of memory creating an XML document");
        doc = d;
        doc->_private = this;
        declaration = std::move(decl);
    }
    void Release() {
        if (holder) xmlFreeNode(holder); // before the document: names may live in its dictionary
        if (doc) xmlFreeDoc(doc);
        // Cleared so that a second Release, from Adopt or the destructor, finds nothing to free.
        holder = nullptr;
        doc = nullptr;
    }
    // Made on first use. It belongs to the document but is not linked into its tree, so it stays
    // out of the output and xmlFreeDoc would not free it.
    xmlNodePtr Holder() {
        if (!holder) holder = xmlNewDocNode(doc, nullptr, BAD_CAST "holder", nullptr);
        if (!holder) throw Exception("Out of memory creating an XML element");
        return holder;
    }
};

// Turns handles into libxml2 pointers and back, so that the rest of the code does not touch the
// private members of Node and NodeList.
struct Access {
    static xmlNodePtr Get(const Node& n) noexcept { return static_cast<xmlNodePtr>(n.node_); }
    static Node MakeNode(xmlNodePtr n) noexcept { return Node(n); }
    static Element MakeElement(xmlNodePtr n) noexcept { return Element(n); }
    static std::vector<Node>& Nodes(NodeList& list) noexcept { return list.nodes_; }
};

} // namespace detail

namespace {

using detail::Access;
using detail::DocState;

// Needs a non-null node of a document that went through Adopt. It also works on the document node,
// whose doc field refers to itself.
DocState& StateOf(xmlNodePtr n) {
    return *static_cast<DocState*>(n->doc->_private);
}

// Used by the operations that change the tree; what completes the message, as in "Cannot append
// through a null XML node".
xmlNodePtr Require(const Node& n, const char* what) {
    xmlNodePtr p = Access::Get(n);
    if (!p) throw Exception(std::string("Cannot ") + what + " through a null XML node");
    return p;
}

std::string Str(const xmlChar* s) {
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Valid UTF-8 made only of characters XML 1.0 allows.
bool IsXmlText(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        std::uint32_t c = *p;
        // Number of continuation bytes, from the high bits of the lead byte: 0xC3 >> 5 is 6, so
        // one follows; 0xE2 >> 4 is 14, so two; 0xF0 >> 3 is 30, so three. A stray continuation
        // byte such as 0x80 matches none and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence needs extra + 1 bytes, so a text that ends inside one is refused before the
        // loop could read past the end.
        if (extra < 0 || end - p <= extra) return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
        // three followers. For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        c &= extra == 0 ? 0x7F : 0x3F >> extra;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // Smallest code point that needs each length. The bytes C0 80 decode to 0, below 0x80, and
        // are refused.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMin[extra]) return false; // overlong
        // Leaves out the control characters except tab, line feed and carriage return, the
        // surrogates, and U+FFFE and U+FFFF. As NUL is refused, a checked text can be passed on as
        // a C string without being cut short.
        bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                  (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!ok) return false;
        p += extra + 1;
    }
    return true;
}

// Returns a copy because libxml2 wants terminated strings, which a string_view does not promise.
// An empty text passes.
std::string CheckedText(std::string_view s, const char* what) {
    if (!IsXmlText(s))
        throw Exception(std::string("The ") + what +
                        " holds invalid UTF-8 or characters XML does not allow");
    return std::string(s);
}

// xmlValidateName returns 0 for a valid name, and its second argument of 0 refuses surrounding
// blanks. Colons are allowed, so "a:b" passes.
std::string CheckedName(std::string_view s, const char* what) {
    std::string name = CheckedText(s, what);
    if (name.empty() || xmlValidateName(BAD_CAST name.c_str(), 0) != 0)
        throw Exception(std::string("\"") + name + "\" is not a valid XML " + what);
    return name;
}

// A default namespace has no prefix, so its elements show their local name alone.
std::string QualifiedName(const xmlChar* name, xmlNsPtr ns) {
    if (ns && ns->prefix) return Str(ns->prefix) + ":" + Str(name);
    return Str(name);
}

// Compares with the qualified name without building it.
bool HasName(xmlAttrPtr a, std::string_view name) {
    // For prefix "xlink" and name "xlink:href", the colon is expected at index 5 and "href" is
    // left to compare. The size test comes first so that this index exists. Without a namespace
    // prefix the whole name is compared.
    if (a->ns && a->ns->prefix) {
        std::string_view prefix = reinterpret_cast<const char*>(a->ns->prefix);
        if (name.size() <= prefix.size() || !name.starts_with(prefix) || name[prefix.size()] != ':')
            return false;
        name.remove_prefix(prefix.size() + 1);
    }
    return name == reinterpret_cast<const char*>(a->name);
}

// Attributes hang off element nodes only; the type test keeps properties from being read on a node
// of another kind.
xmlAttrPtr FindAttribute(xmlNodePtr element, std::string_view name) {
    if (!element || element->type != XML_ELEMENT_NODE) return nullptr;
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (HasName(a, name)) return a;
    return nullptr;
}

// An attribute's value as xmlNodeGetContent gives it, without its copy for the
// usual single text child.
std::string AttributeValue(xmlAttrPtr a) {
    // A value with entity references has several children, and an empty one may have none; both
    // take the slower path, where Take frees libxml2's string.
    xmlNodePtr c = a->children;
    if (c && !c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return Str(c->content);
    return lib::Take(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a)));
}

// The node passed in counts too: an element is returned as it is, so callers start from the first
// candidate.
xmlNodePtr NextElement(xmlNodePtr c) noexcept {
    while (c && c->type != XML_ELEMENT_NODE)
        c = c->next;
    return c;
}

// Hides the holder, so an element that was created but not appended reports no parent.
xmlNodePtr VisibleParent(xmlNodePtr n) {
    xmlNodePtr p = n->parent;
    return p && p == StateOf(n).holder ? nullptr : p;
}

const char* XPathProblem(int code) {
    // libxml2 reports XPath errors offset by XML_XPATH_EXPRESSION_OK; taking that off gives the
    // xmlXPathError value named in the cases.
    switch (code - XML_XPATH_EXPRESSION_OK) {
    case XPATH_NUMBER_ERROR:
        return "bad number";
    case XPATH_UNFINISHED_LITERAL_ERROR:
        return "unfinished literal";
    case XPATH_START_LITERAL_ERROR:
        return "literal expected";
    case XPATH_VARIABLE_REF_ERROR:
    case XPATH_UNDEF_VARIABLE_ERROR:
        return "unknown variable";
    case XPATH_INVALID_PREDICATE_ERROR:
        return "invalid predicate";
    case XPATH_UNCLOSED_ERROR:
        return "missing closing bracket";
    case XPATH_UNKNOWN_FUNC_ERROR:
        return "unknown function";
    case XPATH_INVALID_OPERAND:
    case XPATH_INVALID_TYPE:
        return "invalid operand";
    case XPATH_INVALID_ARITY:
        return "wrong number of arguments";
    case XPATH_UNDEF_PREFIX_ERROR:
        return "undefined namespace prefix";
    case XPATH_MEMORY_ERROR:
        return "out of memory";
    default:
        return "invalid expression";
    }
}

// Compiles and evaluates the expression with context as its current node, which must not be null.
// No namespace prefixes are registered here, so elements in a namespace are reached with tests
// such as local-name().
std::vector<Node> Select(xmlNodePtr context, std::string_view xpath, std::size_t limit) {
    lib::EnsureInit();
    std::string expr(xpath);
    auto fail = [&](const std::string& why) -> Exception {
        return Exception("Invalid XPath expression \"" + expr + "\": " + why);
    };
    // A NUL would end the C string early, and a shorter expression than the given one would run.
    if (expr.find('\0') != std::string::npos) throw fail("it holds a NUL character");
    // Declared before the context so that it is destroyed after it: the context's error handler
    // holds a pointer to this sink.
    lib::ErrorSink sink;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(
        xmlXPathNewContext(context->doc), &xmlXPathFreeContext);
    if (!ctx) throw fail("out of memory");
    ctx->node = context;
    ctx->error = &lib::ErrorSink::Report;
    ctx->userData = &sink;
    std::unique_ptr<xmlXPathCompExpr, decltype(&xmlXPathFreeCompExpr)> comp(
        xmlXPathCtxtCompile(ctx.get(), BAD_CAST expr.c_str()), &xmlXPathFreeCompExpr);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        comp ? xmlXPathCompiledEval(comp.get(), ctx.get()) : nullptr, &xmlXPathFreeObject);
    // A failed compile leaves comp null and so the result null; both kinds of failure are
    // explained from the context's last error.
    if (!result) throw fail(XPathProblem(ctx->lastError.code));
    // An expression such as count(a) is valid but yields a number, so it is refused here.
    if (result->type != XPATH_NODESET) throw fail("it does not select nodes");

    std::vector<Node> nodes;
    xmlNodeSetPtr set = result->nodesetval;
    xmlNodePtr holder = StateOf(context).holder;
    // The expression is evaluated in full; limit only caps how many nodes are copied. The holder
    // can turn up when a detached element asks for its parent or ancestors.
    for (int i = 0; set && i < set->nodeNr && nodes.size() < limit; ++i) {
        xmlNodePtr n = set->nodeTab[i];
        // Namespace nodes are copies owned by the result, not tree nodes.
        if (n && n->type != XML_NAMESPACE_DECL && n != holder) nodes.push_back(Access::MakeNode(n));
    }
    return nodes;
}

// Tells whether the children may be walked, not whether there are any. An entity reference is left
// out because its child pointer leads to the entity's declaration, not to content.
bool HasChildren(xmlNodePtr n) {
    return n && (n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE);
}

} // namespace

// ---- ParseErrorInfo

std::string ParseErrorInfo::Message() const {
    // Errors without a position, such as running out of memory, show the reason alone.
    if (Line <= 0) return Reason;
    return Reason + " (line " + std::to_string(Line) + ", column " + std::to_string(Column) + ")";
}

// ---- Node

NodeType Node::Type() const noexcept {
    xmlNodePtr n = Access::Get(*this);
    if (!n) return NodeType::Other;
    switch (n->type) {
    case XML_ELEMENT_NODE:
        return NodeType::Element;
    case XML_ATTRIBUTE_NODE:
        return NodeType::Attribute;
    case XML_TEXT_NODE:
        return NodeType::Text;
    case XML_CDATA_SECTION_NODE:
        return NodeType::CData;
    case XML_COMMENT_NODE:
        return NodeType::Comment;
    case XML_PI_NODE:
        return NodeType::ProcessingInstruction;
    case XML_ENTITY_REF_NODE:
        return NodeType::EntityReference;
    case XML_DOCUMENT_NODE:
        return NodeType::Document;
    default:
        return NodeType::Other;
    }
}

std::string Node::Name() const {
    xmlNodePtr n = Access::Get(*this);
    if (!n) return {};
    switch (n->type) {
    case XML_ELEMENT_NODE:
        return QualifiedName(n->name, n->ns);
    case XML_ATTRIBUTE_NODE:
        // An attribute is an xmlAttr, which shares only its leading fields with xmlNode, so its
        // namespace must be read through its own type.
        return QualifiedName(n->name, reinterpret_cast<xmlAttrPtr>(n)->ns);
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    case XML_DOCUMENT_NODE:
        return "#document";
    default:
        return Str(n->name);
    }
}

std::string Node::Text() const {
    xmlNodePtr n = Access::Get(*this);
    // For an element this joins the text of all descendants, with entity references expanded.
    return n ? lib::Take(xmlNodeGetContent(n)) : std::string();
}

// Validates before changing anything, so a bad text leaves the node as it was. On an element the
// old children are freed, and handles to them become invalid.
void Node::SetText(std::string_view text) const {
    xmlNodePtr n = Require(*this, "set the text");
    std::string value = CheckedText(text, "text");
    switch (n->type) {
    case XML_ELEMENT_NODE:
        // xmlNodeSetContent would read "&name;" in the text as entity references.
        xmlNodeSetContent(n, nullptr);
        if (!value.empty()) xmlNodeAddContentLen(n, BAD_CAST value.data(), int(value.size()));
        break;
    case XML_ATTRIBUTE_NODE: {
        auto* a = reinterpret_cast<xmlAttrPtr>(n);
        // Passing the attribute's own namespace and name makes libxml2 replace the value of this
        // attribute instead of adding another.
        xmlSetNsProp(a->parent, a->ns, a->name, BAD_CAST value.c_str());
        break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        xmlNodeSetContentLen(n, BAD_CAST value.data(), int(value.size()));
        break;
    default:
        throw Exception("Cannot set the text of an XML " + Name() + " node");
    }
}

Node Node::Parent() const {
    xmlNodePtr n = Access::Get(*this);
    return Access::MakeNode(n ? VisibleParent(n) : nullptr);
}

// The list is a snapshot; children added or moved later do not show in it.
NodeList Node::ChildNodes() const {
    NodeList list;
    xmlNodePtr n = Access::Get(*this);
    if (HasChildren(n))
        for (xmlNodePtr c = n->children; c; c = c->next)
            Access::Nodes(list).push_back(Access::MakeNode(c));
    return list;
}

std::vector<Element> Node::ChildElements() const {
    std::vector<Element> list;
    xmlNodePtr n = Access::Get(*this);
    if (HasChildren(n))
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) list.push_back(Access::MakeElement(c));
    return list;
}

Element Node::FirstChildElement() const noexcept {
    xmlNodePtr n = Access::Get(*this);
    return Access::MakeElement(HasChildren(n) ? NextElement(n->children) : nullptr);
}

Element Node::NextSiblingElement() const noexcept {
    xmlNodePtr n = Access::Get(*this);
    // Elements created but not yet appended are alone below the holder.
    if (!n || n->type != XML_ELEMENT_NODE || (n->parent && n->parent == StateOf(n).holder))
        return Element();
    return Access::MakeElement(NextElement(n->next));
}

Element Node::AsElement() const noexcept {
    xmlNodePtr n = Access::Get(*this);
    return Access::MakeElement(n && n->type == XML_ELEMENT_NODE ? n : nullptr);
}

// The node only selects the document: the new element is not placed below it but parked under the
// holder, which frees it with the document if it is never appended. A prefix in the name stays
// part of the name, with no namespace bound.
Element Node::CreateElement(std::string_view name) const {
    xmlNodePtr n = Require(*this, "create an element");
    std::string checked = CheckedName(name, "element name");
    DocState& state = StateOf(n);
    xmlNodePtr e = xmlNewDocNode(state.doc, nullptr, BAD_CAST checked.c_str(), nullptr);
    if (!e) throw Exception("Out of memory creating an XML element");
    xmlAddChild(state.Holder(), e);
    return Access::MakeElement(e);
}

// Moves the element rather than copying it, so one already in the tree leaves its old place and
// becomes the last child. All checks come before the unlinking, so a refusal changes nothing.
Element Node::AppendChild(Element child) const {
    xmlNodePtr parent = Require(*this, "append a child");
    xmlNodePtr c = Require(child, "append");
    if (c->doc != parent->doc) throw Exception("Cannot append an XML element of another document");
    // Walks up from the new parent: with c inside b inside a, appending a to c meets a on the way
    // and throws. Otherwise the tree would close into a loop cut off from its document.
    for (xmlNodePtr p = parent; p; p = p->parent)
        if (p == c) throw Exception("Cannot append an XML element to itself or its descendant");
    if (parent->type == XML_DOCUMENT_NODE) {
        xmlNodePtr root = xmlDocGetRootElement(parent->doc);
        // Appending the present root again is allowed, as it adds no second root.
        if (root && root != c) throw Exception("The XML document already has a root element");
    } else if (parent->type != XML_ELEMENT_NODE) {
        throw Exception("Cannot append a child to an XML " + Name() + " node");
    }
    xmlUnlinkNode(c);
    xmlAddChild(parent, c);
    return child;
}

// If the parent cannot take children, AppendChild throws and the new element stays under the
// holder until the document is freed.
Element Node::CreateChild(std::string_view name) const {
    return AppendChild(CreateElement(name));
}

// No match and a null node both give a null Node, while a bad expression throws; on a null node
// the expression is not looked at.
Node Node::SelectSingleNode(std::string_view xpath) const {
    xmlNodePtr n = Access::Get(*this);
    if (!n) return {};
    std::vector<Node> nodes = Select(n, xpath, 1);
    return nodes.empty() ? Node() : nodes.front();
}

NodeList Node::SelectNodes(std::string_view xpath) const {
    NodeList list;
    if (xmlNodePtr n = Access::Get(*this)) Access::Nodes(list) = Select(n, xpath, SIZE_MAX);
    return list;
}

std::string Node::Xml() const {
    xmlNodePtr n = Access::Get(*this);
    if (!n) return {};
    if (n->type == XML_DOCUMENT_NODE) {
        const std::string& decl = StateOf(n).declaration;
        // Serialise leaves out the declaration, so the one kept from parsing is put back in front;
        // a created document has none.
        std::string body = lib::Serialise(n);
        return decl.empty() ? body : decl + "\n" + body;
    }
    std::string xml = lib::Serialise(n);
    // libxml2 writes an attribute with the blank that separates it from the tag name, which is
    // dropped here.
    if (n->type == XML_ATTRIBUTE_NODE && !xml.empty() && xml.front() == ' ') xml.erase(0, 1);
    return xml;
}

// ---- Element

std::string Element::GetAttribute(std::string_view name) const {
    xmlAttrPtr a = FindAttribute(Access::Get(*this), name);
    return a ? AttributeValue(a) : std::string();
}

bool Element::HasAttribute(std::string_view name) const {
    return FindAttribute(Access::Get(*this), name) != nullptr;
}

void Element::SetAttribute(std::string_view name, std::string_view value) const {
    xmlNodePtr n = Require(*this, "set an attribute");
    std::string v = CheckedText(value, "attribute value");
    // Searched by qualified name first, so setting "xlink:href" changes the attribute bound to
    // that namespace rather than adding a second one. The name is validated only when a new
    // attribute is needed.
    if (xmlAttrPtr a = FindAttribute(n, name)) {
        xmlSetNsProp(n, a->ns, a->name, BAD_CAST v.c_str());
        return;
    }
    std::string checked = CheckedName(name, "attribute name");
    if (!xmlSetProp(n, BAD_CAST checked.c_str(), BAD_CAST v.c_str()))
        throw Exception("Out of memory setting an XML attribute");
}

void Element::RemoveAttribute(std::string_view name) const {
    xmlNodePtr n = Require(*this, "remove an attribute");
    // Removing an absent attribute does nothing. A removed one is freed, so node handles to it
    // become invalid.
    if (xmlAttrPtr a = FindAttribute(n, name)) xmlRemoveProp(a);
}

// Returns copies of names and values. Namespace declarations are not among them, since libxml2
// keeps those apart from the properties.
std::vector<Attribute> Element::Attributes() const {
    std::vector<Attribute> list;
    xmlNodePtr n = Access::Get(*this);
    if (!n) return list;
    for (xmlAttrPtr a = n->properties; a; a = a->next)
        list.push_back({QualifiedName(a->name, a->ns), AttributeValue(a)});
    return list;
}

// ---- Document

namespace {

// The declaration as written, so that a document shows the label it was given.
std::string DeclarationOf(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The blank after "<?xml" tells a declaration from an instruction such as xml-stylesheet; the
    // size test makes index 5 readable. The cast is needed because isspace is undefined for
    // negative values.
    if (!text.starts_with("<?xml") || text.size() < 6 || !std::isspace((unsigned char)text[5]))
        return {};
    std::size_t end = text.find("?>");
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 2));
}

} // namespace

Document::Document() : state_(std::make_unique<DocState>()) {}
// Defaulted here, where DocState is a complete type that unique_ptr can delete. A moved-from
// document has no state, and State() then throws.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

DocState& Document::State() const {
    if (!state_) throw Exception("The XML document was moved away");
    return *state_;
}

// Throws on malformed text, where LoadXml returns false and leaves the reason in ParseError.
Document Document::Parse(std::string_view text) {
    Document doc;
    if (!doc.LoadXml(text)) throw Exception("XML parse error: " + doc.ParseError().Message());
    return doc;
}

// On failure the previous document stays in place and only the error changes. On success it is
// freed, so nodes taken from it must no longer be used.
bool Document::LoadXml(std::string_view text) {
    DocState& state = State();
    lib::ParseResult parsed = lib::ParseText(text);
    state.error = std::move(parsed.Error);
    if (!parsed.Doc) return false;
    state.Adopt(parsed.Doc, DeclarationOf(text));
    return true;
}

const ParseErrorInfo& Document::ParseError() const {
    return State().error;
}

// Gives a null Element while the document has no root.
Element Document::DocumentElement() const {
    return Access::MakeElement(xmlDocGetRootElement(State().doc));
}

Element Document::CreateElement(std::string_view name) {
    return AsNode().CreateElement(name);
}

Element Document::AppendChild(Element root) {
    return AsNode().AppendChild(root);
}

Node Document::AsNode() const {
    // xmlDoc begins with the same fields as xmlNode, so it can be handled as a node as long as
    // only those are read.
    return Access::MakeNode(reinterpret_cast<xmlNodePtr>(State().doc));
}

std::string Document::Xml() const {
    return AsNode().Xml();
}

Node Document::SelectSingleNode(std::string_view xpath) const {
    return AsNode().SelectSingleNode(xpath);
}

NodeList Document::SelectNodes(std::string_view xpath) const {
    return AsNode().SelectNodes(xpath);
}

// Works character by character, so an ampersand is escaped even where the text already holds an
// entity. Tab and line breaks become character references because a parser would turn them into
// spaces inside an attribute value. Characters XML forbids are not checked here.
std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace kv::xml
