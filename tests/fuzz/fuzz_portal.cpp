// The portal's answer to PORTAL.getAllUser: its header completed, parsed, and the users'
// (Id, Name) pairs read from every Record.
#ifndef KV_REDUCED
#include "FuzzTarget.h"
#include "notify/PortalUser.h"

KV_FUZZ_TARGET(portal) {
    const std::string text(kvfuzz::Text(data, size));
    const kv::xml::Document doc = kelm44::LoadXmlText(text);
    if (!doc.ParseError()) {
        (void)doc.SelectSingleNode("//Status[@code]");
        (void)doc.SelectSingleNode("//Status[@Description]");
        (void)kelm44::PortalPairs(doc);
    }
    return 0;
}
#endif
