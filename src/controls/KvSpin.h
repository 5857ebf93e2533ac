// The spin edit that keeps its number clean: a sign after the first
// character is cut off as it is typed.
#pragma once
#include "platform/vcl/Spin.h"

namespace kelm44 {

class TKvSpinEdit : public kv::TSpinEdit {
    KV_CLASS(TKvSpinEdit, kv::TSpinEdit)
public:
    explicit TKvSpinEdit(kv::TComponent* owner) : kv::TSpinEdit(owner) {}

protected:
    // On every change, the last character is removed while a "+" (then a
    // "-") stands after the first character, so "12+34" ends as "12" and
    // "-5" stays. OnChange only for a text that is not blank.
    void Change() override;
};

} // namespace kelm44
