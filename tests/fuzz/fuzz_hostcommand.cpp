// What the host hands a module form, and what a saved scheme brings back: the host
// context (InitSession), a host command (ApplyHostCommand) and a scheme's key list and
// value text (RestoreValues), on a form of the framework tests against their recording
// host and application server. The input is one wire value [context, command, keys, values].
#include "FuzzTarget.h"
#include "framework/GeneFixture.h"
#include "platform/net/VariantWire.h"
#include "platform/vcl/Dialogs.h"

#include <cstdlib>
#include <filesystem>

namespace {

class TEnvironment : public kelm44::test::GeneFixture {
public:
    TEnvironment() { SetUp(); }
    void TestBody() override {}
    using GeneFixture::Make;
    using GeneFixture::appServer;
    using GeneFixture::root;
};

TEnvironment& Environment() {
    // Lives as long as the process; only its installation folder is removed at exit.
    static auto* env = [] {
        auto* e = new TEnvironment;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Environment().root, ec);
        });
        return e;
    }();
    return *env;
}

kv::Variant Element(const kv::Variant& v, int i) {
    if (kv::VarArrayDimCount(v) != 1) return {};
    const kv::VarArray& a = v.Array();
    return i >= a.LowBound(1) && i <= a.HighBound(1) ? a.At({i}) : kv::Variant();
}

} // namespace

KV_FUZZ_TARGET(hostcommand) {
    kv::Variant input;
    try {
        input = kv::wire::Decode(kvfuzz::Text(data, size));
    } catch (const kv::Exception&) {
        return 0;
    }
    TEnvironment& env = Environment();
    auto* form = env.Make<kelm44::test::TfrmKelm44Test>();
    try {
        if (form->InitSession(Element(input, 0))) {
            form->ApplyHostCommand(Element(input, 1));
            form->RestoreValues(kv::VarToStr(Element(input, 2)), kv::VarToStr(Element(input, 3)));
        }
    } catch (const std::exception&) {
        // a failure the form raises is fine; a crash or a sanitizer report is not
    }
    form->Free();
    kv::Application->ProcessMessages();
    kv::ClearDialogLog();
    env.appServer->Calls.clear();
    return 0;
}
