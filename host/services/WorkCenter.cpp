#include "host/services/WorkCenter.h"

#include "host/services/CounterService.h"
#include "host/services/ErpDatabase.h"
#include "host/services/HostError.h"
#include "host/services/LookupService.h"
#include "host/services/MasterFiles.h"
#include "host/services/MessageCatalogue.h"
#include "host/services/ValidatorService.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

std::shared_ptr<TServiceContext> MakeContext(THostSetup s) {
    auto c = std::make_shared<TServiceContext>();
    c->Database = std::make_shared<TErpDatabase>(std::move(s.ConnectString));
    c->CodePage = std::move(s.CodePage);
    c->MasterFolder = std::move(s.MasterFolder);
    c->Answers = std::move(s.Answers);
    c->Windows = s.Windows;
    c->DateType = std::move(s.DateType);
    c->Log = std::move(s.Log);
    return c;
}

// One text element of an array argument, or the argument itself.
std::string Part(std::span<kv::Variant> a, int index, const char* what) {
    // With an array, index picks an element; otherwise it picks the argument at that position. The
    // first argument is read without a test, so the span must not be empty. Index 1 on an array of
    // one element is refused.
    const kv::Variant& v = a[0].Target();
    const kv::Variant* e = &v;
    if (v.IsArray()) {
        const kv::VarArray& arr = v.Array();
        if (arr.DimCount() != 1 || index >= static_cast<int>(arr.Size()))
            throw kv::EOleError(std::string("the argument must be ") + what);
        e = &arr.Elements()[index].Target();
    } else if (index < static_cast<int>(a.size())) {
        e = &a[index].Target();
    } else {
        throw kv::EOleError(std::string("the argument must be ") + what);
    }
    if (e->IsArray() || e->Type() == kv::varDispatch)
        throw kv::EOleError(std::string("the argument must be ") + what);
    return kv::VarToStr(*e);
}

} // namespace

TWorkCenter::TWorkCenter(THostSetup setup)
    : TServiceObject("Manager", MakeContext(std::move(setup))) {
    // The base constructor has already stored the context, so Db() can be used here. The
    // catalogue's reference stays valid because members are destroyed before the base class that
    // holds the context.
    catalogue_ = std::make_unique<TMessageCatalogue>(Db(), Context().CodePage);
    // The services are made once and the same ones are handed out on each read, so a property a
    // module sets on the validator is still there next time.
    counter_ = kv::Variant(kv::DispatchPtr(std::make_shared<TCounterService>(SharedContext())));
    validator_ = kv::Variant(kv::DispatchPtr(std::make_shared<TValidatorService>(SharedContext())));
    lookup_ = kv::Variant(kv::DispatchPtr(std::make_shared<TLookupService>(SharedContext())));
    ReadOnly("VersionType", [this] { return kv::Variant(Setting("VersionType").ToInt()); });
    ReadOnly("ProductID", [this] { return kv::Variant(Setting("ProductID").ToInt()); });
    ReadOnly("Com_Counter", [this] { return counter_; });
    ReadOnly("Com_Validator", [this] { return validator_; });
    ReadOnly("Com_F2Window", [this] { return lookup_; });
    Member("GetMessage", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("GetMessage", a, 2);
        return GetMessage(TextArg(a, 0), TextArg(a, 1));
    });
    Member("CallHelp", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("CallHelp", a, 1);
        return CallHelp(a);
    });
    Member("GetFileList", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("GetFileList", a, 1);
        return GetFileList(a);
    });
}

// Defined here because deleting catalogue_ needs the complete TMessageCatalogue, which the header
// only declares.
TWorkCenter::~TWorkCenter() = default;

// A missing row and a null value both raise, so callers can convert the result without testing it.
kv::Variant TWorkCenter::Setting(const std::string& key) const {
    kv::Variant v = Db().Value(
        "SELECT PM002 FROM " + Db().SystemPrefix() + "TMPRM WHERE PM001 = :P1", {kv::Variant(key)});
    if (v.IsEmpty() || v.IsNull())
        throw kv::EOleError("the work-center setting " + key + " is not in TMPRM");
    return v;
}

const std::string& TWorkCenter::SystemDbName() const {
    return Db().SystemDbName();
}

std::string TWorkCenter::DefaultUser() const {
    return kv::VarToStr(Setting("DefaultUser"));
}

std::string TWorkCenter::DefaultCompany() const {
    // Rows whose FLAG is zero, negative or null are left out. The sort makes the choice
    // repeatable: of "02" and "01", both flagged, "01" comes first.
    kv::Variant v = Db().Value(
        "SELECT MP001 FROM " + Db().SystemPrefix() + "TMCMP WHERE FLAG > 0 ORDER BY MP001", {});
    if (v.IsEmpty()) throw EHostError("the ERP database lists no company (TMCMP)");
    return kv::VarToStr(v);
}

void TWorkCenter::CheckSignOn(const std::string& user, const std::string& company,
                              const std::string& systemDb) const {
    // The tests run from system database to company to user, and the first failure ends the
    // sign-on with its own message.
    if (!Db().IsSystemDb(systemDb))
        throw EHostError("system database '" + systemDb + "' is not attached (this host serves " +
                         Db().SystemDbName() + ")");
    if (Db().Value("SELECT MP001 FROM " + Db().SystemPrefix() + "TMCMP WHERE MP001 = :P1",
                   {kv::Variant(company)})
            .IsEmpty())
        throw EHostError("company '" + company + "' is not in the company list (TMCMP)");
    kv::Variant active =
        Db().Value("SELECT MA008 FROM KVTMA WHERE MA001 = :P1", {kv::Variant(user)});
    // Empty means there is no such user. A null MA008 passes this test but does not read "Y", so
    // the next line reports that user as not active.
    if (active.IsEmpty()) throw EHostError("user '" + user + "' is not in the user table (KVTMA)");
    if (kv::VarToStr(active) != "Y") throw EHostError("user '" + user + "' is not active");
}

kv::Variant TWorkCenter::GetMessage(const std::string& type, const std::string& number) {
    TMessageCatalogue::TMessage m = catalogue_->Lookup(type, number);
    // Has to come before the return, which moves the text out of m.
    if (!m.Found) Context().Print("warning  " + m.Text);
    return kv::Variant(std::move(m.Text));
}

kv::Variant TWorkCenter::CallHelp(std::span<kv::Variant> a) {
    const char* what = "[module code, help topic]";
    // Both parts are read before anything is printed or stored, so a request with a bad topic
    // leaves no entry in help_.
    THelpRequest r{Part(a, 0, what), Part(a, 1, what)};
    Context().Print("help     module " + r.Module + ", topic " + r.Topic);
    help_.push_back(std::move(r));
    return {};
}

kv::Variant TWorkCenter::GetFileList(std::span<kv::Variant> a) {
    std::string name = Part(a, 0, "[library file name]");
    std::string info = MasterFileInfo(Context().MasterFolder, name);
    // An absent file is only a warning and the module gets an empty text; a name that is not a
    // plain file name has already raised in MasterFileInfo.
    if (info.empty())
        Context().Print("warning  no master copy of " + name + " in " + Context().MasterFolder);
    return kv::Variant(std::move(info));
}

} // namespace kvhost
