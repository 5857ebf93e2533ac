// A module form with three date conditions of its own (a range panel, a date
// edit and a year-month edit) over the job option form, for the periodic page.
#pragma once
#include "controls/SelectPnl.h"
#include "framework/GeneFixture.h"
#include "jobforms/BaseOpt.h"
#include "platform/vcl/StdCtrls.h"

namespace kelm44::test {

class TfrmPeriodOpt : public TfrmBaseOpt {
    KV_CLASS(TfrmPeriodOpt, TfrmBaseOpt)
public:
    explicit TfrmPeriodOpt(kv::TComponent* AOwner) : TfrmBaseOpt(AOwner) {}
    TSelectPanel* sp02 = nullptr;
    kv::TEdit* edD = nullptr;
    kv::TEdit* edM = nullptr;

    void InitSettings() override;
    bool FillConditionTexts(kv::Variant& ATexts, int AOffset) override;
    bool FillConditionValues(kv::Variant& AValues, int AOffset) override;
};

class PeriodFixture : public GeneFixture {
protected:
    void SetUp() override;
    TfrmPeriodOpt* Started();
    // The option form alone: no date condition of its own.
    TfrmBaseOpt* Plain();
    // The job parameter array the last "Request" carried.
    kv::Variant LastRequest();
};

} // namespace kelm44::test
