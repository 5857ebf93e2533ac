// What the frames of the application server link carry, shared by the
// client (SocketConnection) and the server side (AppServerHost): the
// provider's field definitions and rows as variants, and the by-reference
// arguments a call changed.
#pragma once
#include <span>
#include <vector>

#include "kelm44/Variant.h"
#include "platform/vcl/DBClient.h"

namespace kv::net {

// [[name, type, size, required], ...] and [[value, ...], ...]
Variant PackRecords(const std::vector<TProviderField>& fields,
                    std::vector<std::vector<Variant>> rows);
KV_EXPORT void UnpackRecords(const Variant& packed, std::vector<TProviderField>& fields,
                   std::vector<std::vector<Variant>>& rows);

// [index, value, index, value ...] of the entries that differ from before.
Variant PackChangedArgs(std::span<const Variant> before, std::span<const Variant> after);
// Writes the changed entries back (through a by-reference entry, or into it),
// taking their values out of changes.
KV_EXPORT void ApplyChangedArgs(Variant& changes, std::span<Variant> args);

// [class name, message] of a failure.
Variant PackFault(const std::exception& e);

} // namespace kv::net
