#include "platform/vcl/FormReader.h"
#include <map>
#include <memory>

namespace kv {

namespace {
struct Resource {
    std::string_view text;
    std::unique_ptr<std::string> owned;
};
TNameMap<Resource>& Resources() {
    static auto* m = new TNameMap<Resource>;
    return *m;
}
} // namespace

void RegisterFormResources(const TFormResourceEntry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Resources()[entries[i].Name] =
            Resource{std::string_view(entries[i].Text, entries[i].Size), nullptr};
}

void RegisterFormResource(std::string_view name, std::string_view text) {
    auto owned = std::make_unique<std::string>(text);
    std::string_view view = *owned;
    Resources()[std::string(name)] = Resource{view, std::move(owned)};
}

void UnregisterFormResource(std::string_view name) {
    auto it = Resources().find(name);
    if (it != Resources().end()) Resources().erase(it);
}

std::optional<std::string_view> FindResourceText(std::string_view name) {
    auto it = Resources().find(name);
    if (it == Resources().end()) return std::nullopt;
    return it->second.text;
}

TFormObject ParseFormDescription(std::string_view, std::string_view resourceName) {
    throw EReadError(std::string(resourceName) + ": the form reader is not built yet");
}

void ReadComponent(TComponent&, const TFormObject&, std::string_view resourceName) {
    throw EReadError(std::string(resourceName) + ": the form reader is not built yet");
}

void ReadComponentRes(std::string_view resourceName, TComponent& root) {
    auto text = FindResourceText(resourceName);
    if (!text) throw EResNotFound("Resource " + std::string(resourceName) + " not found");
    ReadComponent(root, ParseFormDescription(*text, resourceName), resourceName);
}

bool InitInheritedComponent(TComponent& instance, const TClassInfo& rootAncestor) {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = &instance.ClassType(); c && c != &rootAncestor; c = c->Parent())
        chain.push_back(c);
    bool any = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (FindResourceText((*it)->Name())) {
            ReadComponentRes((*it)->Name(), instance);
            any = true;
        } else if (!(*it)->OwnFields().empty()) {
            throw EResNotFound("Resource " + (*it)->Name() + " not found");
        }
    }
    return any;
}

} // namespace kv
