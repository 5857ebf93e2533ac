/*
 * Turns textual form descriptions into live control trees and checks the result through each
 * control's own accessors. ParseFormDescription parses the text, ReadComponent applies it to an
 * empty TForm, and Find then fetches controls by name from the form itself, even those nested
 * several levels down. The first test reads one large description in which many properties refer
 * to things that appear further on in the text. The second sends broken descriptions through the
 * same two calls and expects an EReadError whose message points at the offending spot.
 */
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/ToolBar.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A form built of the controls the job forms use, as their descriptions do.
const char* kForm = R"(object frmProbe: TForm
  Caption = 'frmBaseGene'
  object pnlCondition: TPanel
    Align = alLeft
    Width = 151
    BevelOuter = bvNone
    Caption = ' '
    object ToolBar1: TToolBar
      ButtonWidth = 25
      ButtonHeight = 24
      Flat = True
      Images = ImageList1
      object btnInsert: TToolButton
        Left = 0
        ImageIndex = 1
        Caption = '保存(&S)'
      end
      object ToolButton1: TToolButton
        Left = 25
        ImageIndex = 4
        DropdownMenu = mnList
        Caption = 'ViewIcon'
      end
    end
    object lstCondition: TListView
      Align = alClient
      SortType = stText
      ColumnClick = False
      LargeImages = ImageList1
      PopupMenu = muOperation
      Columns = <
        item
          Caption = '方案名称'
          Width = 80
        end
        item
          Caption = '创建时间'
          Alignment = taRightJustify
        end>
    end
  end
  object Splitter1: TSplitter
    Left = 151
    Width = 3
  end
  object pgOption: TPageControl
    Align = alClient
    ActivePage = tsOption2
    object tsOption1: TTabSheet
      Caption = '基本选项'
      object cbo1: TComboBox
        Style = csDropDownList
        ItemIndex = 1
        Items.Strings = (
          '第 1 个'
          '第 2 个')
      end
      object meMemo: TMemo
        Lines.Strings = (
          'one'
          'two')
      end
    end
    object tsOption2: TTabSheet
      Caption = '系统选项'
      object edPrintDate: TMaskEdit
        EditMask = '9999/99/99;1; '
        Text = '2024/03/05'
      end
      object grpGenTime: TGroupBox
        Caption = '生成时间'
        object rdoRealTime: TRadioButton
          Caption = '实时生成信息'
        end
        object rdoQueue: TRadioButton
          Caption = '放入工作队列'
          Checked = True
        end
      end
      object edHour: TSpinEdit
        MaxValue = 23
        MinValue = 0
        Value = 7
      end
    end
  end
  object Panel1: TPanel
    Align = alBottom
    Height = 43
    object btnOk: TBitBtn
      Caption = '确定'
      Kind = bkOK
    end
    object btnPeriod: TSpeedButton
      AllowAllUp = True
      GroupIndex = 1
      Caption = '周期性'
    end
    object chkNotify: TCheckBox
      Caption = '完成后通知'
    end
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Text = 'ready'
      end>
  end
  object muOperation: TPopupMenu
    object N2: TMenuItem
      Caption = '开启(&O)'
    end
  end
  object mnList: TPopupMenu
    object N7: TMenuItem
      Caption = '大型图标(&G)'
      RadioItem = True
      Checked = True
    end
    object N8: TMenuItem
      Caption = '小型图标(&M)'
      RadioItem = True
    end
  end
  object ImageList1: TImageList
    Height = 18
    Width = 18
  end
end
)";

// dynamic_cast gives null both for a missing name and for a component of another class, so one
// check covers both, and the failure message carries the name that was looked up.
template <class T> T* Find(TComponent& root, const char* name) {
    auto* c = dynamic_cast<T*>(root.FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

TEST(ControlDescription, TheJobFormControlsReadFromADescription) {
    // The form has no owner, so the unique_ptr is what releases it, through TFreeDeleter.
    std::unique_ptr<TForm, TFreeDeleter> f(New<TForm>(nullptr));
    ReadComponent(*f, ParseFormDescription(kForm, "TfrmProbe"), "TfrmProbe");

    auto* pg = Find<TPageControl>(*f, "pgOption");
    EXPECT_EQ(pg->PageCount(), 2);
    // ActivePage stands in the description before either tab sheet, so the name can only be
    // resolved once the child objects have been read.
    EXPECT_EQ(pg->ActivePage()->Name(), "tsOption2");
    // Only the active page is visible; reading the pages must not leave the first one showing.
    EXPECT_FALSE(Find<TTabSheet>(*f, "tsOption1")->Visible());
    // The middle field of the mask is 1, so Text keeps the slashes.
    EXPECT_EQ(Find<TMaskEdit>(*f, "edPrintDate")->Text(), "2024/03/05");
    // ItemIndex = 1 comes before Items.Strings in the description, so the index has to outlast the
    // loading of the list. It counts from zero and therefore picks the second entry.
    EXPECT_EQ(Find<TComboBox>(*f, "cbo1")->Text(), "第 2 个");
    EXPECT_EQ(Find<TMemo>(*f, "meMemo")->Text(), "one\r\ntwo");
    EXPECT_TRUE(Find<TRadioButton>(*f, "rdoQueue")->Checked());
    EXPECT_EQ(Find<TSpinEdit>(*f, "edHour")->Value(), 7);

    auto* lv = Find<TListView>(*f, "lstCondition");
    // Asserted rather than expected, because the next check indexes column 1.
    ASSERT_EQ(lv->Columns()->Count(), 2);
    EXPECT_EQ(lv->Column(1)->Alignment(), taRightJustify);
    // ImageList1 is the last object of the form, far below the list view that names it. Comparing
    // pointers shows that the reference reached that very component.
    EXPECT_EQ(lv->LargeImages(), f->FindComponent("ImageList1"));
    EXPECT_FALSE(lv->ColumnClick());

    auto* tb = Find<TToolBar>(*f, "ToolBar1");
    ASSERT_EQ(tb->ButtonCount(), 2);
    // Another forward reference: the menu is declared after the toolbar. Button 1 is ToolButton1,
    // the second in the order of the description.
    EXPECT_EQ(tb->Buttons(1)->DropdownMenu(), f->FindComponent("mnList"));
    auto* mn = Find<TPopupMenu>(*f, "mnList");
    ASSERT_EQ(mn->Items()->Count(), 2);
    EXPECT_TRUE(mn->Items()->Items(0)->Checked());

    auto* ok = Find<TBitBtn>(*f, "btnOk");
    EXPECT_EQ(ok->Caption(), "确定"); // the caption read before the kind stays
    // The description sets neither ModalResult nor Default; both follow from Kind = bkOK.
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_TRUE(ok->Default());
    auto* period = Find<TSpeedButton>(*f, "btnPeriod");
    // A nonzero GroupIndex makes the button stay down after a click. The second click can release
    // it only because AllowAllUp is True; otherwise the last pressed button of a group stays down.
    period->Click();
    EXPECT_TRUE(period->Down());
    period->Click();
    EXPECT_FALSE(period->Down());

    EXPECT_EQ(Find<TStatusBar>(*f, "StatusBar1")->Panel(0)->Text(), "ready");
    EXPECT_EQ(Find<TImageList>(*f, "ImageList1")->Width(), 18);
}

TEST(ControlDescription, WrongValuesNameTheLine) {
    struct Case {
        const char* text;
        // A part of the message, not the whole: a line number in three cases, the unknown
        // property's name in the last.
        const char* expect;
    } cases[] = {
        {"object f: TForm\n  object e: TMaskEdit\n    EditMask = '9999;1;_'\n    Text = 'abcd'\n  "
         "end\nend\n",
         "line 4"},
        {"object f: TForm\n  object c: TComboBox\n    Style = csNoSuchStyle\n  end\nend\n",
         "line 3"},
        {"object f: TForm\n  object b: TSpeedButton\n    NumGlyphs = 5\n  end\nend\n", "line 3"},
        {"object f: TForm\n  object l: TListView\n    Columns = <\n      item\n        Colour = "
         "1\n "
         "     end>\n  end\nend\n",
         "Colour"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh form, since a failed read may leave controls behind.
        std::unique_ptr<TForm, TFreeDeleter> f(New<TForm>(nullptr));
        try {
            ReadComponent(*f, ParseFormDescription(c.text, "TfrmBad"), "TfrmBad");
            // ADD_FAILURE records the missing exception and lets the remaining cases run, where
            // FAIL would leave the test.
            ADD_FAILURE() << c.text;
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.expect), std::string::npos) << e.Message();
        }
    }
}
