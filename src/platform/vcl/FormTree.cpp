/*
 * Turns a parsed list value into strings, replacing what out held; on false, out still holds the
 * texts before the element that has none.
 */
#include "platform/vcl/FormTree.h"

namespace kv {

bool TFormValue::ListStrings(std::vector<std::string>& out) const {
    out.clear();
    out.reserve(Values.size());
    for (const auto& v : Values) {
        switch (v.Kind) {
        case TFormValueKind::String:
        case TFormValueKind::Ident:
        case TFormValueKind::Integer:
        case TFormValueKind::Float:
            out.push_back(v.Text);
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace kv
