// The purchase order batch form: its two condition panels, the job parameter
// array they fill, and the F2 lookups of order numbers and dates.
#include "BatchFixture.h"
#include "jobforms/Kelm44CF.h"

namespace kelm44::test {
namespace {

using Strings = std::vector<std::string>;

// Opens the purchase order form with an order lookup that answers from a member, so a test can
// change what the lookup finds without replacing the method.
class Kelm44Fixture : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        // Reads orders at the time of each call through this, so an assignment made after the form
        // was opened still counts for the next lookup.
        host.Lookup->AddMethod("F2GetData", [this](std::span<kv::Variant>) { return orders; });
    }
    TfrmKelm44* Form() { return Batch<TfrmKelm44>(); }
    // Turns a one-dimensional variant array into strings using its own bounds. The argument must
    // hold an array, possibly behind a reference, which Target() resolves.
    static Strings Texts(const kv::Variant& v) {
        Strings out;
        const kv::VarArray& a = v.Target().Array();
        for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
            out.push_back(kv::VarToStr(a[i]));
        return out;
    }

    // Two rows of order type and number. A lookup from an edit takes only the first row, joined
    // with a dash; a lookup from the list takes both.
    kv::Variant orders = kv::VarArrayOf(
        {kv::VarArrayOf({"PO01", "00000000123"}), kv::VarArrayOf({"PO02", "00000000456"})});
};

TEST_F(Kelm44Fixture, SettingsOfThePurchaseOrderForm) {
    TfrmKelm44* f = Form();
    EXPECT_EQ(f->RevisionStamp, "880806-0.00.01");
    EXPECT_EQ(f->ConditionCount, 4);
    EXPECT_EQ(f->ProgramId, "KELM44");
    EXPECT_EQ(f->ServerClassName, "KELM44S.Class1");
    EXPECT_EQ(f->DateFieldNames, "sp02,edDate,meStartDate,meEndDate,edPrintDate");
    EXPECT_EQ(f->tsOption1->Caption(), "基本选项");
    // The two panels differ in style, direction, glyph and tab order, while the checks written
    // without a table column must hold for both.
    struct Case {
        TSelectPanel* panel;
        const char* caption;
        TSelectStyle style;
        bool vertical;
        int glyph;
        int tabOrder;
    } cases[] = {{f->sp01, "选择采购单号", sp_UserChoice, false, 8, 0},
                 {f->sp02, "选采购日期", sp_Range, true, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.panel->Caption(), c.caption);
        EXPECT_EQ(c.panel->Style(), c.style);
        EXPECT_TRUE(c.panel->UserChoice());
        EXPECT_EQ(c.panel->UseVertical(), c.vertical);
        EXPECT_EQ(c.panel->GlyphIndex(), c.glyph);
        EXPECT_EQ(c.panel->TabOrder(), c.tabOrder);
        EXPECT_EQ(c.panel->ChildHints()->Count(), 9);
        EXPECT_EQ(c.panel->OtherWidth(), 353);
    }
    EXPECT_EQ(f->sp01->BeginEdit()->EditMask(), TfrmKelm44::OrderNumberMask);
    EXPECT_EQ(f->sp01->EndEdit()->EditMask(), TfrmKelm44::OrderNumberMask);
    // This is the condition behind the next test: Enter in the end date leads to the following
    // page.
    EXPECT_TRUE(f->IsEnterNextPage(f->sp02->EndEdit()));
}

TEST_F(Kelm44Fixture, EnterInTheDateRangeShowsTheNextPage) {
    TfrmKelm44* f = Form();
    f->Show();
    f->sp02->EndEdit()->SetFocus();
    // The focus is set first, then Enter is pressed on the same edit. Since sp02's end edit counts
    // as the last on its page, the second option page comes up.
    kv::PressKey(f->sp02->EndEdit(), kv::VK_RETURN);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption2);
    // The order number panel moves on within the page.
    f->pgOption->SetActivePage(f->tsOption1);
    f->sp01->BeginEdit()->SetFocus();
    kv::PressKey(f->sp01->BeginEdit(), kv::VK_RETURN);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption1);
}

// Checks the request in both entry modes of sp01, first as a range and then as a list, on the same
// form.
TEST_F(Kelm44Fixture, ConditionsComeFromThePanels) {
    TfrmKelm44* f = Form();
    f->sp01->BeginEdit()->SetEditText("PO01-00000000123");
    f->sp01->EndEdit()->SetEditText("PO01-00000000999");
    // A date range entered the wrong way round travels in order.
    f->sp02->BeginEdit()->SetText("2026/12/31");
    f->sp02->EndEdit()->SetText("2026/12/01");
    ASSERT_TRUE(f->BuildRequest());
    // Element 1 holds the caption and control name pairs, element 2 the values, and both use the
    // same index for a condition.
    const kv::Variant texts = f->JobParams[1], values = f->JobParams[2];
    EXPECT_EQ(Texts(texts[1]), (Strings{"选择采购单号", "sp01"}));
    EXPECT_EQ(Texts(texts[2]), (Strings{"选采购日期", "sp02"}));
    EXPECT_EQ(Texts(texts[3]), (Strings{"生成Log文档", "chkLog"}));
    EXPECT_EQ(kv::VarToStr(texts[4][1]), "edPrintDate");
    // \004 marks a range and is followed by begin and end. The dash of the edit is dropped, so
    // PO01-00000000123 travels as PO0100000000123.
    EXPECT_EQ(Texts(values[1]), (Strings{"\004", "PO0100000000123", "PO0100000000999"}));
    // The begin edit held the 31st and the end edit the 1st; the values come out swapped into
    // order and without slashes.
    EXPECT_EQ(Texts(values[2]), (Strings{"\004", "20261201", "20261231"}));
    // A check box travels as a plain text, not as an array with a marker like the two panels.
    EXPECT_EQ(kv::VarToStr(values[3]), "N");

    // List entry: the rows without the "-".
    f->sp01->SetUserChoice(false);
    f->sp01->ListView()->AddRow({"PO01-00000000123"});
    f->sp01->ListView()->AddRow({"PO02-00000000456"});
    ASSERT_TRUE(f->BuildRequest());
    const kv::Variant list = f->JobParams[2][1];
    // \005 marks a list. Unlike a range, whose two ends are plain texts, every row follows as an
    // array of its own.
    EXPECT_EQ(kv::VarToStr(list[0]), "\005");
    EXPECT_EQ(Texts(list[1]), Strings{"PO0100000000123"});
    EXPECT_EQ(Texts(list[2]), Strings{"PO0200000000456"});
    // The entry mode changes only the value; the caption and control name sent for the panel stay
    // the same.
    EXPECT_EQ(Texts(f->JobParams[1][1]), (Strings{"选择采购单号", "sp01"}));
}

TEST_F(Kelm44Fixture, OrderLookupAsksByTypeAndNumber) {
    struct Case {
        const char* name;
        std::string text;
        bool list;
        Strings params;
    } cases[] = {{"typed order", "PO01-00000000123", false, {"PO01", "00000000123"}},
                 {"empty edit", "", false, {"", ""}},
                 {"list entry", "", true, {"", ""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKelm44* f = Form();
        f->sp01->SetUserChoice(!c.list);
        kv::TControl* target = f->sp01->BeginEdit();
        if (c.list)
            target = f->sp01->ListView();
        else if (!c.text.empty())
            f->sp01->BeginEdit()->SetEditText(c.text);
        // The recorder is shared by all the forms of this loop, so the count is compared with its
        // value just before the key.
        const int before = host.Lookup->Count("F2GetData");
        // 113 is the Windows virtual key code of F2. The control passed along decides whether one
        // order or a list is asked for.
        f->HandleF2(113, target);
        ASSERT_EQ(host.Lookup->Count("F2GetData"), before + 1);
        const kv::Variant request = host.Lookup->Last("F2GetData").Args.at(0);
        EXPECT_EQ(kv::VarToStr(request[0]), "PURTC");
        EXPECT_EQ(kv::VarToStr(request[1]), "01");
        EXPECT_EQ(Texts(request[2]), c.params);
        // The fourth element is true only when the list asked.
        EXPECT_EQ(request[3].ToBool(), c.list);
        if (c.list) {
            // Both rows of orders land in the list, whereas the edit below shows the first row
            // alone.
            EXPECT_EQ(f->sp01->Items()->Count(), 2);
        } else {
            EXPECT_EQ(f->sp01->BeginEdit()->EditText(), "PO01-00000000123");
        }
    }
}

TEST_F(Kelm44Fixture, DateLookupAndAnEmptyAnswer) {
    TfrmKelm44* f = Form();
    // The picked day is given as eight digits, and the edit shows it with slashes.
    host.PickedDay = "20261205";
    f->HandleF2(113, f->sp02->BeginEdit());
    EXPECT_EQ(f->sp02->BeginEdit()->Text(), "2026/12/05");
    // The lookup found nothing: the edit keeps what it shows.
    orders = kv::Variant();
    f->sp01->BeginEdit()->SetEditText("PO09-1          ");
    f->HandleF2(113, f->sp01->BeginEdit());
    // EditText returns the text with the dash and the trailing blanks, so an unchanged edit must
    // match to the last blank. Text leaves the dash out, which is why the next check expects
    // PO091.
    EXPECT_EQ(f->sp01->BeginEdit()->EditText(), "PO09-1          ");
    EXPECT_EQ(kv::Trim(f->sp01->BeginEdit()->Text()), "PO091");
}

} // namespace
} // namespace kelm44::test

namespace kelm44::test {
namespace {

// What a host sends for the two panels and the print date lands in the job's values.
TEST_F(Kelm44Fixture, HostValuesFillThePanelsAndThePrintDate) {
    TfrmKelm44* f = Form();
    // The host's captions are empty, so the values can only be matched to the controls by the name
    // in the second place.
    const kv::Variant names = kv::VarArrayOf({kv::VarArrayOf({"", "sp01"}),
                                              kv::VarArrayOf({"", "sp02"}),
                                              kv::VarArrayOf({"", "edPrintDate"})});
    // sp01's value starts with the range marker while sp02's holds just two dates; both have to be
    // read as ranges. The print date is a single text.
    const kv::Variant values = kv::VarArrayOf({kv::VarArrayOf({"\x04", "PO01-20251201001",
                                                               "PO01-20251231002"}),
                                               kv::VarArrayOf({"20251201", "20251231"}),
                                               "20250131"});
    // The command wraps the pair of names and values in an inner array led by true, and that in an
    // outer one led by 0.
    f->ApplyHostCommand(kv::VarArrayOf({0, kv::VarArrayOf({true, kv::VarArrayOf({names, values})})}));
    EXPECT_EQ(f->MessageCodeLog, "");
    // Bounds 1 to 4 match the form's condition count, and FillConditionValues writes into this
    // array by condition number.
    kv::Variant v = kv::VarArrayCreate({{1, 4}});
    ASSERT_TRUE(f->FillConditionValues(v, 2));
    EXPECT_EQ(Texts(v[1]), (Strings{"\x04", "PO0120251201001", "PO0120251231002"}));
    EXPECT_EQ(Texts(v[2]), (Strings{"\x04", "20251201", "20251231"}));
    EXPECT_EQ(f->edPrintDate->Text(), "2025/01/31");

    // The order list instead of the range.
    const kv::Variant list = kv::VarArrayOf(
            {kv::VarArrayOf({kv::VarArrayOf({"", "sp01"})}),
             kv::VarArrayOf({kv::VarArrayOf({"\x05", "PO01-20251201001", "PO02-20251202001"})})});
    f->ApplyHostCommand(kv::VarArrayOf({0, kv::VarArrayOf({true, list})}));
    ASSERT_TRUE(f->FillConditionValues(v, 2));
    // The host sent the list flat, as marker and two orders. It comes out with the marker at 0 and
    // each order in its own array at 1 and 2.
    ASSERT_EQ(kv::VarArrayHighBound(v[1], 1), 2);
    EXPECT_EQ(kv::VarToStr(v[1][0]), "\x05");
    EXPECT_EQ(Texts(v[1][1]).front(), "PO0120251201001");
    EXPECT_EQ(Texts(v[1][2]).front(), "PO0220251202001");
}

} // namespace
} // namespace kelm44::test
