#include "GeneFixture.h"

#include <cstdlib>
#include <fstream>

#include "DemoInstall.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"

namespace kelm44::test {

// ---- recording host objects ------------------------------------------------------

kv::Variant TRecorder::Invoke(std::string_view name, kv::InvokeKind kind,
                              std::span<kv::Variant> args) {
    // Stored before the base class runs the member, so a call that throws is recorded too, for
    // example reading ProductID while ProductIdFails is set.
    TCall call{std::string(name), kind, {}};
    for (const kv::Variant& a : args)
        call.Args.push_back(a.Target());
    Calls.push_back(std::move(call));
    return kv::DispatchObject::Invoke(name, kind, args);
}

// Counts property reads and writes as well as method calls, because Kind is not looked at. Names
// are compared without regard to case.
int TRecorder::Count(std::string_view name) const {
    int n = 0;
    for (const TCall& c : Calls)
        if (kv::SameText(c.Name, name)) ++n;
    return n;
}

// Searches from the newest call backwards. The reference points into Calls, so it is valid only
// until the next call is recorded.
const TCall& TRecorder::Last(std::string_view name) const {
    for (auto it = Calls.rbegin(); it != Calls.rend(); ++it)
        if (kv::SameText(it->Name, name)) return *it;
    ADD_FAILURE() << "no call of " << name;
    // Static, so the returned reference stays valid when no call matches and the test carries on
    // after the failure.
    static const TCall none{};
    return none;
}

// The handlers capture this and read the fields when they are called. Tests can therefore change
// Messages, SysInfo or ProgramRow at any time, but the object must stay at its address while its
// recorders are in use.
TFakeHost::TFakeHost()
    : Manager(std::make_shared<TRecorder>()), Counter(std::make_shared<TRecorder>()),
      Validator(std::make_shared<TRecorder>()), Lookup(std::make_shared<TRecorder>()) {
    Manager->AddProperty("VersionType", [] { return kv::Variant(2); });
    Manager->AddProperty("ProductID", [this] {
        if (ProductIdFails) throw kv::EOleError("ProductID is not available");
        return kv::Variant(7);
    });
    Manager->AddProperty("Com_Counter", [this] { return kv::Variant(kv::DispatchPtr(Counter)); });
    Manager->AddProperty("Com_Validator",
                         [this] { return kv::Variant(kv::DispatchPtr(Validator)); });
    Manager->AddProperty("Com_F2Window", [this] { return kv::Variant(kv::DispatchPtr(Lookup)); });
    Manager->AddMethod("GetMessage", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("GetMessage", a, 2);
        // "E" and "000038" form the key "E;000038". A code that is not in Messages is answered
        // with the key itself, so a test can still recognise it.
        std::string code = a[0].ToString() + ";" + a[1].ToString();
        auto it = Messages.find(code);
        return kv::Variant(it == Messages.end() ? code : it->second);
    });
    Manager->AddMethod("CallHelp", [](std::span<kv::Variant>) { return kv::Variant(); });

    Counter->AddMethod("GetSysInfo", [this](std::span<kv::Variant>) {
        int n = static_cast<int>(SysInfo.size());
        // The first index selects name (0) or value (1), the second the entry. Three entries give
        // the bounds 0..1 and 0..2, with the second name at {0, 1} and its value at {1, 1}.
        kv::Variant pairs = kv::VarArrayCreate({{0, 1}, {0, n - 1}});
        for (int i = 0; i < n; ++i) {
            pairs.Array().At({0, i}) = SysInfo[i].first;
            pairs.Array().At({1, i}) = SysInfo[i].second;
        }
        return pairs;
    });

    // These two have no getter and a setter that does nothing: a write is accepted and can be
    // checked through the recorded calls.
    Validator->AddProperty("ProductID", {}, [](const kv::Variant&) {});
    Validator->AddProperty("BaseLimited", {}, [](const kv::Variant&) {});
    // Shared by CheckValue and QueryData. The found row goes back through the fifth argument, and
    // the return value tells whether there is one. For a table other than ADMMB, or an empty
    // ProgramRow, that argument is left untouched.
    auto answer = [this](std::span<kv::Variant> a) {
        kv::RequireArgs("CheckValue", a, 5);
        if (a[0].ToString() != "ADMMB" || ProgramRow.empty()) return kv::Variant(false);
        std::vector<kv::Variant> row(ProgramRow.begin(), ProgramRow.end());
        a[4].Put(kv::VarArrayOf(std::move(row)));
        return kv::Variant(true);
    };
    Validator->AddMethod("CheckValue", answer);
    Validator->AddMethod("QueryData", answer);

    Lookup->AddMethod("F2GetData", [](std::span<kv::Variant>) { return kv::Variant("P001"); });
    Lookup->AddMethod("ShowInputDay",
                      [this](std::span<kv::Variant>) { return kv::Variant(PickedDay); });
    Lookup->AddMethod("GetPhrase", [](std::span<kv::Variant>) { return kv::Variant("常用语"); });
}

// ---- the test form -------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TfrmKelm44Test, {
    r.Field("meNote", &TfrmKelm44Test::meNote);
    r.Field("edA", &TfrmKelm44Test::edA);
})

namespace {

// NAME has a display label and QTY has none, so both kinds of data field are available to the
// tests.
const char* const kTestFormText = R"(inherited frmKelm44Test: TfrmKelm44Test
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object meNote: TMemo
        Left = 8
        Top = 8
        Width = 200
        Height = 60
        TabOrder = 0
      end
      object edA: TEdit
        Left = 8
        Top = 80
        Width = 100
        Height = 21
        TabOrder = 1
      end
    end
  end
  object cdsProbe: TwwClientDataSet
    object cdsProbeNAME: TStringField
      DisplayLabel = '名称'
      FieldName = 'NAME'
    end
    object cdsProbeQTY: TIntegerField
      FieldName = 'QTY'
    end
  end
end
)";

// The constructor of this static object registers the form text before main runs, so no test has
// to do it.
struct RegisterTestForm {
    RegisterTestForm() { kv::RegisterFormResource("TfrmKelm44Test", kTestFormText); }
} registerTestForm;

} // namespace

TfrmKelm44Test::TfrmKelm44Test(kv::TComponent* AOwner) : TfrmBaseGene(AOwner) {}

// The base settings come first so that the test's values replace them. Both knobs are static, so a
// test can set them before the form exists.
void TfrmKelm44Test::InitSettings() {
    TfrmBaseGene::InitSettings();
    SetConditionCount(OwnConditions);
    ServiceMask = Mask;
}

void TfrmKelm44Test::AfterConnect(TSocketConnection* AConnection) {
    AConnection->SetServerName(ServerProgId);
}

// Conditions count from 1: with AOffset 2, element 1 becomes {"条件1", "sp01"} and element 2 {"条件2",
// "sp02"}. Element 0 is not written here. LeaveFirstTextEmpty skips element 1 to produce a gap.
bool TfrmKelm44Test::FillConditionTexts(kv::Variant& ATexts, int AOffset) {
    if (!TfrmBaseGene::FillConditionTexts(ATexts, AOffset)) return false;
    for (int i = 1; i <= AOffset; ++i)
        if (i > 1 || !LeaveFirstTextEmpty)
            ATexts[i] = kv::VarArrayOf({"条件" + std::to_string(i), "sp0" + std::to_string(i)});
    // Must follow the loop, which would otherwise write beyond the shortened array. A negative
    // value turns this off; 0 is a real bound.
    if (ShrinkTextsTo >= 0) kv::VarArrayRedim(ATexts, ShrinkTextsTo);
    return true;
}

// Uses the same numbering as the texts: condition 2 gets the code #4 with the values "A2" and
// "Z2".
bool TfrmKelm44Test::FillConditionValues(kv::Variant& AValues, int AOffset) {
    if (!TfrmBaseGene::FillConditionValues(AValues, AOffset)) return false;
    for (int i = 1; i <= AOffset; ++i)
        AValues[i] = kv::VarArrayOf({"\004", "A" + std::to_string(i), "Z" + std::to_string(i)});
    return true;
}

// The data is not examined; the test alone decides through PresetAccepted whether it counts as
// accepted.
bool TfrmKelm44Test::ApplyPresetValues(const kv::Variant& AData) {
    return PresetAccepted;
}

// Keeps the modes in the order they arrive and reports each one as handled.
bool TfrmKelm44Test::HandleHostMode(int AMode) {
    HostModes.push_back(AMode);
    return true;
}

void TfrmKelm44Test::AfterReadRights() {
    ++RightsRead;
}

// ---- the fixture -----------------------------------------------------------------------

void GeneFixture::SetUp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvgene-XXXXXX").string();
    // On failure SetUp ends here with root still empty, so nothing is created outside a fresh
    // folder.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    TDemoInstall install = CreateDemoInstall((root / "install").string());
    installFolder = install.Folder;
    UseDemoInstall(install);
    kv::SetSystemCodePageOverride("936");
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    host.Messages = {
        {"E;000038", "主机参数不完整"},
        {"E;000006", "无法连接应用服务器"},
        {"E;000036", "程序代号不符"},
        {"W;000002", "%s 的个数应为 %s, 实际为 %s"},
        {"W;000003", "%s 共 %s 个, 第 %s 个为空"},
        {"W;000014", "主机传入的控件不正确"},
        {"I;000003", "没有条件或环境"},
        {"I;000011", "填写条件出错"},
    };
    host.SysInfo = {{"KVT002", "演示公司"}, {"Sys001", "1"}, {"Sys002", "/"}};
    appServer = std::make_shared<TRecorder>();
    // Each creation raises appServersMade, yet all of them share one recorder, so calls made over
    // several connections end up in a single list. The lambda captures this, so TearDown must
    // unregister it before the fixture is destroyed.
    kv::RegisterOleFactory("TallivoxS.dmTallivox", [this] {
        ++appServersMade;
        return kv::DispatchPtr(appServer);
    });
    kv::RegisterOleFactory("TovrenWorkCenter.Manager",
                           [this] { return kv::DispatchPtr(host.Manager); });
    // These knobs are static and would keep the values of the previous test, so they are reset
    // each time.
    TfrmKelm44Test::ServerProgId = "TallivoxS.dmTallivox";
    TfrmKelm44Test::OwnConditions = 2;
    TfrmKelm44Test::Mask = 0;
    kv::ClearDialogLog();
}

void GeneFixture::TearDown() {
    // forms_ and formPtrs_ run in parallel. A form may already have freed itself during the test;
    // its expired token then keeps the stale pointer from being freed again.
    for (std::size_t i = 0; i < forms_.size(); ++i)
        if (!forms_[i].expired()) formPtrs_[i]->Free();
    forms_.clear();
    formPtrs_.clear();
    // Messages still queued are handled while the factories and the installation exist.
    kv::Application->ProcessMessages();
    kv::UnregisterOleFactory("TallivoxS.dmTallivox");
    kv::UnregisterOleFactory("TovrenWorkCenter.Manager");
    kv::SetRegistryFile("");
    kv::SetSystemCodePageOverride("");
    kv::SetLibrarySearchFolder("");
    // The error code overload keeps a failed delete from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// Rewrites the whole file, so the server section has to be written again along with the code
// pages. installFolder is joined without a separator and must end in one.
void GeneFixture::UseCodePages(const std::string& ui, const std::string& db) {
    std::ofstream(installFolder + "VantorellC.ini", std::ios::binary)
        << "[CodePage]\nUICodePage=" << ui << "\nDBCodePage=" << db
        << "\n[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n";
}

void GeneFixture::WriteLanguageFile(const std::string& language, const std::string& cls,
                                    const std::string& xml) {
    std::filesystem::path folder =
        std::filesystem::path(installFolder) / "MultiLanguage" / language;
    // Does nothing when the folder exists, so several classes can be written for one language.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (cls + ".Lng"), std::ios::binary) << xml;
}

TfrmKelm44Test* GeneFixture::Started() {
    auto* f = Make<TfrmKelm44Test>();
    EXPECT_TRUE(f->InitSession(Context()));
    kv::ClearDialogLog();
    return f;
}

// Shortens the context to test incomplete ones: 3 leaves "U01", "C01" and "SYSDB". A count above 5
// appends default variants, and a negative count is not allowed.
kv::Variant GeneFixture::Context(int elements) {
    std::vector<kv::Variant> all{"U01", "C01", "SYSDB", 0, "extra"};
    all.resize(static_cast<std::size_t>(elements));
    return kv::VarArrayOf(std::move(all));
}

bool GeneFixture::Alive(const kv::TComponent* f) const {
    // Newest first: a form made after another was freed may get its address.
    for (std::size_t i = forms_.size(); i-- > 0;)
        if (formPtrs_[i] == f) return !forms_[i].expired();
    return false;
}

// Starts at the last clearing of the log. Started clears it as well, so messages from starting the
// form are missing here.
std::vector<std::string> GeneFixture::Dialogs() {
    std::vector<std::string> texts;
    for (const kv::TDialogRecord& r : kv::DialogLog())
        texts.push_back(r.Text);
    return texts;
}

// Same order as Dialogs(): equal indexes describe the same dialog.
std::vector<int> GeneFixture::DialogKinds() {
    std::vector<int> kinds;
    for (const kv::TDialogRecord& r : kv::DialogLog())
        kinds.push_back(r.Kind);
    return kinds;
}

} // namespace kelm44::test
