// What the control tests share: the glyph library they load (the real one or a
// stand-in), a form that records the lookup requests it receives, and a clean
// dialog log.
#pragma once
#include "controls/F2Button.h"
#include "controls/GlyphLibrary.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ctltest {

// The real glyph library, or one of the stand-ins: "small", "broken", "none".
inline void UseGlyphLibrary(const std::string& fake = "") {
    kv::SetLibrarySearchFolder(fake.empty() ? std::string(KV_MODULE_DIR)
                                            : std::string(KV_GLYPH_FAKES_DIR) + "/" + fake);
    kelm44::ReleaseGlyphLibrary(); // the next glyph loads from there
}

// A form that keeps every lookup request sent to it, with the control it named
// and whether that control had the focus then.
class TLookupForm : public kv::TForm {
public:
    explicit TLookupForm(kv::TComponent* owner) : kv::TForm(owner) {}
    struct Request {
        kv::TControl* Control;
        bool Focused;
    };
    std::vector<Request> requests;

    void WndProc(kv::TMessage& m) override {
        if (m.Msg == kelm44::WM_LOOKUPREQUEST) {
            auto* c = reinterpret_cast<kv::TControl*>(m.LParam);
            auto* w = dynamic_cast<kv::TWinControl*>(c);
            requests.push_back({c, w && w->Focused()});
            return;
        }
        kv::TForm::WndProc(m);
    }
};

class CtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseGlyphLibrary();
        kv::ClearDialogLog();
        form = kv::New<TLookupForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        kv::FreeAndNil(form);
        kv::SetLibrarySearchFolder("");
        kelm44::ReleaseGlyphLibrary();
    }
    // A control of class T owned by the form and placed on parent (the form by default).
    template <class T> T* Make(kv::TWinControl* parent = nullptr) {
        T* c = kv::New<T>(form);
        c->SetParent(parent ? parent : form);
        return c;
    }
    // The texts of the dialogs shown since the test began.
    static std::vector<std::string> Dialogs() {
        std::vector<std::string> r;
        for (const kv::TDialogRecord& d : kv::DialogLog())
            r.push_back(d.Text);
        return r;
    }

    TLookupForm* form = nullptr;
};

} // namespace ctltest
