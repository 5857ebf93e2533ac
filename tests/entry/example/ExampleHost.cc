// The example host of kelm44/Host.h as written there: it includes nothing of
// the project but the host SDK.
#include "kelm44/Host.h"
#include <memory>

int RunModule(const std::string& path, kv::Variant workCenter, kv::Variant presets) {
    kv::host::ModuleLibrary lib(path); // kv::Exception if it does not load
    std::unique_ptr<kv::TDLLBaseController> ctrl(lib.GetController());
    ctrl->Manager = workCenter; // the host's kv::Dispatch object
    ctrl->OnNotify = [](std::int32_t code, kv::TDLLBaseController*) {
        // kv::NotifyFormCreated, ...Shown, ...Hidden, ...Destroyed
    };
    kv::host::SetDialogAnswerer([](const kv::host::DialogInfo& d) {
        return kv::host::mrNone; // the dialog's default answer
    });
    kv::Variant context = kv::VarArrayOf({"796", "C01", "SysDb", 0, kv::Variant()});
    if (ctrl->CreateForm(context) != 0) { // the form refused the context
        ctrl->FreeForm();
        return -1;
    }
    ctrl->SetVisible(kv::WordTrue);
    kv::Variant info;
    if (ctrl->GetInfo(info) == 0) { /* info[0..3]: user, company, program, its name */
    }
    // Element 1 is the command: mode 1 (fill, then OK), [false: preset data, presets].
    kv::Variant command = kv::VarArrayOf({1, kv::VarArrayOf({false, presets})});
    ctrl->ApplyCommand(kv::VarArrayOf({0, command}));
    kv::host::ProcessMessages(); // close requests, releases
    ctrl->FreeForm();            // if the form still exists
    kv::host::SetDialogAnswerer({});
    return ctrl->ResultCode; // 0 closed, 1 submitted, 2 cancelled
}
