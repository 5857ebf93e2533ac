// libxml2 plumbing behind the DOM wrapper: initialisation, per-call error
// capture, the safe parse and serialisation. Internal to platform/xml; users
// of the wrapper include XmlDom.h only.
#pragma once
#include "kelm44/Export.h"
#include "platform/xml/XmlDom.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::xml::lib {

#if LIBXML_VERSION >= 21200
using ErrorArg = const xmlError*;
#else
using ErrorArg = xmlErrorPtr;
#endif

// Entity references stay references in the tree and are expanded on every
// read, so their total expansion is bounded when parsing.
inline constexpr std::size_t kMaxEntityText = std::size_t{4} << 20;

void EnsureInit();

// While alive, takes libxml2's error reports on this thread (its handlers are
// per thread), so nothing reaches stderr and a call sees only its own errors.
class KV_EXPORT ErrorSink {
public:
    ErrorSink();
    ~ErrorSink();
    ErrorSink(const ErrorSink&) = delete;
    ErrorSink& operator=(const ErrorSink&) = delete;

    // The first error reported (warnings are ignored); empty when none.
    const ParseErrorInfo& First() const noexcept { return first_; }
    // Usable as a structured error handler with the sink as user data.
    static void Report(void* sink, ErrorArg error);

private:
    ParseErrorInfo first_;
    xmlStructuredErrorFunc prevStructured_;
    void* prevStructuredCtx_;
    xmlGenericErrorFunc prevGeneric_;
    void* prevGenericCtx_;
};

struct KV_EXPORT ParseResult {
    xmlDocPtr Doc = nullptr; // owned by the caller; null on failure
    ParseErrorInfo Error;
};

// Parses UTF-8 text whatever its declaration says, without network, external
// DTDs or external entities.
ParseResult ParseText(std::string_view text);

// UTF-8 markup of a node; a document without its declaration.
std::string Serialise(xmlNodePtr node);

// Copies and frees a string that libxml2 allocated.
std::string Take(xmlChar* text);

} // namespace kv::xml::lib
