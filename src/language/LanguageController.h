// Interface language files: one XML file per form class in a folder per
// interface language. A file sets published properties of a form and of its
// components by name and carries the message texts the form's code asks for by key.
//
// Files are read as UTF-8 (the parser checks the encoding as it reads). A file
// that is not valid UTF-8 is legacy text: it is decoded from the encoding its
// XML declaration names (GB2312, GBK, Big5 ...), or, without a usable
// declaration, from the code page of the interface language the folder is for,
// and parsed again. A byte-order mark (UTF-8 or UTF-16) always wins.
#pragma once
#include "kelm44/Variant.h"
#include "platform/vcl/Classes.h"
#include "platform/xml/XmlDom.h"

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kelm44 {

// Which configuration chooses the language folder.
KV_ENUM(TDesignType, dtClient, dtServer)

class LanguageControllerError : public kv::Exception {
public:
    using kv::Exception::Exception;
    const char* ClassName() const noexcept override { return "LanguageControllerError"; }
};

// Around applying one element to one component: (Component, ComponentNode).
using TLoadComponentEvent = kv::TEvent<kv::TComponent*, const kv::xml::Element&>;

// BasePath + "MultiLanguage/" + language name + "/" of the client or server
// configuration; empty for an interface code page without a language name or a
// folder that does not exist.
std::string GetLanguageFolder(TDesignType DesignType);

// The Msg attribute of the first element named Key that has one, anywhere in
// the class's language file (possibly empty); Default when there is no file, no such attribute or
// the file cannot be read. Never raises; a file is read again only once it changed.
std::string LookupText(TDesignType DesignType, const std::string& ClassName, const std::string& Key,
                       const std::string& Default);

// Parses the bytes of a language file into Doc (see the head of this file);
// false, with Doc.ParseError() telling why, when they are not well-formed.
bool LoadLanguageText(kv::xml::Document& Doc, std::string_view Bytes,
                      std::string_view FallbackCodePage);

// ---- readers: one element applied to one component ---------------------------

class ILangRead {
public:
    virtual ~ILangRead() = default;
    virtual kv::TComponent* GetComponent() const = 0;
    virtual kv::xml::Element GetNode() const = 0;
    virtual void SetComponent(kv::TComponent* Component) = 0;
    virtual void SetNode(const kv::xml::Element& Node) = 0;
    // By position (an integer) or by name (a text); an absent attribute is no error.
    virtual void ReadAttribute(const kv::Variant& IndexOrName) = 0;
    // Every attribute of the element in document order.
    virtual void ReadAttributes() = 0;
};

class TComponentRead : public ILangRead {
public:
    // Takes an attribute instead of ApplyAttribute when set.
    using TAttributeHandler =
        std::function<void(TComponentRead& Reader, const kv::xml::Attribute&)>;

    // Walks the attribute's property path and assigns its text; never raises.
    virtual void ApplyAttribute(const kv::xml::Attribute& Attribute);
    TComponentRead(kv::TComponent* Component, const kv::xml::Element& Node);
    void ReadAttribute(const kv::Variant& IndexOrName) override;
    void ReadAttributes() override;

    kv::TComponent* GetComponent() const override { return component_; }
    kv::xml::Element GetNode() const override { return node_; }
    void SetComponent(kv::TComponent* Component) override { component_ = Component; }
    void SetNode(const kv::xml::Element& Node) override;

    TAttributeHandler AttributeHandler;

protected:
    const std::vector<kv::xml::Attribute>& Attributes();
    void Dispatch(const kv::xml::Attribute& Attribute);

private:
    kv::TComponent* component_;
    kv::xml::Element node_;
    std::optional<std::vector<kv::xml::Attribute>> attributes_;
};

// Replacing a combo box's items would lose its selection: the selected index is
// read before the attributes and restored after them.
class TCustomComboBoxRead : public TComponentRead {
public:
    using TComponentRead::TComponentRead;
    void ReadAttributes() override;
};

// The data-aware combo box of the component pack keeps its selection the same way.
class TwwDBCustomComboBoxRead : public TCustomComboBoxRead {
public:
    using TCustomComboBoxRead::TCustomComboBoxRead;
};

class TReaderFactory {
public:
    // The reader for the component's class.
    std::unique_ptr<TComponentRead> CreateReader(kv::TComponent* Component,
                                                 const kv::xml::Element& Node) const;
};

// ---- applying a whole document -------------------------------------------------

class TLangReader {
public:
    // Indexes the document's elements by tag name once (the first in document
    // order wins), so that applying costs one look-up per component.
    explicit TLangReader(const kv::xml::Document& Document);
    virtual ~TLangReader() = default;
    // The root element to a form (or data module), each component's element to
    // it, for Component and everything it owns.
    virtual void ApplyTo(kv::TComponent* Component);

    void SetExcludeControls(const kv::TStrings* List);
    bool IsExcluded(std::string_view Name) const;
    // The first element of that tag name anywhere in the document; null when none.
    kv::xml::Element FindElement(std::string_view Name) const;

    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;

protected:
    virtual void DoAfterLoadComponent(kv::TComponent* Component, const kv::xml::Element& Node);
    virtual void DoBeforeLoadComponent(kv::TComponent* Component, const kv::xml::Element& Node);

private:
    void ApplyElement(kv::TComponent* Component, const kv::xml::Element& Node);
    // The root element goes to forms and data modules (known per class).
    bool TakesRoot(const kv::TComponent& Component) const;
    static constexpr std::size_t kNameBits = 1024;
    static std::size_t NameBit(std::string_view Name);

    std::unordered_set<std::string> excludeControls_; // trimmed, upper case
    const kv::xml::Document& document_;
    kv::xml::Element root_;
    std::bitset<kNameBits> names_; // a bit for every element name
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, kv::xml::Element, TNameHash, std::equal_to<>> elements_;
    const kv::TClassInfo* dataModuleClass_; // when one is registered
};

// ---- the controllers ---------------------------------------------------------------

class TLanguageController : public kv::TComponent {
    KV_CLASS(TLanguageController, kv::TComponent)
public:
    explicit TLanguageController(kv::TComponent* AOwner);
    ~TLanguageController() override;

    const std::string& FileName() const { return fileName_; }
    // Points at another file; deactivates when the name changes.
    void SetFileName(const std::string& Name);
    // The code page that decodes a legacy file without an encoding declaration.
    const std::string& FileCodePage() const { return fileCodePage_; }
    void SetFileCodePage(const std::string& CodePage) { fileCodePage_ = CodePage; }

    // Names of components whose own texts are kept (their components are still translated).
    kv::TStrings* ExcludeControls() const { return excludeControls_.get(); }
    // Copies the list (nullptr clears it); an active reader takes the copy at once.
    void SetExcludeControls(const kv::TStrings* List);
    // XML text used instead of the file when not empty; changing it deactivates
    // and, when the new text is not empty, clears FileName.
    kv::TStrings* LangText() const { return langText_.get(); }

    // A document is loaded and has a root element.
    bool Active() const { return document_ != nullptr; }
    // Raises LanguageControllerError when the file is not named, cannot be read or
    // is not well-formed; the controller then stays inactive.
    void SetActive(bool Value);
    const kv::xml::Document* Document() const { return document_.get(); }

    // Applies the active document to Component and everything it owns; raises
    // LanguageControllerError "No active LanguageController!" when none is loaded.
    void ApplyTo(kv::TComponent* Component);

    void Loaded() override;

    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;
    kv::TNotifyEvent BeforeOpen;
    kv::TNotifyEvent AfterOpen;
    kv::TNotifyEvent BeforeClose;
    kv::TNotifyEvent AfterClose;

protected:
    virtual void DoAfterClose();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoBeforeOpen();
    virtual void DoAfterLoadComponent(kv::TComponent* Component, const kv::xml::Element& Node);
    virtual void DoBeforeLoadComponent(kv::TComponent* Component, const kv::xml::Element& Node);

private:
    void Open();
    void Close();
    void LangTextChanged(kv::TObject* Sender);

    std::string fileName_;
    std::string fileCodePage_ = "936";
    std::unique_ptr<kv::xml::Document> document_;
    std::unique_ptr<kv::TStringList> excludeControls_;
    std::unique_ptr<TLangReader> reader_;
    std::unique_ptr<kv::TStringList> langText_;
    bool streamedActive_ = false;
    bool changingLangText_ = false;
};

// The controller the forms own: the file is the package (a class name) in the
// client or server language folder.
class TKvLangController : public TLanguageController {
    KV_CLASS(TKvLangController, TLanguageController)
public:
    explicit TKvLangController(kv::TComponent* AOwner);

    const std::string& LangPackageName() const { return langPackageName_; }
    // Stores the name and points FileName at folder + Name + ".Lng"; a different
    // file deactivates the controller and clears LangText.
    void SetLangPackageName(const std::string& Name);
    TDesignType DesignType() const { return designType_; }
    void SetDesignType(TDesignType Value);

    // One step of a form's language pass: point at the package, and when its file
    // exists activate and apply it to Component. False when there is no file, or it
    // could not be read or parsed (then nothing of it was applied); never raises
    // for a bad file.
    bool ApplyPackage(const std::string& Name, kv::TComponent* Component);

    // LookupText in this controller's folder (found once, as for the packages).
    std::string LookupText(const std::string& ClassName, const std::string& Key,
                           const std::string& Default);

private:
    const std::pair<std::string, std::string>& Location();

    std::string langPackageName_;
    TDesignType designType_ = dtClient;
    // The folder and legacy code page of the design type, read from the
    // configuration once per controller (a form applies several packages per showing).
    std::optional<std::pair<std::string, std::string>> location_;
};

} // namespace kelm44
