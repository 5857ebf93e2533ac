// Loading and freeing a form description of 30, 300 and 3,000 components:
// parse, create through the class registry, set properties by name, bind
// events, Loaded, then free the form. Per form and per component; the cost per
// component of 3,000 against 300 tells whether loading grows linearly.
#include "bench.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include <malloc.h>

namespace {

// Generates the text of a form with a given number of controls, then repeatedly parses it into a
// new TBenchForm and frees that form. The text is built once outside the timing, while parsing
// belongs to each timed run. The class must be registered under the name used in the text, and its
// handler under the name that the OnClick lines use, so that both can be found from strings.
class TBenchForm : public kv::TForm {
    KV_CLASS(TBenchForm, kv::TForm)
public:
    explicit TBenchForm(kv::TComponent* owner) : kv::TForm(owner) {}
    int clicks = 0;
    void ButtonClick(kv::TObject*) { ++clicks; }
};

std::string Description(int components) {
    std::string t =
        "object frmBench: TBenchForm\n  Left = 0\n  Top = 0\n  Width = 800\n  Height = 600\n"
        "  Caption = '批处理'\n  Font.Name = #23435#20307\n  Font.Height = -13\n  KeyPreview = "
        "True\n";
    for (int i = 0; i < components; ++i) {
        std::string n = std::to_string(i);
        // Ten controls to a row: i = 23 lands at x = 3 * 70 = 210, y = 2 * 26 = 52.
        int x = (i % 10) * 70, y = (i / 10) * 26;
        // Odd numbers become labels and even ones buttons, so 30 components are 15 of each. Only
        // buttons carry a TabOrder, and i / 2 keeps it without gaps: 0, 2, 4 give 0, 1, 2.
        if (i % 2) {
            t += "  object lbl" + n + ": TLabel\n    Left = " + std::to_string(x) +
                 "\n    Top = " + std::to_string(y) + "\n    Caption = '条件" + n +
                 "'\n    Font.Style = [fsBold]\n  end\n";
        } else {
            t += "  object btn" + n + ": TButton\n    Left = " + std::to_string(x) +
                 "\n    Top = " + std::to_string(y) +
                 "\n    Width = 65\n    Height = 24\n    Caption = '确定" + n +
                 "'\n    Hint = 'Hint " + n +
                 "'\n    Anchors = [akLeft, akBottom]\n    TabOrder = " + std::to_string(i / 2) +
                 "\n    OnClick = ButtonClick\n  end\n";
        }
    }
    return t + "end\n";
}

struct TLoad {
    explicit TLoad(int n) : components(n), text(Description(n)) {}
    void operator()() const {
        auto* f = kv::New<TBenchForm>(nullptr);
        kv::ReadComponent(*f, kv::ParseFormDescription(text, "TBenchForm"), "TBenchForm");
        bench::keep(f->ComponentCount());
        f->Free();
    }
    void Report(double ns) const {
        std::string name = "formload_" + std::to_string(components);
        bench::report(name + "_per_form", ns / 1e6, "ms");
        bench::report(name + "_per_component", ns / 1e3 / components, "us");
    }
    int components;
    std::string text;
};

} // namespace

KV_IMPLEMENT_CLASS(TBenchForm, { r.Handler("ButtonClick", &TBenchForm::ButtonClick); })

int main() {
    // glibc gives the top of the heap back to the system once more than about
    // twice its largest freed block is free there: every free of the 3,000
    // form returns its 8 MB and the next load takes page faults on all of it,
    // while the smaller forms stay in the kept heap. Keep the heap for all
    // sizes so that the figures compare loading, not first touches of pages.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    TLoad small(30), medium(300), large(3000);
    for (int i = 0; i < 5; ++i) { // warm up
        small();
        medium();
    }
    large();
    small.Report(bench::median_ns(1000, small));
    // 300 and 3,000 alternate, ten loads of 300 to one of 3,000, so that both
    // see the same machine load.
    auto ten = [&] {
        for (int i = 0; i < 10; ++i)
            medium();
    };
    auto [tenNs, largeNs] = bench::paired_median_ns(31, ten, large);
    medium.Report(tenNs / 10);
    large.Report(largeNs);
    bench::report("formload_per_component_3000_over_300",
                  (largeNs / large.components) / (tenNs / 10 / medium.components), "ratio");
    return 0;
}
