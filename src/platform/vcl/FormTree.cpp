/*
 * Hands out the element lists of a parsed value, empty when it has none, and flattens a list to
 * strings.
 */
#include "platform/vcl/FormTree.h"

namespace kv {

TFormList<TFormValue> TFormValue::Values() const {
    return Parts ? Parts->Values : TFormList<TFormValue>();
}
TFormList<TFormItem> TFormValue::Items() const {
    return Parts ? Parts->Items : TFormList<TFormItem>();
}

// On false, out keeps the elements before the unsuitable one; an empty list gives true.
bool TFormValue::ListStrings(std::vector<std::string>& out) const {
    out.clear();
    out.reserve(Values().size());
    for (const auto& v : Values()) {
        switch (v.Kind) {
        case TFormValueKind::String:
        case TFormValueKind::Ident:
        case TFormValueKind::Integer:
        case TFormValueKind::Float:
            out.emplace_back(v.Text);
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace kv
