/*
 * Checks how text descriptions of forms become live component trees. Creating a form with New
 * finds the description registered under its class name, reads it after those of its ancestors,
 * binds fields and event handlers, and then fires OnCreate. The error tests skip the registry and
 * pass a text through ParseFormDescription and ReadComponent into an existing root. Several tests
 * rely on descriptions compiled in for the shared test classes; the others register or pass their
 * own text.
 */
#include "platform/vcl/FormReader.h"
#include "TestClasses.h"
#include "platform/vcl/ClassBuilder.h"
#include <gtest/gtest.h>

using namespace kvtest;

namespace {

class TfrmProbe : public TForm {
    KV_CLASS(TfrmProbe, TForm)
public:
    explicit TfrmProbe(TComponent* owner) : TForm(owner) {}
    // Starts as true so that the test also fails if FormCreate is not called at all.
    bool visibleAtCreate = true;
    void FormCreate(TObject*) { visibleAtCreate = Visible(); }
};

// Registers a description for the life of a test.
struct ScopedResource {
    std::string name;
    ScopedResource(std::string n, std::string_view text) : name(std::move(n)) {
        RegisterFormResource(name, text);
    }
    // Without this the description would stay registered for the tests that run later in the same
    // process.
    ~ScopedResource() { UnregisterFormResource(name); }
};

// Parses and reads in one go and returns the message of the first error, whichever step raised it.
// The root keeps what was read up to then, so callers can examine it. "no error" cannot match an
// expected message, since those begin with the resource name.
std::string ReadError(std::string_view text, TComponent& root, std::string_view res = "TfrmProbe") {
    try {
        ReadComponent(root, ParseFormDescription(text, res), res);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "no error";
}

} // namespace

// Registers the method under its name, which is how the text "OnCreate = FormCreate" finds it.
KV_IMPLEMENT_CLASS(TfrmProbe, { r.Handler("FormCreate", &TfrmProbe::FormCreate); })

TEST(FormReader, VisibleFormIsShownAfterCreationAndQualifiedReferencesResolve) {
    // Has to exist before New, which looks the description up. ActiveControl names btnA before
    // btnA is described, so the reference can be resolved only once the child has been read.
    ScopedResource res("TfrmProbe",
                       "object frmProbe: TfrmProbe\n  Visible = True\n  OnCreate = FormCreate\n"
                       "  ActiveControl = frmProbe.btnA\n  object btnA: TButton\n  end\nend\n");
    Owned<TfrmProbe> f(New<TfrmProbe>(nullptr));
    // The description says Visible = True, yet the form is still hidden while OnCreate runs, so a
    // handler can finish setting it up before it is shown.
    EXPECT_FALSE(f->visibleAtCreate);
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(f->ActiveControl(), f->FindComponent("btnA"));
    EXPECT_TRUE(static_cast<TButton*>(f->FindComponent("btnA"))->Focused());
}

// The lookup ignores case, as the lower-case name shows, and gives an empty result for an unknown
// name instead of raising.
TEST(FormReader, ResourcesAreCompiledIn) {
    auto text = FindResourceText("tfrmtestbase");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("object frmTestBase: TfrmTestBase"), std::string_view::npos);
    EXPECT_FALSE(FindResourceText("TfrmNowhere"));
}

// The ancestor's description is read first and the child's on top of it, so a value seen here may
// come from either, with the child's winning. The values cover plain properties, nested ones,
// references, sets, lists, collections and binary data.
TEST(FormReader, InheritedDescriptionWithEventsAndValues) {
    Owned<TfrmTestChild> f(New<TfrmTestChild>(nullptr));
    EXPECT_EQ(f->Name(), "frmTestChild");
    EXPECT_EQ(f->Caption(), "Child");
    EXPECT_EQ(f->Font()->Name(), "宋体");
    EXPECT_EQ(f->Font()->Size(), 10);
    EXPECT_TRUE(f->KeyPreview());
    // Fields of both classes are bound, the derived description changed the ancestor's parts.
    ASSERT_TRUE(f->btnOk && f->btnExtra && f->pnlTop && f->lblTitle && f->lstData);
    EXPECT_EQ(f->btnOk->Caption(), "OK");
    EXPECT_EQ(f->pnlTop->Height(), 50);
    // The width follows from the alignment, not from a stored value, so aligning has to wait until
    // the form has its final size.
    EXPECT_EQ(f->pnlTop->Width(), 400); // aligned to the top after loading
    EXPECT_EQ(f->pnlTop->Caption(), "条件方案");
    EXPECT_EQ(f->btnExtra->Parent(), f->pnlTop);
    EXPECT_EQ(f->lblTitle->Caption(), "It's\r\ntwo lines");
    EXPECT_EQ(f->lblTitle->FocusControl(), f->btnOk);
    EXPECT_EQ(f->lblTitle->Font()->Name(), "宋体"); // parent font
    EXPECT_EQ(f->btnOk->Anchors(), (TAnchors{akRight, akBottom}));
    EXPECT_EQ(f->btnOk->ModalResult(), mrOk);
    EXPECT_TRUE(f->btnCancel->Cancel());
    EXPECT_EQ(f->ActiveControl(), f->btnOk);
    // The derived description moved btnOk to the front; the others made way.
    EXPECT_EQ(f->btnOk->TabOrder(), 0);
    EXPECT_EQ(f->btnCancel->TabOrder(), 1);
    EXPECT_EQ(f->pnlTop->TabOrder(), 2);
    // Tab order is counted within each parent. btnExtra sits in pnlTop, so its 0 does not clash
    // with that of btnOk on the form.
    EXPECT_EQ(f->btnExtra->TabOrder(), 0);
    // Components in creation order, ancestor's first.
    ASSERT_EQ(f->ComponentCount(), 6);
    EXPECT_EQ(f->Components(0), f->pnlTop);
    EXPECT_EQ(f->Components(5), f->btnExtra);
    // List, collection and binary data of a component.
    EXPECT_EQ(f->lstData->Items()->Text(), "first\r\n第二\r\n3\r\n");
    ASSERT_EQ(f->lstData->Columns()->Count(), 2);
    auto* col = static_cast<TTestColumn*>(f->lstData->Columns()->Items(1));
    EXPECT_EQ(col->caption, "Code");
    EXPECT_EQ(col->width, 60);
    EXPECT_EQ(f->lstData->data, "\x0A\x0B\x0C\x0D");
    // Loading state while reading; Loaded once for the whole chain; OnCreate afterwards.
    EXPECT_TRUE(f->lstData->loadingWhenMarked);
    EXPECT_EQ(f->lstData->loadedCalls, 1);
    EXPECT_FALSE(f->lstData->IsLoading());
    EXPECT_FALSE(f->IsLoading());
    // A single entry, although two descriptions were read: OnCreate fires once for the finished
    // form, not once for each class.
    EXPECT_EQ(f->log, "create;");
    // Events bound to the handlers of both classes.
    f->btnOk->Click();
    f->btnExtra->Click();
    f->Show();
    EXPECT_EQ(f->log, "create;ok;extra;show;");
    // Looks in the opposite direction, from a bound method back to its registered name;
    // GetPropText gives the same kind of name for an event property.
    EXPECT_EQ(f->MethodName(f->btnOk->OnClick.Method()), "btnOkClick");
    EXPECT_EQ(GetPropText(*f->btnExtra, "OnClick"), "btnExtraClick");
}

// Names must be unique within an owner, and both forms ask for frmTestBase. The owner frees both,
// so they are held as plain pointers here.
TEST(FormReader, SecondFormUnderOneOwnerGetsNumberedName) {
    TComponent owner(nullptr);
    auto* a = New<TfrmTestBase>(&owner);
    auto* b = New<TfrmTestBase>(&owner);
    EXPECT_EQ(a->Name(), "frmTestBase");
    EXPECT_EQ(b->Name(), "frmTestBase_1");
}

// Creation fails at once, so no form comes into being whose fields are still unbound.
TEST(FormReader, FormClassWithFieldsNeedsADescription) {
    EXPECT_THROW(New<TfrmNoDescription>(nullptr), EResNotFound);
}

TEST(FormReader, UnknownNamesFailWithResourceLineAndName) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"object frmProbe: TForm\n  Caption = 'x'\n  Colour = clRed\nend",
         "TfrmProbe, line 3: property Colour does not exist in TForm"},
        {"object frmProbe: TForm\n  object b: TButton\n    Font.Nmae = 'x'\n  end\nend",
         "TfrmProbe, line 3: property Font.Nmae does not exist in TButton"},
        {"object frmProbe: TForm\n  object x: TNoSuchClass\n  end\nend",
         "TfrmProbe, line 2: class TNoSuchClass not found"},
        {"object frmProbe: TForm\n  OnCreate = FormCreated\nend",
         "TfrmProbe, line 2: handler FormCreated for OnCreate not found in TForm"},
        {"object frmProbe: TForm\n  object b: TButton\n    Left = 'ten'\n  end\nend",
         "TfrmProbe, line 3: property Left of TButton cannot take a string"},
        {"object frmProbe: TForm\n  Position = poNowhere\nend",
         "TfrmProbe, line 2: invalid value for property Position"},
        {"object frmProbe: TForm\n  BorderIcons = [biSystemMenu, biNone]\nend",
         "TfrmProbe, line 2: 'biNone' is not a value of TBorderIcon"},
        {"object frmProbe: TForm\n  ActiveControl = btnMissing\nend",
         "TfrmProbe, line 2: component btnMissing not found for property ActiveControl"},
        {"object frmProbe: TForm\n  object a: TButton\n  end\n  object a: TButton\n  end\nend",
         "TfrmProbe, line 4: a component named a already exists"},
        {"object frmProbe: TButton\nend",
         "TfrmProbe, line 1: the description is for a TButton, not for a TForm"},
        {"object frmProbe: TForm\n  inherited b: TButton\n  end\nend",
         "TfrmProbe, line 2: ancestor component b not found"},
        {"object frmProbe: TForm\n  object b: TTestColumn\n  end\nend",
         "TfrmProbe, line 2: class TTestColumn cannot be created"},
        {"object frmProbe: TForm\n  object a.b: TButton\n  end\nend",
         "TfrmProbe, line 2: invalid component name 'a.b'"},
        {"object frmProbe: TForm\n  object a.b: T.c\n  end\nend",
         "TfrmProbe, line 2: invalid class name 'T.c'"},
        {"object frmProbe: TForm\n  object T.c\n  end\nend",
         "TfrmProbe, line 2: invalid class name 'T.c'"},
    };
    for (const Case& c : cases) {
        // A plain TForm can be created without a description, so each text is read into an empty
        // form. TfrmProbe serves just as the label in the messages.
        Owned<TForm> f(New<TForm>(nullptr));
        std::string err = ReadError(c.text, *f);
        // Finding the text at position 0 makes this a check of the beginning only; a message may
        // go on after the expected part.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << c.text << "\n  gave: " << err;
        // Whatever was read stays usable and is not left loading.
        for (TComponent* comp : f->ComponentList())
            EXPECT_FALSE(comp->IsLoading());
        EXPECT_FALSE(f->IsLoading());
    }
}

// FormKeyDown is registered, so the name is found, but its parameters are not those of OnShow.
// Binding it all the same would call the method with the wrong arguments.
TEST(FormReader, HandlerOfTheWrongShapeIsRefused) {
    ScopedResource res("TfrmTestBase2", "");
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    std::string err = ReadError("object frmTestBase: TfrmTestBase\n  OnShow = FormKeyDown\nend", *f,
                                "TfrmTestBase");
    EXPECT_EQ(err.rfind("TfrmTestBase, line 2: handler FormKeyDown does not fit OnShow", 0), 0u)
        << err;
}

// The texts break the grammar in many places: missing parts, unclosed strings, sets, lists and
// binary blocks, an odd number of hex digits, numbers too large, and text after the final end.
// Parsing and reading are wrapped together, so either step may be the one that raises.
TEST(FormReader, MalformedAndTruncatedTextsRaise) {
    const char* texts[] = {
        "",
        "   \n  ",
        "object",
        "object frmProbe",
        "object frmProbe: ",
        "object frmProbe: TForm",
        "object frmProbe: TForm\n  Caption = 'open",
        "object frmProbe: TForm\n  Caption = \nend",
        "object frmProbe: TForm\n  Caption 'x'\nend",
        "object frmProbe: TForm\n  Left = 12abc\nend",
        "object frmProbe: TForm\n  Left = 99999999999999999999999\nend",
        "object frmProbe: TForm\n  Caption = #\nend",
        "object frmProbe: TForm\n  Caption = #99999999\nend",
        "object frmProbe: TForm\n  Caption = 'a' +\nend",
        "object frmProbe: TForm\n  Anchors = [akLeft,\nend",
        "object frmProbe: TForm\n  Anchors = [akLeft akTop]\nend",
        "object frmProbe: TForm\n  Data = {0A0}\nend",
        "object frmProbe: TForm\n  Data = {0A0G}\nend",
        "object frmProbe: TForm\n  Data = {0A0B",
        "object frmProbe: TForm\n  Items.Strings = ('a' 'b'\nend",
        "object frmProbe: TForm\n  Cols = < item Width = 1 end\nend",
        "object frmProbe: TForm\n  Cols = < Width = 1 >\nend",
        "object frmProbe: TForm\nend\nextra",
        "object frmProbe: TForm\n  Font..Name = 'x'\nend",
        "object 1x: TForm\nend",
        "object frmProbe: TForm\n  \x01 = 1\nend",
        "end",
    };
    for (const char* t : texts) {
        // A fresh form for each text, since a failed read may leave components behind whose names
        // would disturb the next one.
        Owned<TForm> f(New<TForm>(nullptr));
        EXPECT_THROW(ReadComponent(*f, ParseFormDescription(t, "TfrmProbe"), "TfrmProbe"),
                     EReadError)
            << t;
    }
    // Deep nesting is refused, not a stack overflow.
    std::string deep;
    // 5000 objects opened inside one another and none closed. The parser has to limit the depth
    // itself, because an exhausted stack cannot be caught as an exception.
    for (int i = 0; i < 5000; ++i)
        deep += "object a: TTestPanel\n";
    EXPECT_THROW(ParseFormDescription(deep, "deep"), EReadError);
    // Lists nest through brackets rather than objects, so they need the same limit.
    std::string deepList = "object a: TForm\n X = " + std::string(5000, '(');
    EXPECT_THROW(ParseFormDescription(deepList, "deep"), EReadError);
}

TEST(FormReader, EveryTruncationOfAValidTextFailsCleanly) {
    std::string text(*FindResourceText("TfrmTestBase"));
    // Written as n + 1 < size because size - 1 would wrap around for an empty text. The longest
    // prefix tried is two characters short of the whole text.
    for (std::size_t n = 0; n + 1 < text.size(); ++n) {
        std::string_view prefix(text.data(), n);
        // Skips prefixes made of blanks only, but keeps the empty one at n = 0.
        if (prefix.find_last_not_of(" \r\n") == std::string_view::npos && n > 0) continue;
        try {
            ParseFormDescription(prefix, "TfrmTestBase");
            // Only a prefix that ends exactly after the final "end" can parse.
            EXPECT_EQ(prefix.find_last_not_of(" \r\n") + 1, text.find_last_not_of(" \r\n") + 1)
                << n;
        } catch (const EReadError&) {
        }
    }
}

// ShowModal returns once the form has a modal result. The responder supplies it by clicking btnOk,
// whose ModalResult is mrOk.
TEST(FormReader, ModalFormAnsweredByTheResponder) {
    ClearDialogLog();
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    std::string seen;
    // Has to be in place before ShowModal, which would otherwise have nobody to answer it. The
    // lambda writes to seen, so seen is declared first and outlives the scope.
    TResponderScope scope([&](TCustomForm& form) {
        seen = form.Caption();
        // A failed ASSERT_TRUE leaves the lambda and not the test, and it compiles only because
        // the lambda returns nothing.
        ASSERT_TRUE(ClickButton(form, "btnOk"));
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(seen, "Base");
    // Closing a modal form hides it but does not destroy it, so its log can still be read and
    // Owned frees it at the end.
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(f->log, "create;ok;");
}
