// Glyph speed buttons and lookup buttons: glyph numbers, the refusal of a
// second button for one control, placement and the lookup request.
#include "CtlFixture.h"
#include "controls/GlyphLibrary.h"
#include <unistd.h>
#include <iterator>
#include <fstream>
#include <filesystem>
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"

using namespace kelm44;
using namespace ctltest;

namespace {

class GlyphButtonTest : public CtlTest {};

TEST_F(GlyphButtonTest, GlyphIndexRules) {
    UseGlyphLibrary("small"); // GetMaxBmpID is 5; 3 fails to load
    // Every button starts with glyph 4 (32 x 16, two images).
    struct Case {
        int index;
        const char* caption;
        // The image count follows from the size of a loaded glyph: 48 x 16 gives 3, 16 x 16 gives
        // 1, and 10 x 20, narrower than it is high, still gives 1.
        int width, height, numGlyphs; // width 0: no glyph
        bool loaded;
    };
    // Three outcomes: 0 and 6 lie outside the range and clear the picture, but the count of 2 from
    // glyph 4 stays; 3 and -1 keep glyph 4's picture of 32 x 16 and show the number; the others
    // load. So -1 behaves like a failed load, not like 0.
    const Case cases[] = {
        {0, "0", 0, 0, 2, false},     {6, "6", 0, 0, 2, false}, {1, "", 16, 16, 1, true},
        {2, "", 48, 16, 3, true},     {5, "", 10, 20, 1, true}, {3, "3", 32, 16, 2, false},
        {-1, "-1", 32, 16, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto* b = Make<TGSpeedButton>();
        // A known picture first, so that a kept one can be told from a cleared one.
        b->SetGlyphIndex(4);
        ASSERT_EQ(b->NumGlyphs(), 2);
        b->SetGlyphIndex(c.index);
        EXPECT_EQ(b->GlyphIndex(), c.index);
        EXPECT_EQ(b->Caption(), c.caption);
        EXPECT_EQ(b->Glyph()->Width(), c.width);
        EXPECT_EQ(b->Glyph()->Height(), c.height);
        EXPECT_EQ(b->NumGlyphs(), c.numGlyphs);
        // The blue part of pixel (0, 0) carries the glyph number, which proves that the right
        // glyph came and not just one of the right size.
        if (c.loaded) {
            // Pixels and the transparent colour arrive unchanged.
            EXPECT_EQ(b->Glyph()->Pixel(0, 0), kv::RGBColor(0, 0, c.index));
            EXPECT_EQ(b->Glyph()->Pixel(1, 1), kv::RGBColor(0x10, 0x20, 0x30));
            EXPECT_EQ(b->Glyph()->TransparentColor(), kv::clFuchsia);
            EXPECT_TRUE(b->Glyph()->Transparent());
        }
    }
    // A number without a picture is shown on the button only; no dialog appears as long as the
    // library itself can be read.
    EXPECT_TRUE(kv::DialogLog().empty());
}

TEST_F(GlyphButtonTest, GlyphIsReleasedOutOfRangeAndKeptOnAFailedLoad) {
    UseGlyphLibrary("small");
    auto* b = Make<TGSpeedButton>();
    b->SetGlyphIndex(2);
    b->SetGlyphIndex(3); // fails: the caption shows the number, the old picture stays
    EXPECT_EQ(b->Caption(), "3");
    EXPECT_EQ(b->Glyph()->Width(), 48);
    b->SetGlyphIndex(6);
    EXPECT_EQ(b->Caption(), "6");
    EXPECT_TRUE(b->Glyph()->Empty());
    // The same number again changes nothing, not even a caption set meanwhile.
    b->SetCaption("x");
    b->SetGlyphIndex(6);
    EXPECT_EQ(b->Caption(), "x");
}

TEST_F(GlyphButtonTest, TheRealLibraryHoldsTheModulesGlyphs) {
    auto* lookup = Make<TF2Button>();
    EXPECT_EQ(lookup->GlyphIndex(), 8);
    EXPECT_TRUE(lookup->Flat());
    // An empty caption is the sign of a successful load, since a failed one leaves the number
    // there.
    EXPECT_EQ(lookup->Caption(), "");
    EXPECT_FALSE(lookup->Glyph()->Empty());
    auto* clear = Make<TGSpeedButton>();
    clear->SetGlyphIndex(4);
    EXPECT_EQ(clear->NumGlyphs(), 2);
    // Twice as wide as high, which is where the count of 2 comes from.
    EXPECT_EQ(clear->Glyph()->Width(), 2 * clear->Glyph()->Height());
    for (int n : {1, 2, 3, 5, 6, 7, 9, 39, 47}) {
        clear->SetGlyphIndex(n);
        EXPECT_EQ(clear->Caption(), "") << n;
    }
    // The first number above the range, so the picture is cleared and the caption shows it.
    clear->SetGlyphIndex(GetMaxBmpID() + 1);
    EXPECT_TRUE(clear->Glyph()->Empty());
    EXPECT_EQ(clear->Caption(), std::to_string(GetMaxBmpID() + 1));
    EXPECT_TRUE(kv::DialogLog().empty());
}

TEST_F(GlyphButtonTest, AnUnreadableLibraryShowsTheReadError) {
    for (const char* fake : {"none", "broken"}) {
        SCOPED_TRACE(fake);
        UseGlyphLibrary(fake);
        kv::ClearDialogLog();
        kv::FreeAndNil(form); // a fresh form: the error is told once per form
        form = kv::New<ctltest::TLookupForm>(nullptr);
        auto* b = Make<TGSpeedButton>();
        b->SetGlyphIndex(0); // needs no library
        EXPECT_TRUE(kv::DialogLog().empty());
        b->SetGlyphIndex(1);
        ASSERT_EQ(kv::DialogLog().size(), 1u);
        const kv::TDialogRecord& d = kv::DialogLog()[0];
        EXPECT_EQ(d.Text, "读取 BMP 发生错误");
        EXPECT_EQ(d.Kind, kv::mtError);
        EXPECT_EQ(d.Buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(b->GlyphIndex(), 1);
        EXPECT_EQ(b->Caption(), "1");
    }
}

// Every button of a form meets the same unusable library: one box per form, not one per
// button; a button that belongs to no form still tells it each time.
TEST_F(GlyphButtonTest, TheReadErrorIsToldOncePerForm) {
    UseGlyphLibrary("none");
    kv::ClearDialogLog();
    for (int i = 1; i <= 24; ++i)
        Make<TGSpeedButton>()->SetGlyphIndex(i);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"读取 BMP 发生错误"});
    auto* other = kv::New<kv::TForm>(nullptr);
    for (int i = 1; i <= 3; ++i)
        kv::New<TGSpeedButton>(other)->SetGlyphIndex(i);
    EXPECT_EQ(Dialogs().size(), 2u);
    kv::FreeAndNil(other);
    for (int i = 1; i <= 2; ++i) {
        auto* loose = kv::New<TGSpeedButton>(nullptr);
        loose->SetGlyphIndex(i);
        delete loose;
    }
    EXPECT_EQ(Dialogs().size(), 4u);
}

// The glyph library cut short (a half-copied installation) gives the read error once
// per form, like a missing one; the loader no longer kills the process.
TEST_F(GlyphButtonTest, ALibraryCutShortShowsTheReadErrorOnce) {
    namespace fs = std::filesystem;
    std::ifstream in(std::string(KV_MODULE_DIR) + "/ViRazU5.so", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 4096u);
    const fs::path folder = fs::temp_directory_path() / ("kvglyph-cut-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "ViRazU5.so", std::ios::binary) << whole.substr(0, 4096);
    kv::SetLibrarySearchFolder(folder.string());
    ReleaseGlyphLibrary();
    kv::ClearDialogLog();
    for (int i = 1; i <= 5; ++i)
        Make<TGSpeedButton>()->SetGlyphIndex(i);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"读取 BMP 发生错误"});
    fs::remove_all(folder);
}

TEST_F(GlyphButtonTest, SecondButtonForTheSameControlIsRefused) {
    auto* ed1 = Make<kv::TEdit>();
    auto* ed2 = Make<kv::TEdit>();
    auto* b1 = Make<TF2Button>();
    auto* b2 = Make<TF2Button>();
    b1->SetF2Control(ed1);
    b2->SetF2Control(ed2);
    b2->SetF2Control(ed1);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"不能同时有两个 F2Button 指到同一个 Edit."});
    EXPECT_EQ(kv::DialogLog()[0].Kind, kv::mtError);
    // The refused button keeps its former control; it is not left without one.
    EXPECT_EQ(b2->F2Control(), ed2);
    // The button that already has the control may be given it again; none is no error.
    kv::ClearDialogLog();
    // The button's own link must not count as a second one.
    b1->SetF2Control(ed1);
    b2->SetF2Control(nullptr);
    EXPECT_TRUE(kv::DialogLog().empty());
    EXPECT_EQ(b1->F2Control(), ed1);
    EXPECT_EQ(b2->F2Control(), nullptr);
}

TEST_F(GlyphButtonTest, OnlyButtonsOwnedByTheParentAreCompared) {
    // The check looks at the components the button's parent owns: on a panel
    // owned by the form nothing is found, as in the original.
    auto* panel = Make<kv::TPanel>();
    auto* ed = Make<kv::TEdit>(panel);
    // Make sets the panel as parent but the form as owner, so the panel owns no components and the
    // search finds no other button.
    auto* b1 = Make<TF2Button>(panel);
    auto* b2 = Make<TF2Button>(panel);
    b1->SetF2Control(ed);
    b2->SetF2Control(ed);
    EXPECT_TRUE(kv::DialogLog().empty());
    EXPECT_EQ(b2->F2Control(), ed);
}

TEST_F(GlyphButtonTest, PlacesItselfBesideTheControl) {
    auto* ed = Make<kv::TEdit>();
    ed->SetBounds(10, 20, 100, 21);
    auto* b = Make<TF2Button>();
    b->SetF2Control(ed);
    // Left is 10 + 100 + 2 = 112, with 2 as the default gap. Top and height are those of the edit,
    // and the width equals the height, which makes the button square.
    EXPECT_EQ(std::vector<int>({b->Left(), b->Top(), b->Width(), b->Height()}),
              std::vector<int>({112, 20, 21, 21}));
    b->SetGap(6);
    // A new gap places the button at once: 10 + 100 + 6 = 116.
    EXPECT_EQ(b->Left(), 116);
    // Later moves of the control are not followed.
    ed->SetBounds(50, 60, 80, 25);
    EXPECT_EQ(b->Left(), 116);
    // Setting AutoAlign places it again, even to the same value.
    b->SetAutoAlign(true);
    // Now with the edit's new bounds: 50 + 80 + 6 = 136, and 25 as the side of the square.
    EXPECT_EQ(std::vector<int>({b->Left(), b->Top(), b->Width(), b->Height()}),
              std::vector<int>({136, 60, 25, 25}));
}

TEST_F(GlyphButtonTest, WithoutAutoAlignTheButtonStaysWhereItWasPut) {
    auto* ed = Make<kv::TEdit>();
    ed->SetBounds(10, 20, 100, 21);
    auto* b = Make<TF2Button>();
    // Switched off before the control is set, because setting the control would already move the
    // button.
    b->SetAutoAlign(false);
    b->SetBounds(300, 5, 23, 22);
    b->SetF2Control(ed);
    b->SetGap(9);
    EXPECT_EQ(std::vector<int>({b->Left(), b->Top(), b->Width(), b->Height()}),
              std::vector<int>({300, 5, 23, 22}));
}

TEST_F(GlyphButtonTest, ClickSendsTheLookupRequestToTheOwnerForm) {
    auto* ed = Make<kv::TEdit>();
    auto* other = Make<kv::TEdit>();
    auto* b = Make<TF2Button>();
    b->SetF2Control(ed);
    std::vector<std::string> events;
    // The handler notes "late" if a request has already arrived, so the single "click" proves that
    // OnClick runs before the request is sent.
    b->OnClick = [&](kv::TObject*) { events.push_back(form->requests.empty() ? "click" : "late"); };
    form->Show();
    // The focus starts elsewhere, so Focused in the request shows that the click moved it to ed
    // before sending.
    other->SetFocus();
    kv::ClickControl(b);
    EXPECT_EQ(events, std::vector<std::string>{"click"});
    ASSERT_EQ(form->requests.size(), 1u);
    EXPECT_EQ(form->requests[0].Control, ed);
    EXPECT_TRUE(form->requests[0].Focused);
}

TEST_F(GlyphButtonTest, NothingIsSentForAControlThatCannotTakeTheRequest) {
    auto* ed = Make<kv::TEdit>();
    auto* b = Make<TF2Button>();
    int clicks = 0;
    b->OnClick = [&](kv::TObject*) { ++clicks; };
    // With the form shown, the first three clicks can fail to send only for the reason each one
    // sets up.
    form->Show();
    // No control (the notification button): only the click handler runs.
    b->Click();
    // Disabled, hidden, or on a form that is not shown.
    b->SetF2Control(ed);
    ed->SetEnabled(false);
    b->Click();
    // Each obstacle is removed before the next is put up, so that one alone is at work at a time.
    ed->SetEnabled(true);
    ed->SetVisible(false);
    b->Click();
    ed->SetVisible(true);
    form->Hide();
    b->Click();
    // The handler ran on each of the four clicks, though no request went out.
    EXPECT_EQ(clicks, 4);
    EXPECT_TRUE(form->requests.empty());
    // A control freed meanwhile is forgotten.
    delete ed;
    // The button has to drop its pointer when the control dies, or the next click would use freed
    // memory.
    EXPECT_EQ(b->F2Control(), nullptr);
}

TEST_F(GlyphButtonTest, DescriptionsUseTheButtonsByClassName) {
    kv::RegisterFormResource("TfrmCtlGlyphs", R"(object frmCtlGlyphs: TForm
  object edPrintDate: TEdit
    Left = 40
    Top = 10
    Width = 90
    Height = 21
  end
  object btnPrintDate: TF2Button
    Left = 0
    Top = 0
    Width = 10
    Height = 10
    Hint = '日期快手'
    GlyphIndex = 9
    Gap = 3
    F2Control = edPrintDate
  end
  object btnNotify: TGSpeedButton
    GlyphIndex = 39
    HintIndex = 7
  end
end
)");
    kv::ReadComponentRes("TfrmCtlGlyphs", *form);
    kv::UnregisterFormResource("TfrmCtlGlyphs");
    auto* date = dynamic_cast<TF2Button*>(form->FindComponent("btnPrintDate"));
    auto* notify = dynamic_cast<TGSpeedButton*>(form->FindComponent("btnNotify"));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(notify, nullptr);
    EXPECT_EQ(date->GlyphIndex(), 9);
    EXPECT_EQ(date->F2Control(), form->FindComponent("edPrintDate"));
    // The bounds written in the description, 0, 0, 10, 10, give way to the placement: 40 + 90 + 3
    // = 133, with the edit's top and a side of 21.
    EXPECT_EQ(std::vector<int>({date->Left(), date->Top(), date->Width(), date->Height()}),
              std::vector<int>({133, 10, 21, 21}));
    EXPECT_EQ(notify->GlyphIndex(), 39);
    EXPECT_EQ(notify->HintIndex(), 7);
    EXPECT_EQ(notify->Caption(), "");
}

} // namespace
