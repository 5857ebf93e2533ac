// The handshake between the platform and a widgetset plugin. Both sides compile
// in the table of the interface versions they were built against; the loader
// compares the plugin's table with its own before the plugin may start, and
// refuses a plugin that differs in any interface, naming it.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/OwnerDraw.h"
#include "platform/widgetset/ButtonPeers.h"
#include "platform/widgetset/ControlPeer.h"
#include "platform/widgetset/DisplayPeers.h"
#include "platform/widgetset/EditPeers.h"
#include "platform/widgetset/FormPeer.h"
#include "platform/widgetset/GridPeer.h"
#include "platform/widgetset/ListPeers.h"
#include "platform/widgetset/TabPeers.h"
#include "platform/widgetset/TimerPeer.h"
#include "platform/widgetset/Widgetset.h"
#include <array>
#include <cstddef>
#include <string>

namespace kv {

// One row of a table. Its layout never changes: it is what the sides compare.
struct TInterfaceEntry {
    const char* Name;
    int Version;
};

template <class... I> constexpr std::array<TInterfaceEntry, sizeof...(I)> InterfaceTable() {
    return {TInterfaceEntry{TInterfaceVersion<I>::Name, TInterfaceVersion<I>::Version}...};
}

// Every interface that crosses the seam, at the versions this side was compiled with.
constexpr auto WidgetsetInterfaces() {
    return InterfaceTable<TWidgetset, TControlPeer, TFormPeer, TButtonPeer, TGlyphPeer,
                          TCheckBoxPeer, TEditPeer, TLabelPeer, TPanelPeer, TStatusBarPeer,
                          TListPeer, TListViewPeer, TTreeViewPeer, TGridPeer, TPageControlPeer,
                          TTabSetPeer, TTimerPeer, TCanvas, OwnerPainted, OwnerDrawnTabs>();
}

// What a plugin exports (C linkage):
//   const TInterfaceEntry* kv_widgetset_interfaces(std::size_t* count);
//       its own WidgetsetInterfaces(), held for the life of the plugin
//   TWidgetset* kv_widgetset_create(char* error, std::size_t size);
//       returns nullptr and writes a message into error when the widgetset
//       cannot start (no display, no platform plugin)
using WidgetsetInterfacesFn = const TInterfaceEntry* (*)(std::size_t* count);
using WidgetsetCreateFn = TWidgetset* (*)(char* error, std::size_t size);

// Empty when a plugin's table lists the platform's interfaces at the
// platform's versions and nothing else; otherwise every difference, each
// naming its interface ("TEditPeer: the plugin has version 2, the platform 1").
std::string CompareWidgetsetInterfaces(const TInterfaceEntry* table, std::size_t count);

} // namespace kv
