#include "controls/KvSpin.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TKvSpinEdit, {})

void TKvSpinEdit::Change() {
    // Removing the last character until no sign stands after the first leaves
    // the text before the first such sign: cut there at once (a long pasted
    // text must not recurse once per character). The cut text is a change of
    // its own, which raises OnChange.
    const std::string text = Text();
    const std::size_t sign = text.size() > 1 ? text.find_first_of("+-", 1) : std::string::npos;
    if (sign != std::string::npos) {
        SetText(text.substr(0, sign));
        return;
    }
    if (!kv::Trim(text).empty()) kv::TSpinEdit::Change();
}

} // namespace kelm44
