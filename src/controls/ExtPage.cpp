/*
 * Paints the tabs of an owner-drawn page control: DrawTab publishes the canvas for the length of
 * the call, then hands over to the event handler or to the default painting.
 */
#include "controls/ExtPage.h"
#include "platform/vcl/ClassBuilder.h"

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TExtPageControl, { r.Event("OnDrawTab", &TExtPageControl::OnDrawTab); })

TExtPageControl::TExtPageControl(TComponent* owner) : TPageControl(owner) {
    SetOwnerDraw(true);
}

void TExtPageControl::DrawTab(TCanvas& canvas, int tabIndex, const TRect& rect, bool active) {
    // The previous canvas is put back by a destructor, so Canvas() is right again even after a
    // handler throws or a nested call ends.
    TCanvas* saved = canvas_;
    canvas_ = &canvas;
    struct Restore {
        TCanvas*& slot;
        TCanvas* value;
        ~Restore() { slot = value; }
    } restore{canvas_, saved};
    if (OnDrawTab)
        OnDrawTab(this, tabIndex, rect, active);
    else
        DefaultDrawTab(canvas, tabIndex, rect, active);
}

void TExtPageControl::DefaultDrawTab(TCanvas& canvas, int tabIndex, const TRect& rect,
                                     bool active) {
    // A copy, so that bold for the active tab does not change the control's own font.
    TFont font;
    font.Assign(Font());
    TRect r = rect;
    TColor textColor;
    if (active) {
        r = InflateRect(rect, -2, -2);
        canvas.FillRect(r, clActiveCaption);
        font.SetStyle(font.Style() + fsBold);
        textColor = clCaptionText;
    } else {
        canvas.FillRect(r, clInactiveCaption);
        textColor = clInactiveCaptionText;
        // Shifted only after the fill: the background covers the whole tab while the text sits two
        // pixels lower.
        r = OffsetRect(r, 0, 2);
    }
    const TTabSheet* page = TabPage(tabIndex);
    const std::string caption = page ? page->Caption() : std::string();
    canvas.DrawText(caption, r, {tfSingleLine, tfCenter, tfVerticalCenter}, font, textColor);
}

} // namespace kelm44
