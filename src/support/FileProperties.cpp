#include "support/FileProperties.h"

#include "platform/rtl/FileVersion.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>

namespace kelm44 {

// The dialog itself: one caption label and one value label per line, an OK
// button that also answers Esc. Value labels are named lblPath, lblSize,
// lblModified and lblVersion, so that a headless answerer can read them.
class TfrmFileProperties : public kv::TForm {
    KV_CLASS(TfrmFileProperties, kv::TForm)
public:
    explicit TfrmFileProperties(kv::TComponent* owner);
    void ShowFile(const kv::TFileProperties& p);

private:
    kv::TLabel* AddLine(int row, const char* title, const char* name);
    kv::TLabel* path_;
    kv::TLabel* size_;
    kv::TLabel* modified_;
    kv::TLabel* version_;
};

KV_IMPLEMENT_CLASS(TfrmFileProperties, {})

namespace {

constexpr int kRowHeight = 24;
constexpr int kValueLeft = 100;

// 1234567 -> "1,234,567"
std::string GroupDigits(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

} // namespace

TfrmFileProperties::TfrmFileProperties(kv::TComponent* owner) : kv::TForm(owner) {
    SetName("frmFileProperties");
    SetBorderStyle(kv::bsDialog);
    SetBorderIcons({kv::biSystemMenu});
    SetPosition(kv::poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(4 * kRowHeight + 56);
    path_ = AddLine(0, "Location:", "lblPath");
    size_ = AddLine(1, "Size:", "lblSize");
    modified_ = AddLine(2, "Modified:", "lblModified");
    version_ = AddLine(3, "File version:", "lblVersion");

    auto* ok = new kv::TButton(this);
    ok->SetName("btnOk");
    ok->SetParent(this);
    ok->SetCaption("OK");
    ok->SetBounds(420 - 85, 4 * kRowHeight + 20, 75, 25);
    ok->SetDefault(true);
    ok->SetCancel(true);
    ok->SetModalResult(kv::mrOk);
}

kv::TLabel* TfrmFileProperties::AddLine(int row, const char* title, const char* name) {
    auto* caption = new kv::TLabel(this);
    caption->SetName(std::string(name) + "Title");
    caption->SetParent(this);
    caption->SetCaption(title);
    caption->SetBounds(12, 12 + row * kRowHeight, kValueLeft - 16, 16);
    auto* value = new kv::TLabel(this);
    value->SetName(name);
    value->SetParent(this);
    value->SetCaption("");
    value->SetBounds(kValueLeft, 12 + row * kRowHeight, 420 - kValueLeft - 12, 16);
    return value;
}

void TfrmFileProperties::ShowFile(const kv::TFileProperties& p) {
    SetCaption(kv::ExtractFileName(p.Path) + " Properties");
    path_->SetCaption(p.Path);
    if (!p.Exists) {
        size_->SetCaption("(file not found)");
        return;
    }
    size_->SetCaption(GroupDigits(p.Size) + " bytes");
    modified_->SetCaption(kv::FormatDateTime("yyyy-mm-dd hh:nn:ss", p.Modified));
    version_->SetCaption(p.Version.empty() ? "(none)" : p.Version);
}

void ShowFileProperties(const std::string& path) {
    try {
        std::unique_ptr<TfrmFileProperties, kv::TFreeDeleter> dlg(
            kv::New<TfrmFileProperties>(kv::Application));
        dlg->ShowFile(kv::ReadFileProperties(path));
        dlg->ShowModal();
    } catch (const std::exception&) {
        // A key press must not take the form down: the error box says what failed.
        kv::Application->HandleException(nullptr);
    }
}

} // namespace kelm44
