// The notification recipients' XML, as a job's saved list brings it back into the
// recipients form: loaded into the grid, written out again, and read back the same.
#ifndef KV_REDUCED
#include "FuzzTarget.h"
#include "notify/KvNotify.h"
#include "platform/vcl/Forms.h"

KV_FUZZ_TARGET(recipients) {
    auto* form = kv::New<kelm44::TfrmNotify>(nullptr, "N", "");
    form->LoadRecipientXml(std::string(kvfuzz::Text(data, size)));
    const std::string xml = form->BuildRecipientXml();
    form->LoadRecipientXml(xml);
    if (form->BuildRecipientXml() != xml) kvfuzz::Fail("a recipient list does not read back");
    form->Free();
    kv::Application->ProcessMessages();
    return 0;
}
#endif
