// Condition values in the encodings the server reads: ranges [#4, from, to],
// lists [#5, row ...], and the host's control-value lists.
#include "FieldsFixture.h"

#include "controls/KvRadioGroup.h"

namespace kelm44::test {
namespace {

using CaptureValues = FieldsFixture;

// Turns a variant array into texts that can be compared with a vector. Both bounds are inclusive.
// A nested array is shortened to its first element, so a row [P1, one] reads "[P1...]"; it must
// not be empty, since front() is taken from it.
std::vector<std::string> Texts(const kv::Variant& A) {
    std::vector<std::string> out;
    const kv::VarArray& a = A.Target().Array();
    for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
        out.push_back(kv::VarIsArray(a[i]) ? "[" + Texts(a[i]).front() + "...]" : a[i].ToString());
    return out;
}

using V = std::vector<std::string>;

// The ends are converted to storage form and swapped if the first is later than the second. With
// one end empty they keep their places: sorting would move the empty text of the third case to the
// front and turn "from March" into "until March". In the last case the year 113 stands for 113 +
// 1911 = 2024.
TEST_F(CaptureValues, RangeIsStoredAndPutInOrder) {
    struct Case {
        const char *type, *from, *to;
        V value;
    } cases[] = {
        {"1", "2024/03/01", "2024/01/01", {"\004", "20240101", "20240301"}},
        {"1", "2024/01/01", "2024/03/01", {"\004", "20240101", "20240301"}},
        {"1", "2024/03/01", "", {"\004", "20240301", ""}},
        {"1", "", "2024/01/01", {"\004", "", "20240101"}},
        {"4", "113/03/01", "113/01/01", {"\004", "20240101", "20240301"}},
    };
    for (const Case& c : cases) {
        auto* f = Fields(c.type);
        // Slot 2 is the last of the three, so the value must land at the given index and not at
        // the start of the block.
        kv::Variant block = kv::VarArrayCreate({{0, 2}});
        f->RangeConditionValue(c.from, c.to, block, 2);
        EXPECT_EQ(Texts(block[2]), c.value) << c.from << " " << c.to;
    }
}

TEST_F(CaptureValues, ListsCarryCaptionAndSubItems) {
    auto* f = Fields();
    kv::Variant block;
    // With index -1 the list becomes the block itself and not one of its slots. An empty list
    // still yields an array that holds the marker.
    f->ListConditionValue(f->spList->Items(), block, -1, ListMarker);
    EXPECT_EQ(Texts(block), V{"\005"});
    f->spList->ListView()->AddRow({"P1", "one"});
    f->spList->ListView()->AddRow({"P2"});
    block = kv::VarArrayCreate({{0, 1}});
    f->PanelConditionValue(f->spList, block, 1);
    const kv::Variant& list = block[1];
    // The marker takes index 0, so two rows make three elements and the first row is at index 1.
    EXPECT_EQ(Texts(list).size(), 3u);
    EXPECT_EQ(Texts(list[1]), (V{"P1", "one"}));
    EXPECT_EQ(Texts(list[2]), (V{"P2", ""})); // padded to the longest row
    f->spDate->BeginEdit()->SetText("A");
    f->spDate->EndEdit()->SetText("Z");
    // The same call encodes by the panel's kind: spList gave a list above, and spDate gives a
    // range.
    f->PanelConditionValue(f->spDate, block, 0);
    EXPECT_EQ(Texts(block[0]), (V{"\004", "A", "Z"}));
}

TEST_F(CaptureValues, StrippedValuesLoseTheSeparatorOrTheMaskLiterals) {
    auto* f = Fields();
    kv::Variant block = kv::VarArrayCreate({{0, 0}});
    f->spDate->BeginEdit()->SetText(" AB-01-2 ");
    f->spDate->EndEdit()->SetText("AB-9");
    f->StrippedPanelConditionValue(f->spDate, block, 0, "-");
    // Outer blanks and every separator are removed, so " AB-01-2 " becomes "AB012".
    EXPECT_EQ(Texts(block[0]), (V{"\004", "AB012", "AB9"}));
    // With a mask set, its literals are what is taken out: "123-45" under 999-99 leaves the five
    // digits.
    f->spDate->SetEditMask("999-99;1;_");
    f->spDate->BeginEdit()->SetText("123-45");
    f->spDate->EndEdit()->SetText("678-90");
    f->StrippedPanelConditionValue(f->spDate, block, 0, "-");
    EXPECT_EQ(Texts(block[0]), (V{"\004", "12345", "67890"}));
    // Rows: captions stripped, the panel's own rows untouched.
    f->spList->ListView()->AddRow({"PO-1-2", "x-y"});
    f->StrippedPanelConditionValue(f->spList, block, 0, "-");
    // Stripping applies to the caption alone; the sub item "x-y" keeps its separator. Index 1 is
    // the first row, after the marker.
    EXPECT_EQ(Texts(block[0][1]), (V{"PO12", "x-y"}));
    EXPECT_EQ(f->spList->Items()->Item(0)->Caption(), "PO-1-2");
}

// Each pair becomes one text: the first part padded to four places, the separator, then the second
// part padded with blanks. With user choice on, the edit takes just the first pair; with it off,
// both pairs become rows of the list.
TEST_F(CaptureValues, PairsFillTheRangeEditOrTheList) {
    auto* f = Fields();
    kv::Variant pairs = kv::VarArrayOf({kv::VarArrayOf({"AB", "123"}), kv::VarArrayOf({"C", "4"})});
    f->spChoice->SetUserChoice(true);
    f->FillPanelFromPairs(f->spChoice->BeginEdit(), pairs, "-");
    EXPECT_EQ(f->spChoice->BeginEdit()->Text(), "AB  -123        ");
    f->spChoice->SetUserChoice(false);
    f->FillPanelFromPairs(f->spChoice->BeginEdit(), pairs, "-");
    ASSERT_EQ(f->spChoice->Items()->Count(), 2);
    EXPECT_EQ(f->spChoice->Items()->Item(1)->Caption(), "C   -4          ");
}

TEST_F(CaptureValues, HostControlValueLists) {
    auto* f = Fields();
    // Builds the host's shape: an array of [caption, component name] pairs, followed by an array
    // of values.
    auto names = [](std::vector<kv::Variant> list) {
        std::vector<kv::Variant> items;
        for (kv::Variant& n : list)
            items.push_back(kv::VarArrayOf({"caption", n}));
        return kv::VarArrayOf({kv::VarArrayOf(std::move(items)), kv::VarArrayOf({"v"})});
    };
    // One unusable name is enough to refuse the whole list, even if a valid one follows. The last
    // case holds a bare name where a pair is expected.
    struct Case {
        const char* name;
        kv::Variant data;
        bool ok;
    } cases[] = {
        {"panel, combo, check, edit", names({"spDate", "cboKind", "chkLog", "edName"}), true},
        {"first missing, last valid", names({"nothere", "edName"}), false},
        {"a component without a value", names({"ImageList1"}), false},
        {"no names", names({}), false},
        {"empty", kv::Variant(), false},
        {"null", kv::Variant::Null(), false},
        {"names of the wrong shape", kv::VarArrayOf({kv::VarArrayOf({"edName"})}), false},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that the call sets the text either way: emptied on success,
        // replaced by the message code on failure.
        std::string error = "stale";
        EXPECT_EQ(f->CheckControlValues(c.data, error), c.ok) << c.name;
        EXPECT_EQ(error, c.ok ? "" : "W;000014") << c.name;
    }
}

// The values of a control-value list reach their controls by kind; one value
// of the wrong shape refuses the whole list and assigns nothing.
TEST_F(CaptureValues, HostControlValuesAreAssignedByControlKind) {
    auto list = [](std::vector<std::pair<const char*, kv::Variant>> pairs) {
        std::vector<kv::Variant> names, values;
        for (auto& [name, value] : pairs) {
            names.push_back(kv::VarArrayOf({"", name}));
            values.push_back(value);
        }
        return kv::VarArrayOf({kv::VarArrayOf(std::move(names)), kv::VarArrayOf(std::move(values))});
    };
    auto* f = Fields();
    f->SetDateFields("meDate");
    auto* rgWhen = kv::New<TKvRadioGroup>(f);
    rgWhen->SetName("rgWhen");
    rgWhen->SetParent(f->tsOption1);
    rgWhen->Items()->SetText("now\nlater\n");
    std::string error = "stale";
    ASSERT_TRUE(f->AssignControlValues(
            list({{"edName", "Chen"},
                  {"cboKind", 2},
                  {"rgWhen", 1},
                  {"chkLog", true},
                  {"meDate", "20250131"},
                  {"spDate", kv::VarArrayOf({"A", "Z"})},
                  {"spList", kv::VarArrayOf({"P1", "P2"})},
                  {"spChoice", kv::VarArrayOf({"\005", "R1"})},
                  {"meNote", kv::VarArrayOf({"one", "two"})}}),
            error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(f->edName->Text(), "Chen");
    EXPECT_EQ(f->cboKind->ItemIndex(), 2);
    EXPECT_EQ(rgWhen->ItemIndex(), 1);
    EXPECT_TRUE(f->chkLog->Checked());
    EXPECT_EQ(f->meDate->Text(), "2025/01/31");
    EXPECT_EQ(f->spDate->BeginEdit()->Text(), "A");
    EXPECT_EQ(f->spDate->EndEdit()->Text(), "Z");
    ASSERT_EQ(f->spList->Items()->Count(), 2);
    EXPECT_EQ(f->spList->Items()->Item(1)->Caption(), "P2");
    EXPECT_FALSE(f->spChoice->IsRangeMode());
    ASSERT_EQ(f->spChoice->Items()->Count(), 1);
    EXPECT_EQ(f->meNote->Lines()->Text(), "one\r\ntwo\r\n");

    // A display date in the company's form is taken too.
    ASSERT_TRUE(f->AssignControlValues(list({{"meDate", "2025/02/28"}}), error));
    EXPECT_EQ(f->meDate->Text(), "2025/02/28");

    struct Case {
        const char* name;
        const char* control;
        kv::Variant value;
    } refused[] = {
            {"index past the items", "cboKind", 3},
            {"index no number", "cboKind", "second"},
            {"radio index past the items", "rgWhen", 2},
            {"radio index no number", "rgWhen", "later"},
            {"check box no Boolean", "chkLog", "perhaps"},
            {"no date", "meDate", "20250231"},
            {"text for a range", "spDate", "A..Z"},
            {"range of three", "spDate", kv::VarArrayOf({"A", "B", "C"})},
            {"array for an edit", "edName", kv::VarArrayOf({"x"})},
            {"nested rows", "spList", kv::VarArrayOf({kv::VarArrayOf({"P1"})})},
            {"lines no array", "meNote", kv::VarArrayOf({kv::VarArrayOf({"x"})})},
    };
    for (const Case& c : refused) {
        error.clear();
        EXPECT_FALSE(f->AssignControlValues(list({{"edName", "changed"}, {c.control, c.value}}),
                                            error))
                << c.name;
        EXPECT_EQ(error, "W;000014") << c.name;
        EXPECT_EQ(f->edName->Text(), "Chen") << c.name << ": nothing is assigned";
    }
    EXPECT_EQ(f->cboKind->ItemIndex(), 2);
    EXPECT_EQ(rgWhen->ItemIndex(), 1);
    EXPECT_EQ(f->meDate->Text(), "2025/02/28");
    EXPECT_EQ(f->spList->Items()->Count(), 2);
}

// Through the host command: the values stand before OK is pressed.
TEST_F(CaptureValues, AHostCommandFillsTheControlsBeforeOk) {
    auto* f = Fields();
    std::string seen;
    f->btnOk->OnClick = [&](kv::TObject*) { seen = f->edName->Text(); };
    const kv::Variant data = kv::VarArrayOf(
            {kv::VarArrayOf({kv::VarArrayOf({"", "edName"})}), kv::VarArrayOf({"from the host"})});
    f->ApplyHostCommand(kv::VarArrayOf({1, kv::VarArrayOf({true, data})}));
    EXPECT_EQ(seen, "from the host");
}

} // namespace
} // namespace kelm44::test
