/*
 * Renders a variant as readable text for the host's output. VariantText picks the form by type and
 * ArrayText calls it again for each element, so nested arrays come out as nested brackets.
 */
#include "host/VariantText.h"

#include <cstdio>

#include "kelm44/Dispatch.h"

namespace vantorell {

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    // A quote or backslash gets a backslash in front and is then added by the last branch; a tab
    // becomes \x09. The unsigned cast keeps bytes from 0x80 up, which may be negative as char, out
    // of the control range.
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
            out += hex;
        } else
            out += c;
    }
    return out + "\"";
}

std::string ArrayText(const kv::VarArray& a) {
    std::string s = "[";
    // A length above 1 means something already follows the opening bracket, so a comma is due. An
    // empty list gives "[]".
    if (a.DimCount() == 1) {
        for (const kv::Variant& e : a.Elements())
            s += (s.size() > 1 ? ", " : "") + VariantText(e);
    } else if (a.DimCount() == 2) {
        for (int j = a.LowBound(2); j <= a.HighBound(2); ++j) {
            std::string row = "[";
            for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
                row += (row.size() > 1 ? ", " : "") + VariantText(a.At({i, j}));
            s += (s.size() > 1 ? ", " : "") + row + "]";
        }
    } else {
        return "(array of " + std::to_string(a.DimCount()) + " dimensions, " +
               std::to_string(a.Size()) + " elements)";
    }
    return s + "]";
}

} // namespace

std::string VariantText(const kv::Variant& value) {
    const kv::Variant& v = value.Target();
    if (v.IsEmpty()) return "(empty)";
    if (v.IsNull()) return "(null)";
    if (v.IsArray()) return ArrayText(v.Array());
    if (v.IsText()) return Quoted(v.ToString());
    if (v.Type() == kv::varBoolean) return v.ToBool() ? "True" : "False";
    if (v.Type() == kv::varDispatch) return "(object)";
    // A value that cannot be converted to text is shown by its type name instead of ending the
    // run.
    try {
        return v.ToString();
    } catch (const std::exception&) {
        return "(" + kv::VarTypeName(v.Type()) + ")";
    }
}

} // namespace vantorell
