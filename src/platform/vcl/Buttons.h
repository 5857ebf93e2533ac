// Bitmap buttons and speed buttons: buttons with a glyph, a bitmap that may
// hold up to four images side by side (up, disabled, down, held down).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/widgetset/ButtonPeers.h"

namespace kv {

KV_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
        bkIgnore, bkAll)

// The glyph part both buttons share.
class KV_EXPORT TButtonGlyph {
public:
    explicit TButtonGlyph(TControl& owner);
    TBitmap* Glyph() const { return glyph_.get(); }
    // Copies the picture; a width that is a whole multiple of the height
    // (up to four) sets the number of images, as the original did.
    void SetGlyph(const TBitmap* b);
    int NumGlyphs() const { return numGlyphs_; }
    // 1 to 4; anything else raises EPropertyError.
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return margin_; }
    void SetMargin(int m);
    int Spacing() const { return spacing_; }
    void SetSpacing(int s);
    void Replay(TGlyphPeer& peer) const;

private:
    void Changed();
    TControl& owner_;
    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
};

// A button class with the glyph: the glyph's published accessors.
template <class Base> class KV_EXPORT TGlyphButtonOf : public Base {
public:
    explicit TGlyphButtonOf(TComponent* owner) : Base(owner), glyph_(*this) {}

    TBitmap* Glyph() const { return glyph_.Glyph(); }
    void SetGlyph(const TBitmap* b) { glyph_.SetGlyph(b); }
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int n) { glyph_.SetNumGlyphs(n); }
    TButtonLayout Layout() const { return glyph_.Layout(); }
    void SetLayout(TButtonLayout l) { glyph_.SetLayout(l); }
    int Margin() const { return glyph_.Margin(); }
    void SetMargin(int m) { glyph_.SetMargin(m); }
    int Spacing() const { return glyph_.Spacing(); }
    void SetSpacing(int s) { glyph_.SetSpacing(s); }

protected:
    TButtonGlyph glyph_;
};

class KV_EXPORT TBitBtn : public TGlyphButtonOf<TButton> {
    KV_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* owner);

    // A standard kind sets the caption (unless a caption was read before it),
    // the modal result and whether the button is the default or cancel one.
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind k);

    // bkClose closes the form.
    void Click() override;

protected:
    void ReplayToPeer(TControlPeer& peer) override;

private:
    TBitBtnKind kind_ = bkCustom;
};

class KV_EXPORT TSpeedButton : public TGlyphButtonOf<TGraphicControl> {
    KV_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* owner);

    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }
    // Buttons of the same parent and group index work as one: pressing one
    // releases the others. Group 0 is a plain push button.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g);
    bool Down() const { return down_; }
    // Without AllowAllUp the last button down in a group stays down.
    void SetDown(bool v);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);

    // The user's click: a grouped button goes down (or up, with AllowAllUp),
    // then OnClick.
    void Click() override;

protected:
    void ReplayToPeer(TControlPeer& peer) override;

private:
    template <class F> void ForGroup(F&& fn);

    bool flat_ = false;
    bool transparent_ = true;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
};

} // namespace kv
