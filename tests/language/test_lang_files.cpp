// Language files applied to forms: property paths, the exclude list, the
// first element that wins, package names, and files that are broken.
#include "LangFixture.h"

#include "language/LanguageController.h"
#include "platform/rtl/CodePage.h"

#include <sys/stat.h>

using namespace kelm44;
using namespace kelm44::test;

namespace {

// A form "frmProbe" with a label, a button and a list, plus its language controller.
class LangFileTest : public LangFixture {
protected:
    // Each control starts with a known Chinese text, so a test can tell a translated property from
    // one left alone. The list gets two lines because the index tests count from there.
    void SetUp() override {
        LangFixture::SetUp();
        form.reset(kv::New<kv::TForm>(nullptr));
        form->SetName("frmProbe");
        form->SetCaption("原标题");
        lbl = Add<kv::TLabel>("lblName", "名称");
        btn = Add<kv::TButton>("btnQuery", "直接处理");
        lst = Add<TProbeList>("lstItems", "");
        lst->Items()->SetText("一\r\n二\r\n");
        // Owned by the form, so the reset in TearDown frees it along with the controls.
        lang = new TKvLangController(form.get());
        lang->SetName("LangController");
    }
    // The raw pointers to the controls are dead after this reset; the next test gets a new fixture
    // object and fills them again.
    void TearDown() override {
        form.reset();
        LangFixture::TearDown();
    }
    template <class T> T* Add(const char* name, const char* caption) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        c->SetCaption(caption);
        return c;
    }
    // Writes the file of package TfrmProbe and applies it to the form.
    bool Apply(const std::string& xml, const std::string& pkg = "TfrmProbe") {
        // The package name is not blanked here. A test that rewrites a package under the same name
        // has to clear the name in between, or the controller may keep the document it has already
        // parsed.
        LangFile("CHS", pkg, xml);
        return lang->ApplyPackage(pkg, form.get());
    }

    Owned<kv::TForm> form;
    kv::TLabel* lbl = nullptr;
    kv::TButton* btn = nullptr;
    TProbeList* lst = nullptr;
    TKvLangController* lang = nullptr;
};

TEST_F(LangFileTest, LanguageFolderFollowsTheInterfaceCodePage) {
    struct Case {
        const char* ui;
        const char* lang;
    } cases[] = {{"936", "CHS"}, {"950", "CHT"}, {"437", "ENG"}};
    // Each code page is asked twice: a folder that does not exist yet gives an empty string, and
    // the same question after creating it gives the path. The three languages use separate
    // folders, so an earlier pass cannot satisfy a later one.
    for (const Case& c : cases) {
        CodePages(c.ui, "936");
        EXPECT_EQ(GetLanguageFolder(dtClient), "") << c.ui << ": no folder yet";
        std::filesystem::create_directories(Folder(c.lang));
        EXPECT_EQ(GetLanguageFolder(dtClient), Folder(c.lang)) << c.ui;
    }
    // 1252 has no language name, so the answer is empty although three language folders now exist.
    CodePages("1252", "936");
    EXPECT_EQ(GetLanguageFolder(dtClient), "");
    // A code page without a language name gives bare file names.
    lang->SetLangPackageName("TfrmOther");
    EXPECT_EQ(lang->FileName(), "TfrmOther.Lng");
}

TEST_F(LangFileTest, ServerSideFolderComesFromTheServerConfiguration) {
    // The server has its own configuration and its own language root. No client folder is made in
    // this test, so the client query stays empty even though the server one succeeds.
    Write(base + "server/VantorellS.ini", "[CodePage]\nUICodePage=950\n");
    std::filesystem::create_directories(base + "server/MultiLanguage/CHT");
    EXPECT_EQ(GetLanguageFolder(dtServer), base + "server/MultiLanguage/CHT/");
    EXPECT_EQ(GetLanguageFolder(dtClient), "");
}

TEST_F(LangFileTest, RootAndComponentElementsSetPublishedProperties) {
    // Attributes of the root go to the form itself. The button's element sits inside Buttons,
    // which matches no component and merely groups, so elements are found at any depth. Blanks
    // around enumeration and set values are dropped before the names are looked up.
    ASSERT_TRUE(Apply("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
                      "<TfrmProbe Caption=\"新标题\">"
                      "  <Buttons><btnQuery Caption=\"查询\" Hint=\"立即执行\" Font.Name=\"黑体\""
                      "    Font.Style=\" [fsBold, fsItalic] \"/></Buttons>"
                      "  <lstItems Align=\" alClient \" Color=\"clRed\" Anchors=\"[akLeft]\"/>"
                      "</TfrmProbe>"));
    EXPECT_EQ(form->Caption(), "新标题");
    EXPECT_EQ(btn->Caption(), "查询");
    EXPECT_EQ(btn->Hint(), "立即执行");
    EXPECT_EQ(btn->Font()->Name(), "黑体");
    // Font.Style walks from the button to its font and then replaces the whole set with the two
    // listed styles.
    EXPECT_EQ(btn->Font()->Style(), (kv::TFontStyles{kv::fsBold, kv::fsItalic}));
    EXPECT_EQ(lst->Align(), kv::alClient);
    EXPECT_EQ(lst->Color(), kv::clRed);
    EXPECT_EQ(lst->Anchors(), kv::TAnchors{kv::akLeft});
    EXPECT_EQ(lbl->Caption(), "名称") << "no element for the label";
}

TEST_F(LangFileTest, FirstElementOfANameWinsAndStrayElementsAreIgnored) {
    // The nested element comes first in document order and wins over the one nearer the root. The
    // two are not merged: the second one's Hint is lost, although the first has none.
    ASSERT_TRUE(
        Apply("<r><a><btnQuery Caption=\"第一\"/></a><btnQuery Caption=\"第二\" Hint=\"h\"/>"
              "<btnNowhere Caption=\"x\"/></r>"));
    EXPECT_EQ(btn->Caption(), "第一");
    EXPECT_EQ(btn->Hint(), "") << "nothing of the second element is used";
}

TEST_F(LangFileTest, UnknownPropertiesWrongPathsAndBadValuesAreSkipped) {
    // Covers unknown names at the end, in the middle and at the start of a path, then values that
    // do not parse as a number, set or boolean. Each failure costs just its own attribute, so
    // Caption and Width further along the same element still arrive and Apply still succeeds.
    ASSERT_TRUE(Apply("<r><btnQuery Nothing=\"1\" Font.Nowhere=\"x\" Nowhere.Name=\"x\""
                      " Left=\"ten\" Font.Style=\"[fsHeavy]\" Visible=\"maybe\" Caption=\"好\""
                      " Width=\"120\"/></r>"));
    EXPECT_EQ(btn->Caption(), "好");
    EXPECT_EQ(btn->Width(), 120);
    EXPECT_EQ(btn->Left(), 0);
    EXPECT_TRUE(btn->Font()->Style().Empty());
    EXPECT_TRUE(btn->Visible());
}

TEST_F(LangFileTest, IndexedListLinesGrowTheList) {
    lst->SetItemIndex(1);
    ASSERT_TRUE(Apply("<r><lstItems Items_5=\"六\" Items_0=\"壹\" Lines_1=\"第二行\"/></r>"));
    EXPECT_EQ(lst->Items()->Text(), "壹\r\n二\r\n\r\n\r\n\r\n六\r\n");
    EXPECT_EQ(lst->Lines()->Text(), "\r\n第二行\r\n");
    EXPECT_EQ(lst->ItemIndex(), 1);
}

TEST_F(LangFileTest, IndexedSegmentsSelectCollectionItems) {
    auto* cols = static_cast<kv::TOwnedCollection<TProbeColumn>*>(lst->Columns());
    cols->Add()->Caption = "甲";
    cols->Add()->Caption = "乙";
    static_cast<kv::TOwnedCollection<TProbeColumn>*>(lst->Panels())->Add();
    // A collection entry can be reached by an index on the property itself, as in Columns_1, or
    // through Items, as in Panels.Items_0. Columns_7 is a valid number out of range, while
    // Columns_x is no number at all.
    ASSERT_TRUE(Apply("<r><lstItems Columns_1.Caption=\"第二列\" Columns_0.Width=\"80\""
                      " Panels.Items_0.Text=\"状态\" Columns_7.Caption=\"越界\""
                      " Columns_x.Caption=\"坏\" Items_1_2=\"y\"/></r>"));
    EXPECT_EQ(cols->Items(0)->Caption, "甲");
    EXPECT_EQ(cols->Items(0)->Width, 80);
    EXPECT_EQ(cols->Items(1)->Caption, "第二列");
    EXPECT_EQ(static_cast<TProbeColumn*>(lst->Panels()->Items(0))->Text, "状态");
    // An index beyond the last column leaves the list itself in place.
    EXPECT_EQ(lst->Caption(), "越界");
}

TEST_F(LangFileTest, ExcludedComponentKeepsItsTextsButItsComponentsAreTranslated) {
    auto* inner = new kv::TLabel(btn); // owned by the excluded button
    inner->SetName("lblInner");
    kv::TStringList ex;
    // Entries match without regard to case or surrounding blanks: this one means btnQuery.
    ex.SetText(" BTNQUERY \r\n");
    lang->SetExcludeControls(&ex);
    // Exclusion stops at the button's own attributes. The walk still goes down to lblInner, which
    // the button owns, so excluding a container does not exclude what is inside it.
    ASSERT_TRUE(Apply("<r><btnQuery Caption=\"查询\"/><lblInner Caption=\"内部\"/>"
                      "<lblName Caption=\"名字\"/></r>"));
    EXPECT_EQ(btn->Caption(), "直接处理");
    EXPECT_EQ(inner->Caption(), "内部");
    EXPECT_EQ(lbl->Caption(), "名字");
    // Changing the list while active refreshes what the reader excludes.
    lang->ExcludeControls()->Clear();
    // The document is still open from the first Apply, so the button gets the text that was held
    // back before, without reading the file again.
    lang->ApplyTo(form.get());
    EXPECT_EQ(btn->Caption(), "查询");
}

TEST_F(LangFileTest, SamePackageKeepsTheDocumentAnotherDeactivates) {
    ASSERT_TRUE(Apply("<r><btnQuery Caption=\"一\"/></r>"));
    // The address is kept to show that setting the same name leaves the very same document in
    // place, not an equal one parsed anew.
    const kv::xml::Document* doc = lang->Document();
    ASSERT_TRUE(lang->Active());
    lang->SetLangPackageName("TfrmProbe");
    EXPECT_TRUE(lang->Active());
    EXPECT_EQ(lang->Document(), doc);
    lang->SetLangPackageName("TfrmOther");
    EXPECT_FALSE(lang->Active());
    EXPECT_EQ(lang->FileName(), Folder("CHS") + "TfrmOther.Lng");
    // A missing file is an ordinary case for ApplyPackage, which returns false. SetActive, by
    // contrast, throws for it.
    EXPECT_FALSE(lang->ApplyPackage("TfrmOther", form.get())) << "no file: skipped";
}

TEST_F(LangFileTest, BrokenFilesApplyNothingAndLeaveTheControllerInactive) {
    const std::string good = "<r><btnQuery Caption=\"好\"/></r>";
    // In the second and third texts the button's element can be read before the error appears. Its
    // caption must still not show up: a file counts as a whole or not at all.
    const char* broken[] = {
        "",                                           // empty
        "<r><btnQuery Caption=\"坏\"/>",              // not closed
        "<r><btnQuery Caption=\"坏\"></lblName></r>", // mismatched
        "\x01\x02\x03 garbage",                       // no XML at all
        "<?xml version=\"1.0\"?>",                    // no root element
    };
    for (const char* text : broken) {
        // The good file of the previous pass has set 好, so the caption is put back; otherwise the
        // check below would not start from the original text.
        btn->SetCaption("直接处理");
        EXPECT_FALSE(Apply(text, "TfrmBad")) << text;
        EXPECT_FALSE(lang->Active());
        EXPECT_EQ(btn->Caption(), "直接处理");
        // The next package still works.
        lang->SetLangPackageName("");
        EXPECT_TRUE(Apply(good, "TfrmGood"));
        EXPECT_EQ(btn->Caption(), "好");
        lang->SetLangPackageName("");
    }
}

TEST_F(LangFileTest, ActivationErrorsNameTheirCause) {
    // Tries to activate and hands back the message, or "no error" when activation succeeds, so a
    // missing exception shows up as a failed comparison.
    auto error = [&] {
        try {
            lang->SetActive(true);
        } catch (const LanguageControllerError& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    // Neither package nor file name is set yet, so the message has no path to give. Once a name is
    // set, as below, the message includes it.
    EXPECT_EQ(error(), "Cannot Find File !");
    lang->SetFileName(Folder("CHS") + "TfrmMissing.Lng");
    EXPECT_EQ(error(), "Cannot Find File " + Folder("CHS") + "TfrmMissing.Lng!");
    // LangFile returns the path it wrote, so this file exists and the failure must come from
    // parsing. The wording belongs to the parser, which is why the check looks for just "line".
    lang->SetFileName(LangFile("CHS", "TfrmBad", "<r>"));
    EXPECT_NE(error().find("line"), std::string::npos) << "the parser's reason";
    EXPECT_FALSE(lang->Active());
    // The failed activations left no document, and ApplyTo must say so with an exception instead
    // of quietly doing nothing.
    try {
        lang->ApplyTo(form.get());
        ADD_FAILURE() << "applied without a document";
    } catch (const LanguageControllerError& e) {
        EXPECT_EQ(e.Message(), "No active LanguageController!");
    }
}

TEST_F(LangFileTest, LangTextIsUsedInsteadOfTheFile) {
    lang->SetLangPackageName("TfrmProbe");
    // The package name is already set, but a text takes precedence and empties the file name. No
    // file is written in this test, so the caption can come from nowhere else.
    lang->LangText()->SetText("<r><btnQuery Caption=\"文本\"/></r>");
    EXPECT_EQ(lang->FileName(), "") << "a text replaces the file";
    lang->SetActive(true);
    lang->ApplyTo(form.get());
    EXPECT_EQ(btn->Caption(), "文本");
    // Changing the text while active closes the document, just as a different package name does.
    lang->LangText()->Clear();
    EXPECT_FALSE(lang->Active());
}

TEST_F(LangFileTest, EventsSurroundOpeningClosingAndEachComponent) {
    // The handlers keep a reference to this string, and the controller that holds them outlives
    // the test body. It must therefore fire no more of them after the body ends.
    std::string log;
    lang->BeforeOpen = [&](kv::TObject*) { log += "BO;"; };
    lang->AfterOpen = [&](kv::TObject*) { log += "AO;"; };
    lang->BeforeClose = [&](kv::TObject*) { log += "BC;"; };
    lang->AfterClose = [&](kv::TObject*) { log += "AC;"; };
    lang->BeforeLoadComponent = [&](kv::TComponent* c, const kv::xml::Element& e) {
        log += "B:" + c->Name() + "=" + e.Name() + ";";
    };
    lang->AfterLoadComponent = [&](kv::TComponent* c, const kv::xml::Element&) {
        log += "A:" + c->Name() + ";";
    };
    // The file lists the label first, but the log below follows the components. The form comes
    // first, once for the root element and once more for the element bearing its own name, and the
    // label after it. The button and the list have no element and cause no events.
    ASSERT_TRUE(Apply("<TfrmProbe><lblName Caption=\"x\"/><frmProbe Hint=\"h\"/></TfrmProbe>"));
    // ApplyPackage leaves the document open, so the closing events appear only with this call.
    lang->SetActive(false);
    EXPECT_EQ(log, "BO;AO;B:frmProbe=TfrmProbe;A:frmProbe;B:frmProbe=frmProbe;A:frmProbe;"
                   "B:lblName=lblName;A:lblName;BC;AC;");
    EXPECT_EQ(form->Hint(), "h");
}

TEST_F(LangFileTest, AttributeHandlerTakesOverFromApplyAttribute) {
    kv::xml::Document doc = kv::xml::Document::Parse("<btnQuery Caption=\"x\" Hint=\"y\"/>");
    // The reader comes straight from the factory, without a controller or a file.
    auto reader = TReaderFactory().CreateReader(btn, doc.DocumentElement());
    std::string seen;
    reader->AttributeHandler = [&](TComponentRead&, const kv::xml::Attribute& a) {
        seen += a.Name + "=" + a.Value + ";";
    };
    // An attribute can be chosen by name or by position, and the calls run in the order given
    // here, so Hint is logged before Caption at position 0. Position 5 and an unknown name find
    // nothing and do not reach the handler.
    reader->ReadAttribute(kv::Variant("Hint"));
    reader->ReadAttribute(kv::Variant(0));
    reader->ReadAttribute(kv::Variant(5));
    reader->ReadAttribute(kv::Variant("Nothing"));
    EXPECT_EQ(seen, "Hint=y;Caption=x;");
    // With a handler set, the reader no longer assigns the value itself.
    EXPECT_EQ(btn->Caption(), "直接处理");
}

TEST_F(LangFileTest, LookupTextReadsMsgAttributes) {
    // Keys are found at any depth, and the first element with a Msg wins. An element without one
    // is passed over, as sLate shows, which differs from component elements, where the first of a
    // name wins outright. An empty Msg counts as found and gives an empty string, not the default.
    LangFile("CHS", "TfrmBaseGene",
             "<TfrmBaseGene><sNoMsg Caption=\"x\"/><sEmpty Msg=\"\"/>"
             "<m><sDeleteProj Msg=\"删除方案？\"/></m><sDeleteProj Msg=\"第二\"/>"
             "<sLate/><x><sLate Msg=\"后面的\"/></x></TfrmBaseGene>");
    // The root is never closed. Its sKey is readable on its own, yet the lookup must fall back to
    // the default.
    LangFile("CHS", "TfrmBroken", "<TfrmBroken><sKey Msg=\"x\"/>");
    struct Case {
        const char* cls;
        const char* key;
        const char* expected;
    } cases[] = {
        {"TfrmBaseGene", "sDeleteProj", "删除方案？"},
        {"TfrmBaseGene", "sNoMsg", "默认"},
        {"TfrmBaseGene", "sEmpty", ""},
        {"TfrmBaseGene", "sLate", "后面的"}, // the first element that has a Msg
        {"TfrmBaseGene", "sMissing", "默认"},
        {"TfrmBaseGene", "bad key!", "默认"},
        {"TfrmNoFile", "sDeleteProj", "默认"},
        {"TfrmBroken", "sKey", "默认"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupText(dtClient, c.cls, c.key, "默认"), c.expected) << c.cls << " " << c.key;
    // The same class and key on the server side: the file was written for the client, so the
    // default comes back.
    EXPECT_EQ(LookupText(dtServer, "TfrmBaseGene", "sDeleteProj", "默认"), "默认");
}

TEST_F(LangFileTest, UnreadableFilesGiveDefaultsAndAreSkipped) {
    // A folder where the file should be, and a file nobody may read.
    std::filesystem::create_directories(Folder("CHS") + "TfrmDir.Lng");
    std::string locked =
        LangFile("CHS", "TfrmLocked", "<r><btnQuery Caption=\"锁\"/><sKey Msg=\"m\"/></r>");
    // Taking away all permissions makes the file present but unreadable, which is a different
    // failure from a missing one.
    chmod(locked.c_str(), 0);
    const bool readable = std::ifstream(locked).good(); // root reads everything
    EXPECT_EQ(LookupText(dtClient, "TfrmDir", "sKey", "默认"), "默认");
    EXPECT_FALSE(lang->ApplyPackage("TfrmDir", form.get()));
    // For an account that ignores file permissions the file would be read and applied, so these
    // checks run only where the lock holds. The folder case above does not depend on that.
    if (!readable) {
        EXPECT_EQ(LookupText(dtClient, "TfrmLocked", "sKey", "默认"), "默认");
        EXPECT_FALSE(lang->ApplyPackage("TfrmLocked", form.get()));
        EXPECT_EQ(btn->Caption(), "直接处理");
    }
}

TEST_F(LangFileTest, LegacyEncodedFilesAreDecoded) {
    // GBK bytes under a GB2312 declaration.
    LangFile(
        "CHS", "TfrmGbk",
        kv::EncodeText("<?xml version=\"1.0\" encoding=\"GB2312\"?><r><sKey Msg=\"删除方案\"/></r>",
                       "936"));
    EXPECT_EQ(LookupText(dtClient, "TfrmGbk", "sKey", "?"), "删除方案");
    // UTF-8 with a byte-order mark.
    LangFile("CHS", "TfrmBom", "\xEF\xBB\xBF<r><sKey Msg=\"标记\"/></r>");
    EXPECT_EQ(LookupText(dtClient, "TfrmBom", "sKey", "?"), "标记");
    // UTF-16 with its byte-order mark.
    LangFile("CHS", "TfrmWide",
             "\xFF\xFE" + kv::EncodeText("<r><sKey Msg=\"宽字符\"/></r>", "1200"));
    EXPECT_EQ(LookupText(dtClient, "TfrmWide", "sKey", "?"), "宽字符");
    // Big5 bytes without a declaration in the traditional-Chinese folder.
    CodePages("950", "950");
    // Apply writes to the CHS folder, so this file is written and applied by hand. With no
    // declaration and no byte-order mark, the bytes alone do not name their encoding; both
    // configured code pages are 950 here.
    LangFile("CHT", "TfrmBig5", kv::EncodeText("<r><btnQuery Caption=\"查詢\"/></r>", "950"));
    ASSERT_TRUE(lang->ApplyPackage("TfrmBig5", form.get()));
    EXPECT_EQ(btn->Caption(), "查詢");
}

} // namespace
