#include "entry/Kelm44C.h"

#include "entry/DLLBTCtrller.h"
#include "jobforms/Kelm44CF.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/FileVersion.h"

#ifndef KV_FILE_VERSION
#error "KV_FILE_VERSION names the file version of the module"
#endif

KV_EMBED_FILE_VERSION(KV_FILE_VERSION);

namespace kelm44 {

std::string ModuleFileName() {
    // Any address inside this library names the library's file.
    return kv::ModuleFileName(reinterpret_cast<const void*>(&ModuleFileName));
}

namespace {

// The library's start-up block: the controller creates the purchase order form.
struct TStartUp {
    TStartUp() { frmBaseBatchClass = &TfrmKelm44::StaticClass(); }
} startUp;

} // namespace

} // namespace kelm44
