/*
 * Drives plain, memo and masked edit controls with simulated keys, clicks and focus moves, and
 * checks the text, caret and change reports that follow. The fixture's form owns the controls, and
 * tests that type show the form before they focus one. The masked tests compare two views of an
 * entry: EditText, as displayed with literals and blanks, and Text, the value handed to the
 * program.
 */
#include "platform/vcl/Headless.h"
#include "platform/vcl/Mask.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct EditFixture : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    // The form is passed as owner, so by the VCL's rule it frees the control; the returned pointer
    // is only borrowed.
    template <class T> T* Make(const char* name) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        return c;
    }
};

// Semicolons split a mask into the pattern, whether Text keeps the literals (1) or drops them (0),
// and the character displayed for a blank.
const char* kDate = "9999/99/99;1; ";
const char* kOrder = "!aaaa\\-aaaaaaaaaaa;0; ";

} // namespace

TEST_F(EditFixture, TypingEditsAtTheCaretWithinTheLimits) {
    auto* e = Make<TEdit>("ed");
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    e->SetFocus();
    TypeText(e, "abc");
    EXPECT_EQ(e->Text(), "abc");
    EXPECT_TRUE(e->Modified());
    PressKey(e, VK_LEFT);
    TypeText(e, "中");
    EXPECT_EQ(e->Text(), "ab中c");
    PressKey(e, VK_BACK);
    PressKey(e, VK_DELETE);
    EXPECT_EQ(e->Text(), "ab");
    e->SetMaxLength(3);
    TypeText(e, "xyz");
    EXPECT_EQ(e->Text(), "abx");
    e->SetCharCase(ecUpperCase);
    EXPECT_EQ(e->Text(), "ABX");
    // Five characters go in although the limit is 3: MaxLength stops typing, not assignment. The
    // upper-case rule still applies to them.
    e->SetText("reset");
    EXPECT_FALSE(e->Modified());
    e->SetReadOnly(true);
    TypeText(e, "q");
    EXPECT_EQ(e->Text(), "RESET");
    // Five accepted characters (a, b, c, 中, x) plus Backspace and Delete make 7; the case switch
    // and SetText bring it to 9. Refused keys report nothing.
    EXPECT_EQ(changes, 9);
}

TEST_F(EditFixture, MemoLinesFollowTheTextAndEnterMakesALine) {
    auto* m = Make<TMemo>("me");
    m->Lines()->Add("one");
    m->Lines()->Add("two");
    EXPECT_EQ(m->Text(), "one\r\ntwo");
    form->Show();
    m->SetFocus();
    m->SetSelStart(static_cast<int>(m->Text().size()));
    EXPECT_EQ(m->CaretLine(), 1);
    PressKey(m, VK_RETURN); // a memo keeps Enter for itself
    TypeText(m, "3");
    EXPECT_EQ(m->Lines()->Count(), 3);
    EXPECT_EQ(m->Lines()->Get(2), "3");
    EXPECT_EQ(m->CaretLine(), 2);
    EXPECT_EQ(m->CaretColumn(), 1);
    m->SetText("a\r\nb");
    EXPECT_EQ(m->Lines()->Count(), 2);
}

TEST_F(EditFixture, MaskedEditShowsTheBlankTemplateAndKeepsLiteralsAsAsked) {
    // In the second row, the slash typed after the 3 jumps past the mask's next slash, so the
    // unfilled month digit stays blank. With ;0; the dash is dropped but blanks are kept, so an
    // order text has 4 + 11 = 15 characters. Where the blank is an underscore, Text still holds a
    // space.
    struct Case {
        const char* mask;
        const char* typed;
        const char* blank; // what an empty edit shows
        const char* edit;  // what it shows after typing
        const char* text;
    } cases[] = {
        {kDate, "20240305", "    /  /  ", "2024/03/05", "2024/03/05"},
        {kDate, "2024/3/5", "    /  /  ", "2024/3 /5 ", "2024/3 /5 "},
        {kOrder, "PO01-123", "    -           ", "PO01-123        ", "PO01123        "},
        {kOrder, "po01", "    -           ", "po01-           ", "po01           "},
        {">LL-00;0;_", "ab12", "__-__", "AB-12", "AB12"},
        {"000;1;_", "1x2", "___", "12_", "12 "}, // x does not fit and is refused
    };
    for (const auto& c : cases) {
        auto* e = Make<TMaskEdit>("");
        e->SetEditMask(c.mask);
        EXPECT_EQ(e->EditText(), c.blank) << c.mask;
        form->Show();
        e->SetFocus();
        e->SetSelStart(0);
        TypeText(e, c.typed);
        EXPECT_EQ(e->EditText(), c.edit) << c.mask;
        EXPECT_EQ(e->Text(), c.text) << c.mask;
        e->Free();
    }
}

TEST_F(EditFixture, AClickBehindTheTypedTextPutsTheCaretWhereTypingGoesOn) {
    auto* e = Make<TMaskEdit>("meDate");
    e->SetEditMask(kDate);
    form->Show();
    e->SetFocus();
    e->ClickCaret(10); // behind the blank template
    EXPECT_EQ(e->SelStart(), 0);
    TypeText(e, "2024");
    EXPECT_EQ(e->EditText(), "2024/  /  ");
    e->ClickCaret(9);
    EXPECT_EQ(e->SelStart(), 5); // the first blank after the year
    TypeText(e, "03");
    EXPECT_EQ(e->EditText(), "2024/03/  ");
    e->ClickCaret(2); // inside what was typed: where it was put
    EXPECT_EQ(e->SelStart(), 2);
    auto* plain = Make<TEdit>("edPlain");
    plain->SetText("abc");
    plain->ClickCaret(2);
    EXPECT_EQ(plain->SelStart(), 2);
}

TEST_F(EditFixture, AssignedTextThatDoesNotFitRaisesAndChangesNothing) {
    auto* e = Make<TMaskEdit>("meDate");
    SetPropText(*e, "EditMask", kDate);
    SetPropText(*e, "Text", "2024/03/05");
    // Letters in digit places, one digit too many, and a stray letter. The old text is read after
    // each attempt, so a partial assignment would show.
    for (const char* bad : {"2024/ab/05", "2024/03/051", "x"}) {
        EXPECT_THROW(e->SetText(bad), EDBEditError) << bad;
        EXPECT_THROW(SetPropText(*e, "Text", bad), Exception) << bad;
        EXPECT_EQ(e->Text(), "2024/03/05");
    }
}

TEST_F(EditFixture, MaskChangesKeepTheEntry) {
    auto* e = Make<TMaskEdit>("me");
    e->SetText("2024/03/05");
    e->SetEditMask(kDate);
    EXPECT_EQ(e->EditText(), "2024/03/05");
    e->SetEditMask(kOrder);
    EXPECT_EQ(e->Text(), ReformatMask("2024/03/05", kDate, kOrder));
    // The way the framework finds the blank text of a literal-saving mask:
    // switch to ";0;", clear, switch back and read the text.
    e->SetEditMask(kDate);
    // Read after the detour through kOrder, so the check after SetText(kept) also shows that no
    // digit was lost on the way.
    std::string kept = e->Text();
    e->SetEditMask("9999/99/99;0; ");
    e->SetText("");
    e->SetEditMask(kDate);
    EXPECT_EQ(e->Text(), "    /  /  ");
    e->SetText(kept);
    EXPECT_EQ(e->Text(), "2024/03/05");
    e->SetEditMask("");
    EXPECT_EQ(e->Text(), "2024/03/05");
}

TEST_F(EditFixture, LeavingAnIncompleteEntryReportsAndKeepsTheFocus) {
    // The log is not part of the fixture, and the check below expects exactly one entry, so
    // earlier ones must go first.
    ClearDialogLog();
    auto* e = Make<TMaskEdit>("meCode");
    auto* other = Make<TEdit>("edOther");
    int exits = 0;
    e->OnExit = [&](TObject*) { ++exits; };
    e->SetEditMask("000;1;_");
    form->Show();
    e->SetFocus();
    TypeText(e, "12");
    // The third digit is missing, so the move is refused: OnExit does not run and the caret lands
    // on the blank at position 2.
    other->SetFocus();
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(exits, 0);
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_NE(DialogLog()[0].Text.find("Invalid input value"), std::string::npos);
    EXPECT_EQ(e->SelStart(), 2);
    TypeText(e, "3");
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(exits, 1);
    // Nothing entered at all is no error.
    auto* empty = Make<TMaskEdit>("meEmpty");
    empty->SetEditMask("000;1;_");
    empty->SetFocus();
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
}

TEST_F(EditFixture, EscAbandonsTheChangesOfAMaskedEntry) {
    auto* e = Make<TMaskEdit>("meDate");
    e->SetEditMask(kDate);
    e->SetText("2024/03/05");
    form->Show();
    e->SetFocus();
    e->SetSelStart(0);
    // Typing in a mask overwrites in place, so four digits replace the year and leave month and
    // day alone.
    TypeText(e, "1999");
    EXPECT_EQ(e->Text(), "1999/03/05");
    PressKey(e, VK_ESCAPE);
    EXPECT_EQ(e->Text(), "2024/03/05");
    EXPECT_FALSE(e->Modified());
}
