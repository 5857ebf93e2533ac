// The character-set converter every form owns: converts a whole form's texts
// once, converts single values and variant arrays between the program's own
// texts (simplified Chinese), the interface and the database, picks fonts
// whose character set matches the interface and shows message boxes with them.
// Texts are UTF-8 throughout; converting changes their script (simplified <->
// traditional), done by the translation library.
#pragma once
#include "kelm44/Variant.h"
#include "language/LanguageController.h"
#include "language/TranslatorU.h"
#include "platform/vcl/Dialogs.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelm44 {

// Kinds of ConvertValue: traditional to simplified, simplified to traditional.
constexpr uint8_t ckToSimplified = 1, ckToTraditional = 2;

class TCodeConverter : public kv::TComponent {
    KV_CLASS(TCodeConverter, kv::TComponent)
public:
    // Reads the client configuration; binds the translation library when the
    // program's texts need converting (its errors leave the constructor).
    explicit TCodeConverter(kv::TComponent* AOwner);
    ~TCodeConverter() override;

    // The bound library, or nullptr when no conversion is needed.
    TTranslator* Translator() const { return translator_.get(); }
    const std::string& SystemCodePage() const { return systemCodePage_; }
    const std::string& UICodePage() const { return uiCodePage_; }
    const std::string& DBCodePage() const { return dbCodePage_; }
    uint8_t TextConvertMode() const { return textConvertMode_; }
    uint8_t DataConvertMode() const { return dataConvertMode_; }
    // Stored with the form; the configuration read at construction is always the client's.
    TDesignType DesignType() const { return designType_; }
    void SetDesignType(TDesignType Value) { designType_ = Value; }

    // A copy of V with its texts converted (kind 1 or 2; other kinds convert
    // nothing). Arrays of one dimension are converted element by element (nested
    // arrays at any depth), of two dimensions cell by cell, of more not at all;
    // every converted value becomes a text (wide texts stay wide). Empty and null
    // values, also inside arrays, stay as they are.
    kv::Variant ConvertValue(uint8_t Kind, const kv::Variant& V) const;
    kv::Variant DataToInterface(const kv::Variant& V) const;
    // Errors give V back unchanged.
    kv::Variant InterfaceToData(const kv::Variant& V) const noexcept;
    kv::Variant TextToInterface(const kv::Variant& V) const;
    // Errors give V back unchanged.
    kv::Variant InterfaceToText(const kv::Variant& V) const noexcept;
    // S unchanged when it is empty or no library is bound.
    std::string ToSimplified(const std::string& S) const;
    std::string ToTraditional(const std::string& S) const;

    // "SimSun" with GB2312 for modes 0, 1 and 4, with Big5 for modes 2 and 3;
    // other modes leave the font alone.
    static void ApplyModeFont(uint8_t Mode, kv::TFont* Font);

    // Converts the form's texts, fonts and list styles in place (only when a
    // library is bound).
    void ConvertFormTexts(kv::TCustomForm* Form) const;

    // A modal message dialog captioned like the owner form, with the mode's font;
    // 0 without showing anything for an empty text.
    int ShowMessageBox(const std::string& Text, kv::TMsgDlgType DialogType,
                       kv::TMsgDlgButtons Buttons) const;

private:
    std::string Convert(uint8_t Kind, const std::string& S) const;
    kv::Variant ConvertScalar(uint8_t Kind, const kv::Variant& V) const;
    void ConvertElements(uint8_t Kind, kv::Variant& V) const;
    struct TTextProps;
    class TTextPropsCache;
    void ConvertComponent(kv::TComponent* C, const TTextProps& Props) const;
    void ConvertClassTexts(kv::TComponent* C, uint8_t Kind) const;
    void ConvertSelectPanel(kv::TComponent* C, uint8_t Kind) const;

    std::unique_ptr<TTranslator> translator_;
    std::string systemCodePage_ = "936";
    std::string uiCodePage_ = "936";
    std::string dbCodePage_ = "936";
    uint8_t textConvertMode_ = 0;
    uint8_t dataConvertMode_ = 0;
    TDesignType designType_ = dtClient;
};

} // namespace kelm44
