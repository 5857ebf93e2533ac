/*
 * Pins down how kv::Variant and its arrays convert, compare, copy and fail. The scalar tests build
 * a value and read it back as a number, text or boolean; the array tests check bounds, resizing
 * and who owns the elements; the last ones cover references, equality and wide text. Text that is
 * no number, results out of range and bad indexes are expected to throw, not to yield a default.
 * Each test builds its own values, so their order does not matter.
 */
#include "kelm44/Variant.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kv;

TEST(Variant, TypesOfConstructedValues) {
    struct Case {
        Variant v;
        VarType t;
    } cases[] = {
        {Variant(), varEmpty},          {Variant::Null(), varNull},
        {Variant(1), varInteger},       {Variant(1LL), varInt64},
        {Variant(1.5), varDouble},      {Variant(true), varBoolean},
        {Variant("a"), varString},      {Variant(u"a"), varOleStr},
        {Variant::Date(1), varDate},    {Variant::Currency(1.25), varCurrency},
        {Variant::Error(5), varError},  {Variant::OfType(varByte, 7), varByte},
    };
    for (auto& c : cases) EXPECT_EQ(c.v.Type(), c.t) << VarTypeName(c.t);
}

TEST(Variant, OrdinalTypesAreTheIntegerKinds) {
    const VarType ordinal[] = {varSmallint, varInteger, varShortInt, varByte,
                               varWord,     varLongWord, varInt64};
    // The flag bits count as part of the type: varInteger is ordinal, but combined with varArray
    // or varByRef it is not. varBoolean stays outside too, although a boolean converts to an
    // integer.
    const VarType other[] = {varEmpty,   varNull,   varSingle,  varDouble,  varCurrency,
                             varDate,    varOleStr, varDispatch, varError,  varBoolean,
                             varVariant, varString, static_cast<VarType>(varArray | varInteger),
                             static_cast<VarType>(varByRef | varInteger)};
    for (VarType t : ordinal) {
        EXPECT_TRUE(VarIsOrdinalType(t)) << VarTypeName(t);
        EXPECT_EQ(Variant::OfType(t, 7).ToInt64(), 7) << VarTypeName(t);
    }
    for (VarType t : other) EXPECT_FALSE(VarIsOrdinalType(t)) << VarTypeName(t);
}

TEST(Variant, TextToNumberFollowsTheCastRules) {
    EXPECT_EQ(Variant("42").ToInt(), 42);
    EXPECT_EQ(Variant(" 42 ").ToInt(), 42);
    EXPECT_EQ(Variant(u"-7").ToInt64(), -7);
    EXPECT_DOUBLE_EQ(Variant("2.5").ToDouble(), 2.5);
    EXPECT_EQ(Variant("2.5").ToInt(), 2); // banker's rounding
    EXPECT_EQ(Variant("3.5").ToInt(), 4);
    // Only blanks around the number are forgiven. A leading number is not taken from "12x" or "1
    // 2", and an empty text throws where an empty variant gives 0.
    for (const char* bad : {"", "abc", "12x", "1 2", "--1"}) {
        EXPECT_THROW(Variant(bad).ToInt(), EVariantTypeCastError) << bad;
        EXPECT_THROW(Variant(bad).ToDouble(), EVariantTypeCastError) << bad;
    }
}

TEST(Variant, NullIsNotAText) {
    EXPECT_THROW(Variant::Null().ToString(), EVariantTypeCastError);
    EXPECT_THROW(Variant::Null().ToInt(), EVariantTypeCastError);
    // VarToStr is the lenient way to text: it turns Null into "", where ToString throws. An empty
    // variant, unlike Null, converts quietly either way.
    EXPECT_EQ(VarToStr(Variant::Null()), "");
    EXPECT_EQ(Variant().ToString(), "");
    EXPECT_EQ(Variant().ToInt(), 0);
}

TEST(Variant, ValuesToText) {
    EXPECT_EQ(Variant(12).ToString(), "12");
    EXPECT_EQ(Variant(true).ToString(), "True");
    // True is -1 as a number, the Automation convention, so code must not compare the result with
    // 1.
    EXPECT_EQ(Variant(true).ToInt(), -1);
    EXPECT_EQ(Variant(2.5).ToString(), "2.5");
    EXPECT_EQ(Variant::Currency(3.1).ToString(), "3.1");
    EXPECT_EQ(Variant(u"中文").ToString(), "中文");
    EXPECT_EQ(Variant("中文").ToWString(), u"中文");
    EXPECT_THROW(VarArrayOf({1}).ToString(), EVariantTypeCastError);
}

TEST(Variant, BoolFromText) {
    EXPECT_TRUE(Variant("true").ToBool());
    EXPECT_FALSE(Variant("FALSE").ToBool());
    EXPECT_TRUE(Variant("1").ToBool());
    EXPECT_THROW(Variant("yes").ToBool(), EVariantTypeCastError);
}

TEST(Variant, IntegerOverflowIsReported) {
    // 1e300 is far above the int64 limit of about 9.2e18, and 5000000000 is above the int limit of
    // 2147483647; neither may be cut down or wrapped.
    EXPECT_THROW(Variant(1e300).ToInt64(), EVariantError);
    EXPECT_THROW(Variant(5000000000LL).ToInt(), EVariantError);
}

TEST(VarArray, BoundsAndDimensions) {
    // Each pair is a low and a high bound, both inclusive, so this is 3 by 2 elements. The bound
    // functions number the dimensions from 1.
    Variant a = VarArrayCreate({{1, 3}, {-1, 0}});
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayDimCount(a), 2);
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    EXPECT_EQ(VarArrayLowBound(a, 2), -1);
    EXPECT_EQ(VarArrayHighBound(a, 2), 0);
    a.Array().At({3, -1}) = "x";
    EXPECT_EQ(a.Array().At({3, -1}).ToString(), "x");
    // Three ways to miss: 0 is below the first dimension's low bound, 1 is above the second's high
    // bound, and a single index is too few for two dimensions.
    EXPECT_THROW(a.Array().At({0, 0}), EVariantBadIndexError);
    EXPECT_THROW(a.Array().At({1, 1}), EVariantBadIndexError);
    EXPECT_THROW(a.Array().At({1}), EVariantBadIndexError);
    EXPECT_THROW(VarArrayHighBound(a, 3), EVariantBadIndexError);
    EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
}

// Bounds that would overflow a high bound, a count or a walk past the high bound are refused.
TEST(VarArray, BoundsAtTheEndsOfTheRangeAreRefused) {
    // INT_MIN is refused as a low bound and INT_MAX as a high one. {INT_MIN + 1, INT_MAX - 1} has
    // acceptable ends but spans almost 2^32 elements, and {5, 3} runs backwards by more than the
    // one step that marks an empty dimension.
    const std::pair<int, int> bad[] = {
        {INT_MIN, INT_MIN + 5}, {INT_MIN, INT_MIN}, {0, INT_MAX},
        {INT_MIN + 1, INT_MAX - 1}, {5, 3}, {INT_MAX, INT_MAX}};
    for (auto b : bad)
        EXPECT_THROW(VarArrayCreate({b}), EVariantError) << b.first << ".." << b.second;
    Variant top = VarArrayCreate({{INT_MAX - 2, INT_MAX - 1}});
    EXPECT_EQ(VarArrayHighBound(top, 1), INT_MAX - 1);
    EXPECT_THROW(VarArrayRedim(top, INT_MAX), EVariantError);
    // An empty dimension has its high bound one below its low bound, so this is the lowest one
    // that still fits in an int.
    Variant bottom = VarArrayCreate({{INT_MIN + 1, INT_MIN}});
    EXPECT_EQ(VarArrayHighBound(bottom, 1), INT_MIN);
    // VarArrayCreate accepts {0, -1} as an empty array but this constructor refuses it, so the
    // pairs cannot be passed from one to the other unchecked. The next case multiplies three sizes
    // near 2^31, about 2^93 elements, which overflows 64 bits.
    EXPECT_THROW(VarArray({{0, -1}}, varVariant), EVariantError);
    EXPECT_THROW(VarArray({{0, INT_MAX - 1}, {0, INT_MAX - 1}, {0, INT_MAX - 1}}, varVariant),
                 EVariantError);
}

TEST(VarArray, EmptyArrayAndOf) {
    Variant e = VarArrayCreate({{0, -1}});
    EXPECT_EQ(VarArrayHighBound(e, 1), -1);
    EXPECT_EQ(e.Array().Size(), 0u);
    Variant o = VarArrayOf({1, "b", VarArrayOf({2.5})});
    EXPECT_EQ(VarArrayHighBound(o, 1), 2);
    EXPECT_EQ(o[1].ToString(), "b");
    EXPECT_EQ(o[2][0].ToDouble(), 2.5);
}

TEST(VarArray, RedimKeepsElementsOfTheLastDimension) {
    Variant a = VarArrayCreate({{0, 1}, {0, 0}});
    a.Array().At({0, 0}) = "host";
    a.Array().At({1, 0}) = 211;
    // Only the last dimension's high bound changes, here from 0 to 2. Old values must stay under
    // their index pairs, and the new places start empty.
    VarArrayRedim(a, 2);
    a.Array().At({0, 2}) = "third";
    EXPECT_EQ(a.Array().At({0, 0}).ToString(), "host");
    EXPECT_EQ(a.Array().At({1, 0}).ToInt(), 211);
    EXPECT_TRUE(a.Array().At({1, 1}).IsEmpty());
    EXPECT_EQ(VarArrayHighBound(a, 2), 2);
}

TEST(VarArray, CopiesAreDeepAndMovesCheap) {
    Variant a = VarArrayOf({"x", VarArrayOf({"y"})});
    Variant b = a;
    // Writing to the nested array shows that the copy went all the way down; a shared inner array
    // would change a as well.
    b[1][0] = "changed";
    EXPECT_EQ(a[1][0].ToString(), "y");
    EXPECT_FALSE(a == b);
    const Variant* el = &a[0];
    Variant c = std::move(a);
    EXPECT_EQ(&c[0], el); // the elements were not copied
    EXPECT_TRUE(a.IsEmpty());
}

TEST(VarArray, TypedArraysStartWithZeroValues) {
    Variant a = VarArrayCreate({{0, 1}}, varOleStr);
    EXPECT_EQ(a[0].Type(), varOleStr);
    EXPECT_EQ(a.Type(), varArray | varOleStr);
}

TEST(Variant, ByReferenceReadsAndWritesTheTarget) {
    Variant target = 1;
    Variant ref = Variant::ByRef(target);
    EXPECT_TRUE(ref.IsByRef());
    EXPECT_EQ(ref.Type(), varInteger);
    EXPECT_EQ(ref.ToInt(), 1);
    // Put replaces the target's type as well as its value: the integer becomes a text.
    ref.Put("new");
    EXPECT_EQ(target.ToString(), "new");
    Variant refOfRef = Variant::ByRef(ref);
    refOfRef.Put(3);
    EXPECT_EQ(target.ToInt(), 3);
}

TEST(Variant, Equality) {
    EXPECT_EQ(Variant(1), Variant(1LL));
    EXPECT_EQ(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant("a"), Variant(u"a"));
    // Numbers compare by value across types and texts across widths, but a text never equals a
    // number here, even when it would convert to it.
    EXPECT_FALSE(Variant("1") == Variant(1));
    EXPECT_EQ(Variant::Null(), Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant());
    EXPECT_EQ(VarArrayOf({1, "a"}), VarArrayOf({1, "a"}));
    // Both arrays hold one empty element; the bounds alone make them unequal.
    EXPECT_FALSE(VarArrayCreate({{1, 1}}) == VarArrayCreate({{0, 0}}));
}

// Short wide texts are kept inside the variant and longer ones apart: both
// kinds copy, move, swap and compare alike, whatever their characters.
TEST(Variant, WideTextsOfEveryLengthKeepTheirCharacters) {
    for (size_t n : {0, 1, 15, 16, 17, 40}) {
        SCOPED_TRACE(n);
        std::u16string text;
        // Indexes 3, 8, 13 and so on hold a NUL, so code that stops at a terminator loses the
        // tail. The other characters differ by position, which exposes shifted or mixed-up text.
        for (size_t i = 0; i < n; ++i)
            text += i % 5 == 3 ? u'\0' : static_cast<char16_t>(u'宽' + i);
        const Variant v(text);
        EXPECT_EQ(v.Type(), varOleStr);
        ASSERT_NE(v.WStringPtr(), nullptr);
        EXPECT_EQ(*v.WStringPtr(), text);
        EXPECT_EQ(v.ToWString(), text);
        EXPECT_EQ(Variant(std::u16string_view(text)), v);

        Variant copy = v;
        EXPECT_EQ(copy.ToWString(), text);
        Variant moved = std::move(copy);
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_EQ(moved.ToWString(), text);
        Variant other = "8-bit";
        other.swap(moved);
        EXPECT_EQ(other.ToWString(), text);
        EXPECT_EQ(moved.ToString(), "8-bit");
        moved = other; // a text over a text
        EXPECT_EQ(moved, v);
        // The text grows by one character in place, for example from 15 to 16, while v must keep
        // the old one.
        Variant::ByRef(moved).Put(Variant(text + u"x"));
        EXPECT_EQ(moved.ToWString(), text + u"x");
        EXPECT_FALSE(moved == v);
        EXPECT_EQ(Variant(1).WStringPtr(), nullptr);
    }
}
