// Every interface that crosses the seam between the platform and a widgetset
// plugin carries a version beside its declaration. Change the interface (a
// virtual added, removed, reordered or changed), bump its version: a plugin
// built against the old one is then refused at load instead of calling into
// the wrong slot (Handshake.h collects the versions).
#pragma once

namespace kv {

// No general definition: an interface without a version cannot enter the table.
template <class I> struct TInterfaceVersion;

} // namespace kv

// Inside namespace kv, after the interface: KV_INTERFACE_VERSION(TEditPeer, 1).
#define KV_INTERFACE_VERSION(Interface, Number)                                                     \
    template <> struct TInterfaceVersion<Interface> {                                              \
        static constexpr const char* Name = #Interface;                                            \
        static constexpr int Version = Number;                                                     \
    };
