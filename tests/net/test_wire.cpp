/*
 * Checks the byte form in which variants travel: what is encoded must decode to the same type,
 * bounds and value, and bytes that do not form exactly one whole value must be refused with
 * EWireError. Nested supplies a value with lists inside lists, and ExpectSame compares two
 * variants down to their elements. Further tests hold the encoder's variants against each other,
 * as text, into a reused frame buffer, or a list in parts, and require identical bytes. The limits
 * on nesting and on array bounds are tried from both the encoding and the decoding side.
 */
#include <gtest/gtest.h>

#include "platform/net/VariantWire.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A list of a wide text, a grid and a list that itself holds a Null and an empty list. The grid
// has bounds 1 to 2 and -3 to -1, which covers negative low bounds; its cells differ, from 7 at
// (1, -3) to 19 at (2, -1), so swapped elements would show.
Variant Nested() {
    Variant grid = VarArrayCreate({{1, 2}, {-3, -1}});
    for (int i = 1; i <= 2; ++i)
        for (int j = -3; j <= -1; ++j)
            grid.Array().At({i, j}) = Variant(i * 10 + j);
    return VarArrayOf({Variant(u"宽"), grid, VarArrayOf({Variant::Null(), VarArrayOf({})})});
}

void ExpectSame(const Variant& a, const Variant& b) {
    // Leaves this call at once on a mismatch, so that the array access below is not tried on a
    // value that is no array.
    ASSERT_EQ(a.VType(), b.VType());
    if (a.IsArray()) {
        const VarArray &x = a.Array(), &y = b.Array();
        ASSERT_EQ(x.DimCount(), y.DimCount());
        for (int d = 1; d <= x.DimCount(); ++d) {
            EXPECT_EQ(x.LowBound(d), y.LowBound(d));
            EXPECT_EQ(x.HighBound(d), y.HighBound(d));
        }
        for (size_t i = 0; i < x.Size(); ++i)
            ExpectSame(x.Elements()[i], y.Elements()[i]);
    } else if (!a.IsEmpty() && !a.IsNull()) {
        EXPECT_TRUE(a == b) << VarToStr(a);
    }
}

} // namespace

TEST(VariantWire, EveryKindRoundTrips) {
    Variant typed = VarArrayCreate({{5, 7}}, varInteger);
    // The bounds are 5 to 7, so index 6 is the middle element and its neighbours keep their
    // initial value.
    typed[6] = Variant(42);
    Variant target(7.5);
    // Many values sit at an edge: 255 and 65535 are the largest a byte and a word hold, and
    // 4000000000 is past the signed 32-bit range and must stay unsigned. The text with a zero byte
    // has its length given, so the zero must not end it. The wide texts of 16 and 17 characters
    // straddle a length boundary.
    const Variant cases[] = {
        Variant(),
        Variant::Null(),
        Variant(true),
        Variant(false),
        Variant::OfType(varSmallint, -7),
        Variant(-123456),
        Variant::OfType(varShortInt, -8),
        Variant::OfType(varByte, 255),
        Variant::OfType(varWord, 65535),
        Variant(4000000000u),
        Variant(int64_t(-1) << 60),
        Variant::Error(-2147352572),
        Variant::CurrencyScaled(-922337203685477580),
        Variant::Single(1.5f),
        Variant(3.25),
        Variant::Date(45000.75),
        Variant(std::string("中文 text")),
        Variant(std::string("a\0b", 3)),
        Variant(u"宽 text"),
        Variant(u"宽 text of 16 chr"),
        Variant(u"宽 text of 17 chrs"),
        Variant(std::u16string(300, u'宽')),
        Variant(std::u16string()),
        typed,
        Nested(),
    };
    for (const Variant& v : cases) {
        SCOPED_TRACE(VarTypeName(v.VType()));
        ExpectSame(wire::Decode(wire::Encode(v)), v);
    }
    // By-reference values travel as their target.
    ExpectSame(wire::Decode(wire::Encode(Variant::ByRef(target))), Variant(7.5));
}

TEST(VariantWire, ObjectsDoNotTravel) {
    // The reference is null and sits inside a list, and is still refused: its type decides, not
    // what it points to.
    EXPECT_THROW(wire::Encode(VarArrayOf({Variant(DispatchPtr())})), EWireError);
}

// A kept frame buffer holds the bytes a text would, frame after frame, and
// keeps what it held when a value cannot travel.
TEST(VariantWire, AFrameBufferHoldsWhatATextWould) {
    // Numbers and texts of every length up to past what a variant keeps inside,
    // some through references, the last few at the end of the frame.
    std::vector<Variant> many, values;
    Variant target(u"宽 text of 16 chr");
    values.reserve(3000); // references point into it
    for (int i = 0; i < 3000; ++i) {
        // Every third value is a text of i % 40 characters, which over the whole run gives each
        // length from 0 to 39; the others are numbers.
        values.push_back(i % 3 ? Variant(i) : Variant(std::u16string(i % 40, u'宽')));
        // Every seventh entry goes through a reference: entry 6 to a text of six characters, entry
        // 13 to the number 13.
        many.push_back(i % 7 == 6 ? Variant::ByRef(values.back()) : values.back());
    }
    const Variant tail = VarArrayOf({Variant(1), Variant::ByRef(target), Variant(u"宽")});
    const Variant cases[] = {Variant(), Variant(std::string(5000, 'x')), Nested(),
                             VarArrayOf(many), tail, Variant(u"宽")};
    // What each case must decode to. References do not come back as references, so their targets
    // stand in their places.
    const Variant decoded[] = {Variant(), cases[1], Nested(), VarArrayOf(values),
                               VarArrayOf({Variant(1), target, Variant(u"宽")}), cases[5]};
    wire::FrameBuffer kept, all;
    std::string allText;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Variant& v = cases[k];
        // kept is emptied for each value, while all is never cleared here and must grow exactly as
        // allText does.
        kept.Clear();
        wire::Encode(v, kept);
        const std::string text = wire::Encode(v);
        EXPECT_EQ(kept.Bytes(), text);
        ExpectSame(wire::Decode(kept.Bytes()), decoded[k]);
        wire::Encode(v, all);
        allText += text;
    }
    wire::EncodeArrayHeader(2, all);
    wire::EncodeArrayHeader(2, allText);
    EXPECT_EQ(all.Bytes(), allText);
    // The 1 in front can be encoded and the object after it cannot, so anything already written
    // for this list has to be taken back.
    EXPECT_THROW(wire::Encode(VarArrayOf({Variant(1), Variant(DispatchPtr())}), all), EWireError);
    EXPECT_EQ(all.Bytes(), allText);
    all.Release();
    EXPECT_EQ(all.Size(), 0u);
    // A released buffer can be filled again and holds only the new value.
    wire::Encode(Variant(7), all);
    EXPECT_EQ(all.Bytes(), wire::Encode(Variant(7)));
}

TEST(VariantWire, MalformedInputIsRefused) {
    const std::string good = wire::Encode(Nested());
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const std::string arr = std::string("\x0c\x20", 2); // varArray | varVariant
    // The array cases give the type, one byte for the number of dimensions, then a low bound and a
    // count for each. Two counts of 60000 ask for 3,600,000,000 elements with only 200 bytes
    // behind them. A low bound of 2147483647 with a count of 2 would end one past the 32-bit
    // range, and one of -2147483648 with a count of 0 would end one below it.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"unknown type", std::string("\x77\x00", 2)},
        {"bad flags", std::string("\x08\x80", 2)},
        {"bad boolean", std::string("\x0b\x00\x02", 3)},
        {"short integer", std::string("\x03\x00\x01\x02", 4)},
        {"text longer than frame", std::string("\x00\x01", 2) + u32(1000) + "abc"},
        {"wide text longer than frame", std::string("\x08\x00", 2) + u32(0x7fffffff)},
        {"trailing bytes", wire::Encode(Variant(1)) + "x"},
        {"zero dimensions", arr + std::string("\x00", 1)},
        {"too many dimensions", arr + std::string("\x40", 1)},
        {"huge count", arr + std::string("\x01", 1) + u32(0) + u32(0xffffffff)},
        {"huge product", arr + std::string("\x02", 1) + u32(0) + u32(60000) + u32(0) + u32(60000) +
                             std::string(200, '\0')},
        {"bound overflow",
         arr + std::string("\x01", 1) + u32(0x7fffffff) + u32(2) + std::string(4, '\0')},
        {"smallest low bound, empty", arr + std::string("\x01", 1) + u32(0x80000000) + u32(0)},
        {"smallest low bound", arr + std::string("\x01", 1) + u32(0x80000000) + u32(1) +
                                   std::string(2, '\0')},
        {"high bound at the top",
         arr + std::string("\x01", 1) + u32(0x7fffffff) + u32(1) + std::string(2, '\0')},
        {"null element type", std::string("\x01\x20\x01", 3) + u32(0) + u32(0)},
        {"object element type",
         std::string("\x09\x20\x01", 3) + u32(0) + u32(1) + std::string("\x00\x00", 2)},
        {"truncated array", good.substr(0, good.size() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The type matters: an exception from the standard library, such as a failed allocation
        // for a huge count, would not pass.
        EXPECT_THROW(wire::Decode(c.bytes), EWireError);
    }
    // Every prefix of a good encoding fails cleanly.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(wire::Decode(good.substr(0, n)), EWireError);
}

// Bounds next to the ends of the 32-bit range still travel.
TEST(VariantWire, ExtremeBoundsRoundTrip) {
    // The first two pairs hold two elements each. In the last two the high bound is one below the
    // low bound, which makes an empty array, so the count of high - low + 1 comes to 0.
    for (auto [lo, hi] : {std::pair{INT32_MIN + 1, INT32_MIN + 2}, std::pair{INT32_MAX - 2, INT32_MAX - 1},
                          std::pair{INT32_MIN + 1, INT32_MIN}, std::pair{INT32_MAX - 1, INT32_MAX - 2}}) {
        Variant v = VarArrayCreate({{lo, hi}});
        ExpectSame(wire::Decode(wire::Encode(v)), v);
    }
}

TEST(VariantWire, DeepNestingIsRefused) {
    Variant v(1);
    // Wraps the value in one list more than MaxDepth.
    for (int i = 0; i < wire::MaxDepth + 1; ++i)
        v = VarArrayOf({v});
    EXPECT_THROW(wire::Encode(v), EWireError);
    std::string deep;
    // Each 11 bytes open a list of one element whose element is the next such list: two for the
    // type, one for the dimensions, four each for low bound and count. Without a depth limit, a
    // decoder that calls itself for each level would go 100000 calls deep.
    for (int i = 0; i < 100000; ++i)
        deep += std::string("\x0c\x20\x01\x00\x00\x00\x00\x01\x00\x00\x00", 11);
    EXPECT_THROW(wire::Decode(deep), EWireError);
}

// A list sent in parts (its header, then each element) is the list itself;
// its elements' bytes are found again, and a value is compared with bytes.
TEST(VariantWire, AListInPartsAndItsElementBytes) {
    const std::vector<Variant> items{Variant("Echo"), Variant(3), Nested(), Variant()};
    std::string parts;
    wire::EncodeArrayHeader(items.size(), parts);
    for (const Variant& v : items)
        wire::Encode(v, parts);
    // The copy leaves items intact for the comparisons further down.
    EXPECT_EQ(parts, wire::Encode(VarArrayOf(std::vector<Variant>(items))));
    std::string empty;
    wire::EncodeArrayHeader(0, empty);
    // An empty list is its header and nothing more.
    EXPECT_EQ(empty, wire::Encode(VarArrayOf({})));

    // The spans are views into parts, which must stay alive and unchanged while they are used.
    const std::vector<std::string_view> spans = wire::ArrayElementBytes(parts);
    ASSERT_EQ(spans.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(spans[i], wire::Encode(items[i]));
        EXPECT_TRUE(wire::EncodesAs(items[i], spans[i]));
    }
    // Of bytes known to be whole, the last element is the rest: the same spans.
    EXPECT_EQ(wire::ArrayElementBytes(parts, true), spans);
    EXPECT_FALSE(wire::EncodesAs(Variant(4), spans[1]));
    EXPECT_FALSE(wire::EncodesAs(Variant(3L), spans[1])); // same number, other type
    // One text is longer and one shorter than "Echo", so comparing only the common beginning would
    // not be enough.
    EXPECT_FALSE(wire::EncodesAs(Variant("Echo!"), spans[0]));
    EXPECT_FALSE(wire::EncodesAs(Variant("Ech"), spans[0]));
    // A value that cannot be encoded at all throws instead of giving false.
    EXPECT_THROW(wire::EncodesAs(Variant(DispatchPtr()), spans[0]), EWireError);

    // Anything but a whole one-dimensional list of variants is refused.
    Variant typed = VarArrayCreate({{0, 1}}, varInteger);
    // In turn: a single value, an array of integers, a grid of two dimensions, a list one byte
    // short, and a list with one byte too many.
    for (const std::string& bad :
         {wire::Encode(Variant(1)), wire::Encode(typed), wire::Encode(Nested()[1]),
          parts.substr(0, parts.size() - 1), parts + "x"})
        EXPECT_THROW(wire::ArrayElementBytes(bad), EWireError) << bad.size();
}
