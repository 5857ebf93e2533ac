// What a host needs beside the controller: loading a module library, pumping
// the messages its forms post, and answering modal dialogs without a display.
// A host includes only the headers of include/kelm44/ and links the platform
// library (libkvplatform), which the module links too.
//
// A host in a few lines (tests/entry/test_example_host.cpp runs it):
//
//   #include "kelm44/Host.h"
//   #include <memory>
//
//   int RunModule(const std::string& path, kv::Variant workCenter, kv::Variant presets) {
//       kv::host::ModuleLibrary lib(path);                // kv::Exception if it does not load
//       std::unique_ptr<kv::TDLLBaseController> ctrl(lib.GetController());
//       ctrl->Manager = workCenter;                        // the host's kv::Dispatch object
//       ctrl->OnNotify = [](std::int32_t code, kv::TDLLBaseController*) {
//           // kv::NotifyFormCreated, ...Shown, ...Hidden, ...Destroyed
//       };
//       kv::host::SetDialogAnswerer([](const kv::host::DialogInfo& d) {
//           return kv::host::mrNone;                       // the dialog's default answer
//       });
//       kv::Variant context = kv::VarArrayOf({"796", "C01", "SysDb", 0, kv::Variant()});
//       if (ctrl->CreateForm(context) != 0) {              // the form refused the context
//           ctrl->FreeForm();
//           return -1;
//       }
//       ctrl->SetVisible(kv::WordTrue);
//       kv::Variant info;
//       if (ctrl->GetInfo(info) == 0) { /* info[0..3]: user, company, program, its name */ }
//       // Element 1 is the command: mode 1 (fill, then OK), [false: preset data, presets].
//       kv::Variant command = kv::VarArrayOf({1, kv::VarArrayOf({false, presets})});
//       ctrl->ApplyCommand(kv::VarArrayOf({0, command}));
//       kv::host::ProcessMessages();                       // close requests, releases
//       ctrl->FreeForm();                                  // if the form still exists
//       kv::host::SetDialogAnswerer({});
//       return ctrl->ResultCode;                           // 0 closed, 1 submitted, 2 cancelled
//   }
//
// A host command's control-value list is [names, values]: names[i] an array
// whose element 1 is a component name, values[i] its value. The value's shape
// follows the control:
//   edit, mask edit       a text (a number is taken as its text)
//   date field            the company's date text ("2025/01/31") or "yyyymmdd"
//   combo box, radio group the item index (integer, -1 for none)
//   check box             a Boolean ("True"/"False" as text is taken too)
//   memo                  an array of lines, or one text
//   selection panel       range: [begin, end]; list: an array of rows (texts);
//                         [#4, begin, end] or [#5, row, ...] (#4, #5 the
//                         characters 4 and 5) also switch a panel that lets the
//                         user choose between range and list
// Every value is checked before any is assigned: a name that is missing or a
// value of the wrong shape refuses the whole list with W;000014.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kelm44/Controller.h"
#include "kelm44/Dispatch.h"
#include "kelm44/Exception.h"
#include "kelm44/Variant.h"

namespace kv::host {

// A loaded module library. The library stays in the process once loaded (its
// classes are registered with the platform library), so destroying this
// object only gives up the reference; loading it again finds the same instance.
class KV_EXPORT ModuleLibrary {
public:
    // Raises kv::Exception with the loader's message when the file does not
    // load or exports no GetController.
    explicit ModuleLibrary(const std::string& fileName);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    const std::string& FileName() const { return fileName_; }
    // A new controller from the module's GetController; the caller owns it
    // (delete it, or hold it in a std::unique_ptr). Errors of the module cross
    // as kv::Exception.
    TDLLBaseController* GetController() const;
    // Any other export of the library; nullptr when it has none.
    void* Symbol(const char* name) const;

private:
    std::string fileName_;
    void* handle_ = nullptr;
    TGetControllerFn getController_ = nullptr;
};

// Handles every queued message of the module's windows (a close request
// posted after a failed start, a form releasing itself). Hosts call it from
// their own loop, or after each call into the controller.
KV_EXPORT void ProcessMessages();
// The number of messages waiting.
KV_EXPORT std::size_t QueuedMessages();

// Real windows: loads the widgetset plugin of that name ("qt") and makes it
// the active one, so that forms shown from now on are desktop windows and
// modal dialogs wait for the person. False, with the reason in error (no
// display, no plugin), when it cannot start; the forms then stay headless.
KV_EXPORT bool UseWidgetset(const std::string& name, std::string& error);
// "headless", or the name of the widgetset in use.
KV_EXPORT std::string WidgetsetName();
// Runs the widgetset's event loop, the queued messages inside it, until
// something happened or waitMs passed. Headless: handles the queued messages
// and sleeps up to waitMs when there were none, waking to tick a timer due sooner.
KV_EXPORT void RunEvents(int waitMs);

// Modal results: what an answerer returns, and ShowModal's result.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7;
// An answerer's "leave it to the person": with real windows the dialog waits
// in its window until it is answered or the dialog deadline passes (then it
// takes its default answer); headless it takes its default answer at once.
constexpr int mrAskPerson = -1;

enum DialogKind : int {
    dkWarning = 0,
    dkError = 1,
    dkInformation = 2,
    dkConfirmation = 3,
    dkCustom = 4, // a message box with the application's caption
    dkForm = 5,   // any other modal window (the module form shown modally, a lookup ...)
};

struct DialogInfo {
    int kind = dkCustom;
    std::string caption;
    std::string text;                 // the message; empty for a dkForm
    std::vector<std::string> buttons; // "Yes", "No", "OK", "Cancel" ...; a form's button names
    std::string form;                 // the window's class name
    int answer = mrNone;              // in ShownDialogs: how it was answered
};

// Called with each modal dialog or window as it is shown; returns the modal
// result to answer with (the button of that result is pressed when there is
// one), or mrNone for the dialog's default answer: its Cancel (or No) button,
// else its default button; a window without such buttons is closed.
using DialogAnswerer = std::function<int(const DialogInfo&)>;

// Installs an answerer (an empty one restores the default answers) and
// returns the previous one. Without an answerer dialogs get their default answer.
KV_EXPORT DialogAnswerer SetDialogAnswerer(DialogAnswerer answerer);

// How long from now a dialog left to the person may wait (waitMs < 0: as
// long as the person takes). A script's time limit covers its dialogs this way.
KV_EXPORT void SetDialogDeadline(int waitMs);

// The message dialogs shown since the last ClearShownDialogs, oldest first,
// with their answers (whoever gave them).
KV_EXPORT std::vector<DialogInfo> ShownDialogs();
KV_EXPORT void ClearShownDialogs();

} // namespace kv::host
