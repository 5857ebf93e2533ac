// Language files and form conversion: applying a language file to a form
// (reading, decoding, parsing, applying) against libxml2 reading the same file
// from disk and walking every attribute of it, for a UTF-8 and a GBK file, the
// two in turn; the converter's first and later constructions under a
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
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The language file of that form: an element per component and the message
// texts, its declaration naming the encoding it will be written in.
std::string MakeLanguageFile(const char* encoding) {
    std::string x = std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
                    "\"?>\n<TfrmBench Caption=\"採購單批次處理\">\n";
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

double MedianUs(int reps, auto&& fn) {
    return bench::median_ns(reps, fn) / 1000;
}

// What a plain program does with the file: libxml2 reads and decodes it from
// disk, then every attribute value of every element is taken.
std::size_t ReadAndWalk(const std::string& path) {
    xmlDocPtr d = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!d) std::abort();
    std::size_t bytes = 0;
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(d)};
    while (!stack.empty()) {
        xmlNodePtr n = stack.back();
        stack.pop_back();
        for (xmlAttrPtr a = n->properties; a; a = a->next) {
            xmlChar* v = xmlNodeListGetString(d, a->children, 1);
            bytes += v ? xmlStrlen(v) : 0;
            xmlFree(v);
        }
        for (xmlNodePtr c = xmlLastElementChild(n); c; c = xmlPreviousElementSibling(c))
            stack.push_back(c);
    }
    xmlFreeDoc(d);
    return bytes;
}

// Applying the file against reading and walking it, in turn; both read the
// file written under name.
void CompareWithLibxml2(TKvLangController& lang, kv::TForm& form, const std::string& path,
                        const std::string& name) {
    auto [apply, walk] = bench::paired_median_ns(
        401,
        [&] {
            lang.SetLangPackageName("");
            if (!lang.ApplyPackage("TfrmBench", &form)) std::abort();
        },
        [&] { bench::keep(ReadAndWalk(path)); });
    bench::report("language_" + name + "_apply_to_form", apply / 1000, "us");
    bench::report("language_" + name + "_libxml2_read_and_walk", walk / 1000, "us");
    bench::report("language_" + name + "_apply_over_libxml2", apply / walk, "ratio");
}

double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

} // namespace

int main() {
    TInstall in = MakeInstall();
    const std::string path = in.base + "MultiLanguage/CHS/TfrmBench.Lng";
    std::unique_ptr<kv::TForm, kv::TFreeDeleter> form(MakeForm());
    auto* lang = new TKvLangController(form.get());
    xmlInitParser();

    const std::string utf8 = MakeLanguageFile("UTF-8");
    const std::string gbk = kv::EncodeText(MakeLanguageFile("GBK"), "936");
    if (kv::DecodeText(gbk, "936") != MakeLanguageFile("GBK")) {
        std::fprintf(stderr, "the language file does not fit GBK\n");
        return 1;
    }
    bench::report("language_file_bytes_utf8", static_cast<double>(utf8.size()), "B");
    bench::report("language_file_bytes_gbk", static_cast<double>(gbk.size()), "B");
    in.Write("MultiLanguage/CHS/TfrmBench.Lng", gbk);
    CompareWithLibxml2(*lang, *form, path, "gbk");
    // The UTF-8 file stays for the look-ups below.
    in.Write("MultiLanguage/CHS/TfrmBench.Lng", utf8);
    CompareWithLibxml2(*lang, *form, path, "utf8");
    bench::report(
        "language_lookup_text",
        MedianUs(301,
                 [&] { bench::keep(LookupText(dtClient, "TfrmBench", "sMessage59", "默认")); }),
        "us");

    // Traditional interface: the first converter of the process loads the
    // dictionaries, later ones (one per form) must not.
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    in.CodePages("950");
    auto t0 = std::chrono::steady_clock::now();
    auto first = std::make_unique<TCodeConverter>(nullptr);
    bench::keep(first->ToTraditional("后台处理"));
    bench::report("converter_first_create_and_convert", ElapsedMs(t0), "ms");
    first.reset();
    double later = MedianUs(51, [&] {
        TCodeConverter c(nullptr);
        bench::keep(c.ToTraditional("后台处理"));
    });
    bench::report("converter_later_create_and_convert", later / 1000, "ms");

    TCodeConverter conv(nullptr);
    double whole = MedianUs(31, [&] {
        std::unique_ptr<kv::TForm, kv::TFreeDeleter> f(MakeForm());
        conv.ConvertFormTexts(f.get());
    });
    double build =
        MedianUs(31, [&] { std::unique_ptr<kv::TForm, kv::TFreeDeleter> f(MakeForm()); });
    bench::report("convert_form_texts_traditional", whole - build, "us");

    form.reset();
    kv::SetRegistryFile("");
    std::error_code ec;
    std::filesystem::remove_all(in.base, ec);
}
