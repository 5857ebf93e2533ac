/*
 * Checks access to published members by name: properties as text, ordinals and methods, then
 * component ownership, string lists and the class registry behind the look-ups. The property tests
 * share a fixture that builds a TfrmTestBase and works on its OK button, so they depend on the
 * form's description for the starting values. A strict layer raises on unknown names, while the
 * ByName helpers let them pass; both refuse values that do not fit.
 */
#include "TestClasses.h"
#include "platform/vcl/PropHelpers.h"
#include <gtest/gtest.h>

using namespace kvtest;

namespace {
struct PropertyAccess : ::testing::Test {
    Owned<TfrmTestBase> form{New<TfrmTestBase>(nullptr)};
    // Dereferences a field that is null until the form's description has filled it, so the form
    // must have been read before a test calls this.
    TButton& ok() { return *form->btnOk; }
};
} // namespace

TEST_F(PropertyAccess, TextRoundTripForEachKind) {
    struct Case {
        const char* path;
        const char* text;
        const char* back;
    };
    // What comes back is the normal form, not the text put in: "$10" is hexadecimal and returns as
    // 16, -11 returns as the cursor's name, and " ALBOTTOM " loses its blanks and gets the
    // declared spelling. $AFFFFF has no colour name, so it returns as the decimal 11534335.
    const Case cases[] = {
        {"Left", "-12", "-12"},
        {"Tag", "$10", "16"},
        {"Color", "clWindow", "clWindow"},
        {"Color", "$AFFFFF", "11534335"},
        {"Cursor", "crHandPoint", "crHandPoint"},
        {"Cursor", "-11", "crHourGlass"},
        {"Align", "alClient", "alClient"},
        {"Align", " ALBOTTOM ", "alBottom"},
        {"Visible", "false", "False"},
        {"Anchors", "[akTop,akRight]", "[akTop,akRight]"},
        {"Anchors", "[]", "[]"},
        {"Font.Style", "[fsBold, fsItalic]", "[fsBold,fsItalic]"},
        {"Font.Name", "宋体", "宋体"},
        {"font.charset", "GB2312_CHARSET", "GB2312_CHARSET"},
        {"Font.Color", "clRed", "clRed"},
        {"Caption", "確定", "確定"},
        {"ModalResult", "6", "6"},
        {"OnClick", "FormCreate", "FormCreate"},
    };
    for (const Case& c : cases) {
        SetPropText(ok(), c.path, c.text);
        EXPECT_EQ(GetPropText(ok(), c.path), c.back) << c.path << " = " << c.text;
    }
    // The cases run on one button, so the last Color and charset set in the table are still in
    // place here.
    EXPECT_EQ(ok().Color(), 0xAFFFFF);
    EXPECT_EQ(ok().Font()->Charset(), GB2312_CHARSET);
}

TEST_F(PropertyAccess, TextThatDoesNotConvertRaisesAndChangesNothing) {
    struct Case {
        const char* path;
        const char* text;
    };
    // Sets are taken whole or not at all: "[akLeft,akNowhere]" must not leave akLeft behind.
    // FormKeyDown does exist on the form, but its parameters do not fit a notify event, so it
    // fails like an unknown handler.
    const Case cases[] = {
        {"Left", "abc"},
        {"Left", "99999999999"},
        {"Left", ""},
        {"Align", "alMiddle"},
        {"Align", "3"},
        {"Visible", "yes"},
        {"Anchors", "[akLeft"},
        {"Anchors", "[akLeft,akNowhere]"},
        {"Anchors", "[akLeft,]"},
        {"Cursor", "crBogus"},
        {"Cursor", "40000"},
        {"Color", "clPink"},
        {"Font.Size", "1.5"},
        {"OnClick", "NoSuchHandler"},
        {"OnClick", "FormKeyDown"},
        {"Font.Pitch", "fpWide"},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, so the check does not depend on the values in the form's
        // description.
        std::string before = GetPropText(ok(), c.path);
        EXPECT_THROW(SetPropText(ok(), c.path, c.text), EConvertError) << c.path << " = " << c.text;
        EXPECT_EQ(GetPropText(ok(), c.path), before) << c.path;
    }
    // A path that leads nowhere raises a different error from a bad value. Left is an integer, so
    // there is nothing below it for Top to name.
    EXPECT_THROW(SetPropText(ok(), "NoSuchProperty", "1"), EPropertyError);
    EXPECT_THROW(SetPropText(ok(), "Left.Top", "1"), EPropertyError);
}

TEST_F(PropertyAccess, LookupIsCaseBlindAndInherited) {
    // Compares the descriptors' addresses: both spellings must lead to the same entry.
    EXPECT_EQ(GetPropInfo(&ok(), "CAPTION"), GetPropInfo(&ok(), "caption"));
    EXPECT_TRUE(GetPropInfo(&ok(), "OnExit"));           // from TWinControl
    EXPECT_TRUE(GetPropInfo(&ok(), "Name"));             // from TComponent
    EXPECT_FALSE(GetPropInfo(form->lblTitle, "OnExit")); // a label has no focus events
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&ok()))
        names.push_back(p->Name);
    // Stops the test here if the list is too short, before names[0] is read.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "Name"); // base class first
    EXPECT_NE(std::find(names.begin(), names.end(), "ModalResult"), names.end());
}

TEST_F(PropertyAccess, PublishedHelpersTolerateMissingThings) {
    EXPECT_FALSE(HasProperty(nullptr, "Caption"));
    EXPECT_FALSE(HasProperty(&ok(), ""));
    EXPECT_FALSE(HasProperty(&ok(), "ImeName"));
    EXPECT_TRUE(HasProperty(&ok(), "Font.Name"));
    EXPECT_EQ(GetStrPropByName(nullptr, "Caption"), "");
    EXPECT_EQ(GetStrPropByName(&ok(), "ImeName"), "");
    EXPECT_EQ(GetOrdPropByName(&ok(), "ImeName"), 0);
    EXPECT_FALSE(GetMethodPropByName(&ok(), "OnNothing").Assigned());
    // These four calls have no result to check; the test fails if one of them throws.
    SetStrPropByName(nullptr, "Caption", "x");
    SetStrPropByName(&ok(), "ImeName", "");
    SetOrdPropByName(&ok(), "", 1);
    SetMethodPropByName(&ok(), "OnNothing", TMethod());

    SetStrPropByName(&ok(), "Caption", "Go");
    EXPECT_EQ(ok().Caption(), "Go");
    SetOrdPropByName(&ok(), "Align", alRight);
    EXPECT_EQ(ok().Align(), alRight);
    // A set reads as a bit mask by ordinal. In the VCL's order akLeft, akTop, akRight, akBottom,
    // bits 2 and 3 are akRight and akBottom.
    EXPECT_EQ(GetOrdPropByName(&ok(), "Anchors"), 0b1100);
    EXPECT_EQ(GetOrdPropByName(&ok(), "Visible"), 1);
    // Tolerance ends at missing properties: an existing one still refuses an ordinal outside its
    // enumeration and keeps its value.
    EXPECT_THROW(SetOrdPropByName(&ok(), "Align", 99), EConvertError);
    EXPECT_EQ(ok().Align(), alRight);
}

TEST_F(PropertyAccess, HandlersCanBeSavedReplacedAndChained) {
    // The framework's way: keep the control's handler, install its own, call the kept one after.
    std::string trace;
    ok().OnClick = TNotifyEvent([&](TObject*) { trace += "own;"; });
    TMethod saved = GetMethodPropByName(&ok(), "OnClick");
    // Keeps saved by value, so the old handler can still be called once OnClick holds this one.
    TNotifyEvent chained([&, saved](TObject* s) {
        trace += "framework;";
        saved.Call<void(TObject*)>(s);
    });
    SetMethodPropByName(&ok(), "OnClick", chained.Method());
    ok().Click();
    EXPECT_EQ(trace, "framework;own;");
    SetMethodPropByName(&ok(), "OnClick", saved);
    EXPECT_TRUE(GetMethodPropByName(&ok(), "OnClick") == saved);

    // A bound handler compares equal to a fresh binding and survives as a (code, data) pair.
    TMethod a = form->MethodAddress("btnOkClick");
    TMethod b = TMethod::Bind<TfrmTestBase>(form.get(), &TfrmTestBase::btnOkClick);
    EXPECT_TRUE(a == b);
    // Takes the method apart into two pointers and rebuilds it, and the result must still be
    // callable.
    TMethod c = TMethod::FromCodeData(a.Code(), a.Data());
    ASSERT_TRUE(c.Assigned());
    c.Call<void(TObject*)>(nullptr);
    // "create;" was logged while the form was built; "ok;" comes from the call through the rebuilt
    // method.
    EXPECT_EQ(form->log, "create;ok;");
    // The address of a string is no handler's code, so the result is unassigned instead of
    // something that would crash when called.
    EXPECT_FALSE(TMethod::FromCodeData(&trace, form.get()).Assigned());
    EXPECT_FALSE(form->MethodAddress("NoSuchHandler").Assigned());
    // The mismatch is caught on both ways in: by the property setter as a conversion error, and by
    // the event's constructor as a bad cast.
    EXPECT_THROW(SetMethodPropByName(&ok(), "OnClick", form->MethodAddress("FormKeyDown")),
                 EConvertError);
    EXPECT_THROW(TNotifyEvent(form->MethodAddress("FormKeyDown")), EInvalidCast);
}

TEST(Components, OwnershipNamesAndNotification) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Alpha");
    // Names are compared without regard to case among the components of one owner, and a name
    // cannot begin with a digit. After both refusals b is still unnamed.
    EXPECT_THROW(b->SetName("ALPHA"), EComponentError);
    EXPECT_THROW(b->SetName("9lives"), EComponentError);
    EXPECT_EQ(b->Name(), "");
    b->SetName("Beta");
    EXPECT_EQ(owner.FindComponent("beta"), b);
    EXPECT_EQ(b->ComponentIndex(), 1);

    struct Watcher : TComponent {
        using TComponent::TComponent;
        TComponent* gone = nullptr;
        void Notification(TComponent* c, TOperation op) override {
            TComponent::Notification(c, op);
            if (op == opRemove) gone = c;
        }
    } watcher(nullptr);
    // The watcher has another place in the ownership tree than a, so it has to ask to be told when
    // a goes.
    a->FreeNotification(&watcher);
    a->Free();
    // Compares addresses alone; a has been freed and must not be dereferenced.
    EXPECT_EQ(watcher.gone, a);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.FindComponent("Alpha"), nullptr);
}

TEST(Strings, ListOperations) {
    TStringList l;
    l.SetText("b=2\r\na=1\nc");
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Values("A"), "1");
    l.SetValue("d", "4");
    // Setting a name the list lacks appends a line, here after the three parsed ones.
    EXPECT_EQ(l.IndexOfName("d"), 3);
    l.SetSorted(true);
    EXPECT_EQ(l.CommaText(), "a=1,b=2,c,d=4");
    EXPECT_EQ(l.IndexOf("C"), 2);
    EXPECT_THROW(l.Get(9), EStringListError);
    l.SetSorted(false);
    // Quotes keep the blank in "y z", and a doubled quote inside quotes stands for one, so the
    // third item is q followed by a single quote mark.
    l.SetCommaText("x, \"y z\",\"q\"\"\"");
    EXPECT_EQ(l.Text(), "x\r\ny z\r\nq\"\r\n");
}

namespace {
// Fills in just name and kind. That is enough for ordering and look-up, but the value of such a
// property cannot be read or written.
TPropInfo Prop(const char* name, TTypeKind kind) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    return p;
}
} // namespace

TEST(ClassInfo, ARepublishedPropertyTakesItsBasesPlace) {
    TClassInfo base("TProbeBase", &TObject::StaticClass(), nullptr);
    base.AddProp(Prop("Left", tkInteger));
    base.AddProp(Prop("Caption", tkString));
    base.AddProp(Prop("Top", tkInteger));
    TClassInfo derived("TProbeDerived", &base, nullptr);
    // The reference is compared after Width has been added, so it also checks that later additions
    // leave an entry's address valid.
    const TPropInfo& caption = derived.AddProp(Prop("CAPTION", tkString));
    derived.AddProp(Prop("Width", tkInteger));

    std::vector<std::string> names;
    for (const TPropInfo* p : derived.Props())
        names.push_back(p->Name);
    // CAPTION keeps the second place, which the base gave it, under its new spelling; Width is new
    // and goes to the end.
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "CAPTION", "Top", "Width"}));
    EXPECT_EQ(derived.FindProp("caption"), &caption);
    EXPECT_EQ(base.FindProp("Caption")->Name, "Caption");
    EXPECT_EQ(base.FindProp("Width"), nullptr);

    // Published after a first look-up: found all the same.
    base.AddProp(Prop("Height", tkInteger));
    EXPECT_NE(base.FindProp("height"), nullptr);
}

namespace {
int gProbeInfoCalls = 0;
const TClassInfo& ProbeInfo() {
    ++gProbeInfoCalls;
    // Built on the first call and kept, so repeated look-ups get the same object while the counter
    // shows when it was first wanted.
    static const TClassInfo info("TLazyProbe", &TObject::StaticClass(), nullptr);
    return info;
}
} // namespace

TEST(ClassInfo, AClassRegisteredByNameIsMadeWhenFirstAskedFor) {
    RegisterClass("TLazyProbe", &ProbeInfo);
    // Registering must store the function without calling it.
    EXPECT_EQ(gProbeInfoCalls, 0);
    const TClassInfo* found = GetClass("tlazyprobe");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Name(), "TLazyProbe");
    EXPECT_GT(gProbeInfoCalls, 0);
    // The first registration of a name stays.
    static const TClassInfo other("TLazyProbe", &TObject::StaticClass(), nullptr);
    RegisterClass(other);
    EXPECT_EQ(GetClass("TLazyProbe"), found);
}
