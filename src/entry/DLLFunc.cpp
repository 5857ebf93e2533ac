/*
 * Creates the host's controller through a function pointer filled by the registering unit, and
 * raises a fixed message while that pointer is null.
 */
#include "entry/DLLFunc.h"

#include "kelm44/Exception.h"

namespace kelm44 {

TDLLControllerClass DLLControllerClass = nullptr;

const char* const NoControllerClassMessage =
    "KVT DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible";

} // namespace kelm44

namespace kv {

extern "C" TDLLBaseController* GetController() {
    if (!kelm44::DLLControllerClass) throw Exception(kelm44::NoControllerClassMessage);
    return kelm44::DLLControllerClass();
}

} // namespace kv
