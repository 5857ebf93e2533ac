// The scheme tests' application server: scheme records kept in memory and
// served through the provider "pvdConSave", with the scheme members.
#pragma once
#include "GeneFixture.h"

#include "platform/net/SocketConnection.h"

namespace kelm44::test {

struct TScheme {
    std::string Name, User, Program, Keys, Values, Date;
};

class TSchemeServer : public TRecorder, public kv::IProviderSource {
public:
    TSchemeServer();
    kv::IDataProvider* GetProvider(std::string_view name) override;

    std::vector<TScheme> Schemes;
    std::string User, Program; // of the last LoadTable
    std::string Refusal;       // what delete and rename answer when set
    bool FailFetch = false;

private:
    struct TProvider : kv::IDataProvider {
        explicit TProvider(TSchemeServer& s) : server(s) {}
        void GetRecords(const kv::Variant& params, std::vector<kv::TProviderField>& fields,
                        std::vector<std::vector<kv::Variant>>& rows) override;
        TSchemeServer& server;
    };
    static bool Matches(const TScheme& s, const kv::Variant& key);
    TProvider provider_;
};

class SchemesFixture : public GeneFixture {
protected:
    void SetUp() override;
    // A started form with its scheme list loaded.
    TfrmKelm44Test* Listed();
    static std::vector<std::string> Captions(const TfrmBaseGene* f);
    // The texts of the boxes shown, without the blanks the form's boxes pad short texts with.
    static std::vector<std::string> BoxTexts();
    static kv::TListItem* Select(TfrmBaseGene* f, const std::string& caption);

    std::shared_ptr<TSchemeServer> server;
    // Two of user U01 for KELM44 ("乙方案", "alpha"), two of others.
    static const std::vector<TScheme> StartSchemes;
};

} // namespace kelm44::test
