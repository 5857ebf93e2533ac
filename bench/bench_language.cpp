// Language files and form conversion: applying a language file to a form
// (reading, decoding, parsing, applying) against parsing the same file with
// libxml2 alone; the converter's first and later constructions under a
// traditional-Chinese interface; converting a whole form.
#include "bench.h"

#include "language/CodeConverter.h"
#include "language/LanguageController.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kelm44;

namespace {

// Sets up a temporary installation, builds a form and a matching language file from the same four
// counts, and times applying that file, looking up one message and converting form texts.
// Component names come from N in both builders, so the file's elements match the form's controls.
// Order matters in main: the application figures are taken with interface code page 936, and only
// then is the setting rewritten to 950 for the converters. The first converter must be timed
// before any other is made.
constexpr int kLabels = 60, kButtons = 20, kCombos = 10, kMessages = 60;

// base ends with a slash, because file names are simply appended to it.
struct TInstall {
    std::string base;
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(base + rel).parent_path());
        kv::WriteFileText(base + rel, text);
    }
    // Rewrites the whole ini file, so a second call replaces the earlier interface code page; the
    // database code page stays 936.
    void CodePages(const std::string& ui) const {
        Write("VantorellC.ini",
              "[CodePage]\nUICodePage=" + ui +
                  "\nDBCodePage=936\n[Server Information]\nComputerName=127.0.0.1\n");
    }
};

TInstall MakeInstall() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvbenchlang-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    TInstall in{tmpl + "/"};
    // The registry file must name the installation folder before SetRegistryFile points the
    // process at it.
    in.Write("registry.ini",
             "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\nClientPath=" + in.base + "\n");
    kv::SetRegistryFile(in.base + "registry.ini");
    kv::SetSystemCodePageOverride("936");
    in.CodePages("936");
    return in;
}

std::string N(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// A form of the size of the job forms: labels, buttons, combo boxes and a list view.
kv::TForm* MakeForm() {
    auto* f = kv::New<kv::TForm>(nullptr);
    f->SetName("frmBench");
    f->SetCaption("采购单批次处理");
    // Returns the control with its own type, so the caller can go on with members of that class,
    // such as SetHint or Items.
    auto add = [&](auto* c, const std::string& name) {
        c->SetName(name);
        c->SetParent(f);
        return c;
    };
    for (int i = 0; i < kLabels; ++i)
        add(new kv::TLabel(f), N("lblField", i))->SetCaption("采购单号起始" + std::to_string(i));
    for (int i = 0; i < kButtons; ++i) {
        auto* b = add(new kv::TButton(f), N("btnAction", i));
        b->SetCaption("直接处理");
        b->SetHint("立即在服务器上执行");
    }
    for (int i = 0; i < kCombos; ++i) {
        auto* c = add(new kv::TComboBox(f), N("cboKind", i));
        c->Items()->SetText("每日\r\n每周\r\n每月\r\n每小时\r\n");
        c->SetItemIndex(1);
    }
    auto* lv = add(new kv::TListView(f), "lvNotify");
    for (int i = 0; i < 6; ++i)
        lv->Columns()->Add()->SetCaption("通知人员");
    for (int i = 0; i < 30; ++i)
        lv->Items()->Add()->SetCaption("采购员" + std::to_string(i));
    return f;
}

// The language file of that form: an element per component and the message texts.
std::string MakeLanguageFile() {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<TfrmBench Caption=\"採購單批次處理\">\n";
    for (int i = 0; i < kLabels; ++i)
        x += "  <" + N("lblField", i) + " Caption=\"採購單號起始\" Font.Name=\"細明體\"/>\n";
    for (int i = 0; i < kButtons; ++i)
        x += "  <" + N("btnAction", i) + " Caption=\"直接處理\" Hint=\"立即在伺服器上執行\"/>\n";
    for (int i = 0; i < kCombos; ++i)
        x += "  <" + N("cboKind", i) +
             " Items_0=\"每日\" Items_1=\"每週\" Items_2=\"每月\" Items_3=\"每小時\"/>\n";
    x += "  <lvNotify Columns_0.Caption=\"通知人員\" Columns_1.Caption=\"代號\" "
         "Items_0.Caption=\"採購員\"/>\n";
    for (int i = 0; i < kMessages; ++i)
        x += "  <" + N("sMessage", i) + " Msg=\"確實要刪除此方案嗎？\"/>\n";
    return x + "</TfrmBench>\n";
}

// Takes its argument by value, so sorting leaves the caller's samples in order. The list must not
// be empty; with 401 samples the result is the one at index 200.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double MedianUs(int reps, auto&& fn) {
    return bench::median_ns(reps, fn) / 1000;
}

double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

} // namespace

int main() {
    TInstall in = MakeInstall();
    const std::string xml = MakeLanguageFile();
    in.Write("MultiLanguage/CHS/TfrmBench.Lng", xml);
    std::unique_ptr<kv::TForm, kv::TFreeDeleter> form(MakeForm());
    auto* lang = new TKvLangController(form.get());

    // libxml2 alone (the parse of the text in memory) against applying (read and
    // decode the file, parse, index, set every property), interleaved so that
    // both see the same machine load.
    xmlInitParser();
    std::vector<double> parses, applies;
    for (int i = 0; i < 401; ++i) {
        // With a single repetition median_ns returns that run's own time, so each pass adds one
        // sample to either list and Median picks the middle later.
        parses.push_back(bench::median_ns(1, [&] {
            // The explicit UTF-8 overrides the GB2312 in the file's header, as the text in memory
            // is UTF-8.
            xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                        XML_PARSE_NONET | XML_PARSE_NOBLANKS);
            bench::keep(d);
            xmlFreeDoc(d);
        }));
        applies.push_back(bench::median_ns(1, [&] {
            lang->SetLangPackageName("");
            // A failed application ends the program, so it cannot slip in as a very fast sample.
            if (!lang->ApplyPackage("TfrmBench", form.get())) std::abort();
        }));
    }
    const double parse = Median(parses) / 1000, apply = Median(applies) / 1000;
    bench::report("language_file_bytes", static_cast<double>(xml.size()), "B");
    bench::report("language_file_parse_libxml2", parse, "us");
    bench::report("language_file_apply_to_form", apply, "us");
    bench::report("language_file_apply_over_parse", apply / parse, "ratio");
    // sMessage59 is the last message element written, kMessages - 1; lowering kMessages would make
    // this lookup miss.
    bench::report(
        "language_lookup_text",
        MedianUs(301,
                 [&] { bench::keep(LookupText(dtClient, "TfrmBench", "sMessage59", "默认")); }),
        "us");

    // Traditional interface: the first converter of the process loads the
    // dictionaries, later ones (one per form) must not.
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    in.CodePages("950");
    // The clock starts before the converter is built, so loading on construction and loading on
    // first use are both counted.
    auto t0 = std::chrono::steady_clock::now();
    auto first = std::make_unique<TCodeConverter>(nullptr);
    bench::keep(first->ToTraditional("后台处理"));
    bench::report("converter_first_create_and_convert", ElapsedMs(t0), "ms");
    // Released before the loop, so no earlier converter is still alive while the later ones are
    // built.
    first.reset();
    double later = MedianUs(51, [&] {
        TCodeConverter c(nullptr);
        bench::keep(c.ToTraditional("后台处理"));
    });
    bench::report("converter_later_create_and_convert", later / 1000, "ms");

    TCodeConverter conv(nullptr);
    // Conversion changes the captions, so each run needs a newly built form. Building and freeing
    // is timed by itself below and subtracted: 900 us with conversion and 600 us without would
    // leave 300 us.
    double whole = MedianUs(31, [&] {
        std::unique_ptr<kv::TForm, kv::TFreeDeleter> f(MakeForm());
        conv.ConvertFormTexts(f.get());
    });
    double build =
        MedianUs(31, [&] { std::unique_ptr<kv::TForm, kv::TFreeDeleter> f(MakeForm()); });
    bench::report("convert_form_texts_traditional", whole - build, "us");

    // The form goes first, while the registry setting and the folder it was set up with still
    // exist.
    form.reset();
    kv::SetRegistryFile("");
    std::error_code ec;
    // With an error code remove_all reports trouble without throwing, so leftover files do not
    // turn a finished run into a failure.
    std::filesystem::remove_all(in.base, ec);
}
