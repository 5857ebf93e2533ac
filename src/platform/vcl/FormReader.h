// Form descriptions: the text syntax of nested "object Name: TClass ... end"
// blocks, compiled into the library as resources, and the reader that turns
// a description into components in three steps: parse the text into an object
// tree; create the components through the class registry and set their
// properties by name; bind the events to the root's published handlers.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/FormTree.h"
#include <optional>
#include <string_view>

namespace kv {

// ---- resources ---------------------------------------------------------------

// A description compiled into a library (the generated tables use this).
struct KV_EXPORT TFormResourceEntry {
    const char* Name; // the form class name, e.g. "TfrmBaseGene"
    const char* Text;
    std::size_t Size;
};
KV_EXPORT void RegisterFormResources(const TFormResourceEntry* entries, std::size_t count);
// A description registered at run time (tests); the text is copied.
KV_EXPORT void RegisterFormResource(std::string_view name, std::string_view text);
KV_EXPORT void UnregisterFormResource(std::string_view name);
// The text of a resource (name compared without regard to case), or nothing.
KV_EXPORT std::optional<std::string_view> FindResourceText(std::string_view name);

// ---- reading -------------------------------------------------------------------

// Parses a description; malformed or truncated text raises EReadError naming
// the resource, the line and what was wrong.
KV_EXPORT TFormObject ParseFormDescription(std::string_view text, std::string_view resourceName);

// Applies a parsed description to an existing root (a form or data module):
// its properties, then its components, created or (for "inherited" objects)
// found by name. Sets csLoading on every component while reading and calls
// Loaded on each afterwards. Unknown classes, properties and handlers raise
// EReadError with the resource, the line and the name.
KV_EXPORT void ReadComponent(TComponent& root, const TFormObject& tree,
                             std::string_view resourceName);
// Reads the resource of that name into root.
KV_EXPORT void ReadComponentRes(std::string_view resourceName, TComponent& root);
// Reads the descriptions of the instance's class chain, from the class after
// rootAncestor down to the instance's own class; classes without a resource
// are skipped. False when no class of the chain has one. A class that
// publishes component fields must have a description (EResNotFound), and
// every such field must be filled by the descriptions (EReadError).
bool InitInheritedComponent(TComponent& instance, const TClassInfo& rootAncestor);

} // namespace kv
