// Converting whole forms built of the standard controls under a
// traditional-Chinese interface, and fonts and styles only under mode 4.
#include "LangFixture.h"

#include "language/CodeConverter.h"
#include "platform/packs/Aligrid.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/packs/InfoPower.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/Tabs.h"
#include "platform/vcl/TreeView.h"

using namespace kelm44;
using namespace kelm44::test;

namespace {

// One form holding one control of every kind the converter knows.
class ConvControlTest : public LangFixture {
protected:
    // The form is destroyed before the base class removes the folder and resets the registry and
    // code page overrides, so its components never outlive the installation they were set up with.
    // The raw pointers below dangle from here on.
    void TearDown() override {
        form.reset();
        LangFixture::TearDown();
    }
    // Fills the form with simplified Chinese texts under the given interface, database and system
    // code pages. The configuration is written before the converter is constructed, so the chosen
    // pages are already in place for it. Tests call this first, because the pointers are null
    // until then.
    void Build(const std::string& ui, const std::string& db, const std::string& sys) {
        CodePages(ui, db, sys);
        form.reset(kv::New<kv::TForm>(nullptr));
        conv = new TCodeConverter(form.get());
        // The selections 1 and 2 can be told apart from a reset to the first line. The two boxes
        // at -1 show whether a conversion selects something where nothing was selected.
        cboDrop = Combo("cboDrop", kv::csDropDown, 1);
        cboList = Combo("cboList", kv::csDropDownList, 2);
        cboSimple = Combo("cboSimple", kv::csSimple, -1);
        cboNone = Combo("cboNone", kv::csDropDownList, -1);
        lst = Add<kv::TListBox>("lstBox");
        lst->Items()->SetText("采购\r\n");
        lv = Add<kv::TListView>("lvList");
        lv->Columns()->Add()->SetCaption("单号");
        kv::TListItem* it = lv->Items()->Add();
        it->SetCaption("采购单");
        it->SubItems().SetText("后台\r\n处理\r\n");
        tv = Add<kv::TTreeView>("tvTree");
        // The inner Add creates the root node and the outer call hangs a child under it, so the
        // tests find the root as item 0 and the child as item 1.
        tv->Items()->AddChild(tv->Items()->Add(nullptr, "采购"), "请购");
        tabs = Add<kv::TTabSet>("tsTabs");
        tabs->Tabs()->SetText("条件\r\n选项\r\n");
        // The selection comes after the tab texts, since tab 1 exists only once there are two of
        // them.
        tabs->SetTabIndex(1);
        sb = Add<kv::TStatusBar>("sbStatus");
        sb->Panels()->Add()->SetText("状态");
        menu = new kv::TPopupMenu(form.get());
        menu->SetName("pmMenu");
        grid = Add<kv::TStringGrid>("sgGrid");
        grid->SetColCount(2);
        grid->SetRowCount(2);
        // One cell is filled and the rest stay empty, so a test can also see that an empty cell
        // remains empty.
        grid->SetCells(1, 1, "采购");
        agrid = Add<kv::TStringAlignGrid>("agGrid");
        agrid->SetColCount(2);
        agrid->SetRowCount(2);
        // Cell text, cell hint, row hint and column hint get four different words, so a text that
        // ends up in the wrong place shows.
        agrid->SetCells(0, 1, "处理");
        agrid->SetHintCell(1, 1, "请购");
        agrid->SetHintRow(0, "后台");
        agrid->SetHintCol(1, "单号");
        kv::TFont f;
        agrid->SetCellFont(0, 0, &f);
        nav = Add<kv::TDBNavigator>("navData");
        nav->SetButtonHint(kv::nbDelete, "删除记录");
        ww = Add<kv::TwwDBComboBox>("cboMapped");
        ww->SetMapList(true);
        // Each line is the shown text, a tab and the stored value. Both halves start out equal, so
        // a conversion that touches the stored half is visible.
        ww->Items()->SetText("采购\t采购\r\n请购\t请购\r\n");
        ww->SetItemIndex(1);
    }
    // The form is both owner, which frees the control, and parent, which makes it one of the
    // form's child controls.
    template <class T> T* Add(const char* name) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        return c;
    }
    kv::TComboBox* Combo(const char* name, kv::TComboBoxStyle style, int index) {
        auto* c = Add<kv::TComboBox>(name);
        c->SetStyle(style);
        // The lines go in before the index, because index 2 needs three lines to exist.
        c->Items()->SetText("后台处理\r\n直接处理\r\n定时处理\r\n");
        c->SetItemIndex(index);
        return c;
    }

    // Owns the whole set: the components below are created with this form as their owner and are
    // not deleted separately.
    Owned<kv::TForm> form;
    TCodeConverter* conv = nullptr;
    kv::TComboBox *cboDrop = nullptr, *cboList = nullptr, *cboSimple = nullptr, *cboNone = nullptr;
    kv::TListBox* lst = nullptr;
    kv::TListView* lv = nullptr;
    kv::TTreeView* tv = nullptr;
    kv::TTabSet* tabs = nullptr;
    kv::TStatusBar* sb = nullptr;
    kv::TPopupMenu* menu = nullptr;
    kv::TStringGrid* grid = nullptr;
    kv::TStringAlignGrid* agrid = nullptr;
    kv::TDBNavigator* nav = nullptr;
    kv::TwwDBComboBox* ww = nullptr;
};

// Interface page 950 over database and system page 936: texts, fonts and drawing styles are all
// expected to change.
TEST_F(ConvControlTest, TraditionalInterfaceConvertsEveryControlsTexts) {
    Build("950", "936", "936");
    conv->ConvertFormTexts(form.get());
    const std::string items = "後臺處理\r\n直接處理\r\n定時處理\r\n";
    EXPECT_EQ(cboDrop->Items()->Text(), items);
    EXPECT_EQ(cboDrop->ItemIndex(), 1);
    // An editable drop-down becomes variable owner-draw and a pure list fixed owner-draw, while
    // the simple style below stays as it was.
    EXPECT_EQ(cboDrop->Style(), kv::csOwnerDrawVariable);
    EXPECT_EQ(cboList->ItemIndex(), 2);
    // The shown text must follow the converted line: index 2 held 定时处理 and now reads 定時處理.
    EXPECT_EQ(cboList->Text(), "定時處理");
    EXPECT_EQ(cboList->Style(), kv::csOwnerDrawFixed);
    EXPECT_EQ(cboSimple->Style(), kv::csSimple);
    EXPECT_EQ(cboSimple->ItemIndex(), 0) << "a combo box without a selection gets the first line";
    EXPECT_EQ(cboNone->ItemIndex(), 0);
    EXPECT_EQ(cboDrop->Font()->Charset(), 136);
    EXPECT_EQ(lst->Items()->Text(), "採購\r\n");
    EXPECT_EQ(lst->Style(), kv::lbOwnerDrawFixed);
    EXPECT_EQ(lv->Column(0)->Caption(), "單號");
    EXPECT_EQ(lv->Items()->Item(0)->Caption(), "採購單");
    EXPECT_EQ(lv->Items()->Item(0)->SubItems().Text(), "後臺\r\n處理\r\n");
    EXPECT_EQ(tv->Items()->Item(0)->Text(), "採購");
    EXPECT_EQ(tv->Items()->Item(1)->Text(), "請購");
    EXPECT_EQ(tabs->Tabs()->Text(), "條件\r\n選項\r\n");
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(sb->Panels()->Items(0)->Text(), "狀態");
    EXPECT_TRUE(menu->OwnerDraw());
    EXPECT_EQ(grid->Cells(1, 1), "採購");
    EXPECT_EQ(grid->Cells(0, 0), "");
    EXPECT_EQ(agrid->Cells(0, 1), "處理");
    EXPECT_EQ(agrid->HintCell(1, 1), "請購");
    EXPECT_EQ(agrid->HintRow(0), "後臺");
    EXPECT_EQ(agrid->HintCol(1), "單號");
    EXPECT_EQ(agrid->CellFont(0, 0)->Charset(), 136);
    EXPECT_EQ(nav->ButtonHint(kv::nbDelete), "刪除記錄");
    // Build sets a hint for the delete button only, so this one is still the navigator's own
    // English text.
    EXPECT_EQ(nav->ButtonHint(kv::nbFirst), "First record");
    // Mapped items: the shown part is converted, the stored value stays data.
    EXPECT_EQ(ww->Items()->Text(), "採購\t采购\r\n請購\t请购\r\n");
    EXPECT_EQ(ww->ItemIndex(), 1);
}

// Here system and database use 950 and the interface 936. The texts inside the controls must come
// out just as Build wrote them, although styles, charset and menu drawing still change.
TEST_F(ConvControlTest, SimplifiedInterfaceOnATraditionalSystemChangesFontsAndStylesOnly) {
    Build("936", "950", "950");
    // Build gives the form no caption, so the one text expected to change here is set by the test
    // itself.
    form->SetCaption("后台处理");
    conv->ConvertFormTexts(form.get());
    EXPECT_EQ(form->Caption(), "後臺處理") << "the system draws the title in its code page";
    EXPECT_EQ(cboDrop->Items()->Text(), "后台处理\r\n直接处理\r\n定时处理\r\n");
    EXPECT_EQ(cboDrop->Style(), kv::csOwnerDrawVariable);
    EXPECT_EQ(cboList->ItemIndex(), 2);
    EXPECT_EQ(cboSimple->ItemIndex(), -1) << "class-specific steps run for mode 2 only";
    EXPECT_EQ(lst->Style(), kv::lbOwnerDrawFixed);
    EXPECT_EQ(lv->Column(0)->Caption(), "单号");
    EXPECT_EQ(tv->Items()->Item(0)->Text(), "采购");
    EXPECT_EQ(sb->Panels()->Items(0)->Text(), "状态");
    EXPECT_EQ(grid->Cells(1, 1), "采购");
    EXPECT_EQ(agrid->HintCell(1, 1), "请购");
    EXPECT_EQ(cboDrop->Font()->Charset(), 134);
    EXPECT_EQ(cboDrop->Font()->Name(), "SimSun");
    EXPECT_TRUE(menu->OwnerDraw());
}

} // namespace
