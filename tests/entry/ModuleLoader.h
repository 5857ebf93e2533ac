// KELM44C.so loaded once per program through kelm44/Host.h, with the fixture
// library beside it (EntryFixture.h). Shared by the tests and the benchmark.
#pragma once
#include "EntryFixture.h"
#include "kelm44/Host.h"

#include <string>

namespace entrytest {

struct Fixture {
    decltype(&EntryFixtureSetFormClass) SetFormClass;
    decltype(&EntryFixtureSetControllerClass) SetControllerClass;
    decltype(&EntryFixtureLastHostMode) LastHostMode;
    decltype(&EntryFixtureShowCount) ShowCount;
    decltype(&EntryFixtureReset) Reset;
    decltype(&EntryFixtureShowFileProperties) ShowFileProperties;
};

std::string ModulePath();
kv::host::ModuleLibrary& Module();
// Loads the fixture library on first use; raises kv::Exception when it cannot.
const Fixture& Fix();

} // namespace entrytest
