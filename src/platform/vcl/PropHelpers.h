// Published properties by name for code that does not know the class: a nil
// object, an empty name or a property the class does not publish is no error
// (the getters give the empty value, the setters do nothing). Names may be
// paths such as "Font.Name".
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/TypInfo.h"

namespace kv {

KV_EXPORT bool HasProperty(const TObject* obj, std::string_view name);
// A text property's value (other kinds as their text); empty when absent.
KV_EXPORT std::string GetStrPropByName(const TObject* obj, std::string_view name);
// Sets a text property (other kinds convert the text and raise EPropertyConvertError
// when it does not convert); nothing when absent.
KV_EXPORT void SetStrPropByName(TObject* obj, std::string_view name, const std::string& value);
// An ordinal property (integer, char, enumeration, Boolean, set bits); 0 when absent.
KV_EXPORT std::int64_t GetOrdPropByName(const TObject* obj, std::string_view name);
// Raises EPropertyConvertError for a value out of the property's range; nothing when absent.
KV_EXPORT void SetOrdPropByName(TObject* obj, std::string_view name, std::int64_t value);
// An event property's handler; the empty handler when absent.
KV_EXPORT TMethod GetMethodPropByName(const TObject* obj, std::string_view name);
// Raises EPropertyConvertError for a handler of another signature; nothing when absent.
KV_EXPORT void SetMethodPropByName(TObject* obj, std::string_view name, const TMethod& value);

} // namespace kv
