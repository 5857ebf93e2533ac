// Widgetsets as plugins loaded at run time: LoadWidgetset("qt") opens kvqt.so,
// checks its interface table and lets its entry point make the widgetset and
// register its peer factories. The platform library, the module and a
// headless host never link the toolkit.
#pragma once
#include "kelm44/Export.h"
#include "platform/widgetset/Widgetset.h"
#include <string>
#include <string_view>

namespace kv {

class TCustomForm;

// Loads the widgetset named name (letters and digits only) and makes it the
// active one. The plugin is looked for in $KV_WIDGETSET_DIR, beside the
// platform library, then on the normal library path. A plugin built against
// other interface versions than the platform (Handshake.h) is refused before
// it starts. Returns nullptr with a message in error when it cannot be loaded,
// is refused or cannot start; the active widgetset is then left as it was.
// Loading a name again returns the same widgetset.
KV_EXPORT TWidgetset* LoadWidgetset(std::string_view name, std::string* error = nullptr);

// A symbol of a loaded widgetset plugin (its own tests and tools use this);
// nullptr when the plugin is not loaded or lacks the symbol.
KV_EXPORT void* WidgetsetSymbol(std::string_view name, const char* symbol);

// Runs the active widgetset's loop until the form is hidden or freed or the
// application is terminated. False at once when the widgetset has no loop.
KV_EXPORT bool RunUntilClosed(TCustomForm& form);

} // namespace kv
