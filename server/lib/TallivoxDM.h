// The application server object "TallivoxS.dmTallivox": job requests and
// their status, rights, and the saved condition schemes of the ERP database,
// served to one user of one company. Each connection (or local creation)
// gets its own object; calls naming another user are refused.
#pragma once
#include <memory>
#include <string>

#include "kelm44/Dispatch.h"
#include "lib/ServerDb.h"
#include "platform/net/SocketConnection.h"

namespace tallivox {

constexpr const char* ServerProgId = "TallivoxS.dmTallivox";

class TdmTallivox : public kv::DispatchObject, public kv::IProviderSource {
public:
    // SignedOnUser empty: a local object, which serves any user of its process.
    TdmTallivox(std::shared_ptr<TServerDb> db, std::string signedOnUser, std::string companyId);
    ~TdmTallivox() override;

    kv::IDataProvider* GetProvider(std::string_view name) override;

    // What the scheme provider serves after LoadTable.
    const std::string& SchemeUser() const { return schemeUser_; }
    const std::string& SchemeProgram() const { return schemeProgram_; }
    TServerDb& Db() { return *db_; }

private:
    void CheckUser(const kv::Variant& user) const;
    kv::Variant Register(const kv::Variant& jobParams, const std::string& computer, const char* by);
    std::string NextJobNumber();
    kv::Variant GetPower(const kv::Variant& request);
    std::string InsertScheme(const kv::Variant& record);
    std::string DeleteScheme(const kv::Variant& key);
    std::string RenameScheme(const kv::Variant& oldKey, const kv::Variant& newKey);
    void ExecJob(std::span<kv::Variant> args);
    void UpdateStatus(std::span<kv::Variant> args);

    std::shared_ptr<TServerDb> db_;
    std::string user_, company_;
    std::string lastError_;
    std::string schemeUser_, schemeProgram_;
    std::unique_ptr<kv::IDataProvider> conSave_;
};

} // namespace tallivox
