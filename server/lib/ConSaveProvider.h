// The scheme provider "pvdConSave": the saved condition schemes (table GENES)
// of the user and program the server object was last given with LoadTable.
#pragma once
#include "platform/vcl/DBClient.h"

namespace tallivox {

class TdmTallivox;

class TConSaveProvider : public kv::IDataProvider {
public:
    explicit TConSaveProvider(TdmTallivox& owner) : owner_(owner) {}
    void GetRecords(const kv::Variant& params, std::vector<kv::TProviderField>& fields,
                    std::vector<std::vector<kv::Variant>>& rows) override;

private:
    TdmTallivox& owner_;
};

} // namespace tallivox
