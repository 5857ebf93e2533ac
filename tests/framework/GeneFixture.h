// What the framework tests share: recording host objects (the work-center
// object, its services and an application server), a demo installation
// whose client configuration names 127.0.0.1, and small forms derived from
// the generic module form.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/BaseGene.h"
#include "platform/vcl/Headless.h"

namespace kelm44::test {

struct TCall {
    std::string Name;
    kv::InvokeKind Kind;
    std::vector<kv::Variant> Args;
};

// A Dispatch object that records every call before answering it.
class TRecorder : public kv::DispatchObject {
public:
    kv::Variant Invoke(std::string_view name, kv::InvokeKind kind,
                       std::span<kv::Variant> args) override;
    using kv::DispatchObject::AddMethod;
    using kv::DispatchObject::AddProperty;

    int Count(std::string_view name) const;
    // The last call of that member; fails the test when there is none.
    const TCall& Last(std::string_view name) const;

    std::vector<TCall> Calls;
};

// The host's work-center object with its counter, validator and lookup services.
struct TFakeHost {
    TFakeHost();

    std::shared_ptr<TRecorder> Manager, Counter, Validator, Lookup;
    // Catalogue texts by "E;000038"; other codes answer "<type>;<id>".
    std::map<std::string, std::string> Messages;
    // System information of the company.
    std::vector<std::pair<std::string, std::string>> SysInfo;
    // The program record ADMMB "01" answers; empty: the program is unknown.
    std::vector<std::string> ProgramRow{"采购单批次", "", "", "", "Y", "", "", "PO batch"};
    bool ProductIdFails = false;
    // What the date picker answers ("YYYYMMDD" or empty).
    std::string PickedDay = "20261218";

    kv::Variant ManagerVariant() const { return kv::Variant(kv::DispatchPtr(Manager)); }
};

// A job form of program KELM44: names its application server, owns two
// conditions of its own and lets the tests steer its fill operations.
class TfrmKelm44Test : public TfrmBaseGene {
    KV_CLASS(TfrmKelm44Test, TfrmBaseGene)
public:
    explicit TfrmKelm44Test(kv::TComponent* AOwner);

    kv::TMemo* meNote = nullptr;
    kv::TEdit* edA = nullptr;

    void InitSettings() override;
    void AfterConnect(TSocketConnection* AConnection) override;
    bool FillConditionTexts(kv::Variant& ATexts, int AOffset) override;
    bool FillConditionValues(kv::Variant& AValues, int AOffset) override;
    bool ApplyPresetValues(const kv::Variant& AData) override;
    bool HandleHostMode(int AMode) override;
    void AfterReadRights() override;

    // Knobs.
    static inline std::string ServerProgId = "TallivoxS.dmTallivox";
    static inline int OwnConditions = 2;
    static inline int Mask = 0;
    bool PresetAccepted = true;
    bool LeaveFirstTextEmpty = false;
    int ShrinkTextsTo = -1;
    // What happened.
    std::vector<int> HostModes;
    int RightsRead = 0;
};

class GeneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the client configuration with these code pages.
    void UseCodePages(const std::string& ui, const std::string& db);
    void WriteLanguageFile(const std::string& language, const std::string& cls,
                           const std::string& xml);

    // A new form of class T with the module's file name and the host's Manager.
    template <class T> T* Make(const std::string& moduleFile = "/opt/kvt/KELM44C.so") {
        T* f = kv::New<T>(nullptr);
        Track(f);
        f->SetModuleFileName(moduleFile);
        f->Manager = host.ManagerVariant();
        return f;
    }
    // A form of the test program, started with a complete context.
    TfrmKelm44Test* Started();
    static kv::Variant Context(int elements = 5);
    // Whether a form made by Make still exists. A freed form's address may be taken by a
    // later form: the answer is about the form made last at that address.
    bool Alive(const kv::TComponent* f) const;

    // Texts of the message dialogs shown since the test began, in order.
    static std::vector<std::string> Dialogs();
    static std::vector<int> DialogKinds();

    TFakeHost host;
    std::shared_ptr<TRecorder> appServer;
    int appServersMade = 0;
    std::filesystem::path root;
    std::string installFolder;

private:
    struct Made {
        std::weak_ptr<void> life;
        kv::TComponent* form;
    };
    // Forgets the forms already gone (their addresses may come back) and keeps f.
    void Track(kv::TControl* f);
    std::vector<Made> forms_;
};

} // namespace kelm44::test
