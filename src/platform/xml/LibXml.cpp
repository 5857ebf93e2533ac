#include "platform/xml/LibXml.h"

#include "platform/rtl/CodePage.h"

#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <memory>
#include <unordered_map>

namespace kv::xml::lib {

namespace {

void IgnoreGeneric(void*, const char*, ...) {}

// Defence in depth: the options below already keep external entities out.
xmlParserInputPtr DenyExternal(void*, const xmlChar*, const xmlChar*) {
    return nullptr;
}

// No NOENT (entity substitution also loads external entities), no DTD
// loading or validation, no HUGE (it lifts the depth and size limits).
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOBLANKS | XML_PARSE_BIG_LINES;

// Without a document type declaration there is no entity but the predefined
// ones, which the parser replaces in either mode: substitution then builds the
// same tree, only without re-reading attribute values that hold non-ASCII text.
int OptionsFor(std::string_view text) {
    return text.find("<!DOCTYPE") == std::string_view::npos ? kParseOptions | XML_PARSE_NOENT
                                                             : kParseOptions;
}

// Valid UTF-8 that no look at its first bytes takes for another encoding is
// read where it is; anything else goes through the UTF-8 decoder, which
// reports bad bytes in its own words.
bool ReadsInPlace(std::string_view text) {
    return !text.starts_with("\xEF\xBB\xBF") && text.find('\0') == std::string_view::npos &&
           IsValidUtf8(text);
}

// libxml2 ends its messages with a newline, which would break up the exception text built from
// them.
std::string OneLine(const char* message) {
    std::string s = message ? message : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Visits first and its following siblings with their descendants; entity
// references are not entered (their children are the entity declaration).
template <class Visit> bool WalkList(xmlNodePtr first, Visit visit) {
    if (!first) return true;
    // Climbing back to this node ends the walk. Parent links replace recursion, so a deep tree
    // does not use up the call stack.
    xmlNodePtr top = first->parent;
    for (xmlNodePtr n = first; n;) {
        if (!visit(n)) return false;
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        // In <a><b/></a><c/> the walk climbs from b to a, the nearest node with a next sibling,
        // and goes on to c.
        while (n && !n->next) {
            n = n->parent;
            if (n == top) return true;
        }
        if (n) n = n->next;
    }
    return true;
}

// Sums what every entity reference of a document expands to, stopping as
// soon as the limit is passed; each entity is measured once.
class EntityBudget {
public:
    explicit EntityBudget(xmlDocPtr doc) : doc_(doc) {}

    // Attributes are not among a node's children, so their values are searched separately. The
    // total is not reset between calls, so one budget serves one check.
    bool Exceeded() {
        return !WalkList(doc_->children, [&](xmlNodePtr n) {
            if (n->type == XML_ENTITY_REF_NODE) return Spend(SizeOf(n));
            if (n->type != XML_ELEMENT_NODE) return true;
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                for (xmlNodePtr v = a->children; v; v = v->next)
                    if (v->type == XML_ENTITY_REF_NODE && !Spend(SizeOf(v))) return false;
            return true;
        });
    }

private:
    bool Spend(std::size_t n) {
        total_ = Add(total_, n);
        return total_ <= kMaxEntityText;
    }
    // Sums stop at the limit plus one, so repeated adding cannot overflow: 3 MiB + 2 MiB gives
    // 4194305.
    static std::size_t Add(std::size_t a, std::size_t b) {
        return a + b > kMaxEntityText ? kMaxEntityText + 1 : a + b;
    }
    // If a is ten characters and b is "&a;&a;", b counts 20 and a is measured once. Nested
    // entities that would expand exponentially are thus measured in time proportional to their
    // declarations.
    std::size_t SizeOf(xmlNodePtr ref) {
        xmlEntityPtr ent = xmlGetDocEntity(doc_, ref->name);
        if (!ent) return 0;
        auto [it, fresh] = sizes_.try_emplace(ent, 0); // 0 while measuring breaks loops
        if (!fresh) return it->second;
        std::size_t size = 0;
        WalkList(ent->children, [&](xmlNodePtr n) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
                size = Add(size, static_cast<std::size_t>(xmlStrlen(n->content)));
            else if (n->type == XML_ENTITY_REF_NODE)
                size = Add(size, SizeOf(n));
            return size <= kMaxEntityText;
        });
        // Looked up again, because measuring nested entities may have grown the map and
        // invalidated the iterator.
        sizes_[ent] = size;
        return size;
    }

    xmlDocPtr doc_;
    std::size_t total_ = 0;
    std::unordered_map<const void*, std::size_t> sizes_;
};

bool HasEntityDeclarations(xmlDocPtr doc) {
    return doc->intSubset && doc->intSubset->entities;
}

} // namespace

void EnsureInit() {
    static const bool done = [] {
        xmlInitParser();
        return true;
    }();
    (void)done;
}

// The handlers found here are restored by the destructor, so sinks may nest as long as they end in
// reverse order, as local variables do.
ErrorSink::ErrorSink()
    : prevStructured_(xmlStructuredError), prevStructuredCtx_(xmlStructuredErrorContext),
      prevGeneric_(xmlGenericError), prevGenericCtx_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, &ErrorSink::Report);
    xmlSetGenericErrorFunc(this, &IgnoreGeneric);
}

ErrorSink::~ErrorSink() {
    xmlSetGenericErrorFunc(prevGenericCtx_, prevGeneric_);
    xmlSetStructuredErrorFunc(prevStructuredCtx_, prevStructured_);
}

// Only the first error is kept, since later ones often just follow from it.
void ErrorSink::Report(void* sink, ErrorArg error) {
    auto* self = static_cast<ErrorSink*>(sink);
    if (!self || !error || error->level < XML_ERR_ERROR || self->first_) return;
    std::string reason = OneLine(error->message);
    self->first_.Reason = reason.empty() ? "XML error " + std::to_string(error->code) : reason;
    self->first_.Line = error->line;
    // libxml2 reports the column of a parser error in int2.
    self->first_.Column = error->int2;
}

ParseResult ParseText(std::string_view text) {
    EnsureInit();
    ParseResult result;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        result.Error.Reason = "The XML text is too large";
        return result;
    }
    ErrorSink sink;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(),
                                                                      &xmlFreeParserCtxt);
    if (!ctxt) {
        result.Error.Reason = "Out of memory";
        return result;
    }
    ctxt->sax->resolveEntity = &DenyExternal;
    const char* data = text.empty() ? "" : text.data();
    const bool inPlace = ReadsInPlace(text);
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), data, static_cast<int>(text.size()), nullptr,
                                      inPlace ? nullptr : "UTF-8", OptionsFor(text));
    // The decoder names the document's encoding; writing depends on it (without
    // one, non-ASCII attribute text is written as character references).
    if (doc && inPlace && !doc->encoding) doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
    if (!doc) {
        result.Error = sink.First();
        if (!result.Error) result.Error.Reason = "The text is not well-formed XML";
        return result;
    }
    if (HasEntityDeclarations(doc) && EntityBudget(doc).Exceeded()) {
        xmlFreeDoc(doc);
        result.Error.Reason =
            "Entity references expand beyond " + std::to_string(kMaxEntityText) + " characters";
        return result;
    }
    result.Doc = doc;
    return result;
}

std::string Serialise(xmlNodePtr node) {
    EnsureInit();
    ErrorSink sink;
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer) return {};
    // An encoding must be named, or libxml2 writes non-ASCII as character references.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
    if (!save) return {};
    if (node->type == XML_DOCUMENT_NODE)
        xmlSaveDoc(save, reinterpret_cast<xmlDocPtr>(node));
    else
        xmlSaveTree(save, node);
    // Closing flushes the pending output, so the buffer is read only after it.
    xmlSaveClose(save);
    const xmlChar* content = xmlBufferContent(buffer.get());
    return std::string(reinterpret_cast<const char*>(content),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

std::string Take(xmlChar* text) {
    if (!text) return {};
    std::string s(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return s;
}

} // namespace kv::xml::lib
