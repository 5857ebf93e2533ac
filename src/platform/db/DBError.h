// Errors of the database layer. Engine errors (the database refused a
// statement, a file is no database) are kv::EDBEngineError with the engine's
// codes; misuse of the components (a closed dataset, an unknown field) and SQL
// the dialect translator cannot carry over are EDatabaseError and its kinds.
#pragma once
#include "kelm44/Exception.h"

namespace kv {

KV_EXCEPTION_CLASS(EDatabaseError, Exception);
// A statement uses ERP dialect the translator does not carry over.
KV_EXCEPTION_CLASS(ESqlDialectError, EDatabaseError);

} // namespace kv
