// The peers of buttons: push buttons, buttons with a glyph, check boxes.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/ControlPeer.h"

namespace kv {

class TBitmap;

// A button's peer: what it shows beyond the common properties.
class KV_EXPORT TButtonPeer : public TControlPeer {
public:
    virtual void SetDefault(bool isDefault) {}
};

KV_INTERFACE_VERSION(TButtonPeer, 1)

KV_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// Bitmap and speed buttons.
class KV_EXPORT TGlyphPeer : public TControlPeer {
public:
    virtual void SetGlyph(const TBitmap& glyph, int numGlyphs) {}
    virtual void SetGlyphLayout(TButtonLayout layout, int margin, int spacing) {}
    virtual void SetDown(bool down) {}
    virtual void SetFlat(bool flat) {}
};

KV_INTERFACE_VERSION(TGlyphPeer, 1)

KV_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

// Check boxes and radio buttons.
class KV_EXPORT TCheckBoxPeer : public TControlPeer {
public:
    virtual void SetState(TCheckBoxState state) {}
    virtual void SetAlignment(TAlignment alignment) {}
};

KV_INTERFACE_VERSION(TCheckBoxPeer, 1)

} // namespace kv
