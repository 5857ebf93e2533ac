// Com_F2Window: the host's lookup window, phrase window and date picker,
// answered headless from the database or from the answer script.
//
//   F2GetData(request)          request as the module builds it: [0] table, [1] kind,
//                               [2] parameters, [3] multiple, [4] start text, [5] company,
//                               [6] system db, ... [18] user (19 elements)
//                               -> the chosen rows, one array per row; empty when the
//                               window is cancelled or nothing matches. Without a script
//                               answer: the first row, or every row when multiple.
//   GetPhrase(user, system db, window) -> the user's first stock phrase (ADMPH), or ""
//   ShowInputDay([calendar flag, "YYYYMMDD", system db]) -> the date the picker opened on
//                               (today when it was none), or "" when cancelled
#pragma once
#include "host/services/ServiceObject.h"

namespace kvhost {

class TLookupService : public TServiceObject {
public:
    explicit TLookupService(std::shared_ptr<TServiceContext> context);

private:
    kv::Variant F2GetData(const kv::Variant& request);
    kv::Variant GetPhrase(const std::string& user);
    kv::Variant ShowInputDay(const kv::Variant& request);
};

} // namespace kvhost
