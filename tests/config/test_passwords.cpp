#include "config/Passwords.h"

#include "InstallFixture.h"
#include "kelm44/Exception.h"

#include <cctype>

using namespace kelm44;
using kelm44::test::InstallFixture;

namespace {

class Passwords : public InstallFixture {};

TEST_F(Passwords, KnownStoredForms) {
    // The rotation count is the byte's position from 1 to 8, then starts over: in the second case
    // 'c' 0x63, the third byte, rotated right by 3 is 0x6c.
    struct Case {
        const char* password;
        const char* stored;
    } cases[] = {
        // 's' 0x73 rotated right by 1 is 0xb9, 'a' 0x61 by 2 is 0x58.
        {"sa", "b958"},
        // The 8th byte ('h') is not rotated; the 9th ('a') is rotated by 1 again.
        {"abcdefgha", "b0986c462b99ce68b0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScramblePassword(c.password), c.stored) << c.password;
        EXPECT_EQ(UnscramblePassword(c.stored), c.password) << c.password;
    }
}

TEST_F(Passwords, RoundTripsInTheSystemCodePage) {
    struct Case {
        const char* codePage;
        const char* password;
        size_t bytes; // of the password in that code page
    } cases[] = {
        {"936", "sa", 2},       {"936", "P@ss w0rd!;=\"", 13},
        {"936", "中文密码", 8}, {"950", "資料庫", 6},
        {"437", "café", 4},     {"936", "0123456789abcdefXYZ", 19},
    };
    for (const Case& c : cases) {
        kv::SetSystemCodePageOverride(c.codePage);
        std::string stored = ScramblePassword(c.password);
        // Two digits per code page byte, not per UTF-8 byte: "café" is 5 bytes in UTF-8 but 4 in
        // code page 437, so 8 digits.
        EXPECT_EQ(stored.size(), 2 * c.bytes) << c.password;
        EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos) << stored;
        EXPECT_EQ(UnscramblePassword(stored), c.password) << c.codePage;
    }
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(Passwords, EmptyPasswordIsStoredAsTheMarker) {
    std::string stored = ScramblePassword("");
    EXPECT_EQ(stored.size(), 72u);
    EXPECT_EQ(UnscramblePassword(stored), "");
    EXPECT_EQ(UnscramblePassword(""), "");
}

// The marker typed as a password comes back as typed, in a form of its own; the forms
// stored so far (the marker's, in either case, with or without an odd last digit) still
// read as the empty password.
TEST_F(Passwords, TheMarkerItselfRoundTrips) {
    std::string empty = ScramblePassword("");
    std::string marker = ScramblePassword(EmptyPasswordMarker);
    EXPECT_NE(marker, empty);
    EXPECT_EQ(UnscramblePassword(marker), EmptyPasswordMarker);
    std::string upper = empty;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& old : {empty, upper, empty + "0", empty + "f"})
        EXPECT_EQ(UnscramblePassword(old), "") << old;
    EXPECT_EQ(UnscramblePassword(upper + "~"), EmptyPasswordMarker);
    // Other passwords keep their forms, the marker with something more included.
    for (std::string p : {std::string(EmptyPasswordMarker) + "x", std::string("~"), std::string("sa~")}) {
        std::string stored = ScramblePassword(p);
        EXPECT_EQ(stored.size(), 2 * p.size()) << p;
        EXPECT_EQ(UnscramblePassword(stored), p);
    }
    EXPECT_EQ(UnscramblePassword("b958~"), "sa");
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(Passwords, StoredTextsAreReadLeniently) {
    EXPECT_EQ(UnscramblePassword("B958"), "sa");  // upper-case digits
    EXPECT_EQ(UnscramblePassword("b9581"), "sa"); // the odd last digit is ignored
    EXPECT_EQ(UnscramblePassword("b"), "");
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(Passwords, MalformedStoredTextGivesTheMarkerAndOneReport) {
    // A good first pair does not rescue the rest: "b9zz" gives the marker, not a partial password.
    // Signs and "0x" prefixes, which number parsers often accept, are refused as well.
    const char* cases[] = {"b9zz", "zz", "b9 8", "+1", "0x12", "b9\xe4\xb8\xad"};
    int reports = 0;
    for (const char* stored : cases) {
        EXPECT_EQ(UnscramblePassword(stored), BadPasswordMarker) << stored;
        // The log keeps growing during the test, so the running count proves exactly one new
        // report per bad text.
        EXPECT_EQ(ErrorReports(), ++reports) << stored;
    }
}

TEST_F(Passwords, ReportNamesTheScrambledSourceButNotTheStoredText) {
    UnscramblePassword("b9zz");
    std::string all = ErrorReportText();
    EXPECT_NE(all.find(" on " + ScramblePassword("DecodeSQLSa") + " "), std::string::npos);
    EXPECT_NE(all.find("EConvertError"), std::string::npos);
    EXPECT_NE(all.find("解析 Sa 时发生错误!"), std::string::npos);
    EXPECT_EQ(all.find("zz"), std::string::npos);
}

TEST_F(Passwords, PasswordTheCodePageCannotHoldIsRefused) {
    kv::SetSystemCodePageOverride("437");
    EXPECT_THROW(ScramblePassword("密码"), kv::EConvertError);
    // Back to 936, so that the next failure comes from the invalid byte and not from a code page
    // without Chinese characters.
    kv::SetSystemCodePageOverride("936");
    EXPECT_THROW(ScramblePassword("pass\xff"), kv::EConvertError); // not UTF-8
}

} // namespace
