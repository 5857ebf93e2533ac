// Language files on the standard controls: a combo box keeps its selection,
// list views and tree views are reached by position, and a form description
// names the controller.
#include "LangFixture.h"

#include "language/CodeConverter.h"
#include "language/LanguageController.h"
#include "platform/vcl/FormReader.h"
#include "platform/packs/InfoPower.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"

using namespace kelm44;
using namespace kelm44::test;

namespace {

// Gives each test a form named frmProbe with a language controller on it. Tests add controls,
// apply a piece of language XML through Apply, and read the properties back. Elements are matched
// by control name, and attributes such as Items_1.Caption reach into lists by position.
class LangControlTest : public LangFixture {
protected:
    // The base part runs first, so the registry file and the client configuration exist before the
    // controller is created.
    void SetUp() override {
        LangFixture::SetUp();
        form.reset(kv::New<kv::TForm>(nullptr));
        form->SetName("frmProbe");
        lang = new TKvLangController(form.get());
    }
    // Destroying the form also destroys the controller and the added controls, while the temporary
    // installation still exists.
    void TearDown() override {
        form.reset();
        LangFixture::TearDown();
    }
    template <class T> T* Add(const char* name) {
        auto* c = new T(form.get());
        // The name is what ties a control to its element in the XML, so it has to equal the tag
        // used in the test.
        c->SetName(name);
        c->SetParent(form.get());
        return c;
    }
    // Writes xml as the CHS file of TfrmProbe and applies it to the form. The class name is passed
    // explicitly because the form is a plain TForm. A further call in the same test replaces the
    // file of the one before.
    bool Apply(const std::string& xml) {
        LangFile("CHS", "TfrmProbe", xml);
        lang->SetLangPackageName("");
        return lang->ApplyPackage("TfrmProbe", form.get());
    }

    // Owns the controller below as well, which was created with this form as its owner.
    Owned<kv::TForm> form;
    TKvLangController* lang = nullptr;
};

TEST_F(LangControlTest, ComboBoxKeepsItsIndexWhenItsItemsAreReplaced) {
    auto* cbo = Add<kv::TComboBox>("cboKind");
    cbo->Items()->SetText("一\r\n二\r\n三\r\n");
    cbo->SetStyle(kv::csDropDownList);
    cbo->SetItemIndex(1);
    // Each Items_N attribute replaces line N. All three lines change, so index 1 can survive only
    // if the selection is kept by number; the text then reads "Two".
    ASSERT_TRUE(Apply("<r><cboKind Items_0=\"One\" Items_1=\"Two\" Items_2=\"Three\"/></r>"));
    EXPECT_EQ(cbo->Items()->Text(), "One\r\nTwo\r\nThree\r\n");
    EXPECT_EQ(cbo->ItemIndex(), 1);
    EXPECT_EQ(cbo->Text(), "Two");
    // The pack's data-aware combo box keeps it the same way.
    auto* ww = Add<kv::TwwDBComboBox>("cboData");
    ww->Items()->SetText("甲\r\n乙\r\n");
    ww->SetItemIndex(0);
    ASSERT_TRUE(Apply("<r><cboData Items_0=\"A\" Items_1=\"B\"/></r>"));
    EXPECT_EQ(ww->ItemIndex(), 0);
    EXPECT_EQ(ww->Items()->Text(), "A\r\nB\r\n");
    // A plain reader loses it: the selection follows its old line.
    cbo->SetItemIndex(2);
    kv::xml::Document doc = kv::xml::Document::Parse("<cboKind Items_2=\"叁\"/>");
    TComponentRead(cbo, doc.DocumentElement()).ReadAttributes();
    EXPECT_EQ(cbo->ItemIndex(), -1);
}

TEST_F(LangControlTest, ListViewColumnsAndItemsByPosition) {
    auto* lv = Add<kv::TListView>("lvList");
    lv->Columns()->Add()->SetCaption("名称");
    lv->Columns()->Add()->SetCaption("代码");
    lv->Items()->Add()->SetCaption("甲");
    lv->Items()->Add()->SetCaption("乙");
    // The attributes come out of order and name only some of the properties: column 0 gets a width
    // but keeps its caption. Items_9 points past the two items and is passed over, with Apply
    // still reporting success.
    ASSERT_TRUE(Apply("<r><lvList Columns_1.Caption=\"Code\" Columns_0.Width=\"90\""
                      " Items_1.Caption=\"B\" Items_9.Caption=\"none\"/></r>"));
    EXPECT_EQ(lv->Column(0)->Caption(), "名称");
    EXPECT_EQ(lv->Column(0)->Width(), 90);
    EXPECT_EQ(lv->Column(1)->Caption(), "Code");
    EXPECT_EQ(lv->Items()->Item(0)->Caption(), "甲");
    EXPECT_EQ(lv->Items()->Item(1)->Caption(), "B");
}

TEST_F(LangControlTest, TreeNodesCountInDisplayOrder) {
    auto* tv = Add<kv::TTreeView>("tvTree");
    kv::TTreeNode* a = tv->Items()->Add(nullptr, "甲");
    tv->Items()->AddChild(a, "甲一");
    tv->Items()->Add(nullptr, "乙");
    // A child counts right after its parent: 甲 is 0, 甲一 is 1 and 乙 is 2. There is no node 3, so
    // that attribute has no effect.
    ASSERT_TRUE(
        Apply("<r><tvTree Items_1.Text=\"A1\" Items_2.Text=\"B\" Items_3.Text=\"x\"/></r>"));
    EXPECT_EQ(tv->Items()->Item(0)->Text(), "甲");
    EXPECT_EQ(tv->Items()->Item(1)->Text(), "A1");
    EXPECT_EQ(tv->Items()->Item(2)->Text(), "B");
}

// A form whose description holds both components, as the base form's does.
class TfrmLangDescribed : public kv::TForm {
    KV_CLASS(TfrmLangDescribed, kv::TForm)
public:
    explicit TfrmLangDescribed(kv::TComponent* owner) : kv::TForm(owner) {}
    // These pointers are filled from the form description, through the field table at the end of
    // the file; the form owns the components.
    TCodeConverter* KvConverter = nullptr;
    TKvLangController* LangController = nullptr;
    kv::TButton* btnOk = nullptr;
};

// Registers a form description for the lifetime of the object. The destructor also runs when an
// ASSERT leaves the test early, so no description is left behind for the next test.
struct ScopedResource {
    std::string name;
    ScopedResource(std::string n, std::string_view text) : name(std::move(n)) {
        // Uses the member, because the parameter n has already been moved from.
        kv::RegisterFormResource(name, text);
    }
    ~ScopedResource() { kv::UnregisterFormResource(name); }
};

TEST_F(LangControlTest, FormDescriptionNamesBothComponents) {
    // The sKey element matches no component of this form and must not keep btnOk from being
    // translated.
    LangFile("CHS", "TfrmLangDescribed", "<r><btnOk Caption=\"载入时\"/><sKey Msg=\"文本\"/></r>");
    ScopedResource res("TfrmLangDescribed",
                       "object frmLangDescribed: TfrmLangDescribed\n"
                       "  object KvConverter: TCodeConverter\n    DesignType = dtClient\n  end\n"
                       "  object LangController: TKvLangController\n"
                       "    ExcludeControls.Strings = (\n      'btnOther')\n"
                       "    LangPackageName = 'TfrmLangDescribed'\n"
                       "    Active = True\n    DesignType = dtClient\n  end\n"
                       "  object btnOk: TButton\n    Caption = '确定'\n  end\nend\n");
    // Creating the form through kv::New also reads the registered description, so resource and
    // language file have to be there before this line.
    Owned<TfrmLangDescribed> f(kv::New<TfrmLangDescribed>(nullptr));
    ASSERT_NE(f->KvConverter, nullptr);
    ASSERT_NE(f->LangController, nullptr);
    EXPECT_EQ(f->KvConverter->DesignType(), dtClient);
    EXPECT_EQ(f->LangController->ExcludeControls()->Text(), "btnOther\r\n");
    // Active = True read from the description takes effect once loading is done.
    EXPECT_TRUE(f->LangController->Active());
    // Replaces the caption 确定 that came from the description.
    f->LangController->ApplyTo(f.get());
    EXPECT_EQ(f->btnOk->Caption(), "载入时");
}

TEST_F(LangControlTest, ConverterDesignTypeIsStoredButTheClientConfigurationIsRead) {
    CodePages("950", "936");
    // This is the folder the fixture registers as ServerPath. The two files disagree, 950 against
    // 936, so the value read back tells which one was used.
    Write(base + "server/VantorellS.ini", "[CodePage]\nUICodePage=936\n");
    ScopedResource res("TfrmLangDescribed",
                       "object frmLangDescribed: TfrmLangDescribed\n"
                       "  object KvConverter: TCodeConverter\n    DesignType = dtServer\n  end\n"
                       "  object LangController: TKvLangController\n    Active = False\n  end\n"
                       "  object btnOk: TButton\n  end\nend\n");
    Owned<TfrmLangDescribed> f(kv::New<TfrmLangDescribed>(nullptr));
    EXPECT_EQ(f->KvConverter->DesignType(), dtServer);
    EXPECT_EQ(f->KvConverter->UICodePage(), "950");
    EXPECT_FALSE(f->LangController->Active());
}

} // namespace

#include "platform/vcl/ClassBuilder.h"
// Links the object names of the description to the members of the class; each name has to match
// the one written after "object" in the test texts.
KV_IMPLEMENT_CLASS(TfrmLangDescribed, {
    r.Field("KvConverter", &TfrmLangDescribed::KvConverter);
    r.Field("LangController", &TfrmLangDescribed::LangController);
    r.Field("btnOk", &TfrmLangDescribed::btnOk);
})
