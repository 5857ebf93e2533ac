/*
 * Gives each recipients test a started owner form, and undoes the portal service and the
 * web-service environment variables afterwards, so no limit set by one test reaches the next.
 */
#include "NotifyFixture.h"

#include <cstdlib>

namespace kelm44::test {

void NotifyFixture::SetUp() {
    GeneFixture::SetUp();
    TfrmKelm44Test::Mask = 4; // the lookup service is wanted
    owner = Started();
    owner->SetCaption("采购单批次");
}

void NotifyFixture::TearDown() {
    if (portal_) portal_->Stop();
    for (const char* v :
         {"KV_WEBSERVICE_CONNECT_MS", "KV_WEBSERVICE_TIMEOUT_MS", "KV_WEBSERVICE_MAX_BYTES"})
        unsetenv(v);
    GeneFixture::TearDown();
}

TfrmNotify* NotifyFixture::Notify(const std::string& flag, const std::string& endpoint) {
    return kv::New<TfrmNotify>(owner, flag, endpoint);
}

kvportal::TPortalService& NotifyFixture::Portal() {
    if (!portal_) {
        // Started on first use and kept until TearDown, so later calls return the same service.
        // The lambda looks into `users` at each request, so a test may still change the list after
        // the start; an organisation not listed gets an empty list.
        portal_ = std::make_unique<kvportal::TPortalService>([this](const std::string& org) {
            for (const auto& [name, list] : users)
                if (name == org) return list;
            return std::vector<kvportal::TPortalUser>{};
        });
        portal_->Start(0);
    }
    return *portal_;
}

std::vector<std::string> NotifyFixture::Row(const TfrmNotify* f, int row) {
    std::vector<std::string> out;
    for (int c = 0; c < rcCount; ++c)
        out.push_back(f->grReceive->Cells(c, row));
    return out;
}

} // namespace kelm44::test
