// The host's own windows of --gui, answered headless as a person would.
#include <gtest/gtest.h>

#include "host/services/HostDialogs.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"

using namespace kvhost;
using kv::Variant;

namespace {

// The order of these rows matters: the tests below expect PickRows to answer positions in this
// table, so 李四 is 1 and 张三 is 2.
TRows People() {
    return {{Variant("U001"), Variant("王小明")},
            {Variant("U002"), Variant("李四")},
            {Variant("U012"), Variant("张三")}};
}

// A control of the wrong class comes back null just like an absent one, and both are recorded as a
// failure under the name asked for.
template <class T> T* Find(kv::TCustomForm& f, const char* name) {
    auto* c = dynamic_cast<T*>(kv::FindFormControl(f, name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

TEST(HostDialogs, TheLookupWindowFiltersAndAnswersTheChosenRows) {
    {
        // The responder has to be in place before PickRows is called, because it presses the
        // button in the window that call opens. The inner block ends it before the next answer is
        // installed.
        kv::TResponderScope answer([](kv::TCustomForm& f) {
            EXPECT_EQ(f.Caption(), "PURTC 01");
            auto* list = Find<kv::TListView>(f, "lvRows");
            EXPECT_EQ(list->Items()->Count(), 3);
            EXPECT_EQ(list->Column(1)->Caption(), "姓名");
            kv::TypeText(Find<kv::TWinControl>(f, "edFilter"), "李");
            EXPECT_EQ(list->Items()->Count(), 1);
            kv::ClickButton(f, "btnOk");
        });
        // The filter leaves one line in the list, yet the answer is 1 and not 0: rows are counted
        // in the table passed in, not in the filtered view. No row was clicked either, so OK takes
        // the one that is left.
        EXPECT_EQ(PickRows("PURTC 01", {"代号", "姓名"}, People(), false),
                  (std::vector<size_t>{1}));
    }
    {
        kv::TResponderScope answer([](kv::TCustomForm& f) {
            auto* list = Find<kv::TListView>(f, "lvRows");
            // All three codes begin with U0, so the lower-case filter must keep every row, or
            // Item(2) below would not exist.
            kv::TypeText(Find<kv::TWinControl>(f, "edFilter"), "u0");
            list->ClickItem(list->Items()->Item(0));
            list->ClickItem(list->Items()->Item(2), {kv::ssCtrl});
            kv::ClickButton(f, "btnOk");
        });
        // With the last argument true the Ctrl click adds to the first choice instead of replacing
        // it. The empty title list is accepted too.
        EXPECT_EQ(PickRows("KVTMA 04", {}, People(), true), (std::vector<size_t>{0, 2}));
    }
    kv::TResponderScope cancel([](kv::TCustomForm& f) { kv::ClickButton(f, "btnCancel"); });
    // Cancelling answers nullopt, which a caller can tell from a list of rows.
    EXPECT_EQ(PickRows("PURTC 01", {}, People(), false), std::nullopt);
}

TEST(HostDialogs, TheDatePickerStepsMonthsAndShowsRepublicYearsWhenAsked) {
    EXPECT_EQ(MonthCaption(2025, 1, false), "2025年01月");
    // Republic years count from 1911: 2025 - 1911 = 114. The code page picks only the wording
    // around the number.
    EXPECT_EQ(MonthCaption(2025, 1, true), "民国114年01月");
    EXPECT_EQ(MonthCaption(2025, 1, true, "950"), "民國114年01月");
    EXPECT_EQ(MonthCaption(2025, 1, true, "437"), "ROC 114-01");
    EXPECT_EQ(MonthCaption(2025, 1, false, "437"), "2025-01");
    std::vector<std::string> captions;
    {
        // The captions are collected by reference and compared after the window has closed.
        kv::TResponderScope answer([&](kv::TCustomForm& f) {
            auto* month = Find<kv::TControl>(f, "lblMonth");
            captions.push_back(month->Caption());
            kv::ClickButton(f, "btnNext");
            captions.push_back(month->Caption());
            kv::ClickButton(f, "btnOk");
        });
        // 31 January, one month on: the last day of February.
        EXPECT_EQ(PickDate("20250131", true), "20250228");
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"民国114年01月", "民国114年02月"}));
    {
        kv::TResponderScope answer([](kv::TCustomForm& f) {
            auto* grid = Find<kv::TStringGrid>(f, "grdDays");
            // 1 March 2024 is a Friday: the 14th stands in the third week's Thursday.
            EXPECT_EQ(grid->Cells(5, 1), "1");
            // Cells takes the column first, with Sunday as column 0 and the days starting in row
            // 1. The 1st is in column 5, so the 14th is 5 + 13 = 18 cells on from that Sunday: 18
            // / 7 = 2 weeks down, row 3, and 18 % 7 = 4, Thursday.
            EXPECT_EQ(grid->Cells(4, 3), "14");
            grid->ClickCell(4, 3);
            grid->ClickCell(0, 1); // an empty cell is no day
            kv::ClickButton(f, "btnOk");
        });
        EXPECT_EQ(PickDate("20240301", false), "20240314");
    }
    kv::TResponderScope cancel([](kv::TCustomForm& f) { kv::ClickButton(f, "btnCancel"); });
    // A starting text that is no date must not throw on the way to the cancelled answer.
    EXPECT_EQ(PickDate("bad", false), std::nullopt);
}

TEST(HostDialogs, ThePhrasePickerAnswersTheChosenPhrase) {
    kv::TResponderScope answer([](kv::TCustomForm& f) {
        auto* list = Find<kv::TListBox>(f, "lbPhrases");
        EXPECT_EQ(list->Items()->Count(), 2);
        list->ClickItem(1);
        kv::ClickButton(f, "btnOk");
    });
    // ClickItem counts from 0, and the answer is the phrase itself, not its position.
    EXPECT_EQ(PickPhrase({"请尽快处理", "已确认"}), "已确认");
}
