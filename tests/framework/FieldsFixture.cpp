/*
 * Supplies a form with date, list, choice, edit, combo and check controls, and starts it for
 * tests. The form text is registered under the class name during static initialisation, before a
 * test can create the form. The field table uses the same names as the objects in that text, so a
 * control has to be added in both places and in the class. Fields then sets the company data,
 * creates the form through Make and opens its session, in that order.
 */
#include "FieldsFixture.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"

namespace kelm44::test {

// Only the fields added by this class are listed; meNote and edA are registered by the parent
// class TfrmKelm44Test.
KV_IMPLEMENT_CLASS(TfrmKelm44Fields, {
    r.Field("spDate", &TfrmKelm44Fields::spDate);
    r.Field("spList", &TfrmKelm44Fields::spList);
    r.Field("spChoice", &TfrmKelm44Fields::spChoice);
    r.Field("edName", &TfrmKelm44Fields::edName);
    r.Field("meDate", &TfrmKelm44Fields::meDate);
    r.Field("meMonth", &TfrmKelm44Fields::meMonth);
    r.Field("cboKind", &TfrmKelm44Fields::cboKind);
    r.Field("chkLog", &TfrmKelm44Fields::chkLog);
    r.Field("btnQuery", &TfrmKelm44Fields::btnQuery);
    r.Field("tsOption3", &TfrmKelm44Fields::tsOption3);
    r.Field("edLast", &TfrmKelm44Fields::edLast);
})

const std::string FieldsFixture::F = "\003";

namespace {

// Entries marked inherited refer to objects of the parent form, and those marked object are new.
// Tab order on tsOption1 starts at 2 because the parent's meNote and edA have 0 and 1; on the new
// page tsOption3 it starts at 0 again.
const char* const kFieldsForm = R"(inherited frmKelm44Fields: TfrmKelm44Fields
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object spDate: TSelectPanel
        Left = 8
        Top = 110
        Width = 353
        Height = 45
        TabOrder = 2
      end
      object spList: TSelectPanel
        Left = 8
        Top = 160
        Width = 353
        Height = 64
        Style = sp_Discrete
        TabOrder = 3
      end
      object spChoice: TSelectPanel
        Left = 8
        Top = 230
        Width = 353
        Height = 64
        Style = sp_UserChoice
        TabOrder = 4
      end
      object edName: TEdit
        Left = 120
        Top = 80
        Width = 100
        Height = 21
        TabOrder = 5
      end
      object meDate: TMaskEdit
        Left = 230
        Top = 80
        Width = 100
        Height = 21
        TabOrder = 6
      end
      object meMonth: TMaskEdit
        Left = 230
        Top = 8
        Width = 100
        Height = 21
        TabOrder = 7
      end
      object cboKind: TComboBox
        Left = 230
        Top = 40
        Width = 100
        Height = 21
        TabOrder = 8
        Items.Strings = (
          'a'
          'b'
          'c')
      end
      object chkLog: TCheckBox
        Left = 340
        Top = 8
        Width = 60
        Height = 17
        TabOrder = 9
      end
    end
    object tsOption3: TTabSheet
      object edLast: TEdit
        Left = 8
        Top = 8
        Width = 100
        Height = 21
        TabOrder = 0
      end
    end
  end
  object btnQuery: TBitBtn
    Left = 8
    Top = 300
    Width = 75
    Height = 25
  end
end
)";

struct RegisterFieldsForm {
    RegisterFieldsForm() { kv::RegisterFormResource("TfrmKelm44Fields", kFieldsForm); }
} registerFieldsForm;

} // namespace

TfrmKelm44Fields* FieldsFixture::Fields(const std::string& type, const std::string& sep) {
    // Replaces the whole list and must come before InitSession, so that the session starts with
    // this date type and separator.
    host.SysInfo = {{"KVT002", "演示公司"}, {"Sys001", type}, {"Sys002", sep}};
    auto* f = Make<TfrmKelm44Fields>();
    // A failed start is reported but does not stop the function, so the form is returned in either
    // case.
    EXPECT_TRUE(f->InitSession(Context()));
    // Messages from the start are dropped, so Dialogs() shows only what the test itself causes.
    kv::ClearDialogLog();
    return f;
}

} // namespace kelm44::test
