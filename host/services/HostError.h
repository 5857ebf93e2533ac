// Errors of the host itself: an installation, database or module it cannot
// work with. The message names what is missing, so that it can be shown as it
// is. Bad arguments of a service call are kv::EOleError, as automation
// objects raise them.
#pragma once
#include "kelm44/Exception.h"

namespace kvhost {

class EHostError : public kv::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EHostError"; }
};

} // namespace kvhost
