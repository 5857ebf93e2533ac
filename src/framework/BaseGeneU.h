// BaseGeneU: the pieces of the generic module form that need no form state:
// message code strings and their boxes, the system-information cache, the
// module's short name and help topic, the rights record, and the link objects
// of the application server, scheme keys and field lists (BaseGeneU.cpp);
// and the two small objects the form keeps for its date fields
// (BaseGeneDates.cpp) and its required fields (BaseGeneRequired.cpp).
// TfrmBaseGene (BaseGene.h) builds its operations on them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelm44/Dispatch.h"
#include "kelm44/Variant.h"
#include "platform/net/SocketConnection.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ListItems.h"
#include "platform/vcl/TypInfo.h"

namespace kelm44 {

// ---- message code strings -----------------------------------------------------------

// "E;000038;arg0;arg1": type letter, number, up to ten arguments.
struct TMessageCode {
    std::string Type;
    std::string Number;
    std::vector<std::string> Args; // at most ten
};
constexpr int MaxMessageArgs = 10;

// Splits a code string at ";". Arguments beyond the tenth are dropped (the
// tenth keeps nothing of them).
TMessageCode ParseMessageCode(const std::string& Code);

// The box kind and default buttons of a type letter (C, D, E, I, Q, W; any
// other letter is a custom box with OK).
kv::TMsgDlgType MessageBoxKind(const std::string& Type);
kv::TMsgDlgButtons MessageDefaultButtons(const std::string& Type);

// Format(Text, the ten argument positions as texts). A text whose
// placeholders do not fit gives Text, CR, then every position followed by ";".
std::string FormatReportText(const std::string& Text, const std::vector<std::string>& Args);
// Format(Text, Args) for values of any variant type (numbers as numbers, the
// rest as texts); placeholders that do not fit give Text, CR and the values
// each followed by ";".
std::string FormatMessageText(const std::string& Text, std::span<const kv::Variant> Args);

// Appends Text + "; " to Log unless Text already occurs in it.
void AppendDistinct(std::string& Log, const std::string& Text);

// ---- system information -------------------------------------------------------------

// Key-value pairs of the company's system information, keys without regard to case.
class TSysInfoCache {
public:
    // Stores every [0, i] -> [1, i] pair of a two-dimensional array; anything
    // else adds nothing. Existing keys are overwritten.
    void Load(const kv::Variant& Pairs);
    // The value, or "" when the key is unknown.
    std::string Find(const std::string& Key) const;
    int Count() const { return static_cast<int>(values_.size()); }

private:
    std::unordered_map<std::string, std::string> values_; // by upper-case key
};

// The built-in category name for an empty "SYS007".."SYS010" (any case)
// under an interface code page; "" for other keys.
std::string SysInfoDefault(const std::string& Key, const std::string& UICodePage);

// ---- the module ---------------------------------------------------------------------

// The first characters of the file name that name the program: its length
// less the extension and one more character (two for a program that is not a
// library), but at least six. "KELM44C.so" gives "KELM44".
std::string ModuleShortName(const std::string& FileName, bool IsDll);

// The help module and topic of a program identifier; false when the program
// has no help (fewer than four characters, or no topic for its kind).
bool HelpTopic(const std::string& ProgramId, std::string& Module, std::string& Topic);

// The module code inside a form name ("Kel" of "frmKelm44") matches the
// program identifier's first three characters, ignoring case.
bool FormBelongsToProgram(const std::string& FormName, const std::string& ProgramId);

// The date separator of the user's locale; '/' when it gives none.
char LocaleDateSeparator();

// ---- the rights record --------------------------------------------------------------

// What the application server's "GetPower" answer grants (see ReadRights).
struct TRightsRecord {
    std::string RightsText1;
    bool RightsFlag2 = false;
    bool RightsFlag3 = false;
    std::string RightsLetters;
    bool LookupFlagA = false; // rights letter 7 is not "N"
    bool LookupFlagB = false; // rights letter 8 is not "N"
    std::string RightsText5, RightsText6;
    std::string RightsText7, RightsText8; // R[2], R[3]
};

// Reads R[1] .. R[5]; missing or unreadable parts read as empty.
TRightsRecord ParseRights(const kv::Variant& R);
// R[4] + #3 + R[5][0] + #3 + R[5][1] + #3 ... + R[5][n] + #3 with n = R[5][0];
// empty when R[5] is no array.
std::u16string BuildBaseLimited(const kv::Variant& R);

// ---- the link to the application server ---------------------------------------------

// The platform's connection (SocketConnection.h): TCP to a remote server,
// or a local server object handed over by the form.
using ESocketConnectionError = kv::ESocketConnectionError;
using TSimpleObjectBroker = kv::TSimpleObjectBroker;
using TSocketConnection = kv::TSocketConnection;

// A service or server object is there: a dispatch value with an object.
bool IsAssigned(const kv::Variant& V);

// ---- saved schemes ------------------------------------------------------------------

class TfrmBaseGene;
class TSelectPanel;

// Scheme names: at most this many bytes in the interface code page.
constexpr int MaxSchemeNameBytes = 20;

// ---- condition capture and field lists ----------------------------------------------

// "Component.Property": both parts trimmed; false without a "." or with an empty part.
bool SplitKey(const std::string& AKey, std::string& AComponent, std::string& AProperty);
// AName is one of the items of a comma list (items trimmed, exact comparison).
bool InNameList(const std::string& AList, const std::string& AName);
// The markers of a range and a list in the condition-value block.
inline const std::string RangeMarker = "\004", ListMarker = "\005";

// The selection panel whose begin or end edit C is; nullptr otherwise.
TSelectPanel* RangeEditPanel(const kv::TControl* C);
// The selection panel C lies in (C itself included); nullptr otherwise.
TSelectPanel* EnclosingSelectPanel(kv::TControl* C);

// ---- date and year-month fields (BaseGeneDates.cpp) ---------------------------------

// The handlers date fields had before the form hooked their events, by Name
// "." Event ("edPrintDate.OnExit"); a handler keeps its code and data together.
class TDateFieldHooks {
public:
    // C's event AEvent runs AHandler; the handler it had is kept unless it is AHandler.
    void Hook(kv::TComponent* C, const char* AEvent, const kv::TNotifyEvent& AHandler);
    // C gets its own handler back while the event still runs AHandler.
    void Unhook(kv::TComponent* C, const char* AEvent, const kv::TNotifyEvent& AHandler);
    // Runs the handler C had for AEvent; nothing when it had none.
    void CallSaved(const kv::TComponent& C, const char* AEvent, kv::TObject* Sender) const;
    void Clear() { saved_.clear(); }

private:
    kv::TNameMap<kv::TMethod> saved_;
};

// ---- required fields (BaseGeneRequired.cpp) -----------------------------------------

// What the required fields change on the form: the colours its controls had
// before any tint, and the click handlers its submit buttons (btnOk,
// btnQuery, btnDesign, btnPeriod) had before the form hooked them.
class TRequiredFields {
public:
    // Remembers the colour of every control of AForm, instead of what it remembered.
    void RecordColours(const kv::TWinControl& AForm);
    // Gives every named component of AForm the colour remembered for it.
    void RestoreColours(const kv::TComponent& AForm) const;
    // The tint of a required field on C, or on part APart of a selection
    // panel (1 begin, 2 end, 3 list, 0 all).
    static void Tint(kv::TComponent* C, int APart);
    // AForm's submit buttons run AHandler; the handlers they had are kept.
    void HookButtons(const kv::TComponent& AForm, const kv::TNotifyEvent& AHandler);
    // Buttons still running AHandler get their own handlers back; none is kept after.
    void UnhookButtons(const kv::TComponent& AForm, const kv::TNotifyEvent& AHandler);
    // Runs the click handler the button C had; nothing when it had none.
    void CallSavedClick(const kv::TComponent& C, kv::TObject* Sender) const;
    void Clear();

private:
    // By Name; a selection panel's parts by Name ".edBegin", ".edFinal", ".ListBox".
    kv::TNameMap<kv::TColor> colours_;
    kv::TNameMap<kv::TMethod> clicks_; // by the button's Name
};

} // namespace kelm44
