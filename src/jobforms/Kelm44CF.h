// Kelm44CF: the purchase order batch form, the module's own form. The batch
// form with the two conditions of the program: a purchase order number (order
// type "-" order number, as a range or a list) and a purchase date range,
// each in a selection panel with F2 lookups.
#pragma once
#include "controls/SelectPnl.h"
#include "jobforms/BaseBatchCF.h"
#include "kelm44/Export.h"

namespace kelm44 {

class KV_EXPORT TfrmKelm44 : public TfrmBaseBatch {
    KV_CLASS(TfrmKelm44, TfrmBaseBatch)
public:
    explicit TfrmKelm44(kv::TComponent* AOwner);

    TSelectPanel* sp01 = nullptr; // purchase order number
    TSelectPanel* sp02 = nullptr; // purchase date

    // Order type up to four, a literal "-", order number up to eleven characters.
    static inline const std::string OrderNumberMask = "!aaaa\\-aaaaaaaaaaa;0; ";

    void InitSettings() override;
    bool InitSession(const kv::Variant& AContext) override;
    bool FillConditionTexts(kv::Variant& ATexts, int AOffset) override;
    bool FillConditionValues(kv::Variant& AValues, int AOffset) override;
    void HandleF2(kv::Word AKey, kv::TControl* AControl) override;

    void FormCreate(kv::TObject* Sender);

private:
    void LookupOrder(kv::TControl* AControl);
};

} // namespace kelm44
