// The peer of string grids; it reads the cells from the grid itself.
#pragma once
#include "kelm44/Export.h"
#include "platform/widgetset/ControlPeer.h"
#include <string>

namespace kv {

class KV_EXPORT TGridPeer : public TControlPeer {
public:
    virtual void SetSize(int cols, int rows, int fixedCols, int fixedRows) {}
    virtual void CellChanged(int col, int row) {}
    // All cells anew (rows inserted or deleted).
    virtual void CellsChanged() {}
    virtual void SetCurrentCell(int col, int row) {}
    virtual void SetEditor(bool shown, const std::string& text) {}
};

KV_INTERFACE_VERSION(TGridPeer, 1)

} // namespace kv
