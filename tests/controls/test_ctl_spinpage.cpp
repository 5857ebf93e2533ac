// The spin edit's sign rule and the drawn tabs of the page control.
#include "CtlFixture.h"
#include "controls/ExtPage.h"
#include "controls/KvSpin.h"
#include "platform/vcl/FormReader.h"

using namespace kelm44;
using namespace ctltest;
using kv::TRecordingCanvas;

namespace {

// Checks that a spin edit accepts a sign only as its first character, and that a page control
// draws its own tabs unless a handler takes over. The spin tests type into a focused control on a
// shown form and log the text at each OnChange, so states in between are checked along with the
// result. The page tests draw into a recording canvas and compare its operations. The last test
// creates both controls from a form description.
class SpinTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        spin = Make<TKvSpinEdit>();
        spin->OnChange = [this](kv::TObject*) { changes.push_back(spin->Text()); };
        form->Show();
        spin->SetFocus();
    }
    TKvSpinEdit* spin = nullptr;
    std::vector<std::string> changes; // the text each OnChange saw
};

TEST_F(SpinTest, NoSignAfterTheFirstCharacter) {
    struct Case {
        const char* start; // assigned
        const char* typed; // then typed at the end
        const char* result;
    };
    // A refused sign is dropped and typing goes on, so "1-2" typed into an empty field gives "12".
    // A sign in first place stays, but a second one after it is refused.
    const Case cases[] = {
        {"5", "-", "5"},  {"", "-5", "-5"}, {"", "+5", "+5"},   {"12", "+", "12"},
        {"7", "-+", "7"}, {"-", "-", "-"},  {"30", "9", "309"}, {"", "1-2", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        spin->SetText(c.start);
        // The caret goes behind the start text, because at position 0 a typed sign would be the
        // first character and allowed.
        spin->SetSelStart(static_cast<int>(std::string(c.start).size()));
        changes.clear();
        kv::TypeText(spin, c.typed);
        EXPECT_EQ(spin->Text(), c.result);
        // The search starts at position 1, so a leading sign passes. Handlers must never see a
        // misplaced sign, not even briefly.
        for (const std::string& seen : changes)
            EXPECT_EQ(seen.find_first_of("+-", 1), std::string::npos) << seen;
    }
}

TEST_F(SpinTest, AssignedTextIsCutBackToTheFirstSign) {
    // Assigned text is treated differently from typed text: everything from the misplaced sign on
    // is lost, so "12+34" becomes "12" and not "1234".
    const std::pair<const char*, const char*> cases[] = {
        {"12+34", "12"}, {"-5", "-5"}, {"1-2+3", "1"}, {"+", "+"}, {"99", "99"}};
    for (auto [text, result] : cases) {
        changes.clear();
        spin->SetText(text);
        EXPECT_EQ(spin->Text(), result) << text;
        EXPECT_FALSE(changes.empty()) << text;
        // Only the last event has to show the cut text; earlier ones are not compared.
        EXPECT_EQ(changes.back(), result) << text;
    }
    // A long pasted text is cut at once.
    spin->SetText("1+" + std::string(200000, '9'));
    EXPECT_EQ(spin->Text(), "1");
}

TEST_F(SpinTest, EmptyingRaisesNoChange) {
    spin->SetText("5");
    spin->SetSelStart(1);
    changes.clear();
    kv::PressKey(spin, kv::VK_BACK);
    EXPECT_EQ(spin->Text(), "");
    // A lone blank counts as empty here and raises no event either. It does stay in the field, so
    // typing 4 after it reports " 4".
    spin->SetText(" ");
    spin->SetSelStart(1);
    EXPECT_TRUE(changes.empty());
    kv::TypeText(spin, "4");
    EXPECT_EQ(changes, std::vector<std::string>{" 4"});
}

class ExtPageTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        pages = Make<TExtPageControl>();
        for (const char* caption : {"基本选项", "周期", "系统选项"}) {
            auto* ts = kv::New<kv::TTabSheet>(form);
            ts->SetCaption(caption);
            // The order of attaching sets the page indexes 0 to 2 that the tests use.
            ts->SetPageControl(pages);
        }
    }
    TExtPageControl* pages = nullptr;
    const kv::TRect tab = kv::Rect(0, 0, 80, 20);
};

TEST_F(ExtPageTest, TabsAreDrawnInTheCaptionColours) {
    EXPECT_TRUE(pages->OwnerDraw());
    TRecordingCanvas canvas;
    pages->DrawTab(canvas, 0, tab, true);
    pages->DrawTab(canvas, 1, tab, false);
    const auto& ops = canvas.Ops();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].Kind, TRecordingCanvas::opFill);
    // The active tab is filled 2 pixels inside its 80 by 20 rectangle on each side, and its text
    // uses the same smaller area.
    EXPECT_EQ(ops[0].R, kv::Rect(2, 2, 78, 18));
    EXPECT_EQ(ops[0].Color, kv::clActiveCaption);
    EXPECT_EQ(ops[1].Text, "基本选项");
    EXPECT_EQ(ops[1].R, kv::Rect(2, 2, 78, 18));
    EXPECT_EQ(ops[1].Color, kv::clCaptionText);
    EXPECT_TRUE(ops[1].FontStyle.Contains(kv::fsBold));
    EXPECT_EQ(ops[1].Format,
              (kv::TTextFormat{kv::tfSingleLine, kv::tfCenter, kv::tfVerticalCenter}));

    // The second DrawTab call starts here. An inactive tab is filled to its full size, and its
    // text rectangle is moved down by 2, from 0..20 to 2..22.
    EXPECT_EQ(ops[2].R, tab);
    EXPECT_EQ(ops[2].Color, kv::clInactiveCaption);
    EXPECT_EQ(ops[3].Text, "周期");
    EXPECT_EQ(ops[3].R, kv::Rect(0, 2, 80, 22));
    EXPECT_EQ(ops[3].Color, kv::clInactiveCaptionText);
    EXPECT_FALSE(ops[3].FontStyle.Contains(kv::fsBold));
    // The control's font itself stays as it was.
    EXPECT_FALSE(pages->Font()->Style().Contains(kv::fsBold));
}

TEST_F(ExtPageTest, HiddenTabsAreNotCounted) {
    // DrawTab takes an index among the visible tabs. With page 1 hidden, index 1 means the third
    // page.
    pages->Pages(1)->SetTabVisible(false);
    TRecordingCanvas canvas;
    pages->DrawTab(canvas, 1, tab, false);
    EXPECT_EQ(canvas.OpsOf(TRecordingCanvas::opText)[0]->Text, "系统选项");
}

TEST_F(ExtPageTest, OnDrawTabDrawsInstead) {
    struct Seen {
        kv::TObject* control;
        int index;
        kv::TRect rect;
        bool active;
        kv::TCanvas* canvas;
    };
    std::vector<Seen> seen;
    pages->OnDrawTab = [&](kv::TObject* c, int i, const kv::TRect& r, bool a) {
        // The control's Canvas is the one passed to DrawTab only while the handler runs; it is
        // null again afterwards, so a handler must not keep it.
        seen.push_back({c, i, r, a, pages->Canvas()});
        pages->Canvas()->FillRect(r, kv::clRed);
    };
    TRecordingCanvas canvas;
    pages->DrawTab(canvas, 2, tab, true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].control, pages);
    EXPECT_EQ(seen[0].index, 2);
    EXPECT_EQ(seen[0].rect, tab);
    EXPECT_TRUE(seen[0].active);
    EXPECT_EQ(seen[0].canvas, &canvas);
    // The handler's red fill is the single operation, which shows that the standard drawing was
    // skipped.
    ASSERT_EQ(canvas.Ops().size(), 1u);
    EXPECT_EQ(canvas.Ops()[0].Color, kv::clRed);
    EXPECT_EQ(pages->Canvas(), nullptr);
}

TEST_F(ExtPageTest, DescriptionsUseTheControlsByClassName) {
    kv::RegisterFormResource("TfrmCtlPages", R"(object frmCtlPages: TForm
  object pgOption: TExtPageControl
    Hint = '请输入选项条件'
    object tsOption1: TTabSheet
      Caption = '基本选项'
      object meDay: TKvSpinEdit
        MinValue = 1
        MaxValue = 999
        Value = 1
      end
    end
  end
end
)");
    kv::ReadComponentRes("TfrmCtlPages", *form);
    kv::UnregisterFormResource("TfrmCtlPages");
    auto* pg = dynamic_cast<TExtPageControl*>(form->FindComponent("pgOption"));
    // The spin edit sits inside a sheet inside the page control, yet the form finds it by name
    // without walking the parents.
    auto* se = dynamic_cast<TKvSpinEdit*>(form->FindComponent("meDay"));
    ASSERT_NE(pg, nullptr);
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(pg->PageCount(), 1);
    EXPECT_EQ(se->Value(), 1);
    EXPECT_EQ(se->MaxValue(), 999);
}

} // namespace
