/*
 * Exercises calling and reading objects by member name through Variants, using a small test object
 * whose handlers cover results, by-reference output and exceptions. Calls reach it either through
 * a Variant holding a DispatchPtr or directly through Call, and the arguments arrive in the
 * handler as a span of Variants. The last test makes the same object through a factory registered
 * by name.
 */
#include "kelm44/Dispatch.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

class Counter : public DispatchObject {
public:
    int value = 0;
    Counter() {
        // The handlers capture this, so they are valid only while the Counter lives; the tests
        // hold it in a shared_ptr throughout.
        AddMethod("Add", [this](std::span<Variant> a) {
            RequireArgs("Add", a, 1);
            value += a[0].ToInt();
            return Variant(value);
        });
        AddMethod("Swap", [](std::span<Variant> a) {
            RequireArgs("Swap", a, 2);
            // The first target is saved before Put overwrites it. With "left" and 2, t keeps
            // "left", the first becomes 2 and the second gets "left".
            Variant t = a[0].Target();
            a[0].Put(a[1].Target());
            a[1].Put(t);
            return Variant();
        });
        AddMethod("PutAll", [](std::span<Variant> a) {
            // Put is applied to plain values too, and the returned count shows how many arguments
            // arrived.
            for (Variant& e : a)
                e.Put(Variant(0));
            return Variant(static_cast<int>(a.size()));
        });
        AddMethod("Fail", [](std::span<Variant>) -> Variant { throw EConvertError("bad value"); });
        AddMethod("StdFail", [](std::span<Variant>) -> Variant { throw std::runtime_error("io"); });
        AddProperty(
            "Value", [this] { return Variant(value); }, [this](const Variant& v) { value = v.ToInt(); });
    }
};

} // namespace

TEST(Dispatch, MembersByNameWithoutCase) {
    auto c = std::make_shared<Counter>();
    Variant obj{DispatchPtr(c)};
    EXPECT_EQ(CallMethod(obj, "add", 2).ToInt(), 2);
    EXPECT_EQ(CallMethod(obj, "ADD", 3).ToInt(), 5);
    SetProperty(obj, "value", 10);
    EXPECT_EQ(GetProperty(obj, "Value").ToInt(), 10);
}

TEST(Dispatch, ByReferenceArgumentsAreChangedForTheCaller) {
    auto c = std::make_shared<Counter>();
    Variant a = "left", b = 2;
    c->Call("Swap", Variant::ByRef(a), Variant::ByRef(b));
    EXPECT_EQ(a.ToInt(), 2);
    EXPECT_EQ(b.ToString(), "left");
}

// Variants the caller holds are read where they are: only what a by-reference
// one points at changes, however many there are.
TEST(Dispatch, HeldArgumentsChangeOnlyThroughReferences) {
    auto c = std::make_shared<Counter>();
    Variant a = "left", b = 2;
    Variant ra = Variant::ByRef(a);
    const Variant kept = "kept";
    c->Call("Swap", ra, kept);
    EXPECT_EQ(a.ToString(), "kept");
    EXPECT_EQ(kept.ToString(), "kept");
    EXPECT_TRUE(ra.IsByRef());

    Variant rb = Variant::ByRef(b), plain = 7;
    for (int n : {2, 6}) {
        // Reset on each pass because PutAll zeroes what it reaches. The two-argument call does not
        // pass ra, so a stays "x"; the six-argument call does, so a becomes 0.
        a = "x";
        b = 3;
        Variant r = n == 2 ? c->Call("PutAll", rb, plain)
                           : c->Call("PutAll", ra, plain, 1, rb, kept, Variant("made"));
        EXPECT_EQ(r.ToInt(), n);
        EXPECT_EQ(b.ToInt(), 0);
        EXPECT_EQ(a.ToString(), n == 2 ? "x" : "0");
        EXPECT_EQ(plain.ToInt(), 7);
        EXPECT_EQ(kept.ToString(), "kept");
    }
}

TEST(Dispatch, ErrorsReachTheCallerWithTheirMessage) {
    auto c = std::make_shared<Counter>();
    try {
        c->Call("Fail");
        // Reached only if Call returns normally.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "bad value");
    }
    // Unlike EConvertError above, a std::runtime_error must surface as EOleError, as must an
    // unknown name, a missing argument and a Variant that holds no object.
    EXPECT_THROW(c->Call("StdFail"), EOleError);
    EXPECT_THROW(c->Call("Nope"), EOleError);
    EXPECT_THROW(c->Call("Add"), EOleError);
    EXPECT_THROW(CallMethod(Variant(1), "Add", 1), EOleError);
}

TEST(Dispatch, CreateOleObjectFromRegisteredFactory) {
    RegisterOleFactory("Test.Counter", [] { return std::make_shared<Counter>(); });
    DispatchPtr obj = CreateOleObject("test.counter");
    EXPECT_EQ(obj->Call("Add", 4).ToInt(), 4);
    UnregisterOleFactory("Test.Counter");
    EXPECT_THROW(CreateOleObject("Test.Counter"), EOleError);
}
