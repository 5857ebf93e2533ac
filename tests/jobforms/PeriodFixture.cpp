/*
 * Adds three date conditions to the job option form and starts it, or the plain option form,
 * against an application server with fixed answers. The form text places the controls, the class
 * registration ties them to the fields, and InitSettings tells the base form which of them hold
 * dates and which a month. When a job is submitted, the two Fill methods extend what the base form
 * filled in, and LastRequest hands the test what the server received.
 */
#include "PeriodFixture.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"
#include "support/LibStrs.h"

namespace kelm44::test {

// The names must be those of the objects in the form text below, because the fields are found by
// name.
KV_IMPLEMENT_CLASS(TfrmPeriodOpt, {
    r.Field("sp02", &TfrmPeriodOpt::sp02);
    r.Field("edD", &TfrmPeriodOpt::edD);
    r.Field("edM", &TfrmPeriodOpt::edM);
})

namespace {

// The 'inherited' lines walk down to the tab page the base form already has; only the three
// 'object' entries create something new. The form name also comes from here, so Started needs no
// SetName.
const char* const kFormText = R"(inherited frmKelm44Opt: TfrmPeriodOpt
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object sp02: TSelectPanel
        Left = 8
        Top = 8
        Width = 353
        Height = 45
        Caption = '采购日期'
        TabOrder = 0
      end
      object edD: TEdit
        Left = 8
        Top = 60
        Width = 100
        Height = 21
        TabOrder = 1
      end
      object edM: TEdit
        Left = 8
        Top = 90
        Width = 100
        Height = 21
        TabOrder = 2
      end
    end
  end
end
)";

struct RegisterForm {
    RegisterForm() { kv::RegisterFormResource("TfrmPeriodOpt", kFormText); }
} registerForm;

} // namespace

void TfrmPeriodOpt::InitSettings() {
    // Runs first so that the settings below are not overwritten by those of the base form.
    TfrmBaseOpt::InitSettings();
    SetDateFields("sp02,edD");
    MonthFieldNames = "edM";
    // Three conditions, matching the elements 1 to 3 that both Fill methods write.
    SetConditionCount(3);
}

// Each element pairs a caption with the name of its control. AOffset is only passed to the base
// form; the positions here are fixed.
bool TfrmPeriodOpt::FillConditionTexts(kv::Variant& ATexts, int AOffset) {
    if (!TfrmBaseOpt::FillConditionTexts(ATexts, AOffset)) return false;
    kv::Variant& t = ATexts.Target();
    t[1] = kv::VarArrayOf({"采购日期", "sp02"});
    t[2] = kv::VarArrayOf({"交货日期", "edD"});
    t[3] = kv::VarArrayOf({"月份", "edM"});
    return true;
}

bool TfrmPeriodOpt::FillConditionValues(kv::Variant& AValues, int AOffset) {
    if (!TfrmBaseOpt::FillConditionValues(AValues, AOffset)) return false;
    // A reference and not a copy, so the assignments reach the caller's array.
    kv::Variant& v = AValues.Target();
    // The values are constants and do not follow the controls. The range takes three parts, a
    // leading mark with the first and last day, while the other two conditions are single texts.
    v[1] = kv::VarArrayOf({"\004", "20260101", "20260131"});
    v[2] = "20260105";
    v[3] = "202601";
    return true;
}

void PeriodFixture::SetUp() {
    GeneFixture::SetUp();
    host.Messages["E;100082"] = "%s不能早于%s";
    host.Messages["I;000004"] = "已提交 %s";
    appServer->AddMethod("SQLType", [](std::span<kv::Variant>) { return kv::Variant(1); });
    appServer->AddMethod("GetPower", [](std::span<kv::Variant>) {
        return kv::VarArrayOf({"KELM44", "U,Y,Y,YYYYYYYY,,", "", "", "", kv::VarArrayOf({0})});
    });
    appServer->AddMethod("Request",
                         [](std::span<kv::Variant>) { return kv::Variant("20261218000009"); });
}

TfrmPeriodOpt* PeriodFixture::Started() {
    auto* f = Make<TfrmPeriodOpt>();
    EXPECT_TRUE(f->InitSession(Context()));
    // Messages from the start are dropped, so a test sees only the dialogs it causes itself.
    kv::ClearDialogLog();
    return f;
}

TfrmBaseOpt* PeriodFixture::Plain() {
    auto* f = Make<TfrmBaseOpt>();
    // The plain form has no form text here that names it, and the name carries the program code
    // the session start looks at.
    f->SetName("frmKelm44Opt");
    EXPECT_TRUE(f->InitSession(Context()));
    kv::ClearDialogLog();
    return f;
}

kv::Variant PeriodFixture::LastRequest() {
    // The job travels with wide texts; they are turned into code page 936 so that tests can
    // compare them with ordinary strings.
    return VarWideToCodePage(appServer->Last("Request").Args.at(0), 936);
}

} // namespace kelm44::test
