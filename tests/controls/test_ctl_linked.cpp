// Linked labels and edits with their own labels: placement on all four sides,
// the refusal of a second label for one control, and the label's life.
#include "CtlFixture.h"
#include "controls/DBLabel.h"
#include "controls/KvtEdit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PropHelpers.h"

using namespace kelm44;
using namespace ctltest;

namespace {

using Bounds = std::vector<int>;
Bounds BoundsOf(const kv::TControl* c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

class LinkedLabelTest : public CtlTest {
protected:
    TDBLabel* NewLabel() {
        auto* l = Make<TDBLabel>();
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
    const Case cases[] = {
        {psTop, {100, 50, 120, 21}, 100, 29},    {psTop, {100, 0, 120, 21}, 100, 0},
        {psBottom, {100, 50, 120, 21}, 100, 75}, {psLeft, {100, 50, 120, 21}, 36, 52},
        {psLeft, {100, 50, 120, 17}, 36, 50},    {psLeft, {10, 3, 120, 30}, 0, 10},
        {psRight, {100, 50, 120, 21}, 224, 52},  {psRight, {100, 0, 120, 5}, 224, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " " << c.control[1] << " " << c.control[3]);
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
    l->SetGap(4); // unchanged: nothing
    EXPECT_EQ(l->Left(), 36);
    l->SetGap(6);
    EXPECT_EQ(BoundsOf(l), (Bounds{84, 82, 60, 17}));
    ed->SetLeft(200);
    l->SetAutoCaption(true); // always runs both steps
    EXPECT_EQ(l->Left(), 134);
    l->SetAutoAlign(false);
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
    EXPECT_EQ(l2->FocusControl(), ed2);
    kv::ClearDialogLog();
    l1->SetFocusControl(ed1);
    EXPECT_TRUE(kv::DialogLog().empty());
    delete ed1;
    EXPECT_EQ(l1->FocusControl(), nullptr);
}

TEST_F(LinkedLabelTest, DescriptionsUseTheLabelByClassName) {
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
    EXPECT_EQ(BoundsOf(l), (Bounds{28, 24, 48, 13}));
}

#ifndef KV_REDUCED

class EditLabelTest : public CtlTest {
protected:
    TKvEdit* NewEdit() {
        auto* e = Make<TKvEdit>();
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
    EXPECT_EQ(l->Owner(), e);
    EXPECT_EQ(l->FocusControl(), e);
    EXPECT_EQ(l->Caption(), "");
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
    EXPECT_EQ(BoundsOf(e->EditLabel()), (Bounds{46, 64, 60, 17}));
    e->SetLabelSpacing(10);
    EXPECT_EQ(e->EditLabel()->Left(), 40);
    e->SetLabelSpacing(-1); // ignored
    EXPECT_EQ(e->LabelSpacing(), 10);
    EXPECT_EQ(e->EditLabel()->Left(), 40);
    e->EditLabel()->SetLeft(0);
    e->SetLabelCaption("每隔");
    EXPECT_EQ(e->EditLabel()->Left(), 40);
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
    EXPECT_EQ(e->EditLabel()->Left(), 186);
}

#endif

} // namespace
