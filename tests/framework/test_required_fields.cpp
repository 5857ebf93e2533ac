// Required fields: tinted, checked before the submitting buttons act, and
// released again by the next declaration.
#include "FieldsFixture.h"

#include "platform/vcl/Buttons.h"

namespace kelm44::test {
namespace {

// The tests press the buttons of a form whose OnClick handlers do nothing but count their runs.
// SetRequiredFields takes a list of field names, tints those fields and hooks the submitting
// buttons, so a press with an empty field leaves the counter alone and sets CheckFailed. The
// counters must therefore be in place before the declaration, and each test follows the order
// handlers, declaration, click. RequiredEmpty and TextEmpty are also called directly, to test the
// decision without a button.
constexpr kv::TColor kTint = 0xAFFFFF;

class Required : public FieldsFixture {
protected:
    TfrmKelm44Fields* Form() {
        auto* f = Fields();
        f->btnOk->OnClick = [this](kv::TObject*) { ++okRuns; };
        f->btnQuery->OnClick = [this](kv::TObject*) { ++queryRuns; };
        return f;
    }
    // A period button as the schedule options have it.
    kv::TSpeedButton* AddPeriodButton(TfrmKelm44Fields* f) {
        // The form is the owner and frees the button. A group index above 0 together with
        // AllowAllUp makes a lone speed button toggle: one click puts it down, the next lets it
        // up.
        auto* b = new kv::TSpeedButton(f);
        b->SetName("btnPeriod");
        b->SetParent(f);
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
        b->OnClick = [this](kv::TObject*) { ++periodRuns; };
        return b;
    }
    int okRuns = 0, queryRuns = 0, periodRuns = 0;
};

// The second declaration names the same field with blanks around it. It must neither take the tint
// for the field's own colour, or the release below would not give back the first colour, nor add a
// second check.
TEST_F(Required, DeclaredTwiceTintsOnceAndOkRunsAfterTheCheck) {
    auto* f = Form();
    const kv::TColor before = f->edName->Color();
    f->SetRequiredFields("edName");
    f->SetRequiredFields(" edName ");
    EXPECT_EQ(f->edName->Color(), kTint);
    f->btnOk->Click();
    EXPECT_EQ(okRuns, 0);
    // One entry for one click, although the field was declared twice: the check runs once.
    EXPECT_EQ(f->MessageCodeLog, "E;000037; ");
    EXPECT_TRUE(f->CheckFailed);
    f->edName->SetText("x");
    f->btnOk->Click();
    EXPECT_EQ(okRuns, 1);
    // No declaration: colours and handlers as they were.
    f->SetRequiredFields("");
    EXPECT_EQ(f->edName->Color(), before);
    // The field is empty again, yet the count goes from 1 to 2 because the empty declaration took
    // the check off the button.
    f->edName->SetText("");
    f->btnOk->Click();
    EXPECT_EQ(okRuns, 2);
}

TEST_F(Required, FlagsAndPanelParts) {
    auto* f = Form();
    // Commas separate the items, semicolons the parts within an item, and blanks around an item
    // are ignored. A part may be empty, as in "spDate;;1". Whatever the parts say, all four fields
    // are tinted; on the range panel only the begin edit is.
    f->SetRequiredFields("edName;N, meDate;3 ,spDate;;1,spList;x;7");
    EXPECT_EQ(f->edName->Color(), kTint);
    EXPECT_EQ(f->meDate->Color(), kTint);
    EXPECT_EQ(f->spDate->BeginEdit()->Color(), kTint);
    EXPECT_NE(f->spDate->EndEdit()->Color(), kTint);
    EXPECT_EQ(f->spList->ListView()->Color(), kTint);
    EXPECT_EQ(f->spList->BeginEdit()->Color(), kTint);
    // Tint-only items never block; the range panel (only begin filled) and
    // the empty list do.
    f->spDate->BeginEdit()->SetText("A");
    // A range counts as empty until both ends are filled: "A" alone is not enough, "A" with "Z"
    // is.
    EXPECT_TRUE(f->RequiredEmpty("spDate"));
    f->spDate->EndEdit()->SetText("Z");
    EXPECT_FALSE(f->RequiredEmpty("edName;N,meDate;3,spDate"));
    EXPECT_TRUE(f->RequiredEmpty("spList"));
    // For the list panel it is the rows that count, so one row is enough. The unknown name in the
    // next call is passed over.
    f->spList->ListView()->AddRow({"P1"});
    EXPECT_FALSE(f->RequiredEmpty("spList;x, nothere"));
    // The next declaration gives the earlier fields their colours back.
    f->SetRequiredFields("edLast");
    EXPECT_NE(f->edName->Color(), kTint);
    EXPECT_NE(f->spDate->BeginEdit()->Color(), kTint);
    EXPECT_NE(f->spList->ListView()->Color(), kTint);
}

TEST_F(Required, MaskedEditShowingOnlyItsLiteralsIsEmpty) {
    auto* f = Form();
    // The second part of a mask says whether the literals are kept in the text. With 1 an
    // untouched date still holds its slashes, so comparing the text with "" would call it filled;
    // with 0 they are left out. Without a mask, blanks alone are empty too.
    struct Case {
        const char* mask;
        const char* text;
        bool empty;
    } cases[] = {
        {"9999/99/99;1; ", "", true},
        {"9999/99/99;1; ", "2024/01/02", false},
        {"9999/99/99;0; ", "", true},
        {"", "  ", true},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + "|" + c.text);
        f->meDate->SetEditMask(c.mask);
        // The mask goes first so that the text is laid out by this case's mask and not by the one
        // before.
        f->meDate->SetText(c.text);
        EXPECT_EQ(f->TextEmpty(f->meDate), c.empty);
    }
    EXPECT_FALSE(f->TextEmpty(f->spDate)); // no text of its own
}

TEST_F(Required, EmptyFieldShowsItsPageAndTakesTheFocus) {
    auto* f = Form();
    // Focus can only be checked on a form that is showing. The first field is filled, so edLast is
    // the one that fails, and its page has to come to the front before it can take the focus.
    f->Show();
    f->SetRequiredFields("edName,edLast");
    f->edName->SetText("x");
    f->btnOk->Click();
    EXPECT_EQ(okRuns, 0);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption3);
    EXPECT_EQ(f->ActiveControl(), f->edLast);
}

TEST_F(Required, WhichButtonsCheck) {
    struct Case {
        const char* name;
        bool period, down;
        const char* pressed;
        int ok, query, periodRuns;
        bool checked;
    } cases[] = {
        {"query checks", false, false, "query", 0, 0, 0, true},
        {"query, period up", true, false, "query", 0, 0, 0, true},
        {"period up passes", true, false, "period", 0, 0, 1, false},
        {"ok checks", true, false, "ok", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handlers count into members of the fixture, which outlive a round of the loop.
        okRuns = queryRuns = periodRuns = 0;
        auto* f = Form();
        // The button has to exist before the declaration, which hooks the buttons it finds.
        kv::TSpeedButton* period = c.period ? AddPeriodButton(f) : nullptr;
        f->SetRequiredFields("edName");
        if (period) period->SetDown(c.down);
        if (std::string(c.pressed) == "query") f->btnQuery->Click();
        if (std::string(c.pressed) == "ok") f->btnOk->Click();
        // Click() would put the button down first and so bring on the check. Calling the handler
        // directly keeps it up, and a period button that is up passes with edName still empty.
        if (std::string(c.pressed) == "period") period->OnClick(period);
        EXPECT_EQ(okRuns, c.ok);
        EXPECT_EQ(queryRuns, c.query);
        EXPECT_EQ(periodRuns, c.periodRuns);
        EXPECT_EQ(f->CheckFailed, c.checked);
    }
}

TEST_F(Required, PeriodButtonDownChecksAndFailingReleasesIt) {
    auto* f = Form();
    kv::TSpeedButton* period = AddPeriodButton(f);
    f->SetRequiredFields("edName");
    period->Click(); // goes down, then its hooked handler
    EXPECT_EQ(periodRuns, 0);
    // The failed check lets the button up again. If it stayed down, the second click would release
    // it instead of choosing the period.
    EXPECT_FALSE(period->Down());
    EXPECT_FALSE(f->tsOption3->TabVisible());
    f->edName->SetText("x");
    period->Click();
    EXPECT_EQ(periodRuns, 1);
    EXPECT_TRUE(period->Down());
}

TEST_F(Required, OtherButtonsAreLeftAlone) {
    auto* f = Form();
    auto* other = new kv::TBitBtn(f);
    other->SetName("btnOther");
    int otherRuns = 0;
    // Assigned before the declaration, so a hook on every button would catch this one too. With
    // edName empty such a hook would block the count and log a message.
    other->OnClick = [&](kv::TObject*) { ++otherRuns; };
    f->SetRequiredFields("edName");
    other->OnClick(other);
    EXPECT_EQ(otherRuns, 1);
    EXPECT_TRUE(f->MessageCodeLog.empty());
}

} // namespace
} // namespace kelm44::test
