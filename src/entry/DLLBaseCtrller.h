// The abstract controller, the contract with the host. It is the host SDK's
// kv::TDLLBaseController (include/kelm44/Controller.h), so that the module and
// its hosts compile against one declaration.
#pragma once
#include "kelm44/Controller.h"

namespace kelm44 {

using kv::TControllerNotifyEvent;
using kv::TDLLBaseController;
using kv::WordBool;

} // namespace kelm44
