/*
 * Exercises the LibStrs helpers that take kv::Variant values, chiefly the pair converting texts
 * between UTF-8 and UTF-16 inside arrays. The walk goes down through nested one-dimensional
 * arrays, converts a two-dimensional one only in its direct cells and leaves three dimensions
 * alone. It returns a new value and doesn't change its input. When the nesting is too deep, the
 * input comes back and a line is logged.
 */
#include "support/LibStrs.h"

#include <gtest/gtest.h>

#include "TestInstall.h"
#include "platform/rtl/DateUtils.h"

using namespace kelm44;
using kv::Variant;

TEST(IIf, ChoosesByTheCondition) {
    EXPECT_EQ(IIf(true, Variant(1), Variant("b")), Variant(1));
    EXPECT_EQ(IIf(false, Variant(1), Variant("b")), Variant("b"));
}

TEST(VarIsBlank, EmptyAndNullOnly) {
    EXPECT_TRUE(VarIsBlank(Variant()));
    EXPECT_TRUE(VarIsBlank(Variant::Null()));
    for (const Variant& v : {Variant(0), Variant(""), Variant(u""), Variant(false)})
        EXPECT_FALSE(VarIsBlank(v)) << kv::VarTypeName(v.Type());
}

// Element 0 is the count, and the row is the prefix, the count and that many elements, each
// followed by the separator. So "01" with {2, "A001", "甲"} gives four parts and four separators.
TEST(JoinConditionRow, JoinsTheCountedElements) {
    const std::u16string sep = u"\003";
    EXPECT_EQ(JoinConditionRow("01", kv::VarArrayOf({2, "A001", u"甲"})),
              u"01" + sep + u"2" + sep + u"A001" + sep + u"甲" + sep);
    // Elements past the count are left out, a count past the end is cut.
    EXPECT_EQ(JoinConditionRow("P", kv::VarArrayOf({1, "a", "b"})),
              u"P" + sep + u"1" + sep + u"a" + sep);
    EXPECT_EQ(JoinConditionRow("P", kv::VarArrayOf({5, "a"})),
              u"P" + sep + u"5" + sep + u"a" + sep);
    EXPECT_EQ(JoinConditionRow("P", kv::VarArrayOf({0})), u"P" + sep + u"0" + sep);
    // A count that is no number is written as it stands but counts as 0, so "a" is left out.
    EXPECT_EQ(JoinConditionRow("P", kv::VarArrayOf({"x", "a"})), u"P" + sep + u"x" + sep);
    EXPECT_EQ(JoinConditionRow("P", kv::VarArrayOf({1, Variant::Null()})),
              u"P" + sep + u"1" + sep + sep);
    EXPECT_EQ(JoinConditionRow("P", Variant("abc")), u"");
    // Bounds 1 to 3 leave no element 0 to hold the count, which gives an empty text like a value
    // that is no array.
    EXPECT_EQ(JoinConditionRow("P", kv::VarArrayCreate({{1, 3}})), u"");
}

// The code page number has no effect: even 0 and -1 give the same result, and narrow text is
// UTF-8.
TEST(CodePageConversion, ConvertsBetweenUtf8AndUtf16WhateverTheCodePage) {
    for (int cp : {936, 950, 437, 0, -1}) {
        EXPECT_EQ(CodePageToWide("采购单 PO-1", cp), u"采购单 PO-1") << cp;
        EXPECT_EQ(WideToCodePage(u"采购单 PO-1", cp), "采购单 PO-1") << cp;
    }
    EXPECT_EQ(CodePageToWide("", 936), u"");
    EXPECT_EQ(WideToCodePage(u"", 936), "");
    // The literal is split because a hex escape takes in every hex digit that follows, so "\xffb"
    // would be read as one character.
    EXPECT_EQ(CodePageToWide("a\xff"
                             "b",
                             936),
              u"a\uFFFDb");
    EXPECT_EQ(WideToCodePage(std::u16string(u"a") + char16_t(0xD800) + u"b", 936), "a\uFFFDb");
}

TEST(VarCodePageToWide, ConvertsSingleTextsAndKeepsOtherValues) {
    EXPECT_EQ(VarCodePageToWide(Variant("甲"), 936), Variant(u"甲"));
    EXPECT_EQ(VarCodePageToWide(Variant(u"甲"), 936), Variant(u"甲"));
    EXPECT_EQ(VarWideToCodePage(Variant(u"甲"), 936), Variant("甲"));
    EXPECT_EQ(VarWideToCodePage(Variant("甲"), 936), Variant("甲"));
    for (const Variant& v : {Variant(), Variant::Null(), Variant(5), Variant(2.5), Variant(true),
                             Variant::Date(38051)}) {
        EXPECT_EQ(VarCodePageToWide(v, 936), v) << kv::VarTypeName(v.Type());
        EXPECT_EQ(VarWideToCodePage(v, 936), v) << kv::VarTypeName(v.Type());
    }
}

TEST(VarCodePageToWide, WalksNestedOneDimensionalArrays) {
    Variant nested = kv::VarArrayOf(
        {"甲", 7, kv::VarArrayOf({"乙", kv::VarArrayOf({"丙", Variant::Null()})}), Variant()});
    Variant wide = VarCodePageToWide(nested, 936);
    EXPECT_EQ(
        wide,
        kv::VarArrayOf({u"甲", 7, kv::VarArrayOf({u"乙", kv::VarArrayOf({u"丙", Variant::Null()})}),
                        Variant()}));
    EXPECT_EQ(VarWideToCodePage(wide, 936), nested);
    EXPECT_EQ(nested[0], Variant("甲")) << "the input is left as it was";
}

// Rebuilding the result with VarArrayOf would shift the bounds to 0..2 and put w[3] out of range.
// Element 2 stays unassigned.
TEST(VarCodePageToWide, KeepsTheBoundsOfTheArray) {
    Variant a = kv::VarArrayCreate({{1, 3}});
    a[1] = "x";
    a[3] = "y";
    Variant w = VarCodePageToWide(a, 936);
    EXPECT_EQ(kv::VarArrayLowBound(w, 1), 1);
    EXPECT_EQ(kv::VarArrayHighBound(w, 1), 3);
    EXPECT_EQ(w[3], Variant(u"y"));
}

TEST(VarCodePageToWide, TwoDimensionsConvertTheirOwnElementsOnly) {
    Variant grid = kv::VarArrayCreate({{0, 1}, {0, 1}});
    kv::VarArray& g = grid.Array();
    g.At({0, 0}) = "a";
    g.At({1, 0}) = u"b";
    g.At({0, 1}) = kv::VarArrayOf({"inner"});
    g.At({1, 1}) = 3;
    Variant wide = VarCodePageToWide(grid, 936);
    const kv::VarArray& w = wide.Array();
    EXPECT_EQ(w.At({0, 0}), Variant(u"a"));
    EXPECT_EQ(w.At({1, 0}), Variant(u"b"));
    // The inner array keeps its narrow text here, unlike an array inside a one-dimensional one.
    EXPECT_EQ(w.At({0, 1}), kv::VarArrayOf({"inner"}));
    EXPECT_EQ(w.At({1, 1}), Variant(3));
    EXPECT_EQ(VarWideToCodePage(wide, 936).Array().At({1, 0}), Variant("b"));
}

TEST(VarCodePageToWide, MoreDimensionsAreLeftAsTheyAre) {
    Variant cube = kv::VarArrayCreate({{0, 1}, {0, 1}, {0, 1}});
    cube.Array().At({0, 0, 0}) = "a";
    EXPECT_EQ(VarCodePageToWide(cube, 936), cube);
}

// The result holds a converted copy of what the reference points at; storing through the reference
// would alter the caller's variable.
TEST(VarCodePageToWide, NeverWritesThroughReferences) {
    Variant target("甲");
    Variant arr = kv::VarArrayOf({Variant::ByRef(target)});
    Variant wide = VarCodePageToWide(arr, 936);
    EXPECT_EQ(wide[0], Variant(u"甲"));
    EXPECT_EQ(target, Variant("甲"));
    EXPECT_EQ(VarCodePageToWide(Variant::ByRef(target), 936), Variant(u"甲"));
    EXPECT_EQ(target, Variant("甲"));
}

// "a\xc3" ends in the middle of a UTF-8 sequence and 0xDC00 is a lone low surrogate. Both
// directions repair both, so text already in the target form can't simply be passed on.
TEST(VarCodePageToWide, RepairsIllFormedTexts) {
    Variant bad = kv::VarArrayOf({"a\xc3", std::u16string(1, char16_t(0xDC00))});
    EXPECT_EQ(VarCodePageToWide(bad, 936), kv::VarArrayOf({u"a\uFFFD", u"\uFFFD"}));
    EXPECT_EQ(VarWideToCodePage(bad, 936), kv::VarArrayOf({"a\uFFFD", "\uFFFD"}));
}

namespace {

Variant NestedDeeperThan(int levels) {
    Variant v("bottom");
    for (int i = 0; i < levels; ++i)
        v = kv::VarArrayOf({"level", v});
    return v;
}

std::string TodaysLibstrsLog() {
    return testinstall::Folder() + "Log/Alert_libstrs_" +
           kv::FormatDateTime("YYYYMMDD", kv::Now()) + ".log";
}

} // namespace

// The tests count log lines, so lines left by another test would spoil them; hence a reset on both
// sides.
class VariantWalkFailure : public ::testing::Test {
protected:
    void SetUp() override { testinstall::Reset(); }
    void TearDown() override { testinstall::Reset(); }
};

// Each call writes one line, in call order, and the LINE number tells the two functions apart. 300
// levels are past the limit, the 200 of the next test within it.
TEST_F(VariantWalkFailure, IsLoggedAndGivesTheInputBack) {
    Variant deep = NestedDeeperThan(300);
    EXPECT_EQ(VarCodePageToWide(deep, 936), deep);
    EXPECT_EQ(VarWideToCodePage(deep, 936), deep);
    auto lines = testinstall::ReadLines(TodaysLibstrsLog());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("] LINE[115] "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("nested"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("] LINE[2735] "), std::string::npos) << lines[1];
}

TEST_F(VariantWalkFailure, NestingWithinTheLimitIsConverted) {
    Variant deep = NestedDeeperThan(200);
    Variant wide = VarCodePageToWide(deep, 936);
    // Walks down inside wide through index 1, so wide must stay alive and unchanged meanwhile.
    const Variant* v = &wide;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ((*v)[0], Variant(u"level"));
        v = &(*v)[1];
    }
    EXPECT_EQ(*v, Variant(u"bottom"));
    EXPECT_TRUE(testinstall::ReadLines(TodaysLibstrsLog()).empty());
}
