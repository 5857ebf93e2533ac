#include "framework/KVForm.h"

#include "controls/KvtEdit.h"
#include "controls/SelectPnl.h"
#include "language/LangPropPath.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/packs/KvBtnDBCombo.h"
#include "platform/vcl/PropHelpers.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TKVForm, {
    r.Field("KvConverter", &TKVForm::KvConverter);
    r.Field("LangController", &TKVForm::LangController);
    r.Handler("FormCreate", &TKVForm::FormCreate);
    r.Handler("FormShow", &TKVForm::FormShow);
})

TKVForm::TKVForm(kv::TComponent* AOwner) : kv::TForm(AOwner) {}

// ---- creation and showing ----------------------------------------------------

namespace {

// The font a component publishes, or nullptr.
kv::TFont* PublishedFont(kv::TComponent* C) {
    // The property must be of class kind and readable, and the cast turns an object of another
    // type into nullptr, so callers have a single result to test.
    const kv::TPropInfo* p = kv::GetPropInfo(C, "Font");
    if (!p || p->Kind != kv::tkClass || !p->GetObj) return nullptr;
    return dynamic_cast<kv::TFont*>(kv::GetObjectProp(*C, *p));
}

// The glyph of a button that publishes one.
kv::TBitmap* PublishedGlyph(kv::TComponent* C) {
    const kv::TPropInfo* p = kv::GetPropInfo(C, "Glyph");
    if (!p || p->Kind != kv::tkClass || !p->GetObj) return nullptr;
    return dynamic_cast<kv::TBitmap*>(kv::GetObjectProp(*C, *p));
}

// Works only on a glyph that holds a single image. Raising NumGlyphs to 2 also makes a second call
// for the same button return early, so the bitmap is not doubled again.
void GiveDisabledGlyph(kv::TComponent* Button) {
    kv::TBitmap* glyph = PublishedGlyph(Button);
    if (!glyph || kv::GetOrdPropByName(Button, "NumGlyphs") != 1) return;
    AddDisabledGlyph(*glyph);
    kv::SetOrdPropByName(Button, "NumGlyphs", 2);
}

} // namespace

void TKVForm::FormCreate(kv::TObject* Sender) {
    Converted = false;
    TranslateOnShow = true;
    // Without a converter the code page reads as "936", so the fonts stay as they are.
    bool english = GetUICodePage() == "437";
    for (kv::TComponent* c : ComponentList()) {
        // No input method is forced on any edit.
        if (kv::HasProperty(c, "ImeName")) kv::SetStrPropByName(c, "ImeName", "");
        if (english)
            if (kv::TFont* f = PublishedFont(c)) {
                f->SetCharset(kv::GB2312_CHARSET);
                f->SetName("Tahoma");
            }
#ifndef KV_REDUCED
        for (kv::TComponent* b : GlyphButtonsOf(*c))
            GiveDisabledGlyph(b);
#endif
    }
}

void TKVForm::FormShow(kv::TObject* Sender) {
    if (TranslateOnShow) TranslateSelf(true);
}

void TKVForm::TranslateSelf(bool AWholeChain) {
    ApplyLanguage(this, AWholeChain);
}

// ---- language packages -----------------------------------------------------------

void TKVForm::ApplyLanguage(kv::TComponent* AComponent, bool AWholeChain) {
    ApplyChain(AComponent, AWholeChain, true);
}

void TKVForm::ApplyDerivedLanguage(kv::TComponent* AComponent, bool AWholeChain) {
    ApplyChain(AComponent, AWholeChain, false);
}

void TKVForm::ApplyChain(kv::TComponent* AComponent, bool AWholeChain, bool AWithBase) {
    if (!AComponent || !LangController) return;
    // Most basic class first, so that a derived package overrides a base one.
    std::vector<const std::string*> names;
    const kv::TClassInfo* cls = &AComponent->ClassType();
    if (AWholeChain) {
        // The walk stops before kv::TForm. A component that is not a form does not meet that
        // class, so its walk goes on to the root of its hierarchy.
        for (; cls && cls != &kv::TForm::StaticClass(); cls = cls->Parent()) {
            if (!AWithBase && cls == &TKVForm::StaticClass()) break;
            names.push_back(&cls->Name());
        }
    } else {
        names.push_back(&cls->Name());
    }
    // The names were collected from the derived class upwards, so they are applied backwards. For
    // a class directly below TKVForm the list is its own name, then TKVForm, and TKVForm's package
    // goes first.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        LangController->ApplyPackage(**it, AComponent);
}

// ---- the converter ----------------------------------------------------------------

void TKVForm::ConvertForm() {
    // The flag is set after the conversion: if the converter throws, a later call tries again. It
    // is also set when there is no converter, so one assigned afterwards no longer rewrites the
    // texts.
    if (Converted) return;
    if (KvConverter) KvConverter->ConvertFormTexts(this);
    Converted = true;
}

int TKVForm::ShowMessageBox(const std::string& AText, kv::TMsgDlgType ADlgType,
                            kv::TMsgDlgButtons AButtons) {
    // The scope outlives the modal call, and the result is computed before its destructor can post
    // a delayed close.
    TBoxScope box(*this);
    return KvConverter ? KvConverter->ShowMessageBox(AText, ADlgType, AButtons) : 0;
}

TKVForm::TBoxScope::TBoxScope(TKVForm& AForm) : form_(AForm) {
    ++form_.boxDepth_;
}

TKVForm::TBoxScope::~TBoxScope() {
    if (--form_.boxDepth_ == 0 && form_.closeDeferred_) {
        form_.closeDeferred_ = false;
        kv::Application->PostMessage(form_.Handle(), kv::WM_CLOSE);
    }
}

void TKVForm::WndProc(kv::TMessage& M) {
    if (M.Msg == kv::WM_CLOSE && boxDepth_ > 0) {
        closeDeferred_ = true;
        return;
    }
    kv::TForm::WndProc(M);
}

std::string TKVForm::GetSystemCodePage() const {
    return KvConverter ? KvConverter->SystemCodePage() : std::string("936");
}

std::string TKVForm::GetUICodePage() const {
    return KvConverter ? KvConverter->UICodePage() : std::string("936");
}

std::uint8_t TKVForm::DataConvertMode() const {
    return KvConverter ? KvConverter->DataConvertMode() : 0;
}

std::uint8_t TKVForm::TextConvertMode() const {
    return KvConverter ? KvConverter->TextConvertMode() : 0;
}

std::string TKVForm::TextOf(const std::string& AClassName, const std::string& AKey,
                            const std::string& ADefault, bool AConvertDefault) {
    std::string d = ADefault;
    if (AConvertDefault && KvConverter) d = KvConverter->TextToInterface(d).ToString();
    // The form's controller knows its language folder already.
    return LangController ? LangController->LookupText(AClassName, AKey, d)
                          : LookupText(dtClient, AClassName, AKey, d);
}

// ---- messages --------------------------------------------------------------------

kv::TControl* TKVForm::ControlOfMessage(std::intptr_t LParam) const {
    // Compares addresses only: the parameter is trusted once it is one of ours.
    std::vector<const kv::TWinControl*> stack{this};
    while (!stack.empty()) {
        const kv::TWinControl* w = stack.back();
        stack.pop_back();
        for (kv::TControl* c : w->ControlList()) {
            if (reinterpret_cast<std::intptr_t>(c) == LParam) return c;
            if (auto* cw = dynamic_cast<const kv::TWinControl*>(c)) stack.push_back(cw);
        }
    }
    return nullptr;
}

// ---- disabled images of glyph buttons -------------------------------------------

namespace {

// The pixel at a byte offset of a 24-bit row (B, G, R), as a colour.
kv::TColor PixelAt(const std::uint8_t* p) {
    return kv::RGBColor(p[2], p[1], p[0]);
}

// Paints the pixels of ink, shifted by (dx, dy) and clipped, in one colour.
void PaintInk(kv::TBitmap& out, const std::vector<char>& ink, int dx, int dy, kv::TColor colour) {
    const int w = out.Width(), h = out.Height();
    const auto b = static_cast<std::uint8_t>(kv::GetBValue(colour)),
               g = static_cast<std::uint8_t>(kv::GetGValue(colour)),
               r = static_cast<std::uint8_t>(kv::GetRValue(colour));
    for (int y = 0; y + dy < h; ++y) {
        std::uint8_t* row = out.ScanLine(y + dy);
        const char* in = &ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
        for (int x = 0; x + dx < w; ++x)
            if (in[x]) {
                std::uint8_t* p = row + 3 * static_cast<std::size_t>(x + dx);
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
    }
}

} // namespace

std::unique_ptr<kv::TBitmap> MakeDisabledGlyph(const kv::TBitmap& B) {
    const int w = B.Width(), h = B.Height();
    const kv::TColor face = kv::ColorToRGB(kv::clBtnFace);
    auto result = std::make_unique<kv::TBitmap>(w, h, face);
    kv::TBitmap& out = *result;
    out.SetTransparentColor(face);
    out.SetTransparent(true);
    if (B.Empty()) return result;
    const kv::TColor t = kv::ColorToRGB(B.TransparentColor());
    std::vector<char> ink(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] = B.ScanLine(y);
    // At the border the pixel itself stands in for the missing neighbour.
    auto transparent = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) return false;
        return PixelAt(rows[static_cast<std::size_t>(ny)] + 3 * static_cast<std::size_t>(nx)) ==
               t;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            kv::TColor p = PixelAt(rows[static_cast<std::size_t>(y)] + 3 * static_cast<std::size_t>(x));
            if (p == t) continue;
            char& at = ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(x)];
            if (kv::GetRValue(p) + kv::GetGValue(p) + kv::GetBValue(p) < 384 ||
                transparent(x, y - 1) || transparent(x, y + 1) || transparent(x - 1, y) ||
                transparent(x + 1, y))
                at = 1;
        }
    PaintInk(out, ink, 1, 1, kv::ColorToRGB(kv::clBtnHighlight));
    PaintInk(out, ink, 0, 0, kv::ColorToRGB(kv::clBtnShadow));
    return result;
}

void AddDisabledGlyph(kv::TBitmap& B) {
    if (B.Empty()) return;
    // Both halves are drawn from this copy, since B itself is resized and filled below. A 16 by 16
    // glyph becomes 32 by 16, with the disabled image starting at x 16.
    kv::TBitmap original;
    original.Assign(B);
    std::unique_ptr<kv::TBitmap> disabled = MakeDisabledGlyph(original);
    const int w = original.Width(), h = original.Height();
    B.SetSize(2 * w, h);
    B.Fill(kv::ColorToRGB(original.TransparentColor()));
    B.CopyRect(0, 0, original, 0, 0, w, h);
    B.Draw(w, 0, *disabled);
}

std::vector<kv::TComponent*> GlyphButtonsOf(kv::TComponent& C) {
    // Every component of every form passes here: the class chain, not dynamic_cast.
#ifndef KV_REDUCED
    if (auto* edit = ObjectAs<TKvBtnDBEdit>(&C)) return {edit->Button()};
#endif
    if (auto* combo = ObjectAs<kv::TKvBtnDBCombo>(&C)) return {combo->Button()};
    if (ObjectAs<kv::TSpeedButton>(&C) || ObjectAs<kv::TBitBtn>(&C)) return {&C};
    if (auto* panel = ObjectAs<TSelectPanel>(&C))
        return {panel->ListButton(), panel->DeleteButton(), panel->ClearButton()};
    return {};
}

} // namespace kelm44
