// The page control with tabs drawn by the control: the active tab in the
// colours of an active window caption, the others in the inactive ones.
#pragma once
#include "platform/vcl/OwnerDraw.h"
#include "platform/vcl/PageControl.h"

namespace kelm44 {

// (control, tab index, tab rectangle, active). The handler draws on the
// control's Canvas().
using TDrawTabEvent = kv::TEvent<kv::TObject*, int, const kv::TRect&, bool>;

// The widgetset draws its tabs through DrawTab (OwnerDraw.h).
class TExtPageControl : public kv::TPageControl, public kv::OwnerDrawnTabs {
    KV_CLASS(TExtPageControl, kv::TPageControl)
public:
    // Owner-drawn tabs.
    explicit TExtPageControl(kv::TComponent* owner);

    // Draws the tab at tabIndex (counting visible tabs only) into rect: by
    // OnDrawTab when assigned, otherwise in the caption colours with the
    // page's caption centred on one line.
    void DrawTab(kv::TCanvas& canvas, int tabIndex, const kv::TRect& rect, bool active) override;
    // The canvas being drawn on while DrawTab runs; nullptr otherwise.
    kv::TCanvas* Canvas() const { return canvas_; }

    TDrawTabEvent OnDrawTab;

private:
    void DefaultDrawTab(kv::TCanvas& canvas, int tabIndex, const kv::TRect& rect, bool active);

    kv::TCanvas* canvas_ = nullptr;
};

} // namespace kelm44
