// Property paths of language file attributes: "Caption", "Font.Name",
// "Items_3" (line 3 of the component's string list), "Columns_2.Caption" (a
// list view's column), "Panels.Items_0.Text" (an item of a collection).
#pragma once
#include "platform/vcl/Classes.h"

#include <string_view>

namespace kelm44 {

// Walks Path from Component and assigns Text to the property it ends in. A path
// that selects nothing, a property the object does not publish and a text that
// does not convert are skipped; nothing here raises.
void SetLangProperty(kv::TComponent* Component, std::string_view Path, std::string_view Text);

} // namespace kelm44
