// BaseGeneU: the pieces of the generic module form that need no form state.
#include "framework/BaseGeneU.h"

#include "controls/SelectPnl.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"

namespace kelm44 {

// ---- message code strings ----------------------------------------------------

TMessageCode ParseMessageCode(const std::string& Code) {
    // "W;000003;Name;5;3" gives type "W", number "000003" and the arguments "Name", "5" and "3".
    // Arguments beyond MaxMessageArgs are dropped.
    TMessageCode m;
    std::string rest = Code, part;
    SplitFirst(rest, ";", m.Type);
    // Whether a separator follows is noted before each split, because afterwards an empty rest
    // looks the same in both cases. So "E;000030;" has one empty argument and "E;000030" has none.
    bool more = rest.find(';') != std::string::npos;
    SplitFirst(rest, ";", m.Number);
    // An argument list that ends with ";" has an empty last argument.
    while (more && static_cast<int>(m.Args.size()) < MaxMessageArgs) {
        more = rest.find(';') != std::string::npos;
        SplitFirst(rest, ";", part);
        m.Args.push_back(std::move(part));
    }
    return m;
}

kv::TMsgDlgType MessageBoxKind(const std::string& Type) {
    if (Type == "C" || Type == "D" || Type == "W") return kv::mtWarning;
    if (Type == "E") return kv::mtError;
    if (Type == "I") return kv::mtInformation;
    if (Type == "Q") return kv::mtConfirmation;
    // A letter without a kind of its own, such as "R", gets the neutral box.
    return kv::mtCustom;
}

kv::TMsgDlgButtons MessageDefaultButtons(const std::string& Type) {
    if (Type == "C" || Type == "Q" || Type == "W") return kv::mbOKCancel;
    if (Type == "D") return kv::mbYesNoCancel;
    return {kv::mbOK};
}

std::string FormatReportText(const std::string& Text, const std::vector<std::string>& Args) {
    // The list is filled up to MaxMessageArgs with empty texts, so a text with more placeholders
    // than given arguments can still be formatted.
    std::vector<kv::FormatArg> list;
    list.reserve(MaxMessageArgs);
    for (int i = 0; i < MaxMessageArgs; ++i)
        list.emplace_back(i < static_cast<int>(Args.size()) ? std::string_view(Args[i])
                                                            : std::string_view());
    try {
        return kv::Format(Text, list);
    } catch (const std::exception&) {
        // If the text does not fit its arguments, the user still gets the raw text followed by the
        // arguments, each closed by ";", instead of an exception.
        std::string x = Text + "\r";
        for (int i = 0; i < MaxMessageArgs; ++i) {
            if (i < static_cast<int>(Args.size())) x += Args[i];
            x += ";";
        }
        return x;
    }
}

namespace {

// A value as Format takes it; texts of values that are neither numbers nor
// texts are kept alive in Keep.
kv::FormatArg ToFormatArg(const kv::Variant& V, std::string& Keep) {
    const kv::Variant& v = V.Target();
    // Format is strict about types, so whole numbers go in as integers and fractions, currency and
    // dates as floating point; everything else is passed as text.
    if (kv::VarIsOrdinalType(v.Type())) return kv::FormatArg(v.ToInt64());
    switch (v.Type()) {
    case kv::varSingle:
    case kv::varDouble:
    case kv::varCurrency:
    case kv::varDate:
        return kv::FormatArg(v.ToDouble());
    default:
        try {
            Keep = kv::VarToStr(v);
        } catch (const std::exception&) {
            Keep.clear();
        }
        return kv::FormatArg(std::string_view(Keep));
    }
}

std::string ValueText(const kv::Variant& V) {
    try {
        return kv::VarToStr(V.Target());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::string FormatMessageText(const std::string& Text, std::span<const kv::Variant> Args) {
    // Sized once and not grown afterwards, because the arguments in list point into these strings;
    // a reallocation would leave them pointing at freed memory.
    std::vector<std::string> keep(Args.size());
    std::vector<kv::FormatArg> list;
    list.reserve(Args.size());
    for (std::size_t i = 0; i < Args.size(); ++i)
        list.push_back(ToFormatArg(Args[i], keep[i]));
    try {
        return kv::Format(Text, list);
    } catch (const std::exception&) {
        // There is no padding here, unlike in FormatReportText, so a text with more placeholders
        // than Args ends up in this fallback.
        std::string x = Text + "\r";
        for (const kv::Variant& a : Args)
            x += ValueText(a) + ";";
        return x;
    }
}

void AppendDistinct(std::string& Log, const std::string& Text) {
    if (Log.find(Text) == std::string::npos) Log += Text + "; ";
}

// ---- system information --------------------------------------------------------

void TSysInfoCache::Load(const kv::Variant& Pairs) {
    // Expects a two-dimensional array in which index 0 of the first dimension is the key and 1 the
    // value, with one pair per index of the second. Any other shape is ignored and the cache stays
    // as it is.
    const kv::Variant& p = Pairs.Target();
    if (kv::VarArrayDimCount(p) != 2) return;
    const kv::VarArray& a = p.Array();
    if (a.LowBound(1) > 0 || a.HighBound(1) < 1) return;
    // Keys are stored in upper case, so Find("Sys002") matches "SYS002". Loading again replaces
    // equal keys and keeps the rest.
    for (int i = a.LowBound(2); i <= a.HighBound(2); ++i)
        values_[kv::UpperCase(ValueText(a.At({0, i})))] = ValueText(a.At({1, i}));
}

std::string TSysInfoCache::Find(const std::string& Key) const {
    auto it = values_.find(kv::UpperCase(Key));
    // An unknown key and a key with an empty value look the same to the caller.
    return it == values_.end() ? std::string() : it->second;
}

std::string SysInfoDefault(const std::string& Key, const std::string& UICodePage) {
    static const char* const chinese[] = {"商品分类方式一", "商品分类方式二", "商品分类方式三",
                                          "商品分类方式四"};
    static const char* const english[] = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
    static const char* const keys[] = {"SYS007", "SYS008", "SYS009", "SYS010"};
    // The key table and both text tables run in parallel, so an entry must have the same position
    // in each. Code page 437 selects the English texts, any other value the Chinese ones.
    std::string k = kv::UpperCase(Key);
    for (int i = 0; i < 4; ++i)
        if (k == keys[i]) return UICodePage == "437" ? english[i] : chinese[i];
    return {};
}

// ---- the module ------------------------------------------------------------------

std::string ModuleShortName(const std::string& FileName, bool IsDll) {
    std::string n = kv::ExtractFileName(FileName);
    std::string e = kv::ExtractFileExt(n);
    // Cuts the extension and one more character for a DLL, two otherwise: "ABCDEFGH.dll" gives 12
    // - 4 - 1 = 7, so "ABCDEFG". The arithmetic is signed because a short name can bring it below
    // zero, which the minimum of 6 then corrects.
    long l = static_cast<long>(n.size()) - static_cast<long>(e.size()) - (IsDll ? 1 : 2);
    if (l < 6) l = 6;
    return n.substr(0, static_cast<std::size_t>(l));
}

bool HelpTopic(const std::string& ProgramId, std::string& Module, std::string& Topic) {
    std::string p = kv::UpperCase(ProgramId);
    if (p.size() < 4) return false;
    // The fourth letter gives the first digit, and for A and M the fifth letter takes over its
    // role for the second. "ABCR05" yields "12" and topic "12050000"; "ABCAB05" yields "63" and
    // "63050000".
    char c4 = p[3];
    std::string digits;
    char c = 0;
    if (c4 == 'A' || c4 == 'M') {
        digits = c4 == 'A' ? "6" : "8";
        c = p.size() > 4 ? p[4] : 0;
    } else {
        digits = "1";
        c = c4;
    }
    if (c == 'B')
        digits += "3";
    else if (c == 'R')
        digits += "2";
    else
        return false;
    // Both results are set only once the letters have been recognised, so they are untouched when
    // false is returned. They keep the caller's upper or lower case.
    Module = ProgramId.substr(0, 3);
    Topic = digits + ProgramId.substr(ProgramId.size() - 2) + "0000";
    return true;
}

bool FormBelongsToProgram(const std::string& FormName, const std::string& ProgramId) {
    // Skips a three-character prefix and compares the next three characters without regard to
    // case: "frmAbcR05" belongs to program "ABCR05".
    std::string code = FormName.size() > 3 ? FormName.substr(3, 3) : std::string();
    return kv::SameText(code, ProgramId.substr(0, 3));
}

char LocaleDateSeparator() {
    try {
        std::ostringstream out;
        out.imbue(std::locale(""));
        std::tm day{};
        // Formats 22 November 2001 the way the user's locale does and takes the first suitable
        // character; tm_mon counts from 0, so 10 is November. "22.11.2001" gives ".".
        day.tm_year = 2001 - 1900;
        day.tm_mon = 10;
        day.tm_mday = 22;
        out << std::put_time(&day, "%x");
        // Digits, spaces and bytes of 0x80 and above are passed over, so part of a multi-byte
        // character is not taken for a separator. If the locale cannot be created, the exception
        // leads to "/".
        for (char ch : out.str())
            if (ch != ' ' && (ch < '0' || ch > '9') && static_cast<unsigned char>(ch) < 0x80)
                return ch;
    } catch (const std::exception&) {
    }
    return '/';
}

// ---- the rights record ------------------------------------------------------------

namespace {

// Element i of a one-dimensional array as text; "" when there is none.
std::string ElementText(const kv::Variant& R, int i) {
    const kv::Variant& r = R.Target();
    if (kv::VarArrayDimCount(r) != 1) return {};
    const kv::VarArray& a = r.Array();
    // Checking the bounds here lets ParseRights read a short or missing record as empty texts.
    if (i < a.LowBound(1) || i > a.HighBound(1)) return {};
    return ValueText(a[i]);
}

} // namespace

TRightsRecord ParseRights(const kv::Variant& R) {
    TRightsRecord rec;
    std::string items = ElementText(R, 1);
    rec.RightsText1 = GetField(items, ",", 1);
    rec.RightsFlag2 = GetField(items, ",", 2) == "Y";
    rec.RightsFlag3 = GetField(items, ",", 3) == "Y";
    rec.RightsLetters = GetField(items, ",", 4);
    auto letterNotN = [&](std::size_t pos) {
        // Positions count from 1, and a letter that is absent does not grant the flag: "YYYYYYNY"
        // sets LookupFlagB but not LookupFlagA, while a text of six letters sets neither.
        return rec.RightsLetters.size() >= pos && rec.RightsLetters[pos - 1] != 'N';
    };
    rec.LookupFlagA = letterNotN(7);
    rec.LookupFlagB = letterNotN(8);
    rec.RightsText5 = GetField(items, ",", 5);
    rec.RightsText6 = GetField(items, ",", 6);
    rec.RightsText7 = ElementText(R, 2);
    rec.RightsText8 = ElementText(R, 3);
    return rec;
}

std::u16string BuildBaseLimited(const kv::Variant& R) {
    const kv::Variant& r = R.Target();
    // Element 5 is read directly below, without ElementText's bounds check, so the upper bound has
    // to be tested first.
    if (kv::VarArrayDimCount(r) != 1 || r.Array().HighBound(1) < 5) return {};
    return JoinConditionRow(ElementText(r, 4), r.Array()[5]);
}

// ---- the link to the application server ---------------------------------------

bool IsAssigned(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    // A dispatch value holding a null pointer counts as not assigned.
    return v.Type() == kv::varDispatch && v.ToDispatch() != nullptr;
}

// ---- condition capture and field lists ----------------------------------------------

bool SplitKey(const std::string& AKey, std::string& AComponent, std::string& AProperty) {
    // The first dot divides the key, so "edA.Font.Size" names the property "Font.Size". Without a
    // dot the outputs stay unchanged; with an empty half they are overwritten although the result
    // is false.
    std::size_t dot = AKey.find('.');
    if (dot == std::string::npos) return false;
    AComponent = kv::Trim(AKey.substr(0, dot));
    AProperty = kv::Trim(AKey.substr(dot + 1));
    return !AComponent.empty() && !AProperty.empty();
}

bool InNameList(const std::string& AList, const std::string& AName) {
    // Whole items only: "edDate" is no member of "edDateFrom".
    if (AName.empty()) return false;
    std::string rest = AList, item;
    while (!rest.empty()) {
        SplitFirst(rest, ",", item);
        // Spaces around an item do not matter, but upper and lower case do.
        if (kv::Trim(item) == AName) return true;
    }
    return false;
}

TSelectPanel* RangeEditPanel(const kv::TControl* C) {
    // The range edits sit on the panel's range sub-panel.
    kv::TWinControl* p = C ? C->Parent() : nullptr;
    // Looks at no more than two parents. The nearest select panel decides, and gives null if C is
    // some other control on it.
    for (int depth = 0; p && depth < 2; ++depth, p = p->Parent())
        if (auto* panel = dynamic_cast<TSelectPanel*>(p))
            return panel->BeginEdit() == C || panel->EndEdit() == C ? panel : nullptr;
    return nullptr;
}

TSelectPanel* EnclosingSelectPanel(kv::TControl* C) {
    // Starts with C itself, so a select panel is its own answer, and climbs without the depth
    // limit of RangeEditPanel.
    for (kv::TControl* c = C; c; c = c->Parent())
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) return panel;
    return nullptr;
}

} // namespace kelm44
