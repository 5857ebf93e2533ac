// Small helpers over the platform's XML DOM, used for the recipient lists and
// the portal's answers. Nothing here raises: a bad path, a null node or text
// that is not XML gives a null node, an empty text or a parse error.
#pragma once
#ifndef KV_REDUCED
#include <string>

#include "platform/xml/XmlDom.h"

namespace kelm44 {

// A new, empty document; parsing into it never validates.
kv::xml::Document NewXmlDocument();
// A new document holding Text; when Text is not well-formed the document stays
// empty and ParseError() says why.
kv::xml::Document XmlFromText(const std::string& Text);
// The first node the XPath Name selects below Parent; when there is none and
// Create is set, a new element Name appended to Parent. Null otherwise.
kv::xml::Node FindOrAddChild(const kv::xml::Node& Parent, const std::string& Name, bool Create);
// The attribute's value; "" when it is absent.
std::string GetAttributeText(const kv::xml::Element& E, const std::string& Name);
void SetAttributeText(const kv::xml::Element& E, const std::string& Name, const std::string& Value);

} // namespace kelm44
#endif
