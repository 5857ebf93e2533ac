/*
 * The getters and setters resolve the name through Find, then check the property's kind, so a
 * mismatch ends in an empty value or no action. String access also reads and writes other kinds by
 * way of their text, while ordinal and method access do not convert.
 */
#include "platform/vcl/PropHelpers.h"

namespace kv {

namespace {
// The cast lets const getters share one lookup with the setters. The result carries its own
// Object, which for a path can differ from obj, so callers go through t.Object.
TPropTarget Find(const TObject* obj, std::string_view name) {
    if (!obj || name.empty()) return {};
    return ResolvePropPath(const_cast<TObject*>(obj), name);
}
bool IsOrdinal(const TPropInfo& p) {
    return p.Kind == tkInteger || p.Kind == tkChar || p.Kind == tkEnumeration || p.Kind == tkSet;
}
} // namespace

bool HasProperty(const TObject* obj, std::string_view name) {
    return Find(obj, name).Prop != nullptr;
}

std::string GetStrPropByName(const TObject* obj, std::string_view name) {
    TPropTarget t = Find(obj, name);
    if (!t.Prop) return {};
    return t.Prop->Kind == tkString ? t.Prop->GetStr(*t.Object) : GetPropText(*t.Object, *t.Prop);
}

void SetStrPropByName(TObject* obj, std::string_view name, const std::string& value) {
    TPropTarget t = Find(obj, name);
    // A read-only property is left alone before any text is converted, so bad text raises nothing
    // there.
    if (!t.Prop || !t.Prop->Writable()) return;
    if (t.Prop->Kind == tkString)
        t.Prop->SetStr(*t.Object, value);
    else
        SetPropText(*t.Object, *t.Prop, value);
}

std::int64_t GetOrdPropByName(const TObject* obj, std::string_view name) {
    TPropTarget t = Find(obj, name);
    // A property of another kind also gives 0, so HasProperty alone does not tell a stored 0 from
    // this one.
    return t.Prop && IsOrdinal(*t.Prop) ? t.Prop->GetOrd(*t.Object) : 0;
}

void SetOrdPropByName(TObject* obj, std::string_view name, std::int64_t value) {
    TPropTarget t = Find(obj, name);
    if (t.Prop && IsOrdinal(*t.Prop) && t.Prop->SetOrd) SetOrdProp(*t.Object, *t.Prop, value);
}

TMethod GetMethodPropByName(const TObject* obj, std::string_view name) {
    TPropTarget t = Find(obj, name);
    return t.Prop && t.Prop->Kind == tkMethod ? t.Prop->GetMethod(*t.Object) : TMethod();
}

void SetMethodPropByName(TObject* obj, std::string_view name, const TMethod& value) {
    TPropTarget t = Find(obj, name);
    if (t.Prop && t.Prop->Kind == tkMethod && t.Prop->SetMethod)
        SetMethodProp(*t.Object, *t.Prop, value);
}

} // namespace kv
