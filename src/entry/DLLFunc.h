// The module's export GetController (declared in include/kelm44/Controller.h)
// and the controller class it creates.
#pragma once
#include "entry/DLLBaseCtrller.h"
#include "kelm44/Export.h"

namespace kelm44 {

// A class reference: creates a new controller with every field empty.
using TDLLControllerClass = TDLLBaseController* (*)();

// Filled by the initialisation of the unit DLLBTCtrller; empty until then.
extern KV_EXPORT TDLLControllerClass DLLControllerClass;

// The text GetController raises when no controller class is registered.
extern const char* const NoControllerClassMessage;

} // namespace kelm44
