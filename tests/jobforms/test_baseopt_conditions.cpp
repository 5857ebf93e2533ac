// The option form under a module with conditions of its own: scheme keys,
// required fields that survive the run-mode handlers, and F2 on its dates.
#include "framework/GeneFixture.h"
#include "jobforms/BaseOpt.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/FormReader.h"

namespace kelm44::test {

// Adds two controls to the base form and replaces the name question with a recorded, ready-made
// answer, so that saving a scheme can be tested without a dialog.
class TfrmKelm44Opt : public TfrmBaseOpt {
    KV_CLASS(TfrmKelm44Opt, TfrmBaseOpt)
public:
    explicit TfrmKelm44Opt(kv::TComponent* AOwner) : TfrmBaseOpt(AOwner) {}
    kv::TEdit* edA = nullptr;
    kv::TMemo* meNote = nullptr;

    // The date condition dialog answers with this name.
    kv::Variant AskSchemeName(const std::string& ADateFields, int AKind) override {
        // Field list and kind share one string, such as "edDate,...|4", so a test can check both
        // ends of it.
        Asked.push_back(ADateFields + "|" + std::to_string(AKind));
        // The date fields go back just as they came in. SchemeName may be empty, which the saving
        // test uses as an answer without a name.
        return kv::VarArrayOf({SchemeName, ADateFields, true});
    }
    std::string SchemeName;
    std::vector<std::string> Asked;
};

// The quoted names have to match the object names in kFormText, because both pointers start out
// null.
KV_IMPLEMENT_CLASS(TfrmKelm44Opt, {
    r.Field("edA", &TfrmKelm44Opt::edA);
    r.Field("meNote", &TfrmKelm44Opt::meNote);
})

namespace {

// "inherited" reaches pages the base form already owns, while "object" adds new controls to them.
const char* const kFormText = R"(inherited frmKelm44Opt: TfrmKelm44Opt
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object meNote: TMemo
        Left = 8
        Top = 8
        Width = 200
        Height = 60
        TabOrder = 0
      end
      object edA: TEdit
        Left = 8
        Top = 80
        Width = 100
        Height = 21
        TabOrder = 1
      end
    end
  end
end
)";

// The constructor of this static object registers the text before any test runs, so Make finds it
// under the class name.
struct RegisterForm {
    RegisterForm() { kv::RegisterFormResource("TfrmKelm44Opt", kFormText); }
} registerForm;

class OptConditionsFixture : public GeneFixture {
protected:
    void SetUp() override {
        GeneFixture::SetUp();
        // This is the text btnOk shows below when a required field is empty.
        host.Messages["E;000037"] = "必须输入";
        appServer->AddMethod("SQLType", [](std::span<kv::Variant>) { return kv::Variant(1); });
        appServer->AddMethod("GetPower", [](std::span<kv::Variant>) {
            return kv::VarArrayOf({"KELM44", "U,Y,Y,YYYYYYYY,,", "", "", "", kv::VarArrayOf({0})});
        });
        appServer->AddMethod("InsertConTable",
                             [](std::span<kv::Variant>) { return kv::Variant(""); });
        appServer->AddMethod("Request",
                             [](std::span<kv::Variant>) { return kv::Variant("20261218000009"); });
    }
    // The dialog log is cleared after the start, so Dialogs() later holds just what the test
    // itself caused.
    TfrmKelm44Opt* Started() {
        auto* f = Make<TfrmKelm44Opt>();
        EXPECT_TRUE(f->InitSession(Context()));
        kv::ClearDialogLog();
        return f;
    }
};

TEST_F(OptConditionsFixture, SchemeKeysComeFromTheConditionPageOnly) {
    TfrmKelm44Opt* f = Started();
    // meNote stands on the same page as edA but yields no key. A key is control name, dot,
    // property and a closing semicolon.
    EXPECT_EQ(f->SchemeKeys, "edA.text;");
    EXPECT_TRUE(f->pnlCondition->Visible());
}

// The module's own required field stays through the run-mode handlers, and
// the time requirement stays through the module's own calls.
TEST_F(OptConditionsFixture, RequiredFieldsOfModuleAndRunModeLiveTogether) {
    TfrmKelm44Opt* f = Started();
    // The steps build on each other on one form. The latest caller's field moves to the front, so
    // edA becomes "edDate,edA" and then "edA,edDate"; choosing the queue takes away edDate alone.
    struct Step {
        const char* name;
        void (*act)(TfrmKelm44Opt*);
        const char* required;
    } steps[] = {
        {"module", [](TfrmKelm44Opt* f) { f->SetRequiredFields("edA"); }, "edA"},
        {"timed run", [](TfrmKelm44Opt* f) { f->rdoExceptTime->SetChecked(true); }, "edDate,edA"},
        {"module again", [](TfrmKelm44Opt* f) { f->SetRequiredFields("edA"); }, "edA,edDate"},
        {"queue", [](TfrmKelm44Opt* f) { f->rdoQueue->SetChecked(true); }, "edA"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(f);
        EXPECT_EQ(f->RequiredSpec, s.required);
        // The flag has to be down again after each change.
        EXPECT_FALSE(f->RequiredUpdating);
    }
    // edA is still required and empty here, so OK stops at the message before any request goes
    // out.
    f->btnOk->Click();
    EXPECT_EQ(appServer->Count("Request"), 0);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"必须输入"});
    f->edA->SetText("P001");
    f->btnOk->Click();
    EXPECT_EQ(appServer->Count("Request"), 1);
    EXPECT_EQ(f->ResultCode, 1);
}

TEST_F(OptConditionsFixture, SavingASchemeAsksForItsNameFirst) {
    TfrmKelm44Opt* f = Started();
    // The first round answers with an empty name: the question is asked, but nothing is saved.
    // That is why two questions go with one InsertConTable call.
    for (const char* name : {"", "月底方案"}) {
        SCOPED_TRACE(name);
        f->SchemeName = name;
        f->btnInsert->Click();
    }
    ASSERT_EQ(f->Asked.size(), 2u);
    EXPECT_EQ(f->Asked[0].substr(0, f->Asked[0].find(',')), "edDate");
    EXPECT_EQ(f->Asked[0].substr(f->Asked[0].size() - 2), "|4");
    // Only the named scheme reaches the server.
    ASSERT_EQ(appServer->Count("InsertConTable"), 1);
    EXPECT_NE(kv::VarToStr(appServer->Last("InsertConTable").Args.at(0)[0]).find("月底方案"),
              std::string::npos);
}

TEST_F(OptConditionsFixture, F2OnTheRunDateAsksTheDatePicker) {
    TfrmKelm44Opt* f = Started();
    f->rdoExceptTime->SetChecked(true);
    // 113 is the virtual key code of F2.
    f->HandleF2(113, f->edDate);
    EXPECT_EQ(f->edDate->Text(), "2026/12/18");
    EXPECT_EQ(host.Lookup->Count("ShowInputDay"), 1);
}

} // namespace
} // namespace kelm44::test
