/*
 * Drives a combo box, a list box and a spin edit by code and by simulated input, and checks that
 * text, selection and events stay in step. A test makes its controls through the fixture, which
 * puts them on a form of its own. Key presses come after the form is shown and the control has the
 * focus.
 */
#include "platform/vcl/Headless.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Spin.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {
struct ListFixture : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    // The form is both owner and parent, so a test must not delete the pointer it gets back.
    template <class T> T* Make() {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        return c;
    }
};
} // namespace

TEST_F(ListFixture, ComboBoxStylesItemIndexAndText) {
    auto* cb = Make<TComboBox>();
    cb->Items()->SetText("星期日\r\n星期一\r\n星期二\r\n");
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    cb->SetItemIndex(1);
    EXPECT_EQ(cb->Text(), "星期一");
    EXPECT_EQ(changes, 0); // code raises no OnChange
    cb->SetText("free text");
    EXPECT_EQ(cb->ItemIndex(), -1);
    cb->SetText("星期二");
    EXPECT_EQ(cb->ItemIndex(), 2);

    SetPropText(*cb, "Style", "csDropDownList");
    // In this style text that matches no item is dropped, where the free style above kept it.
    cb->SetText("nothing like it");
    EXPECT_EQ(cb->ItemIndex(), -1);
    EXPECT_EQ(cb->Text(), "");
    form->Show();
    cb->SetFocus();
    // Starting from -1, the first Down picks item 0 and the second item 1. Both raise OnChange,
    // unlike the calls made from code.
    PressKey(cb, VK_DOWN);
    PressKey(cb, VK_DOWN);
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes, 2);
    cb->SelectItem(0);
    EXPECT_EQ(cb->Text(), "星期日");
    EXPECT_EQ(changes, 3);

    // With three items, 3 is the first index past the end, and -2 lies below the -1 that stands
    // for no selection.
    for (int bad : {-2, 3, 100})
        EXPECT_THROW(cb->SetItemIndex(bad), EListError) << bad;
    EXPECT_THROW(SetPropText(*cb, "ItemIndex", "9"), Exception);
    EXPECT_EQ(cb->ItemIndex(), 0);
    cb->Items()->Delete(0); // the selected line goes: nothing selected
    EXPECT_EQ(cb->ItemIndex(), -1);
}

TEST_F(ListFixture, ComboBoxTypingAndSortedItems) {
    auto* cb = Make<TComboBox>();
    form->Show();
    cb->SetFocus();
    TypeText(cb, "ab");
    PressKey(cb, VK_BACK);
    EXPECT_EQ(cb->Text(), "a");
    cb->Items()->SetText("c\r\na\r\nb\r\n");
    cb->SetItemIndex(0);
    cb->SetSorted(true);
    EXPECT_EQ(cb->Items()->CommaText(), "a,b,c");
    EXPECT_EQ(cb->ItemIndex(), 2); // still "c"
}

TEST_F(ListFixture, ListBoxSelection) {
    auto* lb = Make<TListBox>();
    lb->Items()->SetCommaText("a,b,c,d");
    lb->ClickItem(1);
    EXPECT_TRUE(lb->Selected(1));
    lb->ClickItem(2);
    EXPECT_FALSE(lb->Selected(1));
    lb->SetMultiSelect(true);
    // Ctrl adds item 0 and becomes the start of the range, so Shift on item 3 covers 0 to 3, four
    // items.
    lb->ClickItem(0, {ssCtrl});
    lb->ClickItem(3, {ssShift});
    EXPECT_EQ(lb->SelCount(), 4);
    EXPECT_THROW(lb->Selected(4), EListError);
}

TEST_F(ListFixture, SpinEditKeepsItsNumberInRange) {
    auto* se = Make<TSpinEdit>();
    SetPropText(*se, "MinValue", "0");
    SetPropText(*se, "MaxValue", "23");
    se->SetValue(30);
    EXPECT_EQ(se->Text(), "23");
    form->Show();
    se->SetFocus();
    PressKey(se, VK_UP);
    EXPECT_EQ(se->Value(), 23);
    PressKey(se, VK_DOWN);
    EXPECT_EQ(se->Value(), 22);
    se->SelectAll();
    // The selected "22" is replaced. 45 is above the maximum of 23 but may stand while the field
    // has the focus.
    TypeText(se, "4x5"); // letters are refused
    EXPECT_EQ(se->Text(), "45");
    auto* other = Make<TSpinEdit>();
    other->SetFocus(); // leaving puts the value back into the range
    EXPECT_EQ(se->Text(), "23");
    se->SetText("");
    EXPECT_EQ(se->Value(), 0);
}
