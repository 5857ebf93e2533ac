/*
 * Loads language files, XML documents whose elements are named after components and whose
 * attributes are property paths, and writes their texts into a component tree. The controller
 * parses a text or a file in Open and builds a reader that indexes the elements by name; ApplyTo
 * then walks the tree and hands each matching element to a reader suited to the component's class.
 * Single messages take another way: they come from the Msg attributes, gathered into one table per
 * file in a cache shared by the whole process and guarded by a mutex. Opening a file also feeds
 * that cache, so later look-ups need no second parse. A controller must be active before ApplyTo,
 * and changing its source closes it.
 */
#include "language/LanguageController.h"

#include "config/VantorellINI.h"
#include "language/LangPropPath.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/packs/InfoPower.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/PropHelpers.h"
#include "support/AlertLog.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kelm44 {
namespace {

using kv::xml::Element;

// ---- where the files are and how legacy ones are decoded ---------------------

struct TLanguageLocation {
    std::string Folder;   // ends with a delimiter, or empty
    std::string CodePage; // decodes legacy files without a declaration
};

// The fixed table "936=CHS\r\n950=CHT\r\n437=ENG".
const char* LanguageName(const std::string& uiCodePage) {
    if (uiCodePage == "936") return "CHS";
    if (uiCodePage == "950") return "CHT";
    if (uiCodePage == "437") return "ENG";
    return nullptr;
}

// Legacy English files come from systems whose 8-bit code page is 1252.
std::string LegacyCodePage(const std::string& uiCodePage) {
    // Every value other than 437 and 950, an empty or unknown one included, ends up as 936.
    return uiCodePage == "437" ? "1252" : uiCodePage == "950" ? "950" : "936";
}

// Reads the configuration anew on each call, the server's or the client's by design type. The code
// page is always filled in, but the folder stays empty when the interface code page has no name in
// the table or the directory does not exist.
TLanguageLocation LocateLanguage(TDesignType designType) {
    std::string base, ui;
    if (designType == dtServer) {
        TVantorellIniS ini;
        base = ini.BasePath();
        ui = ini.UICodePage();
    } else {
        TVantorellIniC ini;
        base = ini.BasePath();
        ui = ini.UICodePage();
    }
    TLanguageLocation loc{"", LegacyCodePage(ui)};
    const char* name = LanguageName(ui);
    if (!name) return loc;
    // With code page 950 this gives the base path followed by MultiLanguage and CHT, each closed
    // by a delimiter, so callers append a file name directly.
    std::string folder = base + "MultiLanguage" + kv::PathDelim + name + kv::PathDelim;
    if (kv::DirectoryExists(folder)) loc.Folder = std::move(folder);
    return loc;
}

// The encoding label of an XML declaration at the start of the bytes; empty when none.
std::string DeclaredEncoding(std::string_view bytes) {
    // A declaration such as <?xml version="1.0" encoding="GB2312"?> yields gb2312. The search
    // stops at the end of the declaration, so an attribute called encoding further down cannot be
    // taken for it.
    if (!bytes.starts_with("<?xml")) return {};
    std::string_view decl = bytes.substr(0, bytes.find("?>"));
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    decl.remove_prefix(at + 8);
    std::size_t q = decl.find_first_of("\"'");
    if (q == std::string_view::npos) return {};
    char quote = decl[q];
    decl.remove_prefix(q + 1);
    // Lower case because the label table is compared exactly.
    return kv::LowerCase(decl.substr(0, decl.find(quote)));
}

// The code page of an encoding label; empty for labels we do not decode.
std::string CodePageOfLabel(const std::string& label) {
    static const std::pair<const char*, const char*> kLabels[] = {
        {"gb2312", "936"},  {"gbk", "936"},           {"cp936", "936"},
        {"x-gbk", "936"},   {"windows-936", "936"},   {"gb18030", "54936"},
        {"big5", "950"},    {"big5-hkscs", "950"},    {"cp950", "950"},
        {"x-big5", "950"},  {"windows-1252", "1252"}, {"iso-8859-1", "1252"},
        {"latin1", "1252"}, {"us-ascii", "1252"},     {"ibm437", "437"},
        {"cp437", "437"},
    };
    for (auto& [name, cp] : kLabels)
        if (label == name) return cp;
    // The caller then uses its fallback code page.
    return {};
}

// Calls fn on every element below and including e in document order until fn
// returns true (then true). The parser bounds the depth of a document.
template <class F> bool ForEachElement(const Element& e, F& fn) {
    // The element itself is tested before its children, which gives document order; a true result
    // unwinds all levels at once. Callers that must see every element return false throughout.
    if (fn(e)) return true;
    for (Element c = e.FirstChildElement(); c; c = c.NextSiblingElement())
        if (ForEachElement(c, fn)) return true;
    return false;
}

// "//Key/@Msg" for every key at once: the Msg attribute of the first element of
// each name that has one.
using TMessageTable = std::unordered_map<std::string, std::string>;

std::shared_ptr<const TMessageTable> MessagesOfDocument(const kv::xml::Document& doc) {
    auto table = std::make_shared<TMessageTable>();
    auto add = [&](const Element& e) {
        // try_emplace keeps the first message of a name and ignores later ones. An element without
        // Msg does not claim its name: if the first Title has none and the second has Msg="A",
        // Title maps to A.
        if (e.HasAttribute("Msg")) table->try_emplace(e.Name(), e.GetAttribute("Msg"));
        return false;
    };
    ForEachElement(doc.DocumentElement(), add);
    return table;
}

// Null stands for a file that cannot be read, does not parse or has no root. The caller may cache
// that null like any other result.
std::shared_ptr<const TMessageTable> ReadMessages(const std::string& file,
                                                  const std::string& codePage) {
    std::optional<std::string> bytes = kv::ReadFileText(file);
    if (!bytes) return nullptr;
    kv::xml::Document doc;
    if (!LoadLanguageText(doc, *bytes, codePage) || !doc.DocumentElement()) return nullptr;
    return MessagesOfDocument(doc);
}

// An entry counts only while both the stamp and the code page match, since the same bytes decode
// differently under another code page. Keeping a null table spares a broken file from being parsed
// on each look-up until it changes.
struct TMessageEntry {
    kv::TFileStamp Stamp;
    std::string CodePage;
    std::shared_ptr<const TMessageTable> Table; // null: unreadable or malformed
};

// Made on first use, so that they outlive whatever looks texts up at exit.
std::mutex& MessageMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<std::string, TMessageEntry>& MessageCache() {
    static std::unordered_map<std::string, TMessageEntry> cache;
    return cache;
}

// The messages of a language file, read once per version of the file (kept
// once the file is at rest).
std::shared_ptr<const TMessageTable> MessagesOf(const std::string& file,
                                                const std::string& codePage) {
    // Taken before the file is read: if the file is written in between, the table is stored under
    // the older stamp and the next call sees a difference and reads again.
    std::optional<kv::TFileStamp> stamp = kv::FileStamp(file);
    auto& cache = MessageCache();
    std::unique_lock lock(MessageMutex());
    if (!stamp) {
        // A file that has disappeared must not go on answering from its old table.
        cache.erase(file);
        return nullptr;
    }
    auto it = cache.find(file);
    if (it != cache.end() && it->second.Stamp == *stamp && it->second.CodePage == codePage)
        return it->second.Table;
    // Reading and parsing run without the lock, so look-ups in other files need not wait. Two
    // threads may parse the same file at once; each returns its own table and the later store
    // replaces the earlier.
    lock.unlock();
    std::shared_ptr<const TMessageTable> table = ReadMessages(file, codePage);
    lock.lock();
    // A file that may still be changing is not kept, and its older entry goes too, so each call
    // reads it again until it is at rest.
    if (kv::StampAtRest(*stamp))
        cache.insert_or_assign(file, TMessageEntry{*stamp, codePage, table});
    else
        cache.erase(file);
    // Shared ownership keeps the table alive for the caller even if another thread replaces the
    // cache entry meanwhile.
    return table;
}

// A controller that has just parsed a file at rest hands its messages over, so
// that the form's message look-ups do not parse the same version again.
void KeepMessages(const std::string& file, const kv::TFileStamp& stamp,
                  const std::string& codePage, const kv::xml::Document& doc) {
    if (!kv::StampAtRest(stamp)) return;
    auto& cache = MessageCache();
    {
        // This first look only avoids building a table that is already there. The lock is dropped
        // while the table is built and taken again for the store, which overwrites whatever
        // arrived in between.
        std::lock_guard lock(MessageMutex());
        auto it = cache.find(file);
        if (it != cache.end() && it->second.Stamp == stamp && it->second.CodePage == codePage)
            return;
    }
    std::shared_ptr<const TMessageTable> table = MessagesOfDocument(doc);
    std::lock_guard lock(MessageMutex());
    cache.insert_or_assign(file, TMessageEntry{stamp, codePage, std::move(table)});
}

// The class name selects the file and the key selects the element, both spelled exactly. The
// default is returned for a missing table or key, but a Msg that is present and empty is returned
// as an empty text.
std::string TextIn(const std::string& folder, const std::string& codePage,
                   const std::string& ClassName, const std::string& Key,
                   const std::string& Default) {
    std::shared_ptr<const TMessageTable> table = MessagesOf(folder + ClassName + ".Lng", codePage);
    if (!table) return Default;
    auto it = table->find(Key);
    return it == table->end() ? Default : it->second;
}

// Applied both to the entries of the exclusion list and to the names tested against it, so that
// case and surrounding blanks do not matter.
std::string UpperTrimmed(std::string_view name) {
    return kv::UpperCase(kv::Trim(name));
}

} // namespace

// ---- free functions ------------------------------------------------------------

std::string GetLanguageFolder(TDesignType DesignType) {
    return LocateLanguage(DesignType).Folder;
}

// The order of the tests decides the decoding: a byte order mark first, then valid UTF-8, and only
// then the declared or fallback code page. A file declared as gb2312 that holds nothing but ASCII
// is therefore parsed directly and its label is never looked at.
bool LoadLanguageText(kv::xml::Document& Doc, std::string_view Bytes,
                      std::string_view FallbackCodePage) {
    if (Bytes.starts_with("\xEF\xBB\xBF")) return Doc.LoadXml(Bytes.substr(3));
    // 1200 and 1201 are UTF-16 in little and big endian order; the two bytes of the mark are cut
    // off before decoding.
    if (Bytes.starts_with("\xFF\xFE")) return Doc.LoadXml(kv::DecodeText(Bytes.substr(2), "1200"));
    if (Bytes.starts_with("\xFE\xFF")) return Doc.LoadXml(kv::DecodeText(Bytes.substr(2), "1201"));
    // The parser rejects bytes that are not UTF-8; checking them first spares a
    // legacy file a parse that is bound to fail.
    if (kv::IsValidUtf8(Bytes)) return Doc.LoadXml(Bytes);
    // The file's own declaration takes precedence over the caller's code page, which serves only
    // when the label is absent or not in the table.
    std::string cp = CodePageOfLabel(DeclaredEncoding(Bytes));
    if (cp.empty()) cp = FallbackCodePage;
    std::string text;
    try {
        text = kv::DecodeText(Bytes, cp);
    } catch (const kv::Exception&) {
        // A code page that cannot be decoded is replaced by 936. An error in this second attempt
        // leaves the function.
        text = kv::DecodeText(Bytes, "936");
    }
    return Doc.LoadXml(text);
}

// Locates the language folder on each call, whereas the controller's method of the same name
// remembers it. An error on the way, in the configuration or the file, gives the default.
std::string LookupText(TDesignType DesignType, const std::string& ClassName, const std::string& Key,
                       const std::string& Default) {
    try {
        TLanguageLocation loc = LocateLanguage(DesignType);
        return TextIn(loc.Folder, loc.CodePage, ClassName, Key, Default);
    } catch (const std::exception&) {
        return Default;
    }
}

// ---- component readers -----------------------------------------------------------

TComponentRead::TComponentRead(kv::TComponent* Component, const kv::xml::Element& Node)
    : component_(Component), node_(Node) {}

void TComponentRead::SetNode(const kv::xml::Element& Node) {
    node_ = Node;
    // The kept attributes belong to the previous node and must be fetched again.
    attributes_.reset();
}

const std::vector<kv::xml::Attribute>& TComponentRead::Attributes() {
    // Fetched from the node on first use and kept until SetNode, so reading by index does not list
    // them again for each attribute.
    if (!attributes_) attributes_ = node_.Attributes();
    return *attributes_;
}

void TComponentRead::Dispatch(const kv::xml::Attribute& Attribute) {
    // A handler replaces the default assignment: once one is set, the property is not written
    // here.
    if (AttributeHandler)
        AttributeHandler(*this, Attribute);
    else
        ApplyAttribute(Attribute);
}

void TComponentRead::ApplyAttribute(const kv::xml::Attribute& Attribute) {
    SetLangProperty(component_, Attribute.Name, Attribute.Value);
}

// A text selects the first attribute with exactly that name, a number the attribute at that
// position counted from 0. Unknown names, positions out of range and values of other types do
// nothing.
void TComponentRead::ReadAttribute(const kv::Variant& IndexOrName) {
    const std::vector<kv::xml::Attribute>& attrs = Attributes();
    if (IndexOrName.IsText()) {
        const std::string name = IndexOrName.ToString();
        for (const kv::xml::Attribute& a : attrs)
            if (a.Name == name) return Dispatch(a);
        return;
    }
    if (!IndexOrName.IsNumeric()) return;
    int64_t i = IndexOrName.ToInt64();
    if (i >= 0 && i < static_cast<int64_t>(attrs.size())) Dispatch(attrs[i]);
}

void TComponentRead::ReadAttributes() {
    const std::size_t n = Attributes().size();
    for (std::size_t i = 0; i < n; ++i)
        ReadAttribute(kv::Variant(static_cast<int>(i)));
}

void TCustomComboBoxRead::ReadAttributes() {
    // Rewriting the lines can move or clear the selection, so the index is remembered before the
    // attributes are applied and put back afterwards.
    auto* combo = ObjectAs<kv::TCustomComboBox>(GetComponent());
    // A combo box of another kind keeps its published ItemIndex.
    const int64_t index =
        combo ? combo->ItemIndex() : kv::GetOrdPropByName(GetComponent(), "ItemIndex");
    if (combo) {
        // One change of the items for all lines the element sets.
        struct TUpdate {
            // The destructor ends the update even when an attribute handler raises, so the list is
            // not left locked.
            kv::TStrings* items;
            ~TUpdate() { items->EndUpdate(); }
        } update{combo->Items()};
        combo->Items()->BeginUpdate();
        TComponentRead::ReadAttributes();
    } else {
        TComponentRead::ReadAttributes();
    }
    try {
        if (combo) {
            // With index 2 and three lines left the selection returns; with two lines left it
            // stays as the new items made it. An index of -1 passes the range test too, so a box
            // without a selection gets back to none.
            if (combo->ItemIndex() != index && index < combo->Items()->Count())
                combo->SetItemIndex(static_cast<int>(index));
        } else if (kv::GetOrdPropByName(GetComponent(), "ItemIndex") != index) {
            kv::SetOrdPropByName(GetComponent(), "ItemIndex", index);
        }
    } catch (const std::exception&) {
        // The new items are fewer than the selected index: nothing to restore.
    }
}

namespace {

enum class TReaderKind { Component, ComboBox, DBComboBox };

// The data-bound class is tested first and so gets its own reader whatever else it derives from.
TReaderKind ReaderKindOf(kv::TComponent* Component) {
    if (ObjectAs<kv::TwwDBComboBox>(Component)) return TReaderKind::DBComboBox;
    if (ObjectAs<kv::TCustomComboBox>(Component)) return TReaderKind::ComboBox;
    return TReaderKind::Component;
}

// The attributes of Node read into Component by the reader of its class.
void ReadWithReaderOf(kv::TComponent* Component, const kv::xml::Element& Node) {
    // This mapping from kind to reader is repeated in CreateReader, which returns heap objects. A
    // new kind needs a case in both, or the two ways of reading a component will differ.
    switch (ReaderKindOf(Component)) {
    case TReaderKind::DBComboBox:
        return TwwDBCustomComboBoxRead(Component, Node).ReadAttributes();
    case TReaderKind::ComboBox:
        return TCustomComboBoxRead(Component, Node).ReadAttributes();
    case TReaderKind::Component:
        break;
    }
    TComponentRead(Component, Node).ReadAttributes();
}

} // namespace

std::unique_ptr<TComponentRead> TReaderFactory::CreateReader(kv::TComponent* Component,
                                                             const kv::xml::Element& Node) const {
    switch (ReaderKindOf(Component)) {
    case TReaderKind::DBComboBox:
        return std::make_unique<TwwDBCustomComboBoxRead>(Component, Node);
    case TReaderKind::ComboBox:
        return std::make_unique<TCustomComboBoxRead>(Component, Node);
    case TReaderKind::Component:
        break;
    }
    return std::make_unique<TComponentRead>(Component, Node);
}

// ---- the document reader -------------------------------------------------------------

TLangReader::TLangReader(const kv::xml::Document& Document)
    : document_(Document), root_(Document.DocumentElement()),
      dataModuleClass_(kv::GetClass("TDataModule")) {
    // Without a root the index stays empty, and ApplyTo then walks the components without changing
    // them.
    if (!root_) return;
    auto add = [this](const Element& e) {
        std::string name = e.Name();
        names_.set(NameBit(name));
        // The first element of a name wins. The walk starts at the root, so the root can also be
        // found by its own name.
        elements_.try_emplace(std::move(name), e);
        return false;
    };
    ForEachElement(root_, add);
}

// Mixes length, first and last character into one bit number: "Label1" gives 6*131 + 76*31 + 49 =
// 3191 before the modulus. "Lines1" shares all three and lands on the same bit, which costs only a
// look-up; a clear bit proves that no element has that spelling. Indexing and testing must use
// this same function.
std::size_t TLangReader::NameBit(std::string_view Name) {
    if (Name.empty()) return 0;
    const auto first = static_cast<unsigned char>(Name.front());
    const auto last = static_cast<unsigned char>(Name.back());
    return (Name.size() * 131 + first * 31 + last) % kNameBits;
}

bool TLangReader::TakesRoot(const kv::TComponent& Component) const {
    // One walk up the class chain for both kinds.
    const kv::TClassInfo* form = &kv::TCustomForm::StaticClass();
    // A data module class that is not registered leaves a null pointer, which matches nothing
    // because the loop ends before c is null.
    for (const kv::TClassInfo* c = &Component.ClassType(); c; c = c->Parent())
        if (c == form || c == dataModuleClass_) return true;
    return false;
}

void TLangReader::SetExcludeControls(const kv::TStrings* List) {
    // The set is rebuilt from the whole list each time; a null list excludes nothing.
    excludeControls_.clear();
    if (!List) return;
    for (int i = 0; i < List->Count(); ++i)
        excludeControls_.insert(UpperTrimmed(List->Get(i)));
}

bool TLangReader::IsExcluded(std::string_view Name) const {
    // The test for an empty set spares the trimming and upper-casing when nothing is excluded.
    return !excludeControls_.empty() && excludeControls_.count(UpperTrimmed(Name)) != 0;
}

kv::xml::Element TLangReader::FindElement(std::string_view Name) const {
    auto it = elements_.find(Name);
    // An empty element tests as false, which is how ApplyTo recognises a miss.
    return it == elements_.end() ? Element() : it->second;
}

void TLangReader::ApplyElement(kv::TComponent* Component, const kv::xml::Element& Node) {
    // The notifications enclose the assignment: the first comes while the component still has its
    // old texts, the second when all attributes have been read.
    DoBeforeLoadComponent(Component, Node);
    // The reader lives on the stack: one per element applied.
    ReadWithReaderOf(Component, Node);
    DoAfterLoadComponent(Component, Node);
}

void TLangReader::ApplyTo(kv::TComponent* Component) {
    if (!Component) return;
    // The root's attributes go to each form or data module met in the walk, before any element of
    // its own name, which can thus override them. The exclusion list is not asked here; it holds
    // back only elements found by name, and the children of an excluded component are still
    // visited.
    if (root_ && TakesRoot(*Component)) ApplyElement(Component, root_);
    const std::string& name = Component->Name();
    // Most components have no element: the name filter spares them the look-up.
    if (!name.empty() && names_.test(NameBit(name)) && !IsExcluded(name))
        if (Element e = FindElement(name)) ApplyElement(Component, e);
    // By index: a handler may add or remove components while we walk.
    for (int i = 0; i < Component->ComponentCount(); ++i)
        ApplyTo(Component->Components(i));
}

void TLangReader::DoAfterLoadComponent(kv::TComponent* Component, const kv::xml::Element& Node) {
    AfterLoadComponent(Component, Node);
}

void TLangReader::DoBeforeLoadComponent(kv::TComponent* Component, const kv::xml::Element& Node) {
    BeforeLoadComponent(Component, Node);
}

// ---- TLanguageController -----------------------------------------------------------------

TLanguageController::TLanguageController(kv::TComponent* AOwner)
    : kv::TComponent(AOwner), excludeControls_(std::make_unique<kv::TStringList>()),
      langText_(std::make_unique<kv::TStringList>()) {
    // Lines edited directly in the list reach an open reader as well, without reopening the
    // document.
    excludeControls_->OnChange = [this](kv::TObject*) {
        if (reader_) reader_->SetExcludeControls(excludeControls_.get());
    };
    langText_->OnChange = [this](kv::TObject* Sender) { LangTextChanged(Sender); };
}

TLanguageController::~TLanguageController() {
    // No events while the owner is half destroyed.
    reader_.reset();
    // Released after the reader, whose elements come from this document.
    document_.reset();
}

void TLanguageController::SetFileName(const std::string& Name) {
    if (Name == fileName_) return;
    fileName_ = Name;
    // Clearing the text fires LangTextChanged, which finds it empty and so leaves the new file
    // name in place.
    langText_->Clear();
    SetActive(false);
}

void TLanguageController::SetExcludeControls(const kv::TStrings* List) {
    if (List)
        excludeControls_->Assign(List);
    else
        excludeControls_->Clear();
    if (reader_) reader_->SetExcludeControls(excludeControls_.get());
}

void TLanguageController::LangTextChanged(kv::TObject*) {
    if (IsLoading()) return;
    // Text and file name exclude each other: a text that is not empty drops the name, as
    // SetFileName drops the text. Either change closes the controller, so the next activation
    // parses the new source.
    if (!langText_->Text().empty()) fileName_.clear();
    SetActive(false);
}

void TLanguageController::SetActive(bool Value) {
    // While the form is being streamed the value is only noted; Loaded opens the document once the
    // other properties have arrived.
    if (IsLoading()) {
        streamedActive_ = Value;
        return;
    }
    if (Value == Active()) return;
    if (Value)
        Open();
    else
        Close();
}

// Document and reader are built in local variables and become members only at the end. If reading
// or parsing raises, the controller is left closed and AfterOpen does not fire. BeforeOpen comes
// before the source is looked at, so a file name or text set in its handler is the one opened.
void TLanguageController::Open() {
    DoBeforeOpen();
    reader_.reset();
    document_.reset();
    auto doc = std::make_unique<kv::xml::Document>();
    const std::string text = langText_->Text();
    bool parsed;
    std::optional<kv::TFileStamp> stamp;
    if (!text.empty()) {
        parsed = doc->LoadXml(text);
    } else {
        if (fileName_.empty()) throw LanguageControllerError("Cannot Find File " + fileName_ + "!");
        // The stamp precedes the read for the same reason as in MessagesOf. It stays empty when
        // the source is a text, which therefore never enters the message cache.
        stamp = kv::FileStamp(fileName_);
        std::optional<std::string> bytes = kv::ReadFileText(fileName_);
        if (!bytes) throw LanguageControllerError("Cannot Find File " + fileName_ + "!");
        parsed = LoadLanguageText(*doc, *bytes, fileCodePage_);
    }
    if (!parsed) throw LanguageControllerError(doc->ParseError().Message());
    if (!doc->DocumentElement()) throw LanguageControllerError("The document has no root element");
    // Before any handler sees the document.
    if (stamp) KeepMessages(fileName_, *stamp, fileCodePage_, *doc);
    // The reader is built on the document object itself; moving the unique_ptr below does not move
    // that object, so the reader stays valid.
    auto reader = std::make_unique<TLangReader>(*doc);
    reader->SetExcludeControls(excludeControls_.get());
    // The reader's notifications are passed on through the controller's own methods, which fire
    // its events.
    reader->BeforeLoadComponent = [this](kv::TComponent* c, const kv::xml::Element& n) {
        DoBeforeLoadComponent(c, n);
    };
    reader->AfterLoadComponent = [this](kv::TComponent* c, const kv::xml::Element& n) {
        DoAfterLoadComponent(c, n);
    };
    document_ = std::move(doc);
    reader_ = std::move(reader);
    DoAfterOpen();
}

void TLanguageController::Close() {
    DoBeforeClose();
    // BeforeClose handlers still find the document and reader in place, AfterClose handlers no
    // longer do.
    reader_.reset();
    document_.reset();
    DoAfterClose();
}

void TLanguageController::ApplyTo(kv::TComponent* Component) {
    // An inactive controller is an error rather than a silent skip; a null component, by contrast,
    // is ignored by the reader.
    if (!reader_ || !document_ || !document_->DocumentElement())
        throw LanguageControllerError("No active LanguageController!");
    reader_->ApplyTo(Component);
}

void TLanguageController::Loaded() {
    kv::TComponent::Loaded();
    // The flag is still set while Loaded runs.
    SetComponentStateFlag(kv::csLoading, false);
    if (streamedActive_) SetActive(true);
}

void TLanguageController::DoAfterClose() {
    AfterClose(this);
}
void TLanguageController::DoAfterOpen() {
    AfterOpen(this);
}
void TLanguageController::DoBeforeClose() {
    BeforeClose(this);
}
void TLanguageController::DoBeforeOpen() {
    BeforeOpen(this);
}
void TLanguageController::DoAfterLoadComponent(kv::TComponent* Component,
                                               const kv::xml::Element& Node) {
    AfterLoadComponent(Component, Node);
}
void TLanguageController::DoBeforeLoadComponent(kv::TComponent* Component,
                                                const kv::xml::Element& Node) {
    BeforeLoadComponent(Component, Node);
}

// ---- TKvLangController -------------------------------------------------------------------

TKvLangController::TKvLangController(kv::TComponent* AOwner) : TLanguageController(AOwner) {}

void TKvLangController::SetDesignType(TDesignType Value) {
    if (Value == designType_) return;
    designType_ = Value;
    // The folder and code page depend on the design type and are located again on next use.
    location_.reset();
}

const std::pair<std::string, std::string>& TKvLangController::Location() {
    // The configuration and the directory are consulted once per design type; SetLangPackageName
    // and LookupText both work from the kept pair.
    if (!location_) {
        TLanguageLocation loc = LocateLanguage(designType_);
        location_.emplace(std::move(loc.Folder), std::move(loc.CodePage));
    }
    return *location_;
}

void TKvLangController::SetLangPackageName(const std::string& Name) {
    if (Name == langPackageName_) return;
    langPackageName_ = Name;
    const auto& [folder, codePage] = Location();
    // The code page is set along with the name because Open decodes the file with it and also
    // stores it with the cached messages. LookupText passes the same code page, which lets it find
    // the table that Open left.
    SetFileCodePage(codePage);
    SetFileName(folder + Name + ".Lng");
}

std::string TKvLangController::LookupText(const std::string& ClassName, const std::string& Key,
                                          const std::string& Default) {
    try {
        const auto& [folder, codePage] = Location();
        return TextIn(folder, codePage, ClassName, Key, Default);
    } catch (const std::exception&) {
        return Default;
    }
}

bool TKvLangController::ApplyPackage(const std::string& Name, kv::TComponent* Component) {
    SetLangPackageName(Name);
    // A missing package is an ordinary case, reported by false without a log entry.
    if (!kv::FileExists(FileName())) return false;
    try {
        // Does nothing when the same package is still open, so applying it to several components
        // parses it once.
        SetActive(true);
    } catch (const LanguageControllerError& e) {
        WriteAlertLog("LanguageController", FileName() + ": " + e.Message(), "M");
        return false;
    }
    // Outside the try block: errors raised while texts are applied reach the caller. The
    // controller stays active afterwards.
    ApplyTo(Component);
    return true;
}

// The base class registers no properties here; those that can be set by name, along with the
// events, are registered for TKvLangController below. The file name is not among them, as it
// follows from LangPackageName.
KV_IMPLEMENT_CLASS(TLanguageController, {})

KV_IMPLEMENT_CLASS(TKvLangController, {
    r.Bool("Active", &TKvLangController::Active, &TKvLangController::SetActive);
    r.Event("AfterClose", &TKvLangController::AfterClose);
    r.Event("AfterOpen", &TKvLangController::AfterOpen);
    r.Event("BeforeClose", &TKvLangController::BeforeClose);
    r.Event("BeforeOpen", &TKvLangController::BeforeOpen);
    r.Event("AfterLoadComponent", &TKvLangController::AfterLoadComponent);
    r.Event("BeforeLoadComponent", &TKvLangController::BeforeLoadComponent);
    r.Class("ExcludeControls", &TKvLangController::ExcludeControls,
            &TKvLangController::SetExcludeControls);
    r.String("LangPackageName", &TKvLangController::LangPackageName,
             &TKvLangController::SetLangPackageName);
    r.Enum("DesignType", &TKvLangController::DesignType, &TKvLangController::SetDesignType);
})

} // namespace kelm44
