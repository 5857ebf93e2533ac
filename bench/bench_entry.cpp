// One form's life as a host drives it: GetController, CreateForm (the form's
// start against a local application server), show and FreeForm, headless,
// with language files for every class of the form's chain in the installation.
#include "bench.h"

#include "DemoInstall.h"
#include "FakeDispatch.h"
#include "ModuleLoader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

// Prepares a temporary demo installation, a recording server and a fake manager, then times one
// closure that takes a form from its controller to its release. The server and the manager are
// made once and shared by all cycles, while each cycle gets a new controller. The first cycle is
// timed alone and its outcome checked; only if it passes do 41 more run for the median, so a form
// that fails to start properly yields no steady figure.
void WriteLanguageFiles(const std::string& folder) {
    std::string dir = folder + "MultiLanguage/CHS/";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* cls, const char* xml) {
        std::ofstream(dir + cls + ".Lng", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
            << xml;
    };
    write("TKVForm", "<TKVForm><sExeVer Msg=\"[您现在运行的是Exe版本!]\"/></TKVForm>");
    write(
        "TfrmBaseGene",
        "<TfrmBaseGene Caption=\"frmBaseGene\">"
        "<btnOk Caption=\"确定(&amp;O)\" Hint=\"确定\"/><btnCancel Caption=\"取消\" Hint=\"取消\"/>"
        "<tsOption1 Caption=\"基本选项\"/><tsOption2 Caption=\"系统选项\"/>"
        "<lblToday Caption=\"制表日期\"/><edPrintDate Hint=\"[F2]日期快手\"/>"
        "<sOption Msg=\"选择条件文字\"/><sOptionInf Msg=\"选择条件信息\"/>"
        "<sEnvSetting Msg=\"环境设置\"/></TfrmBaseGene>");
    write("TfrmEntryTest",
          "<TfrmEntryTest Caption=\"采购单批次\"><lblCondition Caption=\" 条件方案\"/>"
          "</TfrmEntryTest>");
}

} // namespace

int main() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvbench-entry.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real directory name from here
    // on.
    if (!mkdtemp(tmpl.data())) return 1;
    kelm44::TDemoInstall install = kelm44::CreateDemoInstall(tmpl);
    kelm44::UseDemoInstall(install);
    WriteLanguageFiles(install.Folder);

    auto server = std::make_shared<entrytest::RecordingDispatch>();
    // The factory hands out the same object at each request, so the calls of every form land in
    // the one recorder that the cycle clears.
    kv::RegisterOleFactory(ENTRY_FIXTURE_APP_SERVER, [server] { return server; });
    const entrytest::Fixture& fix = entrytest::Fix();
    fix.SetFormClass("test");
    auto manager = std::make_shared<entrytest::FakeManager>();
    kv::Variant context = kv::VarArrayOf({"796", "C01", "SysDb", 0, "host value"});
    int notes = 0;
    std::string okCaption; // as the language file set it, on the first form

    auto cycle = [&] {
        std::unique_ptr<kv::TDLLBaseController> c(entrytest::Module().GetController());
        c->Manager = kv::Variant(kv::DispatchPtr(manager));
        c->OnNotify = [&](std::int32_t, kv::TDLLBaseController*) { ++notes; };
        // A nonzero result means the form refused to start. The exception stops the run, so a
        // refused start is never timed as a quick cycle.
        if (c->CreateForm(context) != 0) throw std::runtime_error("the form refused its start");
        c->SetVisible(kv::WordTrue);
        // The handle is only good for the lookup while the form lives, so the caption is copied
        // before FreeForm. Once it is filled, later cycles skip the search.
        if (okCaption.empty())
            if (auto* f = dynamic_cast<kv::TCustomForm*>(kv::FindControl(c->GetHandle())))
                if (kv::TControl* ok = kv::FindFormControl(*f, "btnOk")) okCaption = ok->Caption();
        c->FreeForm();
        // The recorders outlive the cycle; without clearing, their lists would grow from form to
        // form and later cycles would carry the earlier ones' records.
        manager->calls.clear();
        manager->counter->calls.clear();
        manager->validator->calls.clear();
        server->calls.clear();
    };
    kv::host::ClearShownDialogs();
    // The first form of the process loads what later forms share.
    bench::report("entry_first_form_cycle", bench::median_ns(1, cycle) / 1e6, "ms");
    // Checked after exactly one cycle, because notes keeps counting: the expected 4 holds for a
    // single form life. The caption proves that the language file was applied, with the XML entity
    // &amp; read back as a plain &.
    if (!kv::host::ShownDialogs().empty() || notes != 4 || okCaption != "确定(&O)") {
        std::fprintf(stderr,
                     "the form did not start cleanly: %zu dialogs, %d notifications, OK \"%s\"\n",
                     kv::host::ShownDialogs().size(), notes, okCaption.c_str());
        return 1;
    }
    double ns = bench::median_ns(41, cycle);
    bench::report("entry_form_cycle", ns / 1e6, "ms");

    std::filesystem::remove_all(install.Folder);
    return 0;
}
