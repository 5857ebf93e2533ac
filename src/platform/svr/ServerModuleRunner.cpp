#include "platform/svr/ServerModuleRunner.h"

#include <memory>

#include "kelm44/ServerModule.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/DynLib.h"

namespace kv::svr {

namespace {

// Unloads the library on every path out of a run.
struct LoadedLibrary {
    LibHandle Handle = nullptr;
    ~LoadedLibrary() {
        if (Handle) FreeLibrary(Handle);
    }
};

std::string Utf8(const std::u16string& text) {
    return Utf16ToUtf8(text);
}

} // namespace

TRunOutcome RunServerModule(const std::string& LibraryPath,
                            const std::vector<std::string>& TrustedKeys, const Variant& Request) {
    TRunOutcome out;
    std::string image;
    if (!VerifyFileSignature(LibraryPath, TrustedKeys, out.Reason, &image)) return out;
    LoadedLibrary lib{LoadLibraryImage(image, LibraryPath, out.Reason)};
    if (!lib.Handle) return out;
    auto entry =
        reinterpret_cast<TGetSvrControllerFn>(GetProcAddress(lib.Handle, "GetSvrController"));
    if (!entry) {
        out.Reason = LibraryPath + " exports no GetSvrController";
        return out;
    }
    std::unique_ptr<TSvrController> controller;
    try {
        controller.reset(entry());
    } catch (const std::exception& e) {
        out.Reason = LibraryPath + ": GetSvrController failed: " + e.what();
        return out;
    }
    if (!controller) {
        out.Reason = LibraryPath + ": GetSvrController gave no controller";
        return out;
    }
    try {
        controller->Execute(Request);
        out.Result = TRunOutcome::Done;
    } catch (const std::exception& e) {
        out.Result = TRunOutcome::Failed;
        out.Reason = e.what();
    } catch (...) {
        out.Result = TRunOutcome::Failed;
        out.Reason = "the server-side library raised an unknown error";
    }
    try {
        std::u16string text, file;
        controller->GetMessageText(text);
        controller->GetOutputFile(file);
        out.Message = Utf8(text);
        out.OutputFile = Utf8(file);
    } catch (const std::exception& e) {
        if (out.Reason.empty()) out.Reason = e.what();
    }
    if (out.Result == TRunOutcome::Failed && out.Message.empty()) out.Message = out.Reason;
    controller.reset(); // before the library's code goes away
    return out;
}

} // namespace kv::svr
