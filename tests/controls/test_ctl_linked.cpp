// Linked labels and edits with their own labels: placement on all four sides,
// the refusal of a second label for one control, and the label's life.
#include "CtlFixture.h"
#include "controls/DBLabel.h"
#include "controls/KvtEdit.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/vcl/TextMetrics.h"
#include <functional>

using namespace kelm44;
using namespace ctltest;

namespace {

using Bounds = std::vector<int>;
// Compares the exact bounds, as left, top, width and height, of labels and buttons that belong to
// an edit. A TDBLabel is a separate component linked to a control: it places itself when its own
// properties are set and does not follow the control. TKvEdit and TKvBtnDBEdit own their label,
// and the latter a button too, and carry them along when they move, hide or change parent. Most
// tests fix the label at 60 x 17, so that the expected numbers do not depend on the font.
// CaptionSourceTest adds the chain from edit to data source, dataset and field from which a linked
// label takes its caption.
Bounds BoundsOf(const kv::TControl* c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

class LinkedLabelTest : public CtlTest {
protected:
    // A label of a fixed size, so that the placement is the only thing moving it.
    TDBLabel* NewLabel() {
        auto* l = Make<TDBLabel>();
        // With AutoSize on, a new caption would change the size and with it the expected left
        // edge.
        l->SetAutoSize(false);
        // None of the expected positions is 300, 200, so a label that was not placed shows up at
        // once.
        l->SetBounds(300, 200, 60, 17);
        return l;
    }
};

TEST_F(LinkedLabelTest, Defaults) {
    auto* l = NewLabel();
    EXPECT_EQ(l->Caption(), "挂靠标签");
    EXPECT_TRUE(l->AutoAlign());
    EXPECT_TRUE(l->AutoCaption());
    EXPECT_EQ(l->Pos(), psLeft);
    EXPECT_EQ(l->Gap(), 4);
    EXPECT_EQ(l->FocusControl(), nullptr);
}

TEST_F(LinkedLabelTest, PlacementOnAllSides) {
    struct Case {
        TPos pos;
        Bounds control;
        int left, top;
    };
    // For the edit at 100, 50, 120 x 21 the gap of 4 gives 50 - 17 - 4 = 29 above, 50 + 21 + 4 =
    // 75 below, 100 - 60 - 4 = 36 on the left and 100 + 120 + 4 = 224 on the right. At the sides
    // the label is centred with both halves rounded down: 50 + 10 - 8 = 52. Results below zero
    // become 0, as with 10 - 60 - 4 = -54.
    const Case cases[] = {
        {psTop, {100, 50, 120, 21}, 100, 29},    {psTop, {100, 0, 120, 21}, 100, 0},
        {psBottom, {100, 50, 120, 21}, 100, 75}, {psLeft, {100, 50, 120, 21}, 36, 52},
        {psLeft, {100, 50, 120, 17}, 36, 50},    {psLeft, {10, 3, 120, 30}, 0, 10},
        {psRight, {100, 50, 120, 21}, 224, 52},  {psRight, {100, 0, 120, 5}, 224, 0},
    };
    for (const Case& c : cases) {
        // Several rows share a side, so the trace adds the control's top and height to tell them
        // apart.
        SCOPED_TRACE(testing::Message() << c.pos << " " << c.control[1] << " " << c.control[3]);
        // A new edit for each row, as a second label on the same one would be refused.
        auto* ed = Make<kv::TMaskEdit>();
        ed->SetBounds(c.control[0], c.control[1], c.control[2], c.control[3]);
        auto* l = NewLabel();
        l->SetPos(c.pos);
        l->SetFocusControl(ed);
        EXPECT_EQ(BoundsOf(l), (Bounds{c.left, c.top, 60, 17}));
        // A plain mask edit has no DataSource: the label keeps its own caption.
        EXPECT_EQ(l->Caption(), "挂靠标签");
    }
}

TEST_F(LinkedLabelTest, WhatPlacesTheLabelAgain) {
    auto* ed = Make<kv::TEdit>();
    ed->SetBounds(100, 50, 120, 21);
    auto* l = NewLabel();
    l->SetFocusControl(ed);
    ed->SetBounds(150, 80, 120, 21); // not followed
    EXPECT_EQ(l->Left(), 36);
    // Had this placed the label, left would now be 150 - 60 - 4 = 86.
    l->SetGap(4); // unchanged: nothing
    EXPECT_EQ(l->Left(), 36);
    l->SetGap(6);
    // Both the new gap and the edit's move take effect here: 150 - 60 - 6 = 84 and 80 + 10 - 8 =
    // 82.
    EXPECT_EQ(BoundsOf(l), (Bounds{84, 82, 60, 17}));
    ed->SetLeft(200);
    l->SetAutoCaption(true); // always runs both steps
    // AutoCaption was already true, yet setting it picked up the edit's new left edge: 200 - 60 -
    // 6 = 134.
    EXPECT_EQ(l->Left(), 134);
    l->SetAutoAlign(false);
    // With AutoAlign off the new side is only remembered. Switching AutoAlign on then uses it: 200
    // + 120 + 6 = 326.
    l->SetPos(psRight);
    EXPECT_EQ(l->Left(), 134);
    l->SetAutoAlign(true);
    EXPECT_EQ(l->Left(), 326);
}

TEST_F(LinkedLabelTest, SecondLabelForTheSameControlIsRefused) {
    auto* ed1 = Make<kv::TEdit>();
    auto* ed2 = Make<kv::TEdit>();
    auto* l1 = NewLabel();
    auto* l2 = NewLabel();
    l1->SetFocusControl(ed1);
    l2->SetFocusControl(ed2);
    l2->SetFocusControl(ed1);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"不能同时有两个 DBLabel 指到同一个 Control."});
    EXPECT_EQ(kv::DialogLog()[0].Kind, kv::mtError);
    // The refusal leaves the earlier link in place.
    EXPECT_EQ(l2->FocusControl(), ed2);
    kv::ClearDialogLog();
    l1->SetFocusControl(ed1);
    EXPECT_TRUE(kv::DialogLog().empty());
    delete ed1;
    // The label must forget a freed control, or its next placement would read freed memory.
    EXPECT_EQ(l1->FocusControl(), nullptr);
}

TEST_F(LinkedLabelTest, DescriptionsUseTheLabelByClassName) {
    // The label names edPrintDate before that edit is described, so the link can be made only once
    // both have been read.
    kv::RegisterFormResource("TfrmCtlLabels", R"(object frmCtlLabels: TForm
  object lblToday: TDBLabel
    Width = 48
    Height = 13
    Caption = '制表日期'
    FocusControl = edPrintDate
    Gap = 4
  end
  object edPrintDate: TMaskEdit
    Left = 80
    Top = 20
    Width = 90
    Height = 21
  end
end
)");
    kv::ReadComponentRes("TfrmCtlLabels", *form);
    kv::UnregisterFormResource("TfrmCtlLabels");
    auto* l = dynamic_cast<TDBLabel*>(form->FindComponent("lblToday"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Caption(), "制表日期");
    // Sized to its caption when loading ended, then placed with that size.
    const int w = kv::TextWidth(*l->Font(), "制表日期"), h = kv::TextHeight(*l->Font());
    // If the measured width happened to be the written 48, the bounds below could not show that
    // the label was resized.
    ASSERT_NE(w, 48);
    // Left is the edit's 80 less the measured width and the gap of 4; the top centres the measured
    // height on the edit, with half of 21 rounded down to 10.
    EXPECT_EQ(BoundsOf(l), (Bounds{80 - w - 4, 20 + 10 - h / 2, w, h}));
}

// A data source over a dataset with the persistent field PRINTDATE.
class CaptionSourceTest : public LinkedLabelTest {
protected:
    void SetUp() override {
        LinkedLabelTest::SetUp();
        // The form owns the dataset, the field, the source and the edit, so TearDown frees them
        // together with it.
        data = kv::New<kv::TClientDataSet>(form);
        auto* f = kv::New<kv::TField>(form);
        f->SetFieldName("PRINTDATE");
        f->SetDisplayLabel("制表日期");
        f->SetDataSet(data);
        source = kv::New<kv::TDataSource>(form);
        source->SetDataSet(data);
        edit = Make<kv::TDBEdit>();
        edit->SetDataSource(source);
        // Written in small letters on purpose of the check: the field is named PRINTDATE, and the
        // label still finds it, so the case of the name does not matter.
        edit->SetDataField("printdate");
    }
    kv::TClientDataSet* data = nullptr;
    kv::TDataSource* source = nullptr;
    kv::TDBEdit* edit = nullptr;
};

TEST_F(CaptionSourceTest, CaptionIsTheFieldsDisplayLabel) {
    auto* l = NewLabel();
    l->SetFocusControl(edit);
    EXPECT_EQ(l->Caption(), "制表日期");
}

TEST_F(CaptionSourceTest, WithoutTheFieldTheCaptionStays) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // The rows build on one another and nothing is undone between them: the field name NONE stays
    // while first the dataset and then the data source is taken away.
    const Case cases[] = {
        {"no such field", [&] { edit->SetDataField("NONE"); }},
        {"no dataset", [&] { source->SetDataSet(nullptr); }},
        {"no data source", [&] { edit->SetDataSource(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        auto* l = NewLabel();
        // A caption of its own, neither the default nor the field's label, so that a change of any
        // kind would be seen.
        l->SetCaption("mine");
        l->SetFocusControl(edit);
        EXPECT_EQ(l->Caption(), "mine");
        // The edit is given free for the next row, whose new label would otherwise be refused as
        // the second one.
        l->SetFocusControl(nullptr);
    }
    // AutoCaption off keeps it too.
    edit->SetDataSource(source);
    source->SetDataSet(data);
    edit->SetDataField("PRINTDATE");
    auto* l = NewLabel();
    // Switched off before the link is made, since linking would already fetch the caption.
    l->SetAutoCaption(false);
    l->SetFocusControl(edit);
    EXPECT_EQ(l->Caption(), "挂靠标签");
    // Switching it on fetches the caption from the existing link at once.
    l->SetAutoCaption(true);
    EXPECT_EQ(l->Caption(), "制表日期");
}

#ifndef KV_REDUCED

class EditLabelTest : public CtlTest {
protected:
    // With a label of a fixed size.
    TKvEdit* NewEdit() {
        auto* e = Make<TKvEdit>();
        // The label gets its fixed size before the edit gets its bounds, because the SetBounds of
        // the edit is what places the label.
        e->EditLabel()->SetAutoSize(false);
        e->EditLabel()->SetBounds(0, 0, 60, 17);
        e->SetBounds(100, 50, 120, 21);
        return e;
    }
};

TEST_F(EditLabelTest, LabelIsASubComponent) {
    auto* e = Make<TKvEdit>();
    kv::TLabel* l = e->EditLabel();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Name(), "EditLabel");
    // Names have to be unique only within one owner. As each edit owns its label, many edits on a
    // form can all have one named "EditLabel".
    EXPECT_EQ(l->Owner(), e);
    EXPECT_EQ(l->FocusControl(), e);
    EXPECT_EQ(l->Caption(), "");
    // The label lies beside the edit, so it needs the edit's parent; as a child of the edit it
    // would be clipped to the edit's own area.
    EXPECT_EQ(l->Parent(), form);
    EXPECT_EQ(e->LabelPosition(), lpLeft);
    EXPECT_EQ(e->LabelSpacing(), 4);
    // "Caption" is the label's, the edit's text stays its own.
    kv::SetStrPropByName(e, "Caption", "方案名");
    kv::SetStrPropByName(e, "Text", "A01");
    EXPECT_EQ(l->Caption(), "方案名");
    EXPECT_EQ(e->Text(), "A01");
    EXPECT_EQ(kv::GetStrPropByName(e, "Caption"), "方案名");
}

TEST_F(EditLabelTest, PlacementOnAllSides) {
    struct Case {
        TLabelPosition pos;
        int left, top;
    };
    // The same arithmetic as for linked labels with a spacing of 4, for example 100 - 60 - 4 = 36
    // and 50 + 10 - 8 = 52 on the left.
    const Case cases[] = {
        {lpAbove, 100, 29}, {lpBelow, 100, 75}, {lpLeft, 36, 52}, {lpRight, 224, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        TKvEdit* e = NewEdit();
        e->SetLabelPosition(c.pos);
        EXPECT_EQ(BoundsOf(e->EditLabel()), (Bounds{c.left, c.top, 60, 17}));
    }
}

TEST_F(EditLabelTest, FollowsBoundsSpacingAndCaption) {
    TKvEdit* e = NewEdit();
    e->SetBounds(110, 60, 120, 25);
    // Moving the edit is enough here: 110 - 60 - 4 = 46 and 60 + 12 - 8 = 64.
    EXPECT_EQ(BoundsOf(e->EditLabel()), (Bounds{46, 64, 60, 17}));
    e->SetLabelSpacing(10);
    EXPECT_EQ(e->EditLabel()->Left(), 40);
    e->SetLabelSpacing(-1); // ignored
    EXPECT_EQ(e->LabelSpacing(), 10);
    EXPECT_EQ(e->EditLabel()->Left(), 40);
    // Pushed away by hand, so that the return to 110 - 60 - 10 = 40 shows that a new caption
    // places the label again.
    e->EditLabel()->SetLeft(0);
    e->SetLabelCaption("每隔");
    EXPECT_EQ(e->EditLabel()->Left(), 40);
    // A label sized to its caption is placed with its new size.
    e->EditLabel()->SetAutoSize(true);
    e->SetLabelCaption("每隔一段");
    const int w = kv::TextWidth(*e->EditLabel()->Font(), "每隔一段");
    EXPECT_EQ(e->EditLabel()->Width(), w);
    // Left depends on the new width, so the label has to be resized before it is placed; the old
    // width of 60 would give 40 again.
    EXPECT_EQ(e->EditLabel()->Left(), 110 - w - 10);
}

TEST_F(EditLabelTest, ParentVisibilityEnablingAndTheLabelsEnd) {
    TKvEdit* e = NewEdit();
    auto* panel = Make<kv::TPanel>();
    e->SetParent(panel);
    EXPECT_EQ(e->EditLabel()->Parent(), panel);
    e->SetVisible(false);
    EXPECT_FALSE(e->EditLabel()->Visible());
    e->SetVisible(true);
    EXPECT_TRUE(e->EditLabel()->Visible());
    e->SetEnabled(false);
    EXPECT_FALSE(e->EditLabel()->Enabled());
    // The label can be freed on its own. The edit must then drop its pointer, and the setters
    // called below must do without a label.
    delete e->EditLabel();
    EXPECT_EQ(e->EditLabel(), nullptr);
    e->SetLabelCaption("x"); // nothing to do, and no harm
    e->SetBounds(0, 0, 10, 10);
    e->SetVisible(false);
    EXPECT_EQ(e->LabelCaption(), "");
    // Freeing the panel frees the edit with its label.
    delete panel;
    EXPECT_EQ(form->FindComponent("EditLabel"), nullptr);
}

TEST_F(EditLabelTest, DescriptionsUseTheEditByClassName) {
    kv::RegisterFormResource("TfrmCtlEdits", R"(object frmCtlEdits: TForm
  object edEveryHour: TKvEdit
    Left = 120
    Top = 40
    Width = 60
    Height = 21
    MaxLength = 6
    Caption = '每隔'
    LabelPosition = lpRight
    LabelSpacing = 6
  end
end
)");
    kv::ReadComponentRes("TfrmCtlEdits", *form);
    kv::UnregisterFormResource("TfrmCtlEdits");
    auto* e = dynamic_cast<TKvEdit*>(form->FindComponent("edEveryHour"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->LabelCaption(), "每隔");
    EXPECT_EQ(e->MaxLength(), 6);
    // The right side counts from the edit's far edge: 120 + 60 + 6 = 186.
    EXPECT_EQ(e->EditLabel()->Left(), 186);
}

class ButtonEditTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        edit = Make<TKvBtnDBEdit>();
        edit->EditLabel()->SetAutoSize(false);
        edit->EditLabel()->SetBounds(0, 0, 60, 17);
        // Set last, so that the label with its fixed size and the button are both placed from
        // these bounds.
        edit->SetBounds(100, 50, 120, 21);
    }
    TKvBtnDBEdit* edit = nullptr;
};

TEST_F(ButtonEditTest, TheEmbeddedButton) {
    TGSpeedButton* b = edit->Button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "F2Button");
    EXPECT_EQ(b->Owner(), edit);
    // Owned by the edit but placed on the form, like the label, because it stands outside the
    // edit's area.
    EXPECT_EQ(b->Parent(), form);
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(edit->GlyphIndex(), 8);
    EXPECT_EQ(b->GlyphIndex(), 8);
    EXPECT_EQ(b->Caption(), "");
    EXPECT_EQ(edit->ButtonSpacing(), 2);
    // 100 + 120 + 2 = 222, and a square with the edit's height of 21 as its side.
    EXPECT_EQ(BoundsOf(b), (Bounds{222, 50, 21, 21}));
    edit->SetButtonSpacing(5);
    EXPECT_EQ(b->Left(), 225);
    edit->SetBounds(10, 5, 80, 25);
    // The changed spacing is kept when the edit moves: 10 + 80 + 5 = 95.
    EXPECT_EQ(BoundsOf(b), (Bounds{95, 5, 25, 25}));
    // Left is 10 - 60 - 4 = -54: unlike a linked label, this one is not held at zero. The top is 5
    // + 12 - 8 = 9.
    EXPECT_EQ(BoundsOf(edit->EditLabel()), (Bounds{-54, 9, 60, 17}));
    edit->SetGlyphIndex(9);
    EXPECT_EQ(b->GlyphIndex(), 9);
    edit->SetButtonHint("日期快手");
    EXPECT_EQ(b->Hint(), "日期快手");
    EXPECT_EQ(kv::GetStrPropByName(edit, "ButtonHint"), "日期快手");
}

TEST_F(ButtonEditTest, HidingDisablingAndMovingTakeLabelAndButton) {
    edit->SetVisible(false);
    EXPECT_FALSE(edit->EditLabel()->Visible());
    EXPECT_FALSE(edit->Button()->Visible());
    edit->SetVisible(true);
    EXPECT_TRUE(edit->Button()->Visible());
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->Button()->Enabled());
    EXPECT_FALSE(edit->EditLabel()->Enabled());
    auto* panel = Make<kv::TPanel>();
    edit->SetParent(panel);
    EXPECT_EQ(edit->Button()->Parent(), panel);
    EXPECT_EQ(edit->EditLabel()->Parent(), panel);
    delete edit->Button();
    // As with the label, the edit drops the pointer to a freed button, and the calls below have to
    // cope with null.
    EXPECT_EQ(edit->Button(), nullptr);
    edit->SetBounds(0, 0, 50, 20); // no button to place, and no harm
    edit->SetGlyphIndex(4);
    // The edit keeps the glyph number itself, so it can be set and read without a button.
    EXPECT_EQ(edit->GlyphIndex(), 4);
}

TEST_F(ButtonEditTest, ClickAsksForTheLookupOrRunsOnDialog) {
    auto* other = Make<kv::TEdit>();
    form->Show();
    // Moves the focus away, so that Focused in the request proves that the click gave it to the
    // edit.
    other->SetFocus();
    kv::ClickControl(edit->Button());
    ASSERT_EQ(form->requests.size(), 1u);
    EXPECT_EQ(form->requests[0].Control, edit);
    EXPECT_TRUE(form->requests[0].Focused);

    std::vector<kv::TObject*> dialogs;
    // A handler takes the place of the request: it gets the edit as sender, not the button, and
    // the number of requests stays at 1.
    edit->OnDialog = [&](kv::TObject* s) { dialogs.push_back(s); };
    other->SetFocus();
    kv::ClickControl(edit->Button());
    EXPECT_EQ(dialogs, std::vector<kv::TObject*>{edit});
    EXPECT_EQ(form->requests.size(), 1u);
    // Only the way through the request moves the focus; with OnDialog it stays where it was.
    EXPECT_TRUE(other->Focused());
}

TEST_F(ButtonEditTest, DescriptionsUseTheEditsByClassName) {
    kv::RegisterFormResource("TfrmCtlBtnEdits", R"(object frmCtlBtnEdits: TForm
  object edConName: TKvDBEdit
    Left = 90
    Top = 8
    Width = 100
    Height = 21
    Caption = '方案名'
    DataField = 'NCONDITION'
  end
  object edDate: TKvBtnDBEdit
    Left = 90
    Top = 40
    Width = 100
    Height = 21
    ButtonHint = '日期快手'
    ButtonSpacing = 3
    GlyphIndex = 9
  end
end
)");
    kv::ReadComponentRes("TfrmCtlBtnEdits", *form);
    kv::UnregisterFormResource("TfrmCtlBtnEdits");
    auto* name = dynamic_cast<TKvDBEdit*>(form->FindComponent("edConName"));
    auto* date = dynamic_cast<TKvBtnDBEdit*>(form->FindComponent("edDate"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(name->LabelCaption(), "方案名");
    // The field name is kept although the description gives no data source.
    EXPECT_EQ(name->DataField(), "NCONDITION");
    EXPECT_EQ(date->Button()->GlyphIndex(), 9);
    EXPECT_EQ(date->Button()->Hint(), "日期快手");
    // The spacing read from the description is used for the placement: 90 + 100 + 3 = 193.
    EXPECT_EQ(BoundsOf(date->Button()), (Bounds{193, 40, 21, 21}));
}

#endif

} // namespace
