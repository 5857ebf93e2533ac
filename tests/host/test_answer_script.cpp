// The answer script: what it takes from the command line and how it answers.
#include <gtest/gtest.h>

#include "host/services/AnswerScript.h"

using kvhost::TAnswerScript;

namespace {

TEST(AnswerScript, TakesOnlyWhatItCanUse) {
    // The second column is a fragment of the expected error; rows without one must be accepted.
    // The date rows check the calendar and not just the digits: 2024 has a 29 February, 2023 does
    // not. The phrase row with two equals signs shows that the value may contain one itself.
    const std::pair<const char*, const char*> cases[] = {
        {"confirmation=No", ""},
        {"Confirmation=no", ""},
        {"any=Cancel", ""},
        {"warning=YesToAll", ""},
        {"lookup=cancel", ""},
        {"lookup=ALL", ""},
        {"lookup=12", ""},
        {"phrase=", ""},
        {"phrase=a=b", ""},
        {"date=20240229", ""},
        {"date=cancel", ""},
        {"confirmation", "KIND=ANSWER"},
        {"confirmation=Maybe", "not a button"},
        {"popup=OK", "unknown kind \"popup\""},
        {"lookup=0", "cancel, first, all or a row number"},
        {"lookup=-1", "row number"},
        {"lookup=two", "row number"},
        {"date=20230229", "YYYYMMDD or cancel"},
        {"date=2024-02-29", "YYYYMMDD"},
    };
    for (const auto& [entry, error] : cases) {
        TAnswerScript s;
        std::string why;
        EXPECT_EQ(s.Add(entry, why), *error == 0) << entry;
        EXPECT_NE(why.find(error), std::string::npos) << entry << ": " << why;
    }
}

TEST(AnswerScript, AnswersBoxesInOrder) {
    TAnswerScript s;
    std::string why;
    // Entries are matched by kind and then by order, not strictly from the front. The first step,
    // an information box, passes over confirmation=No and error=Retry and takes any=Cancel;
    // error=Retry, added second, is used in the fourth step.
    for (const char* e : {"confirmation=No", "error=Retry", "any=Cancel", "confirmation=Yes"})
        ASSERT_TRUE(s.Add(e, why)) << why;
    const std::vector<std::string> yesNo{"Yes", "No"}, ok{"OK"}, okCancel{"OK", "Cancel"},
        abortRetry{"Abort", "Retry", "Ignore"};
    struct Step {
        const char* kind;
        std::vector<std::string> buttons;
        const char* answer;
        bool scripted;
    };
    const Step steps[] = {
        {"information", ok, "OK", false}, // takes "any=Cancel", which it does not have
        {"confirmation", yesNo, "No", true},
        {"confirmation", yesNo, "Yes", true},
        {"error", abortRetry, "Retry", true},
        // Script used up: the box's own default, as the platform answers it.
        {"confirmation", yesNo, "No", false},
        {"warning", okCancel, "Cancel", false},
        {"custom", abortRetry, "Retry", false},
        {"custom", {"Ignore", "Help"}, "Ignore", false},
    };
    for (const Step& st : steps) {
        TAnswerScript::TDialogAnswer a = s.AnswerDialog(st.kind, st.buttons);
        EXPECT_EQ(a.Button, st.answer) << st.kind;
        // The first step is not counted as scripted although it used up an entry, because the
        // button pressed was the box's default.
        EXPECT_EQ(a.Scripted, st.scripted) << st.kind;
    }
    // An entry that named a button the box lacked is spent as well, so any=Cancel is not reported
    // here.
    EXPECT_TRUE(s.Unused().empty());
}

TEST(AnswerScript, AnswersOtherWindowsOnlyWhenToldTo) {
    TAnswerScript s;
    std::string why;
    ASSERT_TRUE(s.Add("any=Yes", why));
    ASSERT_TRUE(s.Add("window=ok", why));
    const std::vector<std::string> buttons{"BitBtn1", "BitBtn2"};
    TAnswerScript::TDialogAnswer a = s.AnswerDialog("window", buttons);
    EXPECT_EQ(a.Button, "OK"); // by its result: the window's buttons are components
    EXPECT_TRUE(a.Scripted);
    // The single window entry went to the first call, and any=Yes is passed over, so it is still
    // listed as unused below.
    a = s.AnswerDialog("window", buttons);
    EXPECT_EQ(a.Button, ""); // closed; "any" is for message boxes
    EXPECT_EQ(s.Unused(), std::vector<std::string>{"any=Yes"});
}

TEST(AnswerScript, ReportsWhatWasNeverUsed) {
    TAnswerScript s;
    std::string why;
    ASSERT_TRUE(s.Add("lookup=2", why));
    ASSERT_TRUE(s.Add("warning=No", why));
    ASSERT_TRUE(s.Add("date=cancel", why));
    auto c = s.NextLookup();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->What, TAnswerScript::TLookupChoice::Row);
    // The row number is kept as it was typed, with no shift to a zero-based index.
    EXPECT_EQ(c->Index, 2);
    // The first call consumed the only lookup entry, so a second one finds no choice.
    EXPECT_FALSE(s.NextLookup());
    EXPECT_FALSE(s.NextPhrase());
    // A cancelled date is a present value, unlike the phrase above, for which no entry exists and
    // nothing is returned.
    EXPECT_EQ(s.NextDate(), std::optional<std::string>(""));
    EXPECT_EQ(s.Unused(), std::vector<std::string>{"warning=No"});
}

} // namespace
