/*
 * Checks the update events of string lists, the pairing of lines with their objects, and class
 * properties whose types refer to each other. A bulk change must raise one changing and one change
 * event, however many lines it touches and even when it fails halfway. The last test links a tab
 * sheet and a page control in both directions through their property tables and refuses an object
 * of the wrong class.
 */
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PageControl.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kv;

namespace {

// Records the change events of a list as "changing change ...".
struct Events {
    std::string log;
    void Watch(TStringList& l) {
        // The handlers hold the address of this object, so it must not be copied or moved after
        // Watch.
        l.OnChanging = [this](TObject*) { log += "changing "; };
        l.OnChange = [this](TObject*) { log += "change "; };
    }
};

} // namespace

TEST(StringListUpdate, BeginUpdateRaisesOnChangingOnceAndEndUpdateOnChangeOnce) {
    TStringList l;
    Events ev;
    ev.Watch(l);
    l.BeginUpdate();
    l.BeginUpdate(); // nested: no second pair
    l.Add("a");
    l.Add("b");
    l.EndUpdate();
    EXPECT_EQ(ev.log, "changing ");
    l.EndUpdate();
    EXPECT_EQ(ev.log, "changing change ");
    EXPECT_EQ(l.UpdateCount(), 0);

    ev.log.clear();
    l.SetText("x\r\ny\r\n");
    EXPECT_EQ(ev.log, "changing change ");
}

TEST(StringListUpdate, AFailingAddEndsTheUpdate) {
    // A sorted list refusing duplicates throws from the middle of each bulk change.
    struct Case {
        const char* what;
        std::function<void(TStringList&)> fill;
    } cases[] = {
        {"SetText", [](TStringList& l) { l.SetText("a\r\nb\r\na\r\n"); }},
        {"SetCommaText", [](TStringList& l) { l.SetCommaText("a,b,a"); }},
        {"Assign",
         [](TStringList& l) {
             // src is unsorted and so keeps both a lines; the refusal comes when l takes them
             // over.
             TStringList src;
             src.SetText("a\r\nb\r\na\r\n");
             l.Assign(&src);
         }},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetSorted(true);
        l.SetDuplicates(dupError);
        Events ev;
        ev.Watch(l);
        EXPECT_THROW(c.fill(l), EStringListError) << c.what;
        // An update left open here would keep the list silent afterwards, which the Add below
        // would reveal.
        EXPECT_EQ(l.UpdateCount(), 0) << c.what;
        EXPECT_EQ(ev.log, "changing change ") << c.what;
        ev.log.clear();
        l.Add("z"); // the list is heard again
        EXPECT_EQ(ev.log, "changing change ") << c.what;
    }
}

TEST(StringListChunks, ObjectsFollowTheirLinesThroughSortAndExchange) {
    TStringList l;
    std::vector<std::unique_ptr<TStringList>> tags;
    for (int i = 999; i >= 0; --i) {
        tags.push_back(std::make_unique<TStringList>());
        l.AddObject(std::to_string(i), tags.back().get());
    }
    // Line n was added at index 999 - n, so its object is tags[999 - n]. Exchange moves the lines
    // with their objects, which leaves that rule true: 500 still belongs to tags[499].
    l.Exchange(0, 999);
    l.SetSorted(true); // sorts as text: "0", "1", "10", "100", ...
    ASSERT_EQ(l.Count(), 1000);
    for (int i = 1; i < l.Count(); ++i)
        ASSERT_LT(l[i - 1], l[i]);
    for (int i = 0; i < l.Count(); ++i) {
        int n = std::stoi(l[i]);
        // The Exchange swapped the lines 999 and 0 with their objects.
        ASSERT_EQ(l.GetObject(i), tags[static_cast<std::size_t>(999 - n)].get()) << l[i];
    }
    EXPECT_EQ(l.IndexOf("500"), l.IndexOfObject(tags[499].get()));
}

// ---- classes that name each other through class properties ------------------

TEST(MutualClassProps, TabSheetAndPageControlLoadWithTheirRealTypes) {
    ASSERT_NE(GetClass("TTabSheet"), nullptr);
    ASSERT_NE(GetClass("TPageControl"), nullptr);
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    auto* pc = new TPageControl(form.get());
    pc->SetName("pc");
    pc->SetParent(form.get());
    auto* ts = new TTabSheet(form.get());
    ts->SetName("ts");

    const TPropInfo& owner = FindPropInfo(*ts, "PageControl");
    EXPECT_EQ(owner.PropClass(), &TPageControl::StaticClass());
    SetObjectProp(*ts, owner, pc);
    EXPECT_EQ(ts->PageControl(), pc);
    // An object property reads as the name of the component it holds, which is why both got names
    // above.
    EXPECT_EQ(GetPropText(*ts, "PageControl"), "pc");
    // A form is not a page control, so the write is refused and the old link stays.
    EXPECT_THROW(SetObjectProp(*ts, owner, form.get()), EPropertyConvertError);
    EXPECT_EQ(ts->PageControl(), pc);

    const TPropInfo& active = FindPropInfo(*pc, "ActivePage");
    EXPECT_EQ(active.PropClass(), &TTabSheet::StaticClass());
    SetObjectProp(*pc, active, ts);
    EXPECT_EQ(GetObjectProp(*pc, active), ts);
    EXPECT_EQ(GetPropText(*pc, "ActivePage"), "ts");
}
