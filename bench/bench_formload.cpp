// Loading and freeing a form description of 30 and 300 components: parse,
// create through the class registry, set properties by name, bind events,
// Loaded, then free the form. Per form and per component.
#include "bench.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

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

void Run(int components) {
    std::string text = Description(components);
    auto once = [&] {
        auto* f = kv::New<TBenchForm>(nullptr);
        kv::ReadComponent(*f, kv::ParseFormDescription(text, "TBenchForm"), "TBenchForm");
        bench::keep(f->ComponentCount());
        f->Free();
    };
    for (int i = 0; i < 5; ++i)
        once(); // warm up
    // The larger form gets fewer runs to keep the total time down.
    double ns = bench::median_ns(components >= 300 ? 200 : 1000, once);
    std::string name = "formload_" + std::to_string(components);
    bench::report(name + "_per_form", ns / 1e6, "ms");
    // Nanoseconds to microseconds, then shared out: 600000 ns for 30 components is 20 us each.
    bench::report(name + "_per_component", ns / 1e3 / components, "us");
}

} // namespace

KV_IMPLEMENT_CLASS(TBenchForm, { r.Handler("ButtonClick", &TBenchForm::ButtonClick); })

int main() {
    Run(30);
    Run(300);
    return 0;
}
