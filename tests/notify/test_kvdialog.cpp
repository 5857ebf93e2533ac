// The generic dialog: F2, F3, F4 and the lookup request messages reach its
// three operations with the control; Enter moves on except in memos and grids.
#include "NotifyFixture.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Headless.h"

namespace kelm44::test {

// Records which operation the dialog base class calls, with the key and the control, so the tests
// can compare the whole sequence of calls at once.
class TfrmDialogProbe : public TfrmKVDialog {
    KV_CLASS(TfrmDialogProbe, TfrmKVDialog)
public:
    explicit TfrmDialogProbe(kv::TComponent* AOwner) : TfrmKVDialog(AOwner) {}
    kv::TEdit* edA = nullptr;
    kv::TEdit* edB = nullptr;
    kv::TMemo* meC = nullptr;
    kv::TStringGrid* grD = nullptr;

    void DoF2Key(kv::Word AKey, kv::TControl* AControl) override { Seen("F2", AKey, AControl); }
    void DoF3Key(kv::Word AKey, kv::TControl* AControl) override { Seen("F3", AKey, AControl); }
    void DoF4Key(kv::Word AKey, kv::TControl* AControl) override {
        Seen("F4", AKey, AControl);
        TfrmKVDialog::DoF4Key(AKey, AControl); // the default focuses the control
    }
    std::vector<std::string> Calls;

private:
    // An entry reads operation:key:control, for example "F2:113:edB", as VK_F2 is 113. A null
    // control leaves the last part empty instead of being dereferenced.
    void Seen(const char* op, kv::Word key, kv::TControl* c) {
        Calls.push_back(std::string(op) + ":" + std::to_string(key) + ":" + (c ? c->Name() : ""));
    }
};

// These names must match the object names in kProbeText, since they tie the objects of the form
// text to the pointers the tests use.
KV_IMPLEMENT_CLASS(TfrmDialogProbe, {
    r.Field("edA", &TfrmDialogProbe::edA);
    r.Field("edB", &TfrmDialogProbe::edB);
    r.Field("meC", &TfrmDialogProbe::meC);
    r.Field("grD", &TfrmDialogProbe::grD);
})

namespace {

// The TabOrder values 0 to 3 are the path Enter follows in the second test: edA, then edB, then
// meC.
const char* const kProbeText = R"(inherited frmDialogProbe: TfrmDialogProbe
  Caption = 'probe'
  object edA: TEdit
    Left = 8
    Top = 8
    TabOrder = 0
  end
  object edB: TEdit
    Left = 8
    Top = 40
    TabOrder = 1
  end
  object meC: TMemo
    Left = 8
    Top = 72
    TabOrder = 2
  end
  object grD: TStringGrid
    Left = 8
    Top = 140
    TabOrder = 3
  end
end
)";

// The static object registers the form text before main runs, so it is there before a test creates
// the probe.
struct RegisterProbe {
    RegisterProbe() { kv::RegisterFormResource("TfrmDialogProbe", kProbeText); }
} registerProbe;

using Dialog = NotifyFixture;

TEST_F(Dialog, FunctionKeysAndLookupMessagesReachTheThreeOperations) {
    std::unique_ptr<TfrmDialogProbe, kv::TFreeDeleter> d(kv::New<TfrmDialogProbe>(owner));
    d->Show();
    // The form text says 'probe', so equal captions show that the dialog takes over its owner's.
    EXPECT_EQ(d->Caption(), owner->Caption());
    d->edB->SetFocus();
    kv::PressKey(d->edB, kv::VK_F2);
    kv::PressKey(d->edB, kv::VK_F3);
    kv::PressKey(d->edB, kv::VK_F4);
    // WM_USER + 10, 11 and 12 stand for F2, F3 and F4. The control travels as an address in the
    // last parameter, so edA is reported although edB has the focus.
    for (int i = 0; i < 3; ++i)
        kv::Application->SendMessage(d->Handle(), kv::WM_USER + 10 + i, 0,
                                     reinterpret_cast<std::intptr_t>(d->edA));
    // A parameter that is none of the dialog's controls is ignored.
    kv::Application->SendMessage(d->Handle(), kv::WM_USER + 10, 0,
                                 reinterpret_cast<std::intptr_t>(owner));
    EXPECT_EQ(d->Calls, (std::vector<std::string>{"F2:113:edB", "F3:114:edB", "F4:115:edB",
                                                  "F2:113:edA", "F3:114:edA", "F4:115:edA"}));
    // The focus moved from edB to edA through the F4 message alone, because only DoF4Key passes on
    // to the default.
    EXPECT_EQ(d->ActiveControl(), d->edA);
}

TEST_F(Dialog, EnterMovesOnExceptInMemosAndGrids) {
    std::unique_ptr<TfrmDialogProbe, kv::TFreeDeleter> d(kv::New<TfrmDialogProbe>(owner));
    d->Show();
    d->edA->SetFocus();
    kv::PressKey(d->edA, kv::VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->edB);
    kv::PressKey(d->edB, kv::VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->meC);
    kv::PressKey(d->meC, kv::VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->meC);
    // Enter does not leave the memo, so the grid has to be focused by hand.
    d->grD->SetFocus();
    kv::PressKey(d->grD, kv::VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->grD);
}

} // namespace
} // namespace kelm44::test
