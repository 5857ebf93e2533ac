/*
 * Plays the application server for the scheme tests by filtering and editing a plain vector of
 * scheme records. A fetch takes two steps: LoadTable stores a user and a program, then the
 * provider's GetRecords returns the records that match the stored pair, so the order of the two
 * calls matters. Insert, delete and rename work on the same vector, which is why a later fetch
 * shows their effect. SetUp fills a new server and registers it under the OLE name, and the
 * remaining helpers drive and read the form's scheme list.
 */
#include "SchemesFixture.h"

namespace kelm44::test {

// ---- the scheme server ------------------------------------------------------------------

void TSchemeServer::TProvider::GetRecords(const kv::Variant&,
                                          std::vector<kv::TProviderField>& fields,
                                          std::vector<std::vector<kv::Variant>>& rows) {
    // Rows are filled by position, so this order has to match the push_back below: name, user,
    // program, keys, values, date.
    fields = {{"NCONDITION", kv::ftString, 40, true}, {"CREATOR", kv::ftString, 20, true},
              {"PROGRAMME", kv::ftString, 20, true},  {"SCONDITION", kv::ftMemo, 0, false},
              {"VCONDITION", kv::ftMemo, 0, false},   {"CREATE_DATE", kv::ftString, 8, false}};
    rows.clear();
    // Thrown after the rows are cleared, so a failed fetch leaves no records of an earlier one
    // behind.
    if (server.FailFetch) throw kv::Exception("The scheme table is locked");
    for (const TScheme& s : server.Schemes)
        if (s.User == server.User && s.Program == server.Program)
            rows.push_back({s.Name, s.User, s.Program, s.Keys, s.Values, s.Date});
}

TSchemeServer::TSchemeServer() : provider_{*this} {
    // The argument is [user, program]; both stay set until the next LoadTable.
    AddMethod("LoadTable", [this](std::span<kv::Variant> a) {
        User = a[0][0].ToString();
        Program = a[0][1].ToString();
        return kv::Variant();
    });
    AddMethod("InsertConTable", [this](std::span<kv::Variant> a) {
        // The record arrives as [name, user, date, program, keys, values, ...], while TScheme
        // keeps the date last, hence index 2 at the end. Names are not compared, so inserting one
        // twice gives two records.
        const kv::Variant& p = a[0];
        Schemes.push_back({p[0].ToString(), p[1].ToString(), p[3].ToString(), p[4].ToString(),
                           p[5].ToString(), p[2].ToString()});
        return kv::Variant("");
    });
    AddMethod("DeleteConTable", [this](std::span<kv::Variant> a) {
        // A non-empty answer means refused and leaves the records as they are; the empty text
        // means done, even if no record matched.
        if (!Refusal.empty()) return kv::Variant(Refusal);
        std::erase_if(Schemes, [&](const TScheme& s) { return Matches(s, a[0]); });
        return kv::Variant("");
    });
    AddMethod("ChangeConName", [this](std::span<kv::Variant> a) {
        if (!Refusal.empty()) return kv::Variant(Refusal);
        for (TScheme& s : Schemes)
            if (Matches(s, a[0])) s.Name = a[1][0].ToString();
        return kv::Variant("");
    });
}

// The key is [name, user, program], and all three have to be equal, case included.
bool TSchemeServer::Matches(const TScheme& s, const kv::Variant& key) {
    return s.Name == key[0].ToString() && s.User == key[1].ToString() &&
           s.Program == key[2].ToString();
}

// The provider is a member of the server, so the returned pointer is valid no longer than the
// server itself.
kv::IDataProvider* TSchemeServer::GetProvider(std::string_view name) {
    return kv::SameText(name, "pvdConSave") ? &provider_ : nullptr;
}

// The third record differs from the first two by its user and the fourth by its program, so each
// half of the filter has a record that it alone must reject.
const std::vector<TScheme> SchemesFixture::StartSchemes = {
    {"乙方案", "U01", "KELM44", "edA.Text", "乙\r\n", "20261201"},
    {"alpha", "U01", "KELM44", "edA.Text", "a\r\n", "20261130"},
    {"别人的", "U02", "KELM44", "edA.Text", "x\r\n", "20261130"},
    {"别的程序", "U01", "KELM45", "edA.Text", "x\r\n", "20261130"},
};

void SchemesFixture::SetUp() {
    GeneFixture::SetUp();
    server = std::make_shared<TSchemeServer>();
    // A copy, so a test can change the server's records without touching the shared start list.
    server->Schemes = StartSchemes;
    kv::RegisterOleFactory("TallivoxS.dmTallivox", [this] { return kv::DispatchPtr(server); });
}

TfrmKelm44Test* SchemesFixture::Listed() {
    TfrmKelm44Test* f = Started();
    EXPECT_TRUE(f->LoadSchemeList());
    // Drops boxes shown while starting and loading, so a test counts just its own.
    kv::ClearDialogLog();
    return f;
}

std::vector<std::string> SchemesFixture::Captions(const TfrmBaseGene* f) {
    std::vector<std::string> captions;
    f->lstCondition->Items()->ForEach(
        [&](const kv::TListItem& item) { captions.push_back(item.Caption()); });
    return captions;
}

std::vector<std::string> SchemesFixture::BoxTexts() {
    std::vector<std::string> texts = Dialogs();
    for (std::string& t : texts)
        t = kv::TrimRight(t);
    return texts;
}

kv::TListItem* SchemesFixture::Select(TfrmBaseGene* f, const std::string& caption) {
    kv::TListItem* item = f->lstCondition->FindCaption(0, caption, false, true, false);
    // An ASSERT cannot be used in a function that returns a value, so after a missing caption the
    // test is marked failed but runs on with a null item.
    EXPECT_NE(item, nullptr) << caption;
    f->lstCondition->SetSelected(item);
    return item;
}

} // namespace kelm44::test
