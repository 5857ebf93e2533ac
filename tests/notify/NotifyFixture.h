// The recipients tests: a started module form as the owner, recipients
// forms made for it, and the portal service on a free port of 127.0.0.1.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/GeneFixture.h"
#include "lib/PortalService.h"
#include "notify/KvNotify.h"
#include "notify/PortalUser.h"

namespace kelm44::test {

class NotifyFixture : public GeneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A recipients form of the owner, with the portal settings given.
    TfrmNotify* Notify(const std::string& flag = "N", const std::string& endpoint = "");
    // The portal service answering from `users` (organisation -> pairs).
    kvportal::TPortalService& Portal();
    // The grid's row as texts, columns 0..7.
    static std::vector<std::string> Row(const TfrmNotify* f, int row);

    TfrmKelm44Test* owner = nullptr;
    std::vector<std::pair<std::string, std::vector<kvportal::TPortalUser>>> users{
        {"C01", {{"P001", "周海涛"}, {"P002", "吴静怡"}, {"P003", "郑文博"}}}};

private:
    std::unique_ptr<kvportal::TPortalService> portal_;
};

} // namespace kelm44::test
