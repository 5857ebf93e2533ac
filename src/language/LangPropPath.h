// Property paths of language file attributes: "Caption", "Font.Name",
// "Items_3" (line 3 of the component's string list), "Columns_2.Caption" (a
// list view's column), "Panels.Items_0.Text" (an item of a collection).
#pragma once
#include "platform/vcl/Classes.h"

#include <string>
#include <string_view>

namespace kelm44 {

// Obj as a T when its class is T or derives from it. The class chain of the type
// information is walked by pointer, cheaper than dynamic_cast, which compares
// type names across the libraries.
template <class T> T* ObjectAs(kv::TObject* Obj) {
    return Obj && Obj->InheritsFrom(T::StaticClass()) ? static_cast<T*>(Obj) : nullptr;
}

// Walks Path from Component and assigns Text to the property it ends in. A path
// that selects nothing, a property the object does not publish and a text that
// does not convert are skipped; nothing here raises.
void SetLangProperty(kv::TComponent* Component, std::string_view Path, const std::string& Text);

} // namespace kelm44
