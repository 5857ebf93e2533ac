/*
 * A short pass through the basic parts of the library: component names and properties, the default
 * answer of a dialog, and focus moving between two buttons. It uses the library headers directly
 * and none of the shared helper classes.
 */
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include <gtest/gtest.h>

using namespace kv;

TEST(VclSmoke, FormWithButton) {
    std::unique_ptr<TForm, TFreeDeleter> f(New<TForm>(nullptr));
    auto* b = new TButton(f.get());
    b->SetName("btnOk");
    b->SetParent(f.get());
    // The caption was not set; it follows the name.
    EXPECT_EQ(b->Caption(), "btnOk");
    // Component lookup ignores case.
    EXPECT_EQ(f->FindComponent("BTNOK"), b);
    // A dotted path reaches into the font object that the button holds.
    SetPropText(*b, "Font.Name", "SimSun");
    EXPECT_EQ(b->Font()->Name(), "SimSun");
}

TEST(VclSmoke, DialogDefaultAnswerAndFocus) {
    ClearDialogLog();
    EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, {mbYes, mbNo}), mrNo);
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_EQ(DialogLog()[0].Buttons, (std::vector<std::string>{"Yes", "No"}));

    std::unique_ptr<TForm, TFreeDeleter> f(New<TForm>(nullptr));
    std::string trace;
    auto* a = new TButton(f.get());
    a->SetParent(f.get());
    a->OnExit = [&](TObject*) { trace += "exitA "; };
    auto* b = new TButton(f.get());
    b->SetParent(f.get());
    b->OnEnter = [&](TObject*) { trace += "enterB "; };
    f->Show();
    // Show gives the focus to the first button that can take it, so a gets its exit event when b
    // takes over.
    EXPECT_EQ(f->ActiveControl(), a);
    b->SetFocus();
    EXPECT_EQ(trace, "exitA enterB ");
    EXPECT_TRUE(b->Focused());
}
