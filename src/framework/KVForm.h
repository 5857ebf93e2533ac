// KVForm: the base of every window of the module. It owns the form's
// character-set converter and language controller, cleans its components up
// once when it is created (input-method names, English fonts, disabled images
// for glyph buttons), applies the language files of its class chain on every
// showing and gives all forms their interface texts by class name and key.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/CodeConverter.h"
#include "language/LanguageController.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace kelm44 {

class KV_EXPORT TKVForm : public kv::TForm {
    KV_CLASS(TKVForm, kv::TForm)
public:
    explicit TKVForm(kv::TComponent* AOwner);

    // Components of the form description.
    TCodeConverter* KvConverter = nullptr;
    TKvLangController* LangController = nullptr;

    // The converter has rewritten this form's texts (ConvertForm).
    bool Converted = false;
    // FormShow applies the language packages; FormCreate sets it.
    bool TranslateOnShow = false;

    // The language packages of AComponent's class chain, from TKVForm down to
    // its own class (AWholeChain), or of its own class only. A more derived
    // package overrides what a base package set.
    virtual void ApplyLanguage(kv::TComponent* AComponent, bool AWholeChain);
    // As ApplyLanguage, but TKVForm's own package is never applied.
    virtual void ApplyDerivedLanguage(kv::TComponent* AComponent, bool AWholeChain);

    // Published handlers; descendants with handlers of their own call these first.
    void FormCreate(kv::TObject* Sender);
    void FormShow(kv::TObject* Sender);

    void TranslateSelf(bool AWholeChain);
    // Lets the converter rewrite the form's texts, once per form.
    void ConvertForm();
    // The converter's message box owned by this form; the modal result
    // (6 Yes, 1 OK, 2 Cancel, 7 No), 0 for an empty text.
    int ShowMessageBox(const std::string& AText, kv::TMsgDlgType ADlgType,
                       kv::TMsgDlgButtons AButtons);
    // "936", "950" or "437" as the converter read them.
    std::string GetSystemCodePage() const;
    std::string GetUICodePage() const;
    std::uint8_t DataConvertMode() const;
    std::uint8_t TextConvertMode() const;
    // The text for AKey in AClassName's language file, or ADefault (converted
    // for the interface when AConvertDefault) when there is none.
    std::string TextOf(const std::string& AClassName, const std::string& AKey,
                       const std::string& ADefault, bool AConvertDefault);

    // A close request that arrives while one of this form's own message boxes
    // is up waits until the box is gone: the box's modal loop must not free
    // the form under the code that asked.
    void WndProc(kv::TMessage& M) override;

protected:
    // The control of this form whose address a lookup message carries in
    // LParam; nullptr when none of the form's controls has that address.
    kv::TControl* ControlOfMessage(std::intptr_t LParam) const;

    class TBoxScope {
    public:
        explicit TBoxScope(TKVForm& AForm);
        ~TBoxScope();
        TBoxScope(const TBoxScope&) = delete;
        TBoxScope& operator=(const TBoxScope&) = delete;

    private:
        TKVForm& form_;
    };

private:
    void ApplyChain(kv::TComponent* AComponent, bool AWholeChain, bool AWithBase);

    int boxDepth_ = 0;
    bool closeDeferred_ = false;
};

// ---- disabled images of glyph buttons -------------------------------------------

// An embossed grey image of B's size: ink (pixels darker than R + G + B = 384,
// or touching a transparent pixel; never a transparent pixel itself) in the
// button highlight colour one pixel down and right, then in the button shadow
// colour in place, on the button face colour, which is the result's
// transparent colour.
std::unique_ptr<kv::TBitmap> MakeDisabledGlyph(const kv::TBitmap& B);
// Makes B twice as wide: B on the left, its disabled image on the right, on
// B's transparent colour.
void AddDisabledGlyph(kv::TBitmap& B);

// The buttons whose glyphs FormCreate gives a disabled image, by C's class,
// the first match winning: a button edit's or button combo's own button, a
// speed or bitmap button itself, a selection panel's three list buttons.
std::vector<kv::TComponent*> GlyphButtonsOf(kv::TComponent& C);

} // namespace kelm44
