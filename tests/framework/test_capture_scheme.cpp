// Scheme values: the key list captured into one line per key, sent to the
// application server, and put back into the controls.
#include "FieldsFixture.h"

namespace kelm44::test {
namespace {

// Saves are checked through the recorded InsertConTable call, whose argument holds the value text
// at index 5. The handler reads serverAnswer at the time of the call, so a test can set a refusal
// after the form has been made; left empty, it lets the save succeed.
class CaptureScheme : public FieldsFixture {
protected:
    TfrmKelm44Fields* Form(const std::string& type = "1") {
        appServer->AddMethod("InsertConTable",
                             [this](std::span<kv::Variant>) { return kv::Variant(serverAnswer); });
        return Fields(type);
    }
    // The value text of the last save.
    std::string Saved() const { return appServer->Last("InsertConTable").Args.at(0)[5].ToString(); }
    std::string serverAnswer;
};

// The cut is at the first dot, so "sp01.Font.Name" gives "sp01" and "Font.Name". Blanks around
// both parts are dropped before they are tested for being empty, which is why "edName. " fails,
// and the letter case is kept as written.
TEST_F(CaptureScheme, SplitKey) {
    struct Case {
        const char* key;
        bool ok;
        const char *component, *property;
    } cases[] = {
        {"edName.Text", true, "edName", "Text"},
        {" edName . text ", true, "edName", "text"},
        {"sp01.Font.Name", true, "sp01", "Font.Name"},
        {"edName", false, "", ""},
        {".Text", false, "", ""},
        {"edName. ", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string component, property;
        EXPECT_EQ(SplitKey(c.key, component, property), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(component, c.component) << c.key;
            EXPECT_EQ(property, c.property) << c.key;
        }
    }
}

TEST_F(CaptureScheme, OneLinePerKeyAndTheCallRecord) {
    auto* f = Form();
    f->edName->SetText("abc");
    f->cboKind->SetItemIndex(1);
    f->chkLog->SetChecked(true);
    f->spDate->BeginEdit()->SetText("A");
    f->spDate->EndEdit()->SetText("Z");
    f->spList->ListView()->AddRow({"P1", "x"});
    f->spChoice->SetUserChoice(false);
    // Ten entries, three of which cannot give a value: the empty one after the first key, "nodot"
    // without a property, and "nothere" without a control. The semicolon at the end does not start
    // an eleventh.
    const std::string keys = " edName . text ;;nodot;cboKind.itemindex;chkLog.checked;"
                             "spDate.style;spList.Style;spChoice.style;nothere.text;edName.Tag;";
    ASSERT_TRUE(f->SaveScheme(keys, "方案一", true));
    // Keys and values are matched by line position, so the three entries without a value still
    // produce an empty line each. In the list value \001 separates the cells of a row and \004
    // ends the row, giving "P1\001x\004" for the row P1, x.
    EXPECT_EQ(Saved(), "abc\r\n\r\n\r\n1\r\nTrue\r\n"
                       "sp_Range" +
                           F + "A" + F +
                           "Z\r\n"
                           "sp_Discrete" +
                           F +
                           "P1\001x\004\r\n"
                           "sp_UserChoice" +
                           F + "False" + F +
                           "\r\n"
                           "\r\n0\r\n");
    // Order of the record: name, user, today's date, program, keys, values, and the flag passed as
    // the last argument of SaveScheme. The keys are sent exactly as given, with their blanks and
    // empty entries.
    const kv::Variant& p = appServer->Last("InsertConTable").Args.at(0);
    EXPECT_EQ(p.Array().HighBound(1), 6);
    EXPECT_EQ(p[0].ToString(), "方案一");
    EXPECT_EQ(p[1].ToString(), "U01");
    EXPECT_EQ(p[2].ToString(), kv::FormatDateTime("yyyymmdd", kv::Date()));
    EXPECT_EQ(p[3].ToString(), "KELM44");
    EXPECT_EQ(p[4].ToString(), keys);
    EXPECT_TRUE(p[6].ToBool());
}

// Any text in the server's answer counts as a refusal. Neither that nor a cleared AppServer opens
// a dialog, so the caller learns of the failure from the return value alone.
TEST_F(CaptureScheme, ServerRefusalAndMissingServerReturnFalseQuietly) {
    auto* f = Form();
    serverAnswer = "duplicate scheme";
    EXPECT_FALSE(f->SaveScheme("edName.text;", "a", false));
    f->AppServer.Clear();
    EXPECT_FALSE(f->SaveScheme("edName.text;", "a", false));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(CaptureScheme, DateFieldsSaveTheirRuleValue) {
    auto* f = Form();
    f->SetDateFields("spDate,edName");
    f->spDate->BeginEdit()->SetText("2024/01/15");
    f->spDate->EndEdit()->SetText("2024/02/20");
    f->edName->SetText("2024/01/31");
    f->meMonth->SetText("2024/02");
    f->MonthFieldNames = "meMonth";
    // Begin moves one month, end rule off; the single date moves one week and two days.
    f->DateRules->Add("0" + F + "spDate" + F + "Y" + F + "1" + F + "1" + F + "0" + F + "0" + F +
                      "N" + F + "1" + F + "1" + F + "0" + F + "0");
    f->DateRules->Add("1" + F + "edName" + F + "Y" + F + "1" + F + "0" + F + "0" + F + "2");
    ASSERT_TRUE(f->SaveScheme("spDate.style;edName.text;meMonth.text;", "d", false));
    // The begin date 15 January becomes 15 February, while the end date stays at 20 February
    // because its rule is off. For the single date, 31 January plus nine days is 9 February. The
    // month field has no rule and is just turned into its storage form.
    EXPECT_EQ(Saved(), "sp_Range" + F + "20240215" + F + "20240220\r\n20240209\r\n202402\r\n");
    // A rule list without a record for a date field gives it no value.
    f->DateRules->Clear();
    f->DateRules->Add("1" + F + "other" + F + "N");
    ASSERT_TRUE(f->SaveScheme("edName.text;", "d", false));
    // This differs from the case below: with some rules present, a date field without its own
    // record saves an empty line, whereas an empty rule list saves the date itself.
    EXPECT_EQ(Saved(), "\r\n");
    // No rules at all: the date as it stands.
    f->DateRules->Clear();
    ASSERT_TRUE(f->SaveScheme("edName.text;spDate.style;", "d", false));
    EXPECT_EQ(Saved(), "20240131\r\nsp_Range" + F + "20240115" + F + "20240220\r\n");
}

// The form uses date type 3, day first, so the stored 20240131 has to come back as 31/01/2024 and
// the month 202402 as 02/2024. The masks are checked as well, because restoring a date field sets
// the mask that its text is shown with.
TEST_F(CaptureScheme, RestorePutsValuesBack) {
    auto* f = Form("3");
    f->SetDateFields("spDate");
    f->MonthFieldNames = "meMonth";
    const std::string keys =
        "edName.text;cboKind.itemindex;chkLog.checked;spDate.style;meMonth.text;spList.style;"
        "spChoice.style;nothere.text;edName.Tag;";
    // The line "x" belongs to the missing control "nothere". It has to be used up without effect,
    // otherwise edName.Tag would receive "x" in place of 7.
    const std::string values = "abc\r\n2\r\nTrue\r\n"
                               "sp_Range" +
                               F + "20240131" + F +
                               "20240229\r\n"
                               "202402\r\n"
                               "sp_Discrete" +
                               F +
                               "P1\001x\004P2\001y\004\r\n"
                               "sp_UserChoice" +
                               F + "True" + F + "A" + F +
                               "B\r\n"
                               "x\r\n7\r\n";
    ASSERT_TRUE(f->RestoreValues(keys, values));
    EXPECT_EQ(f->edName->Text(), "abc");
    EXPECT_EQ(f->cboKind->ItemIndex(), 2);
    EXPECT_TRUE(f->chkLog->Checked());
    EXPECT_EQ(f->spDate->EditMask(), "99/99/9999;1; ");
    EXPECT_EQ(f->spDate->BeginEdit()->Text(), "31/01/2024");
    EXPECT_EQ(f->spDate->EndEdit()->Text(), "29/02/2024");
    EXPECT_EQ(f->meMonth->EditMask(), "99/9999;1; ");
    EXPECT_EQ(f->meMonth->Text(), "02/2024");
    EXPECT_EQ(f->spList->Items()->Count(), 2);
    EXPECT_TRUE(f->spChoice->UserChoice());
    EXPECT_EQ(f->spChoice->EndEdit()->Text(), "B");
    // The key names the Tag of edName, so the form's own Tag must stay at 0.
    EXPECT_EQ(f->Tag(), 0);
    EXPECT_EQ(f->edName->Tag(), 7);
    // One entry per value put back, in key order: edName appears twice, for its Text and its Tag,
    // and the missing control does not appear.
    EXPECT_EQ(f->Restored, (std::vector<std::string>{"edName", "cboKind", "chkLog", "spDate",
                                                     "meMonth", "spList", "spChoice", "edName"}));
}

// Saves from one form, restores into a second and saves again. Comparing the two texts covers all
// four keys at once, including the check box that was left unchecked.
TEST_F(CaptureScheme, SavedTextComesBackTheSame) {
    auto* f = Form();
    f->edName->SetText("名称");
    f->cboKind->SetItemIndex(2);
    f->spList->ListView()->AddRow({"P1", "x"});
    const std::string keys = "edName.text;cboKind.itemindex;spList.style;chkLog.checked;";
    ASSERT_TRUE(f->SaveScheme(keys, "r", false));
    // Copied now, because Saved() reads the most recent call and the second save replaces it.
    const std::string text = Saved();
    auto* g = Form();
    ASSERT_TRUE(g->RestoreValues(keys, text));
    ASSERT_TRUE(g->SaveScheme(keys, "r", false));
    EXPECT_EQ(Saved(), text);
}

// Each value text has three lines, with the bad one in the middle. That shows both sides of the
// stop: the key before it has already taken effect and the key after it is not reached.
TEST_F(CaptureScheme, BadValueTextsStopTheRestoreAndReportFalse) {
    struct Case {
        const char* name;
        std::string values;
    } cases[] = {
        {"unreadable list", "a\r\nsp_Discrete" + F + "no row end\r\nz\r\n"},
        {"integer that is none", "a\r\n1x\r\nz\r\n"},
        {"range without its end", "a\r\nsp_Range" + F + "A\r\nz\r\n"},
        {"user choice of no Boolean", "a\r\nsp_UserChoice" + F + "maybe\r\nz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* f = Form();
        f->edName->SetText("before");
        // Wrapping the literal in std::string compares the characters; comparing two const char
        // pointers would compare addresses.
        std::string second = c.name == std::string("integer that is none")    ? "cboKind.itemindex"
                             : c.name == std::string("unreadable list")       ? "spList.style"
                             : c.name == std::string("range without its end") ? "spDate.style"
                                                                              : "spChoice.style";
        EXPECT_FALSE(f->RestoreValues("edA.text;" + second + ";edName.text;", c.values));
        EXPECT_EQ(f->edA->Text(), "a");         // values already put back stay
        EXPECT_EQ(f->edName->Text(), "before"); // the keys after it are not restored
        EXPECT_TRUE(Dialogs().empty());
    }
    // Not a Boolean, missing lines, binary garbage.
    auto* f = Fields();
    // The text has no line end, yet its last line is still read as a value and refused.
    EXPECT_FALSE(f->RestoreValues("chkLog.checked;", "maybe"));
    f->edA->SetText("kept");
    // Fewer lines than keys is no failure: edName takes the single line, edA keeps its text, and
    // the result is still true.
    EXPECT_TRUE(f->RestoreValues("edName.text;edA.text;", "only one line"));
    EXPECT_EQ(f->edName->Text(), "only one line");
    EXPECT_EQ(f->edA->Text(), "kept"); // its line is missing
    // Without keys there is nothing to restore, so the surplus value is ignored and the call
    // succeeds.
    EXPECT_TRUE(f->RestoreValues("", "x"));
    EXPECT_FALSE(f->RestoreValues("spList.style;", std::string("sp_Discrete\003\xff\xfe\004")));
}

} // namespace
} // namespace kelm44::test
