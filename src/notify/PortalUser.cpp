#ifndef KV_REDUCED
#include "notify/PortalUser.h"

#include <algorithm>
#include <memory>

#include "CallWebService.h"
#include "framework/BaseGene.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmPortalUser, {
    r.Field("grUser", &TfrmPortalUser::grUser);
    r.Field("BitBtn1", &TfrmPortalUser::BitBtn1);
    r.Field("BitBtn2", &TfrmPortalUser::BitBtn2);
    r.Handler("FormCloseQuery", &TfrmPortalUser::FormCloseQuery);
})

namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
const char* const kEntityDecl = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
const char* const kPortalError = "Call portal webservice error! ";

std::string Locale(const std::string& ACodePage) {
    if (ACodePage == "936") return "zh_CN";
    if (ACodePage == "950") return "zh_TW";
    return "ch_US";
}

// The result file's lines joined by CR LF.
std::string JoinedLines(const std::string& AText) {
    std::string out;
    out.reserve(AText.size() + AText.size() / 32);
    std::size_t start = 0;
    while (start <= AText.size()) {
        std::size_t end = AText.find('\n', start);
        std::string line = AText.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (end == std::string::npos) {
            if (!line.empty())
                out += line;
            else if (out.size() >= 2)
                out.resize(out.size() - 2); // no line after the last break
            break;
        }
        out += line + "\r\n";
        start = end + 1;
    }
    return out;
}

// Loaded once and kept: the library holds the HTTP client's global state.
kv::LibHandle CallLibrary() {
    static kv::LibHandle lib = nullptr;
    if (!lib) lib = kv::LoadLibrary("CallWebService.dll");
    return lib;
}

} // namespace

// ---- the request and the call ---------------------------------------------------------

std::string PortalRequest(const std::string& AUserId, const std::string& ACompanyId,
                          const std::string& ACodePage) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     "
           "<Authentication user=\"" +
           kv::xml::EscapeText(AUserId) + "\" password=\"\"/> " +
           "    <Connection application=\"KAVRO\" source=\"\"/> " + "    <Organization name=\"" +
           kv::xml::EscapeText(ACompanyId) + "\"/> " + "    <Locale language=\"" +
           Locale(ACodePage) + "\"/> " + "  </Access> " + "  <RequestContent/> " + "</Request>";
}

std::string CallWebService(const std::string& AEndpoint, const std::string& AMethod,
                           const std::string& ARequest) {
    // The stamp of the name plus a random part: calls never share a file.
    const std::string stamp = kv::FormatDateTime("yyyymmddhhnnsszzz", kv::Now());
    kv::LibHandle lib = CallLibrary();
    const std::vector<std::string> args = kv::CommandLineArguments();
    if (!args.empty() && kv::UpperCase(args.back()) == "T")
        kv::ShowMessage("跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。");
    if (!lib) return {};
    auto call = reinterpret_cast<CallWebServiceFxProc>(kv::GetProcAddress(lib, "CallWebServiceFx"));
    auto error =
        reinterpret_cast<CallWebServiceErrorProc>(kv::GetProcAddress(lib, "CallWebServiceError"));
    if (!call) return {};
    const std::string file =
        kv::CreateTempFileExclusive(kv::GetTempFolder(), "~Kavro_" + stamp + "_", ".tmp");
    if (file.empty()) throw kv::Exception("no result file can be made in " + kv::GetTempFolder());
    const int rc = call(AEndpoint.c_str(), AMethod.c_str(), ARequest.c_str(), file.c_str());
    const std::optional<std::string> text = rc == 0 ? kv::ReadFileText(file) : std::nullopt;
    kv::DeleteFile(file);
    if (rc != 0) throw kv::Exception(error && *error() ? error() : "the web service call failed");
    if (!text) throw kv::Exception("the answer cannot be read from " + file);
    return JoinedLines(*text);
}

// ---- the answer ---------------------------------------------------------------------------

std::string NormaliseXmlHeader(const std::string& AText) {
    std::string head = AText.substr(0, 100);
    head.erase(
        std::remove_if(head.begin(), head.end(), [](char c) { return c == '\r' || c == '\n'; }),
        head.end());
    head = kv::Trim(kv::LowerCase(head));
    const bool doctype = head.find("<!doctype") != std::string::npos;
    if (!head.starts_with("<?xml"))
        return std::string(kDeclaration) + (doctype ? "" : kEntityDecl) + AText;
    // The declaration must open the text for the parser.
    std::string text = AText.substr(AText.find('<'));
    const std::size_t close = text.find("?>");
    if (close == std::string::npos) return text;
    if (!doctype) text.insert(close + 2, kEntityDecl);
    if (head.find("encoding=") == std::string::npos) text.insert(close, " encoding=\"GB2312\"");
    return text;
}

kv::xml::Document LoadXmlText(const std::string& AText) {
    kv::xml::Document doc;
    doc.LoadXml(NormaliseXmlHeader(AText));
    return doc;
}

std::vector<TPortalPair> PortalPairs(const kv::xml::Document& ADoc) {
    std::vector<TPortalPair> pairs;
    for (const kv::xml::Node& record : ADoc.SelectNodes("//Record")) {
        TPortalPair p;
        for (const kv::xml::Element& field : record.ChildElements()) {
            if (field.Name() != "Field") continue;
            const std::string name = field.GetAttribute("name");
            if (name == "Id") p.first = field.GetAttribute("value");
            if (name == "Name") p.second = field.GetAttribute("value");
        }
        pairs.push_back(std::move(p));
    }
    return pairs;
}

std::string FetchPortalUsers(const std::string& AEndpoint, TfrmBaseGene* AOwner) {
    if (AEndpoint.empty() || !AOwner) return {};
    const std::string request =
        PortalRequest(AOwner->UserId, AOwner->CompanyId, AOwner->GetSystemCodePage());
    std::string response;
    try {
        response = CallWebService(AEndpoint, "PORTAL.getAllUser", request);
    } catch (const std::exception& e) {
        kv::ShowMessage(kPortalError + std::string(e.what()) + "\n\rResult:" + response);
        return {};
    }
    // No library gives nothing, silently; a service that answered nothing is said.
    if (response.empty()) {
        if (CallLibrary() && kv::GetProcAddress(CallLibrary(), "CallWebServiceFx"))
            kv::ShowMessage(kPortalError + std::string("\n\rThe answer is empty."));
        return {};
    }
    const kv::xml::Document doc = LoadXmlText(response);
    bool failed = true;
    std::string why;
    if (doc.ParseError()) {
        why = "The answer is no XML document: " + doc.ParseError().Message();
    } else if (const kv::xml::Node status = doc.SelectSingleNode("//Status[@code]"); !status) {
        why = "The answer carries no Status.";
    } else if (status.AsElement().GetAttribute("code") != "0") {
        const kv::xml::Node d = doc.SelectSingleNode("//Status[@Description]");
        if (d) why = d.AsElement().GetAttribute("Description");
    } else {
        failed = false;
    }
    if (failed) {
        kv::ShowMessage(kPortalError + std::string("\n\r") + why);
        return {};
    }
    return response;
}

// ---- the picker -------------------------------------------------------------------------------

TfrmPortalUser::TfrmPortalUser(kv::TComponent* AOwner) : TfrmKVDialog(AOwner) {}

void TfrmPortalUser::SetUsers(const std::vector<TPortalPair>& AUsers) {
    // The header in the interface language, as the recipients form does it.
    for (int c = 0; c < grUser->ColCount(); ++c)
        grUser->SetCells(c, 0,
                         TextOf("TfrmPortalUser", "Cells" + std::to_string(c) + "0",
                                grUser->Cells(c, 0), false));
    // An empty list still has one (empty) data row under the header.
    grUser->SetRowCount(1 + std::max<int>(1, static_cast<int>(AUsers.size())));
    for (int c = 0; c < grUser->ColCount(); ++c)
        grUser->SetCells(c, 1, "");
    for (std::size_t i = 0; i < AUsers.size(); ++i) {
        grUser->SetCells(0, static_cast<int>(i) + 1, AUsers[i].first);
        grUser->SetCells(1, static_cast<int>(i) + 1, AUsers[i].second);
    }
    grUser->FocusCell(0, 1);
}

void TfrmPortalUser::FormCloseQuery(kv::TObject*, bool&) {
    const int row = grUser->Row();
    Picked = kv::VarArrayOf({grUser->Cells(0, row), grUser->Cells(1, row)});
}

bool PickPortalUser(kv::TComponent* AOwner, const std::vector<TPortalPair>& APairs,
                    TPortalPair& APicked) {
    std::unique_ptr<TfrmPortalUser, kv::TFreeDeleter> dialog(kv::New<TfrmPortalUser>(AOwner));
    dialog->SetUsers(APairs);
    if (dialog->ShowModal() != kv::mrOk) return false;
    const kv::Variant& p = dialog->Picked.Target();
    if (!p.IsArray()) return false;
    APicked = {kv::VarToStr(p[0]), kv::VarToStr(p[1])};
    // Confirming the empty row of an empty list picks nobody.
    return !APicked.first.empty();
}

} // namespace kelm44
#endif
