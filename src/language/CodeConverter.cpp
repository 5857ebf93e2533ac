/*
 * Converts values and the texts of whole forms between Simplified and Traditional Chinese, as the
 * modes read from the ini settings ask. Single texts go through Convert, and Variants through
 * ConvertValue, which walks arrays down to their elements. ConvertFormTexts sets the screen fonts
 * and passes the form's components to ConvertComponent, which handles the published properties
 * common to many classes and leaves the rest to ConvertClassTexts. The text mode and the data mode
 * are separate, but both depend on the one translator that the constructor makes.
 */
#include "language/CodeConverter.h"

#include "language/LangPropPath.h"

#include "config/VantorellINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/packs/Aligrid.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/packs/InfoPower.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/vcl/Tabs.h"
#include "platform/vcl/TreeView.h"

#include <utility>
#include <vector>

namespace kelm44 {
namespace {

using kv::TComponent;
using kv::TObject;
using kv::Variant;

// The other modes convert no text, though ApplyModeFont may still choose a font for them.
bool IsConvertingKind(uint8_t kind) {
    return kind == ckToSimplified || kind == ckToTraditional;
}

// The object of a published class property when it is of class T.
template <class T> T* ClassPropAs(TObject* obj, std::string_view name) {
    const kv::TPropInfo* p = kv::GetPropInfo(obj, name);
    if (!p || p->Kind != kv::tkClass) return nullptr;
    return ObjectAs<T>(kv::GetObjectProp(*obj, *p));
}

// The object of a class property found before (or nullptr) when it is of class T.
template <class T> T* ObjectOf(TObject* obj, const kv::TPropInfo* p) {
    return p ? ObjectAs<T>(kv::GetObjectProp(*obj, *p)) : nullptr;
}

// Asks for a writable property as well, so that the callers can set what they find without another
// test.
const kv::TPropInfo* StringProp(const TObject* obj, std::string_view name) {
    const kv::TPropInfo* p = kv::GetPropInfo(obj, name);
    return p && p->Kind == kv::tkString && p->Writable() ? p : nullptr;
}

// An array of the same bounds whose elements may hold any type (a typed array
// of numbers cannot hold the texts a conversion makes).
Variant AsVariantArray(const Variant& a) {
    // Arrays of variants or strings are returned as they are. An integer array with bounds 1 to 3
    // comes back as a Variant array with bounds 1 to 3, and since the bounds agree, the elements
    // can be copied in one flat run.
    const kv::VarArray& src = a.Array();
    if (src.ElemType() == kv::varVariant || src.ElemType() == kv::varString ||
        src.ElemType() == kv::varOleStr)
        return a;
    std::vector<std::pair<int, int>> bounds;
    for (int d = 1; d <= src.DimCount(); ++d)
        bounds.emplace_back(src.LowBound(d), src.HighBound(d));
    Variant r = kv::VarArrayCreate(bounds, kv::varVariant);
    auto from = src.Elements();
    auto to = r.Array().Elements();
    for (std::size_t i = 0; i < from.size(); ++i)
        to[i] = from[i];
    return r;
}

} // namespace

TCodeConverter::TCodeConverter(kv::TComponent* AOwner) : kv::TComponent(AOwner) {
    TVantorellIniC ini;
    systemCodePage_ = ini.SystemCodePage();
    uiCodePage_ = ini.UICodePage();
    dbCodePage_ = ini.DBCodePage();
    textConvertMode_ = ini.TextConvertMode();
    dataConvertMode_ = ini.DataConvertMode();
    // The text mode alone decides whether there is a translator. With text mode 0, Convert returns
    // its input, and data values stay unconverted too, whatever the data mode is.
    if (textConvertMode_ != 0) translator_ = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

// ---- values --------------------------------------------------------------------

std::string TCodeConverter::Convert(uint8_t Kind, const std::string& S) const {
    if (!translator_ || S.empty()) return S;
    if (Kind == ckToSimplified) return translator_->ToSimplified(S);
    if (Kind == ckToTraditional) return translator_->ToTraditional(S);
    return S;
}

// Empty, null and dispatch values pass unchanged, and a wide string stays wide. Everything else
// comes back as a text: the number 5 becomes "5".
Variant TCodeConverter::ConvertScalar(uint8_t Kind, const Variant& V) const {
    const Variant& v = V.Target();
    if (v.IsEmpty() || v.IsNull() || v.Type() == kv::varDispatch) return v;
    if (v.Type() == kv::varOleStr) return Variant(kv::Utf8ToUtf16(Convert(Kind, v.ToString())));
    return Variant(Convert(Kind, v.ToString()));
}

// Handles one or two dimensions and leaves larger arrays untouched. The array is widened first
// because ConvertScalar turns numbers into texts, which a typed number array could not hold.
void TCodeConverter::ConvertElements(uint8_t Kind, Variant& V) const {
    const int dims = kv::VarArrayDimCount(V);
    if (dims < 1 || dims > 2) return;
    V = AsVariantArray(V);
    for (Variant& e : V.Array().Elements()) {
        if (e.Target().IsArray()) {
            // An element that refers to an array is replaced by that array before the recursion,
            // which then assigns its result to the element itself.
            e = Variant(e.Target());
            ConvertElements(Kind, e);
        } else {
            e = ConvertScalar(Kind, e);
        }
    }
}

// Without a converting kind or a translator the value keeps its type, so a number stays a number
// here and turns into a text only when a conversion really runs.
Variant TCodeConverter::ConvertValue(uint8_t Kind, const Variant& V) const {
    Variant r = V.Target();
    if (!IsConvertingKind(Kind) || !translator_ || r.IsEmpty() || r.IsNull()) return r;
    if (r.IsArray()) {
        ConvertElements(Kind, r);
        return r;
    }
    return ConvertScalar(Kind, r);
}

Variant TCodeConverter::DataToInterface(const Variant& V) const {
    return ConvertValue(dataConvertMode_, V);
}

// Goes the opposite way to DataToInterface: mode 1 gives Traditional and mode 2 Simplified. It
// must not throw, so when a conversion fails the caller gets the value unconverted.
Variant TCodeConverter::InterfaceToData(const Variant& V) const noexcept {
    try {
        if (dataConvertMode_ == 1) return ConvertValue(ckToTraditional, V);
        if (dataConvertMode_ == 2) return ConvertValue(ckToSimplified, V);
    } catch (...) {
    }
    return V;
}

Variant TCodeConverter::TextToInterface(const Variant& V) const {
    return ConvertValue(textConvertMode_, V);
}

Variant TCodeConverter::InterfaceToText(const Variant& V) const noexcept {
    try {
        if (textConvertMode_ == 1) return ConvertValue(ckToTraditional, V);
        if (textConvertMode_ == 2) return ConvertValue(ckToSimplified, V);
    } catch (...) {
    }
    return V;
}

std::string TCodeConverter::ToSimplified(const std::string& S) const {
    return Convert(ckToSimplified, S);
}

std::string TCodeConverter::ToTraditional(const std::string& S) const {
    return Convert(ckToTraditional, S);
}

// ---- fonts and dialogs ----------------------------------------------------------------

void TCodeConverter::ApplyModeFont(uint8_t Mode, kv::TFont* Font) {
    // A null font is accepted, since callers pass on whatever a property lookup gave. Modes above
    // 4 leave both name and character set alone.
    if (!Font) return;
    kv::TFontCharset charset;
    switch (Mode) {
    case 0:
    case 1:
    case 4:
        charset = kv::GB2312_CHARSET;
        break;
    case 2:
    case 3:
        charset = kv::CHINESEBIG5_CHARSET;
        break;
    default:
        return;
    }
    Font->SetName("SimSun");
    Font->SetCharset(charset);
}

int TCodeConverter::ShowMessageBox(const std::string& Text, kv::TMsgDlgType DialogType,
                                   kv::TMsgDlgButtons Buttons) const {
    // Without a text no dialog appears, and the result 0 matches no button.
    if (Text.empty()) return 0;
    std::string text = Text;
    // The dialog measures its text too narrowly for GB2312 fonts.
    if (uiCodePage_ == "936" || systemCodePage_ == "936") text += "      ";
    std::unique_ptr<kv::TMessageForm, kv::TFreeDeleter> dlg(
        kv::CreateMessageDialog(text, DialogType, Buttons));
    if (auto* owner = ObjectAs<kv::TCustomForm>(Owner())) {
        if (owner->WindowState() == kv::wsMinimized) owner->SetWindowState(kv::wsNormal);
        dlg->SetCaption(owner->Caption());
    }
    // The font changes after CreateMessageDialog has already laid out the text, so the room for it
    // has to come from the spaces added before.
    ApplyModeFont(textConvertMode_, dlg->Font());
    return dlg->ShowModal();
}

// ---- forms ------------------------------------------------------------------------------

namespace {

// Converts a text property in place; false when the object does not publish it.
template <class F> bool ConvertStrProp(TObject* obj, const kv::TPropInfo* p, F&& convert) {
    // The setter runs only when the text really changes, which avoids needless repaints and change
    // events. True means that the property exists, not that it was altered; ConvertComponent
    // relies on that for its caption test.
    if (!p) return false;
    std::string old = kv::GetStrProp(*obj, *p);
    std::string now = convert(old);
    if (now != old) kv::SetStrProp(*obj, *p, now);
    return true;
}

template <class F> bool ConvertStrProp(TObject* obj, std::string_view name, F&& convert) {
    return ConvertStrProp(obj, StringProp(obj, name), convert);
}

// The whole list through the library at once; lines are put back one by one so
// that the objects attached to them stay.
template <class F> void ConvertStrings(kv::TStrings& list, F&& convert) {
    // When the line count is unchanged, just the differing lines are put back. If the conversion
    // changed the count, lines can no longer be matched, so the whole text is set and the attached
    // objects are lost.
    if (list.Count() == 0) return;
    const std::string text = list.Text();
    const std::string now = convert(text);
    if (now == text) return;
    kv::TStringList lines;
    lines.SetText(now);
    list.BeginUpdate();
    if (lines.Count() == list.Count()) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i) != lines.Get(i)) list.Put(i, lines.Get(i));
    } else {
        list.SetText(now);
    }
    list.EndUpdate();
}

// Lines "shown text<TAB>stored value": only the shown part is the program's
// text; the stored value is data and stays as it is.
template <class F> void ConvertShownParts(kv::TStrings& list, F&& convert) {
    // The tab belongs to the part left alone: of "name<TAB>07" just "name" is converted and
    // "<TAB>07" is appended again. A line without a tab is converted whole.
    list.BeginUpdate();
    for (int i = 0; i < list.Count(); ++i) {
        const std::string line = list.Get(i);
        const std::size_t tab = line.find('\t');
        std::string now = tab == std::string::npos
                              ? convert(line)
                              : convert(line.substr(0, tab)) + line.substr(tab);
        if (now != line) list.Put(i, now);
    }
    list.EndUpdate();
}

// The selected line of a list control: typed for the standard lists, published otherwise.
int64_t GetItemIndex(TComponent* c) {
    if (auto* cb = ObjectAs<kv::TCustomComboBox>(c)) return cb->ItemIndex();
    if (auto* lb = ObjectAs<kv::TCustomListBox>(c)) return lb->ItemIndex();
    return kv::GetOrdPropByName(c, "ItemIndex");
}

void SetItemIndex(TComponent* c, int64_t index) {
    if (auto* cb = ObjectAs<kv::TCustomComboBox>(c))
        cb->SetItemIndex(static_cast<int>(index));
    else if (auto* lb = ObjectAs<kv::TCustomListBox>(c))
        lb->SetItemIndex(static_cast<int>(index));
    else
        kv::SetOrdPropByName(c, "ItemIndex", index);
}

// Keeps the selected line across a change of the items or the style.
class TKeepItemIndex {
public:
    // Reads the selection now and restores it when the guard goes out of scope, so it has to be
    // created before the items or the style change.
    explicit TKeepItemIndex(TComponent* c) : c_(c), index_(GetItemIndex(c)) {}
    ~TKeepItemIndex() {
        // An exception leaving a destructor would end the program, so a line that cannot be
        // selected again is let go.
        try {
            if (GetItemIndex(c_) != index_) SetItemIndex(c_, index_);
        } catch (const std::exception&) {
        }
    }
    TKeepItemIndex(const TKeepItemIndex&) = delete;
    TKeepItemIndex& operator=(const TKeepItemIndex&) = delete;

private:
    TComponent* c_;
    int64_t index_;
};

// Owner-drawn lists paint with the component's font, which carries the character set.
void OwnerDrawStyle(TComponent* c) {
    // An editable drop-down becomes owner-drawn variable and a drop-down list owner-drawn fixed;
    // combos of another style return untouched. A list box changes only from the standard style.
    // Running this twice therefore does nothing more.
    if (auto* cb = ObjectAs<kv::TCustomComboBox>(c)) {
        const kv::TComboBoxStyle s = cb->Style();
        if (s != kv::csDropDown && s != kv::csDropDownList) return;
        TKeepItemIndex keep(c);
        cb->SetStyle(s == kv::csDropDown ? kv::csOwnerDrawVariable : kv::csOwnerDrawFixed);
    } else if (auto* lb = ObjectAs<kv::TCustomListBox>(c)) {
        if (lb->Style() == kv::lbStandard) lb->SetStyle(kv::lbOwnerDrawFixed);
    }
}

template <class F> void ConvertListView(kv::TCustomListView& lv, F&& text) {
    for (int i = 0; i < lv.Columns()->Count(); ++i) {
        kv::TListColumn* col = lv.Column(i);
        col->SetCaption(text(col->Caption()));
    }
    // The update bracket holds back repainting while captions and subitems change one by one.
    lv.Items()->BeginUpdate();
    lv.Items()->ForEach([&](kv::TListItem& item) {
        item.SetCaption(text(item.Caption()));
        ConvertStrings(item.SubItems(), text);
    });
    lv.Items()->EndUpdate();
}

// Every cell; the align grid also its per-cell, per-row and per-column hints and fonts.
template <class F> void ConvertGrid(kv::TStringGrid& grid, uint8_t mode, F&& text) {
    // Null for a plain string grid, which then gets its cells converted and returns before the
    // column hints and fonts.
    auto* align = ObjectAs<kv::TStringAlignGrid>(&grid);
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColCount(); ++c) {
            const std::string cell = grid.Cells(c, r);
            if (std::string now = text(cell); now != cell) grid.SetCells(c, r, now);
            if (align && !align->HintCell(c, r).empty())
                align->SetHintCell(c, r, text(align->HintCell(c, r)));
        }
        if (align && !align->HintRow(r).empty()) align->SetHintRow(r, text(align->HintRow(r)));
    }
    if (!align) return;
    for (int c = 0; c < grid.ColCount(); ++c)
        if (!align->HintCol(c).empty()) align->SetHintCol(c, text(align->HintCol(c)));
    align->ForEachFont([mode](kv::TFont& f) { TCodeConverter::ApplyModeFont(mode, &f); });
}

} // namespace

// The properties a form's walk looks at, of one class: found once per class, as a
// form holds many components of the same few classes.
struct TCodeConverter::TTextProps {
    // A null pointer means that the class publishes no such property of the expected kind, or, for
    // the text properties, none that can be written.
    const kv::TPropInfo *font, *titleFont, *caption, *hint, *buttonHint, *items, *lines, *text,
        *panels;
};

class TCodeConverter::TTextPropsCache {
public:
    // Property information belongs to the class and not to the object, so what the first component
    // of a class yields holds for the later ones. The few classes on a form make a plain search
    // enough.
    const TTextProps& Of(const TObject* obj) {
        const kv::TClassInfo* cls = &obj->ClassType();
        for (const auto& [c, props] : known_)
            if (c == cls) return props;
        auto prop = [&](std::string_view name, kv::TTypeKind kind) -> const kv::TPropInfo* {
            const kv::TPropInfo* p = kv::GetPropInfo(obj, name);
            return p && p->Kind == kind ? p : nullptr;
        };
        auto text = [&](std::string_view name) { return StringProp(obj, name); };
        known_.emplace_back(cls,
                            TTextProps{prop("Font", kv::tkClass), prop("TitleFont", kv::tkClass),
                                       text("Caption"), text("Hint"), text("ButtonHint"),
                                       prop("Items", kv::tkClass), prop("Lines", kv::tkClass),
                                       text("Text"), prop("Panels", kv::tkClass)});
        // The reference points into the vector and may dangle once another class is added, so it
        // must be used before the next call of Of.
        return known_.back().second;
    }

private:
    std::vector<std::pair<const kv::TClassInfo*, TTextProps>> known_;
};

void TCodeConverter::ConvertFormTexts(kv::TCustomForm* Form) const {
    // Without a translator the form keeps its fonts and styles as well as its texts.
    if (!translator_ || !Form) return;
    // On a system with code page 950 the caption becomes Traditional whatever the text mode is;
    // under other code pages it is left as it was.
    if (systemCodePage_ == "950") Form->SetCaption(Convert(ckToTraditional, Form->Caption()));
    auto text = [this](const std::string& s) { return Convert(textConvertMode_, s); };
    if (IsConvertingKind(textConvertMode_)) {
        ConvertStrProp(Form, "Hint", text);
        ConvertStrProp(Form, "ButtonHint", text);
    }
    ApplyModeFont(textConvertMode_, kv::Screen->IconFont());
    ApplyModeFont(textConvertMode_, kv::Screen->HintFont());
    ApplyModeFont(textConvertMode_, kv::Screen->MenuFont());
    // The hint window takes the new font when it is made again.
    kv::Application->SetShowHint(false);
    kv::Application->SetShowHint(true);
    TTextPropsCache props;
    // This walk meets the components the form itself owns. Those owned by one of them, such as the
    // list view inside a selection panel, have to be reached from their owner.
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* c = Form->Components(i);
        ConvertComponent(c, props.Of(c));
    }
}

// Fonts, owner drawing and menus are handled in modes that convert no text too; the texts need a
// converting kind. Class-specific texts come after OwnerDrawStyle, so combos are already in their
// new style by then.
void TCodeConverter::ConvertComponent(kv::TComponent* C, const TTextProps& Props) const {
    const uint8_t mode = textConvertMode_;
    ApplyModeFont(mode, ObjectOf<kv::TFont>(C, Props.font));
    ApplyModeFont(mode, ObjectOf<kv::TFont>(C, Props.titleFont));
    if (IsConvertingKind(mode)) {
        auto text = [this, mode](const std::string& s) { return Convert(mode, s); };
        std::string caption;
        bool hasCaption = ConvertStrProp(C, Props.caption, [&](const std::string& s) {
            caption = text(s);
            return caption;
        });
        ConvertStrProp(C, Props.hint, text);
        ConvertStrProp(C, Props.buttonHint, text);
        if (auto* items = ObjectOf<kv::TStrings>(C, Props.items)) {
            // Lives to the end of this block and so restores the selection after either way of
            // converting the items.
            TKeepItemIndex keep(C);
            auto* ww = ObjectAs<kv::TwwDBComboBox>(C);
            if (ww && ww->MapList())
                ConvertShownParts(*items, text);
            else
                ConvertStrings(*items, text);
        }
        if (auto* lines = ObjectOf<kv::TStrings>(C, Props.lines)) ConvertStrings(*lines, text);
        // Caption and Text may be the same window text: convert it once.
        const kv::TPropInfo* t = Props.text;
        // Caption now holds the converted text. If Text reads the same, it either changed along
        // with it or already has that wording, so it is skipped; if it differs, it is a text of
        // its own and is converted.
        if (t && !(hasCaption && kv::GetStrProp(*C, *t) == caption)) ConvertStrProp(C, t, text);
    }
    OwnerDrawStyle(C);
    if (IsConvertingKind(mode)) {
        if (auto* panels = ObjectOf<kv::TCollection>(C, Props.panels))
            for (int i = 0; i < panels->Count(); ++i)
                ConvertStrProp(panels->Items(i), "Text",
                               [this, mode](const std::string& s) { return Convert(mode, s); });
        ConvertClassTexts(C, mode);
    }
    if (auto* menu = ObjectAs<kv::TMenu>(C)) menu->SetOwnerDraw(true);
}

// The first matching class wins, so a component passes through one branch at most. Texts that the
// common properties already covered are not repeated here.
void TCodeConverter::ConvertClassTexts(kv::TComponent* C, uint8_t Kind) const {
    auto text = [this, Kind](const std::string& s) { return Convert(Kind, s); };
    if (auto* lv = ObjectAs<kv::TCustomListView>(C)) {
        ConvertListView(*lv, text);
    } else if (auto* tabs = ObjectAs<kv::TTabSet>(C)) {
        // Changing the tab texts can move the selection, so the old index is set again as long as
        // such a tab still exists.
        const int tab = tabs->TabIndex();
        ConvertStrings(*tabs->Tabs(), text);
        if (tabs->TabIndex() != tab && tab < tabs->Tabs()->Count()) tabs->SetTabIndex(tab);
    } else if (auto* tv = ObjectAs<kv::TCustomTreeView>(C)) {
        tv->Items()->BeginUpdate();
        tv->Items()->ForEach([&](kv::TTreeNode& n) { n.SetText(text(n.Text())); });
        tv->Items()->EndUpdate();
    } else if (auto* cb = ObjectAs<kv::TCustomComboBox>(C)) {
        if (cb->Style() != kv::csSimple && cb->Style() != kv::csOwnerDrawFixed &&
            cb->Style() != kv::csOwnerDrawVariable) {
            TKeepItemIndex keep(C);
            cb->SetStyle(kv::csOwnerDrawFixed);
        }
        // A combo box that has lines but no selection ends up on its first line.
        if (cb->ItemIndex() < 0 && cb->Items()->Count() > 0) cb->SetItemIndex(0);
    } else if (auto* grid = ObjectAs<kv::TStringGrid>(C)) {
        ConvertGrid(*grid, Kind, text);
    } else if (C->InheritsFrom("TSelectPanel")) {
        // The panel is recognised by its class name and handled through its published property
        // names, so this unit needs no header of that class.
        ConvertSelectPanel(C, Kind);
    } else if (auto* nav = ObjectAs<kv::TDBNavigator>(C)) {
        for (int b = kv::nbFirst; b <= kv::nbRefresh; ++b) {
            const std::string hint = nav->ButtonHint(kv::TNavigateBtn(b));
            if (std::string now = text(hint); now != hint)
                nav->SetButtonHint(kv::TNavigateBtn(b), now);
        }
    }
}

// The selection panel's word lists go back through their setters; its value
// list is the list view among its own components.
void TCodeConverter::ConvertSelectPanel(kv::TComponent* C, uint8_t Kind) const {
    auto text = [this, Kind](const std::string& s) { return Convert(Kind, s); };
    for (const char* name : {"ChildHints", "BeginWords", "FinalWords"}) {
        auto* list = ClassPropAs<kv::TStrings>(C, name);
        const kv::TPropInfo* p = kv::GetPropInfo(C, name);
        // A list that was found implies that its property exists, so p can be used after the first
        // test. The conversion works on a copy because the setter has to run for the panel to take
        // the new words.
        if (!list || !p->Writable()) continue;
        kv::TStringList copy;
        copy.Assign(list);
        ConvertStrings(copy, text);
        kv::SetObjectProp(*C, *p, &copy);
    }
    ConvertStrProp(C, "HintWord", text);
    // The panel owns this list view, so the walk over the form's components does not come across
    // it.
    for (int i = 0; i < C->ComponentCount(); ++i)
        if (auto* lv = ObjectAs<kv::TCustomListView>(C->Components(i))) ConvertListView(*lv, text);
}

KV_IMPLEMENT_CLASS(TCodeConverter, {
    r.Enum("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
})

} // namespace kelm44
