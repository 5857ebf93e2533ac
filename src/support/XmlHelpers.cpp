/*
 * Turns exceptions from DOM lookups and edits into null nodes, empty texts or no change at all, so
 * callers test results instead of catching. With KV_REDUCED defined, nothing here is compiled.
 */
#include "support/XmlHelpers.h"
#ifndef KV_REDUCED

#include <exception>

namespace kelm44 {

kv::xml::Document NewXmlDocument() {
    return kv::xml::Document();
}

kv::xml::Document XmlFromText(const std::string& Text) {
    kv::xml::Document doc = NewXmlDocument();
    doc.LoadXml(Text);
    return doc;
}

kv::xml::Node FindOrAddChild(const kv::xml::Node& Parent, const std::string& Name, bool Create) {
    if (!Parent || Name.empty()) return {};
    try {
        // A match returns at once, so Create never adds a second node. A path that raises falls
        // through to creation, which needs its own catch: "a/b" can be a path but is no element
        // name.
        if (kv::xml::Node found = Parent.SelectSingleNode(Name)) return found;
    } catch (const std::exception&) {
        // A name that is no valid path selects nothing.
    }
    if (!Create) return {};
    try {
        return Parent.CreateChild(Name);
    } catch (const std::exception&) {
        return {};
    }
}

std::string GetAttributeText(const kv::xml::Element& E, const std::string& Name) {
    try {
        return E.GetAttribute(Name);
    } catch (const std::exception&) {
        return {};
    }
}

void SetAttributeText(const kv::xml::Element& E, const std::string& Name,
                      const std::string& Value) {
    try {
        E.SetAttribute(Name, Value);
    } catch (const std::exception&) {
        // A null element or an invalid name: nothing to set.
    }
}

} // namespace kelm44
#endif
