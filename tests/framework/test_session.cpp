// Starting the generic module form with the host context: the catalogue
// messages of a failed start, the queued close, the program check and the
// application server created on this machine.
#include "GeneFixture.h"

#include <fstream>

namespace kelm44::test {
namespace {

using Session = GeneFixture;

TEST_F(Session, CompleteContextConnectsToTheLocalApplicationServer) {
    auto* f = Make<TfrmKelm44Test>();
    kv::Variant context = kv::VarArrayOf({"U01", "C01", "SYSDB", 4711, "extra"});
    ASSERT_TRUE(f->InitSession(context));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(f->UserId, "U01");
    EXPECT_EQ(f->CompanyId, "C01");
    EXPECT_EQ(f->SystemDb, "SYSDB");
    EXPECT_EQ(f->HostWindow, 4711);
    EXPECT_EQ(f->HostExtra.ToString(), "extra");
    EXPECT_EQ(f->ProgramId, "KELM44");
    EXPECT_EQ(f->ServerClassName, "KELM44S.Class1");
    EXPECT_EQ(f->ProgramName, "采购单批次");
    EXPECT_TRUE(f->WantLog);
    EXPECT_EQ(f->CaptionTail, "演示公司");
    EXPECT_EQ(f->VersionKind, 2);
    EXPECT_EQ(f->ProductCode, 7);
    EXPECT_EQ(f->RunKind, "R");
    EXPECT_EQ(f->EnvironmentCount, 9);
    EXPECT_EQ(f->ConditionCount, 3);
    // "127.0.0.1": the server object is made here, no socket is opened.
    EXPECT_EQ(appServersMade, 1);
    EXPECT_TRUE(f->AppServerIsLocal);
    EXPECT_FALSE(f->MainMidas->Connected());
    EXPECT_EQ(f->MainMidas->Address(), "127.0.0.1");
    EXPECT_EQ(f->MainMidas->Port(), 2110); // the demo installation's port
    EXPECT_EQ(f->MainMidas->ObjectBroker(), nullptr);
    EXPECT_EQ(f->AppServer.ToDispatch(), appServer);
    EXPECT_EQ(f->MainMidas->AppServer().ToDispatch(), appServer);
    EXPECT_EQ(kv::Application->QueuedMessages(), 0u);
    // The program record is asked for with the company's system database.
    const TCall& check = host.Validator->Last("CheckValue");
    ASSERT_EQ(check.Args.size(), 5u);
    EXPECT_EQ(check.Args[0].ToString(), "ADMMB");
    EXPECT_EQ(check.Args[1].ToString(), "01");
    EXPECT_EQ(check.Args[2].ToString(), "SYSDB");
    EXPECT_EQ(check.Args[3][0].ToString(), "KELM44");
    EXPECT_EQ(host.Counter->Last("GetSysInfo").Args[0].ToString(), "C01");
    // No lookup service was asked for.
    EXPECT_EQ(host.Manager->Count("Com_F2Window"), 0);
}

TEST_F(Session, ThreeElementContextFailsWithTheCatalogueMessagesAndCloses) {
    auto* f = Make<TfrmKelm44Test>();
    EXPECT_FALSE(f->InitSession(Context(3)));
    // The incomplete context is reported twice, then the missing server. The start goes on after
    // the first error, which is why user and program are filled in below.
    EXPECT_EQ(Dialogs(),
              (std::vector<std::string>{"主机参数不完整", "主机参数不完整", "无法连接应用服务器"}));
    EXPECT_EQ(DialogKinds(), (std::vector<int>{kv::mtError, kv::mtError, kv::mtError}));
    EXPECT_EQ(f->HostWindow, 0);
    // Services and settings were still attached.
    EXPECT_EQ(f->UserId, "U01");
    EXPECT_EQ(f->ProgramId, "KELM44");
    EXPECT_EQ(f->CaptionTail, "演示公司");
    EXPECT_EQ(appServersMade, 0);
    EXPECT_EQ(f->MessageCodeLog, "E;000038; E;000038; ; E;000006; ");
    // The repeated message is in the code log twice but in the text log once.
    EXPECT_EQ(f->MessageTextLog, "主机参数不完整; 无法连接应用服务器; ");
    EXPECT_TRUE(Alive(f));
    // This carries out the queued close and frees the form. Afterwards f may be used for nothing
    // but the Alive check.
    kv::Application->ProcessMessages();
    EXPECT_FALSE(Alive(f));
}

TEST_F(Session, SecondCallRefusesAndChangesNothing) {
    auto* f = Started();
    // The refusal is quiet: false, no box, and the values of the first start stay.
    EXPECT_FALSE(f->InitSession(kv::VarArrayOf({"U99", "C99", "OTHER", 1, 2})));
    EXPECT_EQ(f->UserId, "U01");
    EXPECT_EQ(f->CompanyId, "C01");
    EXPECT_EQ(appServersMade, 1);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(Session, FormOfAnotherProgramReportsTheMismatchWithoutConnecting) {
    // The generic form itself is "frmBaseGene": module code "Bas", not "KEL".
    auto* f = Make<TfrmBaseGene>();
    // The result is true although the form is about to close, so a caller cannot tell a mismatch
    // from it.
    EXPECT_TRUE(f->InitSession(Context()));
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"程序代号不符"}));
    EXPECT_EQ(appServersMade, 0);
    EXPECT_TRUE(f->AppServer.IsEmpty());
    kv::Application->ProcessMessages();
    EXPECT_FALSE(Alive(f));
}

TEST_F(Session, NoServerNameEndsWithNoApplicationServer) {
    // A static member, read when the form starts, so it has to be set before that.
    TfrmKelm44Test::ServerProgId = "";
    auto* f = Make<TfrmKelm44Test>();
    EXPECT_FALSE(f->InitSession(Context()));
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"无法连接应用服务器"}));
}

TEST_F(Session, ServerObjectThatCannotBeMadeIsRecordedThenReported) {
    TfrmKelm44Test::ServerProgId = "Nobody.Knows";
    auto* f = Make<TfrmKelm44Test>();
    EXPECT_FALSE(f->InitSession(Context()));
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"无法连接应用服务器"}));
    // The failed creation goes into the logs only, with code -1. The user sees just the general
    // message that follows.
    EXPECT_EQ(f->MessageCodeLog, "E;-1; E;000006; ");
    EXPECT_NE(f->MessageTextLog.find("Nobody.Knows"), std::string::npos);
}

TEST_F(Session, RemoteAddressFailsLikeAConnectionThatCannotBeMade) {
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the form reads them.
    std::ofstream(installFolder + "VantorellC.ini", std::ios::binary)
        << "[CodePage]\nUICodePage=936\nDBCodePage=936\n"
           "[Server Information]\nComputerName=10.1.2.3\nServerPort=3099\n";
    auto* f = Make<TfrmKelm44Test>();
    EXPECT_FALSE(f->InitSession(Context()));
    EXPECT_FALSE(f->AppServerIsLocal);
    EXPECT_EQ(f->MainMidas->Address(), "10.1.2.3");
    EXPECT_EQ(f->MainMidas->Port(), 3099);
    EXPECT_FALSE(f->MainMidas->Connected());
    EXPECT_EQ(appServersMade, 0);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"无法连接应用服务器"}));
    // Address and port appear in the text log, not in the box.
    EXPECT_NE(f->MessageTextLog.find("10.1.2.3:3099"), std::string::npos);
}

TEST_F(Session, FailingProductIdCountsAsThree) {
    // The failure does not stop the start; the code becomes 3 instead of the 7 the host otherwise
    // gives.
    host.ProductIdFails = true;
    auto* f = Started();
    EXPECT_EQ(f->ProductCode, 3);
}

TEST_F(Session, UnknownProgramLeavesTheNameEmpty) {
    host.ProgramRow.clear();
    auto* f = Started();
    EXPECT_EQ(f->ProgramName, "");
    f->Show();
    // With no name to show, the caption is the company in brackets alone.
    EXPECT_EQ(f->Caption(), "[演示公司]");
}

TEST_F(Session, EnglishInterfaceTakesTheEnglishProgramName) {
    // The first value is the interface's code page and decides which name is taken; the database
    // stays on 936.
    UseCodePages("437", "936");
    auto* f = Started();
    EXPECT_EQ(f->ProgramName, "PO batch");
}

TEST_F(Session, StandAloneStartUsesTheTestContextAndCloses) {
    // Not a library: the form starts at once, creating its own Manager.
    auto* f = Make<TfrmKelm44Test>("/opt/kvt/KELM44C");
    EXPECT_FALSE(f->IsDll());
    EXPECT_EQ(f->UserId, "796");
    EXPECT_EQ(f->CompanyId, "SDTest60");
    EXPECT_EQ(f->ProgramId, "KELM44");
    // The first message comes before the Manager exists.
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"Can not Get Message\rType= E, ID= 000038 ",
                                                   "主机参数不完整", "无法连接应用服务器"}));
    kv::Application->ProcessMessages();
    EXPECT_FALSE(Alive(f));
}

TEST_F(Session, ProgramIsTheModuleShortName) {
    // For a library the extension and the last letter before it are dropped: PURB0123C.so gives
    // PURB0123. A name as short as AB.so is returned whole, extension included. Both program names
    // give KELM44, whether one or two letters follow it.
    struct Case {
        const char* file;
        bool dll;
        const char* name;
    } cases[] = {
        {"/opt/kvt/KELM44C.so", true, "KELM44"},
        {"/opt/kvt/KELM44C.DLL", true, "KELM44"},
        {"/opt/kvt/PURB0123C.so", true, "PURB0123"},
        {"/opt/kvt/AB.so", true, "AB.so"},
        {"/opt/kvt/AB.dll", true, "AB.dll"},
        {"/opt/kvt/KELM44CX.exe", false, "KELM44"},
        {"KELM44C", false, "KELM44"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleShortName(c.file, c.dll), c.name) << c.file;
    // The short name keeps the case of the file name; upper case comes in only with ProgramId.
    auto* f = Make<TfrmKelm44Test>("/opt/kvt/kelm44c.so");
    EXPECT_EQ(f->ModuleShortName(), "kelm44");
    f->InitSession(Context());
    EXPECT_EQ(f->ProgramId, "KELM44");
}

TEST_F(Session, ConditionCountAddsTheFrameworkEntriesOnce) {
    // With 0 conditions of its own the form ends up with 1. Setting 3 then gives 4, and setting 3
    // once more gives 3, with nothing added.
    TfrmKelm44Test::OwnConditions = 0;
    auto* f = Started();
    EXPECT_EQ(f->ConditionCount, 1);
    f->SetConditionCount(3);
    EXPECT_EQ(f->ConditionCount, 4);
    f->SetConditionCount(3);
    EXPECT_EQ(f->ConditionCount, 3);
}

// Contexts of the wrong shape never crash; the start fails with its messages.
TEST_F(Session, BadContexts) {
    // Each variant starts from a complete context and spoils one element, so the result can be put
    // down to that element.
    kv::Variant nested = Context();
    nested[0] = kv::VarArrayOf({"U01"});
    kv::Variant textWindow = Context();
    textWindow[3] = "not a handle";
    kv::Variant nullWindow = Context();
    nullWindow[3] = kv::Variant::Null();
    // A context that is no one-dimensional array with enough elements gives the three messages.
    // Text as window handle fails without any box, while a null handle or an array as user still
    // lets the start succeed.
    struct Case {
        const char* what;
        kv::Variant context;
        bool result;
        std::vector<std::string> dialogs;
    } cases[] = {
        {"null",
         kv::Variant::Null(),
         false,
         {"主机参数不完整", "主机参数不完整", "无法连接应用服务器"}},
        {"text",
         kv::Variant("U01"),
         false,
         {"主机参数不完整", "主机参数不完整", "无法连接应用服务器"}},
        {"two dimensions",
         kv::VarArrayCreate({{0, 4}, {0, 1}}),
         false,
         {"主机参数不完整", "主机参数不完整", "无法连接应用服务器"}},
        {"empty array",
         kv::VarArrayOf(std::vector<kv::Variant>{}),
         false,
         {"主机参数不完整", "主机参数不完整", "无法连接应用服务器"}},
        {"text as window handle", textWindow, false, {}},
        {"null window", nullWindow, true, {}},
        {"array as user", nested, true, {}},
    };
    for (Case& c : cases) {
        // The dialog log is shared by all rounds, so it is emptied before each start.
        kv::ClearDialogLog();
        auto* f = Make<TfrmKelm44Test>();
        EXPECT_EQ(f->InitSession(c.context), c.result) << c.what;
        EXPECT_EQ(Dialogs(), c.dialogs) << c.what;
        // Carries out a queued close now, so that it does not run into the next round.
        kv::Application->ProcessMessages();
    }
}

} // namespace
} // namespace kelm44::test
