// The picture check box: the click cycle, what raises OnClick, the pictures
// and how the box is painted.
#include "CtlFixture.h"
#include "controls/BtChkBox.h"
#include "platform/vcl/FormReader.h"

using namespace kelm44;
using namespace ctltest;
using kv::TRecordingCanvas;

namespace {

// Puts one TBitCheckBox through clicks, keys, messages and direct setters, and checks the state,
// the OnClick calls and the drawing that follow. SetUp gives the box a handler that appends the
// state it sees to clicks, so a test can tell how often OnClick ran and whether the toggle had
// already happened. Painting goes to a TRecordingCanvas, and the tests compare the recorded fills,
// pictures, texts and focus rectangles. The last test creates the boxes from a form description
// instead and looks them up by name.
class CheckBoxTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        box = Make<TBitCheckBox>();
        box->SetCaption("&Log");
        box->OnClick = [this](kv::TObject*) { clicks.push_back(box->State()); };
    }
    // A picture of n images side by side, image i filled with colours[i].
    static std::unique_ptr<kv::TBitmap> Strip(const std::vector<kv::TColor>& colours,
                                              int height = 14) {
        // Each image is a square of height pixels, so two colours at the default height of 14 give
        // a strip of 28 x 14.
        auto b = std::make_unique<kv::TBitmap>(height * static_cast<int>(colours.size()), height);
        for (std::size_t i = 0; i < colours.size(); ++i)
            b->FillRect(static_cast<int>(i) * height, 0, static_cast<int>(i + 1) * height, height,
                        colours[i]);
        return b;
    }

    TBitCheckBox* box = nullptr;
    std::vector<kv::TCheckBoxState> clicks; // the state each OnClick saw
};

TEST_F(CheckBoxTest, Defaults) {
    EXPECT_EQ(box->Width(), 97);
    EXPECT_EQ(box->Height(), 17);
    EXPECT_TRUE(box->TabStop());
    EXPECT_EQ(box->State(), kv::cbUnchecked);
    EXPECT_FALSE(box->AllowGrayed());
    EXPECT_EQ(box->Alignment(), kv::taRightJustify);
    for (kv::TBitmap* b : {box->CheckedGlyph(), box->UncheckedGlyph(), box->GrayedGlyph()}) {
        EXPECT_EQ(b->Width(), 19);
        EXPECT_EQ(b->Height(), 14);
        EXPECT_TRUE(b->Transparent());
        EXPECT_EQ(b->TransparentColor(), kv::clFuchsia);
    }
    EXPECT_FALSE(box->CheckedGlyph()->SameImage(*box->UncheckedGlyph()));
    EXPECT_FALSE(box->CheckedGlyph()->SameImage(*box->GrayedGlyph()));
    // A count does not go below 1, as the clamping of the grayed count shows further down, so a
    // sum of 3 means one image in each default picture.
    EXPECT_EQ(box->CheckedNumGlyphs() + box->UncheckedNumGlyphs() + box->GrayedNumGlyphs(), 3);
}

TEST_F(CheckBoxTest, ClickCycleWithAndWithoutGrayed) {
    using S = kv::TCheckBoxState;
    struct Case {
        bool allowGrayed;
        // The states expected after each click in turn, starting from unchecked.
        std::vector<S> states;
    };
    const Case cases[] = {
        {false, {kv::cbChecked, kv::cbUnchecked, kv::cbChecked}},
        {true, {kv::cbGrayed, kv::cbChecked, kv::cbUnchecked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowGrayed);
        // The first row ends in checked after its three clicks; without this reset the second row
        // would start in the middle of its cycle.
        box->SetState(kv::cbUnchecked);
        box->SetAllowGrayed(c.allowGrayed);
        clicks.clear();
        for (std::size_t i = 0; i < c.states.size(); ++i)
            kv::ClickControl(box);
        EXPECT_EQ(clicks, c.states); // OnClick comes after the toggle, once per click
    }
    // Grayed set from code goes to checked on the next click.
    box->SetState(kv::cbGrayed);
    // With AllowGrayed off a click does not lead into grayed, but code can still set that state.
    // The cycle then has to lead out of it.
    box->SetAllowGrayed(false);
    clicks.clear();
    kv::ClickControl(box);
    EXPECT_EQ(clicks, std::vector<S>{kv::cbChecked});
}

TEST_F(CheckBoxTest, CodeChangesRaiseNoClick) {
    box->SetChecked(true);
    EXPECT_EQ(box->State(), kv::cbChecked);
    box->SetState(kv::cbGrayed);
    // Checked is true for cbChecked alone, so grayed reads as false.
    EXPECT_FALSE(box->Checked());
    // Checked already reads false here, yet the state has to move from grayed to unchecked. A
    // setter that compared only the two booleans would leave the box grayed.
    box->SetChecked(false);
    EXPECT_EQ(box->State(), kv::cbUnchecked);
    box->Toggle();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(CheckBoxTest, SpaceClicksAndTheAcceleratorTogglesQuietly) {
    // The form is shown first because a control can hold the focus only on a visible form.
    form->Show();
    box->SetFocus();
    kv::PressKey(box, kv::VK_SPACE);
    EXPECT_EQ(clicks, std::vector<kv::TCheckBoxState>{kv::cbChecked});
    // The accelerator focuses the box and toggles it without OnClick.
    auto* other = Make<TBitCheckBox>();
    // The focus is moved away so that the later check on box proves that the accelerator brought
    // it back.
    other->SetFocus();
    // A result of 0 means the key was not taken: 'x' is not the accelerator of "&Log", and the box
    // stays checked from the space key. The 'l' below matches the capital L, returns 1 and toggles
    // to unchecked.
    EXPECT_EQ(box->Perform(kv::CM_DIALOGCHAR, 'x'), 0);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->Perform(kv::CM_DIALOGCHAR, 'l'), 1);
    EXPECT_TRUE(box->Focused());
    EXPECT_FALSE(box->Checked());
    // The one entry is still that of the space key.
    EXPECT_EQ(clicks.size(), 1u);
    // A click takes the focus.
    other->Click();
    EXPECT_TRUE(other->Focused());
}

TEST_F(CheckBoxTest, PicturesAndTheirImageCounts) {
    struct Case {
        int width, height;
        // The count is width divided by height, limited to 2: 28 / 14 gives 2, 42 / 14 gives 3 and
        // is cut to 2, and 30 is no multiple of 14, so it counts as one image.
        int expected; // the number of images kept
    };
    const Case cases[] = {{28, 14, 2}, {14, 14, 1}, {42, 14, 2}, {30, 14, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Back to 1, so that the 2 left by the 42 x 14 row cannot carry over into the 30 x 14 row.
        box->SetCheckedNumGlyphs(1);
        kv::TBitmap b(c.width, c.height);
        box->SetCheckedGlyph(&b);
        EXPECT_EQ(box->CheckedGlyph()->Width(), c.width);
        EXPECT_EQ(box->CheckedNumGlyphs(), c.expected);
    }
    // A null picture brings back the default one, 19 pixels wide.
    box->SetCheckedGlyph(nullptr);
    EXPECT_EQ(box->CheckedGlyph()->Width(), 19);
    // Counts set by hand are held between 1 and 2: 5 becomes 2 and 0 becomes 1.
    box->SetGrayedNumGlyphs(5);
    EXPECT_EQ(box->GrayedNumGlyphs(), 2);
    box->SetGrayedNumGlyphs(0);
    EXPECT_EQ(box->GrayedNumGlyphs(), 1);
}

TEST_F(CheckBoxTest, PaintsThePictureOfTheStateAndEnabling) {
    auto one = Strip({kv::clRed});
    auto two = Strip({kv::clRed, kv::clBlue});
    struct Case {
        const kv::TBitmap* picture;
        bool enabled;
        kv::TColor shown;
        // Left edge of the image taken from the strip. A disabled box uses the second image, at
        // 14, if there is one; with a single image both conditions use the one at 0.
        int srcLeft;
    };
    const Case cases[] = {{one.get(), true, kv::clRed, 0},
                          {one.get(), false, kv::clRed, 0},
                          {two.get(), true, kv::clRed, 0},
                          {two.get(), false, kv::clBlue, 14}};
    box->SetChecked(true);
    for (const Case& c : cases) {
        box->SetCheckedGlyph(c.picture);
        box->SetEnabled(c.enabled);
        // A new canvas for each row, so that the single picture expected below belongs to this
        // paint.
        TRecordingCanvas canvas;
        box->Paint(canvas);
        auto bitmaps = canvas.OpsOf(TRecordingCanvas::opBitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        // R is the part taken from the picture, while X and Y say where it lands on the box.
        EXPECT_EQ(bitmaps[0]->R, kv::Rect(c.srcLeft, 0, c.srcLeft + 14, 14));
        // Image holds only the part drawn: for the disabled two-image row its pixel (0, 0) is
        // blue, though the whole strip begins with red.
        EXPECT_EQ(bitmaps[0]->Image->Pixel(0, 0), c.shown);
        EXPECT_EQ(bitmaps[0]->X, 0);
        EXPECT_EQ(bitmaps[0]->Y, 1); // (17 - 14) / 2
    }
}

TEST_F(CheckBoxTest, PaintLayoutForBothAlignments) {
    box->SetColor(kv::clBtnFace);
    box->SetCaption("Log");
    kv::TRecordingCanvas canvas;
    // Measured with the canvas and font used for painting, so the expected rectangles hold
    // whatever the font's metrics are.
    const int tw = canvas.TextWidth(*box->Font(), "Log"), th = canvas.TextHeight(*box->Font());
    const int top = (17 - th) / 2;
    box->Paint(canvas);
    ASSERT_FALSE(canvas.Ops().empty());
    // The background has to come first and cover the whole box, or it would wipe out the picture
    // and the text.
    EXPECT_EQ(canvas.Ops()[0].Kind, TRecordingCanvas::opFill);
    EXPECT_EQ(canvas.Ops()[0].R, kv::Rect(0, 0, 97, 17));
    EXPECT_EQ(canvas.Ops()[0].Color, kv::clBtnFace);
    auto texts = canvas.OpsOf(TRecordingCanvas::opText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->R, kv::Rect(23, top, 23 + tw, top + th)); // image width 19 + 4
    EXPECT_EQ(texts[0]->Color, box->Font()->Color());
    EXPECT_TRUE(texts[0]->Format.Contains(kv::tfSingleLine));
    EXPECT_TRUE(texts[0]->Format.Contains(kv::tfVerticalCenter));

    box->SetAlignment(kv::taLeftJustify);
    // Without this, index 0 below would still find the operations of the first paint.
    canvas.Clear();
    box->Paint(canvas);
    // On the left alignment the picture moves to the right edge, 97 - 19 = 78, and the text starts
    // at 1.
    EXPECT_EQ(canvas.OpsOf(TRecordingCanvas::opBitmap)[0]->X, 97 - 19);
    EXPECT_EQ(canvas.OpsOf(TRecordingCanvas::opText)[0]->R, kv::Rect(1, top, 1 + tw, top + th));
    EXPECT_THROW(box->SetAlignment(kv::taCenter), kv::EPropertyConvertError);
}

TEST_F(CheckBoxTest, CaptionWidthFocusAndDisabledText) {
    kv::TRecordingCanvas canvas;
    const kv::TFont& f = *box->Font();
    // The ampersand only marks the accelerator and takes no room when painted, so its width is
    // taken off the measured caption.
    const int tw = canvas.TextWidth(f, "&Log") - canvas.TextWidth(f, "&");
    const int th = canvas.TextHeight(f), top = (17 - th) / 2;
    const kv::TRect text = kv::Rect(23, top, 23 + tw, top + th);
    form->Show();
    box->SetFocus();
    box->Paint(canvas);
    EXPECT_EQ(canvas.OpsOf(TRecordingCanvas::opText)[0]->R, text);
    auto focus = canvas.OpsOf(TRecordingCanvas::opFocusRect);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0]->R, kv::InflateRect(text, 1, 1));

    // Disabled: grey text over a highlight copy one pixel lower right (with Ctl3D).
    for (bool ctl3d : {true, false}) {
        // The box had the focus until now, so the missing focus rectangle below is due to
        // disabling it.
        box->SetEnabled(false);
        box->SetCtl3D(ctl3d);
        canvas.Clear();
        box->Paint(canvas);
        auto texts = canvas.OpsOf(TRecordingCanvas::opText);
        ASSERT_EQ(texts.size(), ctl3d ? 2u : 1u);
        if (ctl3d) {
            EXPECT_EQ(texts[0]->Color, kv::clBtnHighlight);
            EXPECT_EQ(texts[0]->R, kv::OffsetRect(text, 1, 1));
        }
        // The grey text is drawn last, so that it lies over the highlight copy and stays readable.
        EXPECT_EQ(texts.back()->Color, kv::clGrayText);
        EXPECT_EQ(texts.back()->R, text);
        EXPECT_TRUE(canvas.OpsOf(TRecordingCanvas::opFocusRect).empty());
    }
    // A caption wider than the box is cut to it.
    box->SetEnabled(true);
    box->SetCaption(std::string(60, 'W'));
    EXPECT_EQ(box->CaptionRect(canvas).Right, 97);
}

TEST_F(CheckBoxTest, DescriptionsUseTheBoxesByClassName) {
    kv::RegisterFormResource("TfrmCtlChecks", R"(object frmCtlChecks: TForm
  object chkLog: TBitCheckBox
    Caption = '生成Log文档'
    AllowGrayed = True
    State = cbGrayed
    TabOrder = 2
  end
  object chkChoice: TYenCheckBox
    Checked = True
    Alignment = taLeftJustify
  end
end
)");
    kv::ReadComponentRes("TfrmCtlChecks", *form);
    kv::UnregisterFormResource("TfrmCtlChecks");
    // The cast gives null both for a missing component and for one of another class, so the null
    // checks below cover the two.
    auto* log = dynamic_cast<TBitCheckBox*>(form->FindComponent("chkLog"));
    auto* choice = dynamic_cast<TYenCheckBox*>(form->FindComponent("chkChoice"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(log->Caption(), "生成Log文档");
    EXPECT_EQ(log->State(), kv::cbGrayed);
    EXPECT_TRUE(choice->Checked());
    EXPECT_EQ(choice->Alignment(), kv::taLeftJustify);
}

} // namespace
