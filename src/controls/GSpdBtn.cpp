#include "controls/GSpdBtn.h"
#include "controls/GlyphLibrary.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include <algorithm>

namespace kelm44 {

// Glyph is published again only to say that it is never stored: the picture
// always comes from the library.
KV_IMPLEMENT_CLASS(TGSpeedButton, {
    r.Class("Glyph", &TGSpeedButton::Glyph, &TGSpeedButton::SetGlyph);
    r.Integer("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex);
    r.Integer("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex);
})

namespace {

// The form that owns the button, directly or through a frame; its parent may not be set
// yet while the form's description is read.
kv::TCustomForm* OwnerForm(kv::TComponent* c) {
    for (kv::TComponent* o = c->Owner(); o; o = o->Owner())
        if (auto* f = dynamic_cast<kv::TCustomForm*>(o)) return f;
    return nullptr;
}

} // namespace

TGSpeedButton::TGSpeedButton(kv::TComponent* owner) : kv::TSpeedButton(owner) {}

void TGSpeedButton::SetGlyphIndex(int n) {
    if (n == glyphIndex_) return;
    glyphIndex_ = n;
    // A button whose picture cannot be had shows its number.
    SetCaption(std::to_string(n));
    try {
        LoadGlyph(n);
    } catch (const std::exception&) {
        // A library that cannot be used fails every button of the form: say it once.
        kv::TCustomForm* form = OwnerForm(this);
        if (!form || form->FirstReport(kReadBmpError))
            kv::MessageDlg(kReadBmpError, kv::mtError, {kv::mbOK});
    }
}

void TGSpeedButton::LoadGlyph(int n) {
    if (n == 0 || n > GetMaxBmpID()) {
        SetGlyph(nullptr);
        return;
    }
    kv::TBitmap bmp;
    if (!LoadBmp(bmp, n)) return;
    SetGlyph(&bmp);
    SetCaption("");
    // A button holds at most four images; a picture narrower than high is one.
    SetNumGlyphs(std::clamp(bmp.Width() / bmp.Height(), 1, 4));
}

} // namespace kelm44
