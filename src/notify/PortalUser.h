// PortalUser: the portal's users as notification recipients. The request
// PORTAL.getAllUser through the web-service library, the loading of its
// answer, and the picker dialog that shows the users.
#pragma once
#ifndef KV_REDUCED
#include <string>
#include <utility>
#include <vector>

#include "notify/KVDialogCF.h"
#include "platform/packs/Aligrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/xml/XmlDom.h"

namespace kelm44 {

class TfrmBaseGene;

using TPortalPair = std::pair<std::string, std::string>; // Id, Name

class TfrmPortalUser : public TfrmKVDialog {
    KV_CLASS(TfrmPortalUser, TfrmKVDialog)
public:
    explicit TfrmPortalUser(kv::TComponent* AOwner);

    kv::TStringAlignGrid* grUser = nullptr;
    kv::TBitBtn* BitBtn1 = nullptr;
    kv::TBitBtn* BitBtn2 = nullptr;

    // [Id, Name] of the current row, stored whenever the dialog closes.
    kv::Variant Picked;

    void SetUsers(const std::vector<TPortalPair>& AUsers);
    void FormCloseQuery(kv::TObject* Sender, bool& CanClose);
};

// The request text of PORTAL.getAllUser for the user, the company and the
// interface code page; the codes are escaped as XML requires.
std::string PortalRequest(const std::string& AUserId, const std::string& ACompanyId,
                          const std::string& ACodePage);
// The answer of the service AEndpoint for AOwner's user and company; empty
// when there is no endpoint or the call or the portal failed (said in a message).
std::string FetchPortalUsers(const std::string& AEndpoint, TfrmBaseGene* AOwner);
// The web-service library's answer to the request; raises when the call
// failed; empty when the library or its entry is missing.
std::string CallWebService(const std::string& AEndpoint, const std::string& AMethod,
                           const std::string& ARequest);
// Puts the GB2312 declaration and the entity declaration in front where the
// text lacks them (only the first 100 characters are looked at).
std::string NormaliseXmlHeader(const std::string& AText);
// NormaliseXmlHeader, then parsed; a text that is no XML gives an empty document.
kv::xml::Document LoadXmlText(const std::string& AText);
// The (Id, Name) pairs of every Record of the answer, in document order.
std::vector<TPortalPair> PortalPairs(const kv::xml::Document& ADoc);
// Shows the pairs for the owner; true and the pair when the user confirmed one.
bool PickPortalUser(kv::TComponent* AOwner, const std::vector<TPortalPair>& APairs,
                    TPortalPair& APicked);

} // namespace kelm44
#endif
