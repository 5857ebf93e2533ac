// The library's start-up: it registers the form class the controller creates
// (frmBaseBatchClass) after every unit has been initialised, and embeds the
// file version ("9.0.0.0"; "7.0.10.0" reduced; kv::ReadFileVersion reads it). Nothing else happens
// at load; no form exists until CreateForm.
#pragma once
#include <string>

namespace kelm44 {

// The full path of this library file as the system loaded it.
std::string ModuleFileName();

} // namespace kelm44
