// The host's work-center object, `Manager`, as modules call it by name:
//
//   VersionType, ProductID       integers from the work-center settings (TMPRM)
//   Com_Counter, Com_Validator, Com_F2Window   the three services
//                                (CounterService.h, ValidatorService.h, LookupService.h)
//   GetMessage(type, number)     the catalogue text in the interface language
//                                (MessageCatalogue.h); a code the catalogue lacks
//                                gives a text naming it, and the host prints a warning
//   CallHelp([module, topic])    records the help topic and prints it
//   GetFileList([library name])  the file information of the server's master copy
//                                (MasterFiles.h), "" when there is none
//
// Everything it answers comes from the ERP database; every statement binds
// what the module passed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/services/ServiceObject.h"

namespace kvhost {

class TMessageCatalogue;

// The program identifier modules create the object by when they run alone.
inline constexpr const char* WorkCenterProgId = "TovrenWorkCenter.Manager";

struct THostSetup {
    std::string ConnectString;    // the ERP database, system database attached
    std::string CodePage = "936"; // interface language
    std::string MasterFolder;     // the server's master copies of libraries
    std::shared_ptr<TAnswerScript> Answers;
    THostLog Log;
    bool Windows = false; // lookups, dates and phrases are asked in windows (--gui)
    std::string DateType; // the company's date type (Sys001) for this run; empty: as stored
};

struct THelpRequest {
    std::string Module;
    std::string Topic;
};

class TWorkCenter : public TServiceObject {
public:
    // Opens the ERP database; raises EHostError when it cannot be used.
    explicit TWorkCenter(THostSetup setup);
    ~TWorkCenter() override;

    // Raises EHostError naming the user, company or system database that is unknown.
    void CheckSignOn(const std::string& user, const std::string& company,
                     const std::string& systemDb) const;
    const std::string& SystemDbName() const;
    std::string DefaultUser() const;    // the DefaultUser setting
    std::string DefaultCompany() const; // the first company of the installation

    const std::vector<THelpRequest>& HelpRequests() const { return help_; }
    // The host's own connection, for what the host reports after a run.
    TErpDatabase& Database() const { return Db(); }

private:
    kv::Variant Setting(const std::string& key) const;
    kv::Variant GetMessage(const std::string& type, const std::string& number);
    kv::Variant CallHelp(std::span<kv::Variant> a);
    kv::Variant GetFileList(std::span<kv::Variant> a);

    std::unique_ptr<TMessageCatalogue> catalogue_;
    kv::Variant counter_, validator_, lookup_;
    std::vector<THelpRequest> help_;
};

} // namespace kvhost
