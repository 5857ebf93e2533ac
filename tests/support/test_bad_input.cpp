// Whatever they are given, the helpers answer without raising, and what they
// answer still keeps their promises.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "TestInstall.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"

using namespace kelm44;
using kv::Variant;

namespace {

// Draws arbitrary values of the types the helpers take, mixing raw random bits with values at the
// edges of a range. The fixed seed in each test makes a failure repeat on the same build.
class Junk {
public:
    explicit Junk(unsigned seed) : rng_(seed) {}

    int Int() {
        static const int edges[] = {0,       1,       -1,          2,          5,    12,
                                    13,      31,      32,          1911,       9999, 10000,
                                    INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
        return Pick(3) == 0 ? static_cast<int>(rng_()) : edges[Pick(std::size(edges))];
    }
    // Day 0 is 30 December 1899, so 2958465 is the last day of 9999 and -693593 the first day of
    // year 1; the listed pairs step over both ends. Of the uniform draws about 18% fall between
    // them, some 3.65 million days out of 20 million.
    double Date() {
        static const double edges[] = {0,
                                       -0.5,
                                       1e300,
                                       -1e300,
                                       2958465.9,
                                       2958466,
                                       -693593,
                                       -693594,
                                       std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       38051.75};
        return Pick(2) == 0 ? std::uniform_real_distribution<double>(-1e7, 1e7)(rng_)
                            : edges[Pick(std::size(edges))];
    }
    // Random bytes, often made of the characters dates and fields are made of.
    std::string Text() {
        static const char alphabet[] = "0123456789/-\003\004 Y M D y m d \xe7\x94\xb2";
        // The length runs from 0 to 23. One choice per string makes it wholly raw or wholly from
        // the alphabet, whose last three bytes form one UTF-8 character; drawn singly they can
        // give broken sequences.
        std::string s(Pick(24), '\0');
        bool raw = Pick(2) == 0;
        for (char& c : s)
            c = raw ? static_cast<char>(rng_()) : alphabet[Pick(sizeof alphabet - 1)];
        return s;
    }
    std::u16string Wide() {
        std::u16string w(Pick(12), u'\0');
        // 0xD7F0 plus 0 to 0x81F reaches from 0xD7F0 to 0xE00F, the whole surrogate range with 16
        // units on either side, so unpaired surrogates are frequent.
        for (char16_t& c : w)
            c = static_cast<char16_t>(Pick(3) == 0 ? rng_() : 0xD7F0 + Pick(0x820));
        return w;
    }
    Variant Value(int depth = 0) {
        // Cases 7 and 8 build arrays and call back with depth + 1. At depth 3 only the seven plain
        // cases can be drawn, which ends the recursion after three array levels.
        switch (Pick(depth < 3 ? 9 : 7)) {
        case 0:
            return Variant();
        case 1:
            return Variant::Null();
        case 2:
            return Variant(Int());
        case 3:
            return Variant::Date(Date());
        case 4:
            return Variant(Text());
        case 5:
            return Variant(Wide());
        case 6:
            return Variant(Date());
        case 7: {
            std::vector<Variant> items(Pick(5));
            for (Variant& v : items)
                v = Value(depth + 1);
            return kv::VarArrayOf(std::move(items));
        }
        default: {
            // The first dimension has two rows starting at -1, 0 or 1, the second one to three
            // columns, so the helpers meet lower bounds other than 0.
            int low = static_cast<int>(Pick(3)) - 1;
            Variant grid = kv::VarArrayCreate({{low, low + 1}, {0, static_cast<int>(Pick(3))}});
            for (Variant& v : grid.Array().Elements())
                v = Value(depth + 1);
            return grid;
        }
        }
    }
    // n must not be 0, since it is the divisor.
    std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

private:
    std::mt19937 rng_;
};

// "" or an existing date; 30 December 1899 is date 0, which Date8ToDate cannot tell from none.
bool IsDate8Text(const std::string& s) {
    return s.empty() || s == "18991230" || Date8ToDate(s) != 0;
}

} // namespace

TEST(BadInput, TextHelpers) {
    Junk junk(1);
    for (int i = 0; i < 3000; ++i) {
        std::string s = junk.Text(), sep = junk.Text().substr(0, junk.Pick(3));
        int n = junk.Int();
        std::string field = GetField(s, sep, n);
        EXPECT_NE(s.find(field), std::string::npos);
        int count = FieldCount(s, sep);
        EXPECT_GE(count, 0);
        EXPECT_EQ(GetField(s, sep, count + 1), "");
        std::string rest = s, head;
        SplitFirst(rest, sep, head);
        // Either no separator was found and nothing is lost, or exactly one was taken out between
        // the two parts.
        EXPECT_TRUE(head + rest == s || head + sep + rest == s);
        std::string old = junk.Text().substr(0, 1 + junk.Pick(2)), repl = junk.Text().substr(0, 3);
        std::string replaced = ReplaceText(s, old, repl, junk.Pick(2) == 0);
        // An empty old is found in every repl at position 0, so it skips this check, as does a
        // repl that contains old. The check also covers matches that arise by joining: taking "ab"
        // out of "aabb" in a single pass would leave a new "ab".
        if (repl.find(old) == std::string::npos && !kv::SameText(old, repl)) {
            EXPECT_EQ(replaced.find(old), std::string::npos) << s << " " << old << " " << repl;
        }
        EXPECT_GE(PadRight(s, n, '.').size(), s.size());
        IsLocalAddress(s);
        ButtonCaption(s);
#ifndef KV_REDUCED
        EXPECT_TRUE(std::isfinite(StrToFloatDefault(s, 1.5)));
#endif
    }
}

TEST(BadInput, DateHelpers) {
    Junk junk(2);
    for (int i = 0; i < 3000; ++i) {
        int type = static_cast<int>(junk.Pick(8)) - 1;
        std::string sep = junk.Text().substr(0, junk.Pick(3)), text = junk.Text();
        double d = junk.Date();
        std::string shown = FormatDateByType(type, sep, d);
        FormatYearMonthByType(type, sep, d);
        kv::TDateTime parsed = ParseDateByType(text, type, sep);
        EXPECT_TRUE(parsed == 0 || !FormatDateByType(1, "", parsed).empty()) << text;
        // The round trip uses "/" because a random separator can itself be a digit. The time of
        // day is lost on the way: 38051.75 must come back as 38051.
        if (!shown.empty() && type >= 1 && type <= 3) {
            EXPECT_EQ(ParseDateByType(FormatDateByType(type, "/", d), type, "/"), std::trunc(d))
                << shown;
        }
        kv::TDateTime date8 = Date8ToDate(text);
        // An accepted text must format back to itself, so a date may not roll over: "20250230"
        // read as 2 March would give "20250302".
        EXPECT_TRUE(date8 == 0 || FormatDateByType(1, "", date8) == text) << text;
        IsValidDate8(text);
        const char* parts[] = {"Y", "M", "D", "y", "m", "d", "W", ""};
        Variant v = junk.Pick(2) ? Variant(text) : junk.Value();
        EXPECT_TRUE(IsDate8Text(DateAdd(v, parts[junk.Pick(8)], junk.Int())));
        std::string added = DateAdd(Variant::Date(d), parts[junk.Pick(8)], junk.Int());
        EXPECT_TRUE(IsDate8Text(added)) << added;
        int days = DaysInMonth(junk.Int(), junk.Int());
        EXPECT_TRUE(days == 0 || (days >= 28 && days <= 31));
    }
}

TEST(BadInput, VariantAndCodePageHelpers) {
    testinstall::Reset();
    Junk junk(3);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = junk.Text();
        std::u16string wide = junk.Wide();
        EXPECT_TRUE(kv::IsValidUtf8(WideToCodePage(wide, junk.Int())));
        EXPECT_TRUE(kv::IsValidUtf8(WideToCodePage(CodePageToWide(bytes, 936), 936)));
        Variant v = junk.Value();
        Variant w = VarCodePageToWide(v, junk.Int());
        Variant a = VarWideToCodePage(v, junk.Int());
        // Whatever the code page, converting keeps the number of dimensions, and turning to wide
        // text keeps blank values blank and others not blank.
        EXPECT_EQ(kv::VarArrayDimCount(w), kv::VarArrayDimCount(v));
        EXPECT_EQ(kv::VarArrayDimCount(a), kv::VarArrayDimCount(v));
        EXPECT_EQ(VarIsBlank(w), VarIsBlank(v));
        JoinConditionRow(bytes, v);
        JoinConditionRow(bytes, kv::VarArrayOf({junk.Int(), v, junk.Value()}));
    }
    // Nothing in here is an error worth a log line.
    EXPECT_TRUE(testinstall::FilesIn(testinstall::Folder() + "Log").empty());
}

TEST(BadInput, PeriodRules) {
    Junk junk(4);
    for (int i = 0; i < 2000; ++i) {
        // About half of the starts are existing dates, 20040310 to 20040319; the rest are junk.
        std::string start = junk.Pick(2) ? junk.Text() : "2004031" + std::to_string(junk.Pick(10));
        Variant params = kv::VarArrayOf({junk.Value(), junk.Value(), junk.Value(), junk.Value()});
        if (junk.Pick(2))
            params = kv::VarArrayOf(
                {static_cast<int>(junk.Pick(3)), junk.Int(), junk.Int(), junk.Int()});
        Variant cycle = kv::VarArrayOf({static_cast<int>(junk.Pick(5)), params});
        std::string first = CalcFirstRunDate(start, junk.Pick(4) ? cycle : junk.Value());
        EXPECT_TRUE(first == start || IsDate8Text(first)) << first;
        if (!first.empty() && first != start) {
            // Eight-digit texts sort in date order, so comparing the strings checks that the first
            // run is not before the start.
            EXPECT_GE(first, start);
        }
        std::string t[5];
        for (auto& s : t)
            s = junk.Pick(2) ? std::to_string(junk.Int()) : junk.Text();
        std::string applied = ApplyDateRule(start, t[0], t[1], t[2], t[3]);
        EXPECT_TRUE(IsDate8Text(applied) || applied.size() == 6) << applied;
        EXPECT_TRUE(IsDate8Text(WeekBoundary(start, t[0], t[4])));
        // The bounds are 1 to 3. Element 2 is left unassigned, and element 3 holds four fields
        // joined by \003, the third fixed to Y.
        Variant input = kv::VarArrayCreate({{1, 3}});
        input[1] = junk.Value();
        input[3] = kv::VarArrayOf({1, t[0] + "\003" + t[1] + "\003Y\003" + t[2]});
        RecalcConditionValues(junk.Pick(2) ? input : junk.Value(), start);
    }
}
