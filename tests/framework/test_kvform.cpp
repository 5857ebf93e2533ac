// The base form: the clean-up of FormCreate (input methods, English fonts,
// disabled glyphs), the language packages of the class chain and TextOf.
#include "GeneFixture.h"

#include "controls/KvtEdit.h"
#include "controls/SelectPnl.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/FormReader.h"

namespace kelm44::test {

// A plain window of the module, built from a description the tests write.
class TfrmProbe : public TKVForm {
    KV_CLASS(TfrmProbe, TKVForm)
public:
    explicit TfrmProbe(kv::TComponent* AOwner) : TKVForm(AOwner) {}
};

KV_IMPLEMENT_CLASS(TfrmProbe, {})

namespace {

const kv::TColor T = kv::clWhite;
// System colours are symbolic values, while the bitmaps are compared by their real pixel colours,
// hence the conversion to RGB.
const kv::TColor Face = kv::ColorToRGB(kv::clBtnFace);
const kv::TColor Light = kv::ColorToRGB(kv::clBtnHighlight);
const kv::TColor Dark = kv::ColorToRGB(kv::clBtnShadow);

// A bitmap from rows of pixels, white being its transparent colour.
std::unique_ptr<kv::TBitmap> Picture(const std::vector<std::vector<kv::TColor>>& rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // no shorter, or the loop below reads past their end.
    auto b = std::make_unique<kv::TBitmap>(static_cast<int>(rows[0].size()),
                                           static_cast<int>(rows.size()));
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            b->SetPixel(x, y, rows[y][x]);
    // Set explicitly because these small pictures do not always have white in the bottom left
    // corner, the pixel that otherwise decides the transparent colour.
    b->SetTransparentColor(T);
    return b;
}

// Returns the rows in the shape Picture() takes, so expected and actual values can be compared
// directly. Columns left of from are skipped.
std::vector<std::vector<kv::TColor>> Pixels(const kv::TBitmap& b, int from = 0) {
    std::vector<std::vector<kv::TColor>> rows(static_cast<std::size_t>(b.Height()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = from; x < b.Width(); ++x)
            rows[y].push_back(b.Pixel(x, y));
    return rows;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The bytes must be read as unsigned: with a signed char a value from 128 up would shift to a
    // negative index into digits. The high half comes first, so byte 165 becomes A5.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(DisabledGlyph, InkIsDarkOrNextToTransparent) {
    // A pixel is dark when its colour parts add up to less than 384. Grey lies exactly on the
    // limit and the dark colour below is one under it, so the pair pins down the comparison.
    const kv::TColor grey = kv::RGBColor(128, 128, 128); // R + G + B = 384: not dark
    const kv::TColor pale = kv::RGBColor(200, 200, 200);
    const kv::TColor dark = kv::RGBColor(127, 128, 128); // 383
    // Alone among pale pixels the grey one is no ink.
    auto plain =
        MakeDisabledGlyph(*Picture({{pale, pale, pale}, {pale, grey, pale}, {pale, pale, pale}}));
    EXPECT_EQ(Pixels(*plain), (std::vector<std::vector<kv::TColor>>{
                                  {Face, Face, Face}, {Face, Face, Face}, {Face, Face, Face}}));
    // Next to a transparent pixel it is, and so are the pale ones there.
    auto edged =
        MakeDisabledGlyph(*Picture({{pale, pale, pale}, {T, grey, pale}, {pale, pale, pale}}));
    // The transparent pixel is at column 0, row 1. Its neighbours above, to the right and below
    // become ink, while the diagonal ones do not. Ink casts a highlight one pixel right and down:
    // from the centre it falls on the bottom right corner, and from the top left corner it would
    // hit the centre, which is ink and stays dark.
    EXPECT_EQ(Pixels(*edged), (std::vector<std::vector<kv::TColor>>{
                                  {Dark, Face, Face}, {Face, Dark, Face}, {Dark, Face, Light}}));
    auto darkOne = MakeDisabledGlyph(*Picture({{pale, pale}, {pale, dark}}));
    // The highlight of the ink in the last row and column would fall outside the picture, so none
    // appears.
    EXPECT_EQ(Pixels(*darkOne), (std::vector<std::vector<kv::TColor>>{{Face, Face}, {Face, Dark}}));
    EXPECT_TRUE(darkOne->Transparent());
    EXPECT_EQ(darkOne->TransparentColor(), Face);
}

TEST(DisabledGlyph, AddingDoublesTheWidthOnTheTransparentColour) {
    const kv::TColor dark = kv::clBlack;
    auto b = Picture({{T, dark}, {T, T}});
    AddDisabledGlyph(*b);
    ASSERT_EQ(b->Width(), 4);
    // The left half keeps the original and the right half holds the disabled image. Its background
    // is the original's transparent colour and not the button face, because one bitmap has a
    // single transparent colour for both halves.
    EXPECT_EQ(Pixels(*b), (std::vector<std::vector<kv::TColor>>{{T, dark, T, Dark}, {T, T, T, T}}));
    // A bitmap without a picture has to stay empty rather than gain a blank second image.
    kv::TBitmap empty;
    AddDisabledGlyph(empty);
    EXPECT_TRUE(empty.Empty());
}

// Adds forms that are built from a text description. Probe() creates them directly, so this class
// keeps and frees them itself.
class BaseForm : public GeneFixture {
protected:
    // The body is pasted between the opening line and the closing end, so it must consist of whole
    // lines. The description is registered under the class name before the form is created,
    // because creation reads it. A test may call this twice; the returned form stays owned by
    // probes_.
    TfrmProbe* Probe(const std::string& body) {
        kv::RegisterFormResource("TfrmProbe", "inherited frmProbe: TfrmProbe\n" + body + "end\n");
        auto* f = kv::New<TfrmProbe>(nullptr);
        probes_.emplace_back(f);
        return f;
    }
    // The forms go first, while their description and everything GeneFixture set up still exist;
    // the base clean-up therefore comes last.
    void TearDown() override {
        probes_.clear();
        kv::UnregisterFormResource("TfrmProbe");
        GeneFixture::TearDown();
    }

private:
    std::vector<std::unique_ptr<TfrmProbe, kv::TFreeDeleter>> probes_;
};

TEST_F(BaseForm, CreateGivesOneGlyphButtonsADisabledImage) {
#ifdef KV_REDUCED
    GTEST_SKIP() << "the reduced variant makes no disabled images";
#endif
    kv::TBitmap one(16, 16, kv::clBlack), two(32, 16, kv::clBlack);
    // Without this white pixel the black corner itself would be the transparent colour, and the
    // disabled image would contain no ink at all.
    one.SetPixel(0, 15, kv::clWhite); // the transparent colour, bottom left
    auto* f =
        Probe("  object sbOne: TSpeedButton\n    Glyph.Data = {" + Hex(one.SaveToBytes()) +
              "}\n  end\n  object bbTwo: TBitBtn\n    Glyph.Data = {" + Hex(two.SaveToBytes()) +
              "}\n    NumGlyphs = 2\n  end\n  object bbNone: TBitBtn\n  end\n");
    auto* sb = static_cast<kv::TSpeedButton*>(f->FindComponent("sbOne"));
    auto* bb = static_cast<kv::TBitBtn*>(f->FindComponent("bbTwo"));
    EXPECT_EQ(sb->NumGlyphs(), 2);
    EXPECT_EQ(sb->Glyph()->Width(), 32);
    // Column 16 is the first of the second half, so this is the top left pixel of the disabled
    // image: black ink turned into the shadow colour.
    EXPECT_EQ(sb->Glyph()->Pixel(16, 0), Dark);
    EXPECT_EQ(bb->NumGlyphs(), 2);
    EXPECT_EQ(bb->Glyph()->Width(), 32);
    // This glyph came with two images, and its second one must not be replaced or doubled again.
    EXPECT_EQ(bb->Glyph()->Pixel(16, 0), kv::clBlack);
    // Creation only marks the form for translation when it is shown; no conversion has taken place
    // yet.
    EXPECT_TRUE(f->TranslateOnShow);
    EXPECT_FALSE(f->Converted);
}

TEST_F(BaseForm, ControlsWithButtonsInsideGiveThemDisabledImages) {
#ifdef KV_REDUCED
    GTEST_SKIP() << "the reduced variant makes no disabled images";
#endif
#ifndef KV_REDUCED
    auto* f = Probe("  object sp01: TSelectPanel\n  end\n  object edCode: TKvBtnDBEdit\n  end\n");
#else // the reduced variant has no button edit
    auto* f = Probe("  object sp01: TSelectPanel\n  end\n");
#endif
    auto* panel = static_cast<TSelectPanel*>(f->FindComponent("sp01"));
    // The three list buttons; the range buttons keep their single image.
    ASSERT_GT(panel->BeginButton()->Glyph()->Width(), 0);
    // The range button keeps one image, so its width serves as the measure for the doubled ones.
    // The check above that it is not zero matters, since 0 would equal 2 * 0 for missing pictures.
    const int single = panel->BeginButton()->Glyph()->Width();
    EXPECT_EQ(panel->BeginButton()->NumGlyphs(), 1);
    EXPECT_EQ(panel->ListButton()->NumGlyphs(), 2);
    EXPECT_EQ(panel->ListButton()->Glyph()->Width(), 2 * single);
    EXPECT_EQ(panel->DeleteButton()->NumGlyphs(), 2);
    EXPECT_EQ(panel->ClearButton()->NumGlyphs(), 2);
#ifndef KV_REDUCED
    auto* edit = static_cast<TKvBtnDBEdit*>(f->FindComponent("edCode"));
    EXPECT_EQ(edit->Button()->NumGlyphs(), 2);
    EXPECT_EQ(edit->Button()->Glyph()->Width(), 2 * single);
#endif
}

TEST_F(BaseForm, CreateClearsInputMethodsAndSetsEnglishFonts) {
    const std::string body =
        "  object edIme: TEdit\n    ImeName = 'Chinese (Simplified) - Pinyin'\n"
        "    Font.Name = 'SimSun'\n  end\n  object lbl: TLabel\n  end\n";
    auto* f = Probe(body);
    auto* ed = static_cast<kv::TEdit*>(f->FindComponent("edIme"));
    EXPECT_EQ(ed->ImeName(), "");
    EXPECT_EQ(ed->Font()->Name(), "SimSun");
    // Has to come before the second form is created, because the fonts are set during creation.
    // The first form shows that the input method is cleared even when the font is left alone.
    UseCodePages("437", "437");
    auto* g = Probe(body);
    for (const char* name : {"edIme", "lbl"}) {
        auto* c = static_cast<kv::TControl*>(g->FindComponent(name));
        EXPECT_EQ(c->Font()->Name(), "Tahoma") << name;
        // Only the face becomes a western one; the character set asked for is still the Chinese
        // one.
        EXPECT_EQ(c->Font()->Charset(), kv::GB2312_CHARSET) << name;
    }
    EXPECT_EQ(g->GetUICodePage(), "437");
}

TEST_F(BaseForm, LanguagePackagesApplyFromTheBaseClassDown) {
    // Attributes of the root element apply to the form itself, which is how the form gets its
    // hint. The root's name need not match anything, as the x in the third file shows.
    WriteLanguageFile("CHS", "TKVForm",
                      "<KVForm Hint=\"kv\"><btnOk Caption=\"KV\" Hint=\"kv-hint\"/></KVForm>");
    WriteLanguageFile("CHS", "TfrmBaseGene",
                      "<frmBaseGene><btnOk Caption=\"Gene\"/></frmBaseGene>");
    WriteLanguageFile("CHS", "TfrmKelm44Test", "<x><btnCancel Caption=\"Quit\"/></x>");
    auto* f = Started();
    f->Show();
    // The base file sets KV first and the TfrmBaseGene file then overwrites it. The hint appears
    // in the base file alone and so survives.
    EXPECT_EQ(f->btnOk->Caption(), "Gene");
    EXPECT_EQ(f->btnOk->Hint(), "kv-hint");
    EXPECT_EQ(f->btnCancel->Caption(), "Quit");
    EXPECT_EQ(f->Hint(), "kv");

    auto* g = Started();
    // This form is not shown, so no package has touched it before the call. The caption from
    // TfrmBaseGene arrives, but the hint keeps its built-in text: the TKVForm file is left out.
    g->ApplyDerivedLanguage(g, true);
    EXPECT_EQ(g->btnOk->Caption(), "Gene");
    EXPECT_EQ(g->btnOk->Hint(), "确定");
    auto* h = Started();
    // Reads just the file of the form's own class, so btnCancel changes and btnOk does not.
    h->ApplyLanguage(h, false);
    EXPECT_EQ(h->btnOk->Caption(), "确定");
    EXPECT_EQ(h->btnCancel->Caption(), "Quit");
}

TEST_F(BaseForm, WithoutLanguageFilesTheBuiltInTextsStay) {
    auto* f = Started();
    f->Show();
    EXPECT_EQ(f->btnOk->Caption(), "确定");
    EXPECT_EQ(f->tsOption2->Caption(), "系统选项");
    EXPECT_EQ(f->TextOf("TfrmBaseGene", "sDeleteProj", "确实要删除此方案吗？", true),
              "确实要删除此方案吗？");
    // Written after the form is already showing, and the next TextOf() call still picks it up. An
    // empty Msg is a valid text and is returned as such; an entry without Msg falls back to the
    // default passed in.
    WriteLanguageFile("CHS", "TfrmBaseGene",
                      "<r><sDeleteProj Msg=\"删除方案?\"/><sEmpty Msg=\"\"/><sNone/></r>");
    EXPECT_EQ(f->TextOf("TfrmBaseGene", "sDeleteProj", "x", true), "删除方案?");
    EXPECT_EQ(f->TextOf("TfrmBaseGene", "sEmpty", "x", true), "");
    EXPECT_EQ(f->TextOf("TfrmBaseGene", "sNone", "x", true), "x");
}

TEST_F(BaseForm, MessageBoxOfTheConverterOwnedByTheForm) {
    auto* f = Started();
    f->Show();
    kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrNo); });
    EXPECT_EQ(f->ShowMessageBox("确实要删除此方案吗？", kv::mtConfirmation, {kv::mbYes, kv::mbNo}),
              kv::mrNo);
    ASSERT_EQ(kv::DialogLog().size(), 1u);
    EXPECT_EQ(kv::DialogLog()[0].Caption, f->Caption());
    // The box pads the text with trailing blanks, so a comparison with the bare text would fail.
    EXPECT_EQ(kv::DialogLog()[0].Text, "确实要删除此方案吗？      ");
    // The responder would answer mrNo to any box, so the 0 shows that an empty text opens none.
    EXPECT_EQ(f->ShowMessageBox("", kv::mtConfirmation, {kv::mbYes}), 0);
}

} // namespace
} // namespace kelm44::test

namespace kelm44::test {
namespace {

TEST_F(BaseForm, TextFieldsOfClientDatasetsConvertTheirTexts) {
    auto* f = Started();
    // The dataset has two fields: the first gets handlers for reading and writing its text, the
    // second is left without them.
    auto* ds = static_cast<kv::TDataSet*>(f->FindComponent("cdsProbe"));
    ASSERT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(ds->Fields(0)->DisplayLabel(), "名称");
    EXPECT_TRUE(ds->Fields(0)->OnGetText.Assigned());
    EXPECT_TRUE(ds->Fields(0)->OnSetText.Assigned());
    EXPECT_FALSE(ds->Fields(1)->OnGetText.Assigned());
    // A DisableControls() without its matching EnableControls() would show up here.
    EXPECT_FALSE(ds->ControlsDisabled());
    // The scheme dataset is on the connection, with its provider and index.
    EXPECT_EQ(f->ClientDataSet1->RemoteServer(), f->MainMidas);
    EXPECT_EQ(f->ClientDataSet1->ProviderName(), "pvdConSave");
    EXPECT_EQ(f->ClientDataSet1->IndexName(), "Index1");
}

} // namespace
} // namespace kelm44::test
