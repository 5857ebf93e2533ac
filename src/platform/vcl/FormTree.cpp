#include "platform/vcl/FormTree.h"

namespace kv {

namespace {
const TFormParts& NoParts() {
    static const TFormParts none;
    return none;
}
} // namespace

TFormValue::TFormValue() = default;
TFormValue::TFormValue(TFormValue&&) noexcept = default;
TFormValue& TFormValue::operator=(TFormValue&&) noexcept = default;
TFormValue::~TFormValue() = default;

const std::vector<TFormValue>& TFormValue::Values() const {
    return (Parts ? *Parts : NoParts()).Values;
}
const std::vector<TFormItem>& TFormValue::Items() const {
    return (Parts ? *Parts : NoParts()).Items;
}
TFormParts& TFormValue::MakeParts() {
    if (!Parts) Parts = std::make_unique<TFormParts>();
    return *Parts;
}

bool TFormValue::ListStrings(std::vector<std::string>& out) const {
    out.clear();
    out.reserve(Values().size());
    for (const auto& v : Values()) {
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
