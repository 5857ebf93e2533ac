// The character-set converter under each configuration, with the real
// translation library: values and arrays, fonts, message boxes and whole forms.
#include "LangFixture.h"

#include "language/CodeConverter.h"

using namespace kelm44;
using namespace kelm44::test;
using kv::Variant;

namespace {

// Holds one form together with the converter it owns. A test calls Make with the interface,
// database and system code pages, adds controls if it needs them, and then checks values, message
// boxes or the converted form. Make may be called again for another configuration; it replaces the
// form, so pointers from an earlier Make or Add must not be used afterwards.
class ConvTest : public LangFixture {
protected:
    void TearDown() override {
        form.reset();
        LangFixture::TearDown();
    }
    // A form owning a converter made under the given code pages.
    TCodeConverter* Make(const std::string& ui, const std::string& db,
                         const std::string& sys = "936") {
        // Must come before the converter is constructed, which picks its modes and loads the
        // library from these settings.
        CodePages(ui, db, sys);
        // Frees the form of an earlier call along with its converter and controls.
        form.reset(kv::New<kv::TForm>(nullptr));
        form->SetName("frmConv");
        // A simplified caption, so the whole-form tests can see whether the title was converted.
        form->SetCaption("后台处理");
        conv = new TCodeConverter(form.get());
        return conv;
    }
    // The form is both owner, which decides the lifetime, and parent, which places the control in
    // the form's control tree.
    template <class T> T* Add(const char* name) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        return c;
    }

    Owned<kv::TForm> form;
    TCodeConverter* conv = nullptr;
};

// In these rows the text mode follows interface and system page: 950 gives 2, 936 on a 950 system
// gives 4, the others 0. The data mode compares interface and database: 950 over 936 gives 2, 936
// over 950 gives 1, the others 0. The library is bound exactly where the text mode is not 0, so
// 936/950/936 has data mode 1 and still no library.
TEST_F(ConvTest, ConfigurationDecidesModesAndWhetherTheLibraryIsBound) {
    struct Case {
        const char *ui, *db, *sys;
        int text, data;
        bool bound;
    } cases[] = {
        {"936", "936", "936", 0, 0, false}, {"950", "936", "936", 2, 2, true},
        {"950", "950", "950", 2, 0, true},  {"936", "950", "950", 4, 1, true},
        {"936", "950", "936", 0, 1, false}, {"437", "936", "437", 0, 0, false},
    };
    for (const Case& c : cases) {
        Make(c.ui, c.db, c.sys);
        EXPECT_EQ(conv->UICodePage(), c.ui);
        EXPECT_EQ(conv->DBCodePage(), c.db);
        EXPECT_EQ(conv->SystemCodePage(), c.sys);
        // The pages are appended to the failure message to tell which row failed, for instance
        // 936950950 for the fourth.
        EXPECT_EQ(conv->TextConvertMode(), c.text) << c.ui << c.db << c.sys;
        EXPECT_EQ(conv->DataConvertMode(), c.data) << c.ui << c.db << c.sys;
        EXPECT_EQ(conv->Translator() != nullptr, c.bound) << c.ui << c.db << c.sys;
        EXPECT_EQ(conv->DesignType(), dtClient);
    }
}

// Text mode and data mode are both 2 here, so the data and the text functions agree: towards the
// interface gives traditional characters, the way back gives simplified ones.
TEST_F(ConvTest, TraditionalInterfaceOverSimplifiedDatabaseConvertsBothWays) {
    Make("950", "936");
    EXPECT_EQ(conv->DataToInterface("软件").ToString(), "軟件");
    EXPECT_EQ(conv->InterfaceToData("軟件").ToString(), "软件");
    EXPECT_EQ(conv->TextToInterface("后台处理").ToString(), "後臺處理");
    EXPECT_EQ(conv->InterfaceToText("後臺處理").ToString(), "后台处理");
    EXPECT_EQ(conv->ToTraditional("直接处理"), "直接處理");
    EXPECT_EQ(conv->ToSimplified("直接處理"), "直接处理");
    EXPECT_EQ(conv->ToSimplified(""), "");
    // Wide texts stay wide.
    Variant w = conv->DataToInterface(Variant(u"软件"));
    EXPECT_EQ(w.Type(), kv::varOleStr);
    EXPECT_EQ(w.ToWString(), u"軟件");
}

// Data mode 1 on a simplified system passes values through in both directions, so traditional data
// stays traditional and the converter works without a translator.
TEST_F(ConvTest, SimplifiedInterfaceOverTraditionalDatabaseNeedsNoLibrary) {
    kv::SetLibrarySearchFolder(KV_FAKES_DIR "/none"); // would fail if it were loaded
    Make("936", "950");
    EXPECT_EQ(conv->DataConvertMode(), 1);
    EXPECT_EQ(conv->Translator(), nullptr);
    EXPECT_EQ(conv->DataToInterface("軟件").ToString(), "軟件");
    EXPECT_EQ(conv->InterfaceToData("软件").ToString(), "软件");
}

// The pages 950 and 936 matter: with a configuration that needs no library the constructor would
// succeed. Folder and configuration are both set before it runs, and the exact message is part of
// the check.
TEST_F(ConvTest, MissingLibraryFailsTheConstructorWhenConversionIsNeeded) {
    kv::SetLibrarySearchFolder(KV_FAKES_DIR "/none");
    CodePages("950", "936");
    // A plain component is enough as owner; no form is involved.
    kv::TComponent owner(nullptr);
    try {
        TCodeConverter c(&owner);
        ADD_FAILURE() << "constructed without its library";
    } catch (const kv::Exception& e) {
        EXPECT_EQ(e.Message(), "Load Library Kvlanguage.dll Error!");
    }
}

TEST_F(ConvTest, ArraysAreConvertedElementByElementAndNumbersBecomeTexts) {
    Make("950", "936");
    // The first dimension runs from 1 to 2 and the second from 0 to 1. The differing lower bounds
    // reveal a result that was rebuilt from zero or with its dimensions swapped.
    Variant grid = kv::VarArrayCreate({{1, 2}, {0, 1}});
    grid.Array().At({1, 0}) = "软件";
    grid.Array().At({1, 1}) = 42;
    grid.Array().At({2, 0}) = 1.5;
    // An array inside an element, which must be converted in its turn, including its number 7.
    grid.Array().At({2, 1}) = kv::VarArrayOf({"后台", Variant(7)});
    Variant r = conv->DataToInterface(grid);
    ASSERT_EQ(kv::VarArrayDimCount(r), 2);
    EXPECT_EQ(kv::VarArrayLowBound(r, 1), 1);
    EXPECT_EQ(kv::VarArrayHighBound(r, 2), 1);
    EXPECT_EQ(r.Array().At({1, 0}).ToString(), "軟件");
    // Numbers change type as well as content: the integer 42 comes back as the string "42".
    EXPECT_EQ(r.Array().At({1, 1}).Type(), kv::varString);
    EXPECT_EQ(r.Array().At({1, 1}).ToString(), "42");
    EXPECT_EQ(r.Array().At({2, 0}).Type(), kv::varString);
    EXPECT_EQ(r.Array().At({2, 0}).ToString(), "1.5");
    const Variant& inner = r.Array().At({2, 1});
    EXPECT_EQ(inner[0].ToString(), "後臺");
    EXPECT_EQ(inner[1].Type(), kv::varString);
    // The input is untouched.
    EXPECT_EQ(grid.Array().At({1, 1}).Type(), kv::varInteger);

    // Nested arrays at any depth; empty and null elements stay what they are.
    Variant deep =
        kv::VarArrayOf({kv::VarArrayOf({kv::VarArrayOf({"处理"})}), Variant(), Variant::Null()});
    // The text lies three arrays deep, hence the three indexes below.
    Variant d = conv->TextToInterface(deep);
    EXPECT_EQ(d[0][0][0].ToString(), "處理");
    EXPECT_TRUE(d[1].IsEmpty());
    EXPECT_TRUE(d[2].IsNull());

    // A typed array of numbers comes back able to hold its texts.
    Variant ints = kv::VarArrayCreate({{0, 1}}, kv::varInteger);
    // Only the first element is assigned; the second keeps the integer default and must come back
    // as "0".
    ints[0] = 5;
    Variant ri = conv->DataToInterface(ints);
    EXPECT_EQ(ri[0].Type(), kv::varString);
    EXPECT_EQ(ri[0].ToString(), "5");
    EXPECT_EQ(ri[1].ToString(), "0");

    // Three dimensions are left alone.
    Variant cube = kv::VarArrayCreate({{0, 0}, {0, 0}, {0, 0}});
    // The single element would become traditional if it sat in an array of one or two dimensions.
    cube.Array().At({0, 0, 0}) = "软件";
    EXPECT_EQ(conv->DataToInterface(cube).Array().At({0, 0, 0}).ToString(), "软件");
}

// Two separate reasons for leaving a value alone: a converter whose modes are 0, and a conversion
// kind that ConvertValue does not act on.
TEST_F(ConvTest, ModeZeroAndOtherKindsLeaveValuesUntouched) {
    Make("936", "936");
    Variant grid = kv::VarArrayCreate({{0, 1}, {0, 0}});
    grid.Array().At({0, 0}) = "软件";
    grid.Array().At({1, 0}) = 42;
    EXPECT_EQ(conv->DataToInterface(grid), grid);
    EXPECT_EQ(conv->InterfaceToData(grid), grid);
    // The number stays an integer here, while under mode 2 it would become a text.
    EXPECT_EQ(conv->TextToInterface(Variant(3)).Type(), kv::varInteger);
    // Now the library is bound, so an unchanged grid in the loop below is due to the kind and not
    // to a missing translator.
    Make("950", "936");
    for (int kind : {0, 3, 4, 255})
        EXPECT_EQ(conv->ConvertValue(kind, grid), grid) << kind;
    // Kind 2 does convert, yet empty and null values keep their own kind and do not turn into
    // empty strings.
    EXPECT_TRUE(conv->ConvertValue(2, Variant()).IsEmpty());
    EXPECT_TRUE(conv->ConvertValue(2, Variant::Null()).IsNull());
    EXPECT_EQ(conv->ConvertValue(2, Variant(12)).ToString(), "12");
}

// ApplyModeFont is static, so neither a form nor a configuration is needed. Modes 0, 1 and 4 give
// charset 134, modes 2 and 3 give 136, and the two higher values tried fall back to Tahoma with
// charset 1.
TEST_F(ConvTest, ModeFontsFollowTheTable) {
    struct Case {
        int mode;
        const char* name;
        int charset;
    } cases[] = {{0, "SimSun", 134}, {1, "SimSun", 134}, {2, "SimSun", 136}, {3, "SimSun", 136},
                 {4, "SimSun", 134}, {5, "Tahoma", 1},   {9, "Tahoma", 1}};
    for (const Case& c : cases) {
        // A fresh font for each row, so a setting left by the previous mode cannot hide a missing
        // one.
        kv::TFont f;
        TCodeConverter::ApplyModeFont(c.mode, &f);
        EXPECT_EQ(f.Name(), c.name) << c.mode;
        EXPECT_EQ(f.Charset(), c.charset) << c.mode;
    }
    // A null font must be accepted; there is nothing to compare, the call just has to return.
    TCodeConverter::ApplyModeFont(2, nullptr);
}

// The six spaces appear when the interface page or the system page is 936, so only the last two
// rows go without. The charset follows the text mode instead: 136 for mode 2, 134 for modes 0 and
// 4.
TEST_F(ConvTest, MessageBoxAddsSixSpacesUnderASimplifiedPage) {
    struct Case {
        const char *ui, *db, *sys;
        bool spaces;
        int charset;
    } cases[] = {{"936", "936", "936", true, 134},
                 {"950", "936", "936", true, 136},
                 {"936", "950", "950", true, 134},
                 {"950", "950", "950", false, 136},
                 {"437", "437", "437", false, 134}};
    for (const Case& c : cases) {
        Make(c.ui, c.db, c.sys);
        form->SetCaption("采购单");
        // Starts at a value no row expects, so the check fails if the responder never ran.
        int charset = -1;
        // The responder receives the dialog and answers it with Yes. It lives for one round only,
        // because it captures that round's charset by reference.
        kv::TResponderScope answer([&](kv::TCustomForm& dlg) {
            charset = dlg.Font()->Charset();
            dlg.SetModalResult(kv::mrYes);
        });
        // Emptied each round, so a log size of one proves that this call showed exactly one box.
        kv::ClearDialogLog();
        EXPECT_EQ(
            conv->ShowMessageBox("确实要删除此方案吗？", kv::mtConfirmation, {kv::mbYes, kv::mbNo}),
            kv::mrYes);
        ASSERT_EQ(kv::DialogLog().size(), 1u);
        const kv::TDialogRecord& r = kv::DialogLog()[0];
        EXPECT_EQ(r.Text, std::string("确实要删除此方案吗？") + (c.spaces ? "      " : ""))
            << c.ui << c.sys;
        EXPECT_EQ(r.Caption, "采购单");
        EXPECT_EQ(r.Kind, 3);
        EXPECT_EQ(r.Buttons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(charset, c.charset) << c.ui << c.sys;
    }
    // An empty message shows no box at all: the result is 0 and the log stays empty. The
    // responders of the loop are gone by now.
    kv::ClearDialogLog();
    EXPECT_EQ(conv->ShowMessageBox("", kv::mtWarning, {kv::mbOK}), 0);
    EXPECT_TRUE(kv::DialogLog().empty());
}

// Showing the box must bring the minimised owner form back to its normal state, and it stays that
// way after the answer.
TEST_F(ConvTest, MessageBoxRestoresAMinimisedOwner) {
    Make("936", "936");
    form->SetWindowState(kv::wsMinimized);
    kv::TResponderScope answer([&](kv::TCustomForm& dlg) { dlg.SetModalResult(kv::mrOk); });
    EXPECT_EQ(conv->ShowMessageBox("好", kv::mtInformation, {kv::mbOK}), kv::mrOk);
    EXPECT_EQ(form->WindowState(), kv::wsNormal);
}

// Covers the generic handling of controls: caption, hint and font of a button, and the string
// lists and panels of a probe control. The form's own hint and, on a 936 system, its title keep
// their simplified text.
TEST_F(ConvTest, TraditionalInterfaceConvertsTheWholeForm) {
    Make("950", "936");
    form->SetHint("提示");
    auto* btn = Add<kv::TButton>("btnOk");
    btn->SetCaption("后台处理");
    btn->SetHint("确定");
    auto* lst = Add<TProbeList>("lstItems");
    lst->Items()->SetText("采购单\r\n请购单\r\n");
    // Attaches an object to the second line; rewriting the line's text must not drop it.
    lst->Items()->PutObject(1, btn);
    lst->SetItemIndex(1);
    lst->Lines()->SetText("第一行\r\n");
    // Panels returns the base collection type, so the cast is needed for Add to give a
    // TProbeColumn, whose Text can then be set.
    static_cast<kv::TOwnedCollection<TProbeColumn>*>(lst->Panels())->Add()->Text = "状态";
    conv->ConvertFormTexts(form.get());
    EXPECT_EQ(form->Caption(), "后台处理") << "a simplified system draws the title itself";
    EXPECT_EQ(form->Hint(), "提示");
    EXPECT_EQ(btn->Caption(), "後臺處理");
    EXPECT_EQ(btn->Hint(), "確定");
    EXPECT_EQ(btn->Font()->Charset(), 136);
    EXPECT_EQ(btn->Font()->Name(), "SimSun");
    EXPECT_EQ(lst->Items()->Text(), "採購單\r\n請購單\r\n");
    EXPECT_EQ(lst->Items()->GetObject(1), btn) << "lines keep their objects";
    EXPECT_EQ(lst->ItemIndex(), 1);
    EXPECT_EQ(lst->Lines()->Text(), "第一行\r\n");
    EXPECT_EQ(static_cast<TProbeColumn*>(lst->Panels()->Items(0))->Text, "狀態");
    // The screen's menu font and the application's hint switch are global, so converting one form
    // reaches beyond that form.
    EXPECT_EQ(kv::Screen->MenuFont()->Charset(), 136);
    EXPECT_TRUE(kv::Application->ShowHint());
}

// Text mode 4: the title is converted for the traditional system, while the button caption and the
// form's hint stay simplified and the fonts get charset 134.
TEST_F(ConvTest, TraditionalSystemConvertsTheTitleOnly) {
    Make("936", "950", "950");
    form->SetHint("提示");
    auto* btn = Add<kv::TButton>("btnOk");
    btn->SetCaption("后台处理");
    conv->ConvertFormTexts(form.get());
    EXPECT_EQ(form->Caption(), "後臺處理");
    EXPECT_EQ(form->Hint(), "提示");
    EXPECT_EQ(btn->Caption(), "后台处理");
    EXPECT_EQ(btn->Font()->Charset(), 134);
    EXPECT_EQ(kv::Screen->IconFont()->Charset(), 134);
}

TEST_F(ConvTest, NoLibraryNoFormConversion) {
    Make("936", "936");
    auto* btn = Add<kv::TButton>("btnOk");
    btn->SetCaption("后台处理");
    // Remembered before the call, so the check does not depend on which default font a button has.
    const std::string font = btn->Font()->Name();
    conv->ConvertFormTexts(form.get());
    EXPECT_EQ(btn->Caption(), "后台处理");
    EXPECT_EQ(btn->Font()->Name(), font);
}

} // namespace
