// A job form with one field of every kind the condition capture, the date
// checks and the required fields deal with, started with a complete context.
#pragma once
#include "GeneFixture.h"

#include "controls/SelectPnl.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ListCtrls.h"

namespace kelm44::test {

class TfrmKelm44Fields : public TfrmKelm44Test {
    KV_CLASS(TfrmKelm44Fields, TfrmKelm44Test)
public:
    explicit TfrmKelm44Fields(kv::TComponent* AOwner) : TfrmKelm44Test(AOwner) {}

    TSelectPanel* spDate = nullptr;   // range
    TSelectPanel* spList = nullptr;   // discrete
    TSelectPanel* spChoice = nullptr; // user choice
    kv::TEdit* edName = nullptr;
    kv::TMaskEdit* meDate = nullptr;
    kv::TMaskEdit* meMonth = nullptr;
    kv::TComboBox* cboKind = nullptr;
    kv::TCheckBox* chkLog = nullptr;
    kv::TBitBtn* btnQuery = nullptr;
    kv::TTabSheet* tsOption3 = nullptr;
    kv::TEdit* edLast = nullptr;

    void BeforeRestoreValue(kv::TComponent* C, const std::string& V) override {
        Restored.push_back(C->Name());
    }
    std::vector<std::string> Restored;
};

class FieldsFixture : public GeneFixture {
protected:
    // Date type and separator of the company, then a started form.
    TfrmKelm44Fields* Fields(const std::string& type = "1", const std::string& sep = "/");
    static const std::string F; // #3
};

} // namespace kelm44::test
