/*
 * Checks that a label sizes itself to its caption, measured with the same text functions and font
 * the expectations use.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"
#include <gtest/gtest.h>

using namespace kv;

TEST(Label, AutoSizeFollowsTheCaption) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    auto* l = new TLabel(form.get());
    l->SetParent(form.get());
    l->SetCaption("制表日期");
    EXPECT_EQ(l->Width(), TextWidth(*l->Font(), "制表日期"));
    EXPECT_EQ(l->Height(), TextHeight(*l->Font()));
    EXPECT_GT(TextWidth(*l->Font(), "中"), TextWidth(*l->Font(), "a") * 3 / 2); // wide characters
    // A single ampersand marks the shortcut key and takes no width; a doubled one shows as one.
    l->SetCaption("&Save && exit");
    EXPECT_EQ(l->Width(), TextWidth(*l->Font(), "Save & exit"));
    l->SetCaption("one\r\ntwo lines");
    EXPECT_EQ(l->Height(), 2 * TextHeight(*l->Font()));
    // A right-justified label grows to the left.
    l->SetCaption("ab");
    l->SetAlignment(taRightJustify);
    l->SetLeft(100);
    // The right edge is the fixed point, so a wider caption must lower Left.
    int right = l->Left() + l->Width();
    l->SetCaption("abcd");
    EXPECT_EQ(l->Left() + l->Width(), right);
    l->SetAutoSize(false);
    l->SetCaption("a much longer caption");
    // With AutoSize off the width of the previous caption remains.
    EXPECT_EQ(l->Width(), TextWidth(*l->Font(), "abcd"));
}
