// Host commands and the job parameter array.
#include "GeneFixture.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"

namespace kelm44::test {
namespace {

using Request = GeneFixture;

// Host commands go into the form and job parameter arrays come out. Command() packs the mode, then
// an inner array of the control flag and the data, the shape ApplyHostCommand() unpacks.
// BuildRequest() gathers environment, condition texts and condition values into JobParams, and a
// refused build leaves JobParams as it was. CountOk() replaces the OK handler, so a command that
// would submit is merely counted. The remaining tests read the rights record and follow it into
// the array a lookup sends.
kv::Variant Command(const kv::Variant& mode, bool controls, const kv::Variant& data) {
    return kv::VarArrayOf({mode, kv::VarArrayOf({controls, data})});
}

// The form's OK button counts its clicks instead of submitting.
int* CountOk(TfrmBaseGene* f) {
    // The caller owns the counter and holds it in a unique_ptr. The handler keeps the bare
    // pointer, so the button must not be clicked after the test has released it.
    auto* clicks = new int(0);
    f->btnOk->OnClick = [clicks](kv::TObject*) { ++*clicks; };
    return clicks;
}

// Mode 0 only stores the command, modes 1 and 2 click OK, and modes 3 and 5 are handed to the
// form, which records them in HostModes. A preset that is not accepted stops both the click and
// the hand-over, but HostInteractive still follows the mode: true for 0 and 1, false for the
// others.
TEST_F(Request, HostCommandModes) {
    struct Case {
        int mode;
        bool accepted;
        int clicks;
        std::vector<int> hostModes;
        bool interactive;
    } cases[] = {
        {0, true, 0, {}, true},   {1, true, 1, {}, true},   {2, true, 1, {}, false},
        {3, true, 0, {3}, false}, {5, true, 0, {5}, false}, {1, false, 0, {}, true},
        {3, false, 0, {}, false},
    };
    for (const Case& c : cases) {
        auto* f = Started();
        std::unique_ptr<int> clicks(CountOk(f));
        f->PresetAccepted = c.accepted;
        kv::Variant command = Command(c.mode, false, kv::VarArrayOf({"P001"}));
        f->ApplyHostCommand(command);
        EXPECT_EQ(*clicks, c.clicks) << "mode " << c.mode;
        EXPECT_EQ(f->HostModes, c.hostModes) << "mode " << c.mode;
        EXPECT_EQ(f->HostInteractive, c.interactive) << "mode " << c.mode;
        EXPECT_EQ(f->HostAutoRun, c.accepted && c.mode != 0) << "mode " << c.mode;
        EXPECT_FALSE(f->HostValuesAreControls);
        // The whole command is kept, even when the preset was refused.
        EXPECT_TRUE(f->HostPreset == command);
        EXPECT_TRUE(f->Converted);
    }
}

TEST_F(Request, ControlValueListsNameControlsThatTakeValues) {
    auto* f = Started();
    std::unique_ptr<int> clicks(CountOk(f));
    auto names = [](std::vector<kv::Variant> n) {
        std::vector<kv::Variant> items;
        for (auto& name : n)
            items.push_back(kv::VarArrayOf({"", name}));
        return kv::VarArrayOf({kv::VarArrayOf(std::move(items)), kv::VarArrayOf({"20250131", "y"})});
    };
    f->ApplyHostCommand(Command(1, true, names({"edPrintDate", "meNote"})));
    EXPECT_EQ(*clicks, 1);
    EXPECT_TRUE(f->HostValuesAreControls);
    EXPECT_TRUE(Dialogs().empty());

    f->ApplyHostCommand(Command(1, true, names({"edPrintDate", "noSuchControl"})));
    EXPECT_EQ(*clicks, 1);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"主机传入的控件不正确"}));
    EXPECT_EQ(f->MessageCodeLog, "W;000014; ");
    // A panel without value: Panel1 publishes neither Text nor ItemIndex.
    f->ApplyHostCommand(Command(1, true, names({"Panel1"})));
    EXPECT_EQ(*clicks, 1);
}

// Commands of the wrong shape never crash; those that cannot be read raise
// before anything is applied.
TEST_F(Request, BadHostCommands) {
    auto* f = Started();
    std::unique_ptr<int> clicks(CountOk(f));
    // Rows that do not raise have a readable mode or no array at all, and are passed over without
    // effect. The raising rows fail while an element is read: the array has none, a text or an
    // array cannot be converted, or a single index does not fit two dimensions.
    struct Case {
        const char* what;
        kv::Variant command;
        bool raises;
    } cases[] = {
        {"null", kv::Variant::Null(), false},
        {"text", kv::Variant("1"), false},
        {"mode only", kv::VarArrayOf({1}), false},
        {"payload no array", kv::VarArrayOf({1, "data"}), false},
        {"short payload", kv::VarArrayOf({1, kv::VarArrayOf({false})}), false},
        {"data no array", Command(1, false, "P001"), false},
        {"empty array", kv::VarArrayOf(std::vector<kv::Variant>{}), true},
        {"mode text", Command("one", false, kv::VarArrayOf({"P001"})), true},
        {"flag array", kv::VarArrayOf({1, kv::VarArrayOf({kv::VarArrayOf({1}), "x"})}), true},
        {"two dimensions", kv::VarArrayCreate({{0, 1}, {0, 1}}), true},
    };
    for (Case& c : cases) {
        if (c.raises)
            EXPECT_THROW(f->ApplyHostCommand(c.command), kv::Exception) << c.what;
        else
            EXPECT_NO_THROW(f->ApplyHostCommand(c.command)) << c.what;
    }
    // All rows ran on the same form, so this covers the ignored commands as well as those that
    // raised.
    EXPECT_EQ(*clicks, 0);
    EXPECT_TRUE(f->HostModes.empty());
}

TEST_F(Request, BuildsTheThreeBlocks) {
    auto* f = Started();
    ASSERT_TRUE(f->BuildRequest());
    const kv::Variant& p = f->JobParams;
    // The outer array counts from 0, but the blocks inside it count from 1. Mixing up the two
    // shifts the elements by one.
    ASSERT_EQ(kv::VarArrayLowBound(p, 1), 0);
    ASSERT_EQ(kv::VarArrayHighBound(p, 1), 2);
    const kv::Variant& env = p[0];
    EXPECT_EQ(kv::VarArrayLowBound(env, 1), 1);
    EXPECT_EQ(kv::VarArrayHighBound(env, 1), 9);
    EXPECT_EQ(env[1].ToString(), "KELM44");
    // The environment block carries its own length, 9, followed by the number of conditions, 3.
    EXPECT_EQ(env[2].ToInt(), 9);
    EXPECT_EQ(env[3].ToInt(), 3);
    EXPECT_EQ(env[4].ToString(), "C01");
    EXPECT_EQ(env[5].ToString(), "U01");
    EXPECT_EQ(env[6].ToString(), "SYSDB");
    EXPECT_EQ(env[7].Type(), kv::varDate);
    EXPECT_EQ(env[8].ToString(), "KELM44S.Class1");
    EXPECT_EQ(env[9].ToString(), "R");
    const kv::Variant& texts = p[1];
    // Three conditions: the form supplies the first two and the framework adds the last. An entry
    // of this block is a pair of label and control name.
    ASSERT_EQ(kv::VarArrayHighBound(texts, 1), 3);
    EXPECT_EQ(texts[1][1].ToString(), "sp01");
    // The framework's own entry is the last: the print date.
    EXPECT_EQ(texts[3][0].ToString(), "制表日期");
    EXPECT_EQ(texts[3][1].ToString(), "edPrintDate");
    const kv::Variant& values = p[2];
    EXPECT_EQ(values[2][1].ToString(), "A2");
    // The print date keeps its place even when no date was entered, as an empty text.
    EXPECT_EQ(values[3].ToString(), "");
    EXPECT_TRUE(f->HasPrintDate);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(Request, BlockChecksReportWhatIsWrong) {
    // A shrinkTo of -1 leaves the text block at full length. With 2 the block has fewer elements
    // than the 3 conditions, and the length is reported; with leaveFirst the length is right and
    // the missing element is named by its position.
    struct Case {
        const char* what;
        int environment, conditions, shrinkTo;
        bool leaveFirst, controls;
        std::string dialog;
    } cases[] = {
        {"no environment", 0, 3, -1, false, false, "没有条件或环境"},
        {"no conditions", 9, 0, -1, false, false, "没有条件或环境"},
        {"block too short", 9, 3, 2, false, false, "选择条件文字 的个数应为 3, 实际为 2"},
        {"empty element", 9, 3, -1, true, false, "选择条件文字 共 3 个, 第 1 个为空"},
        // Control values pass the count check; the base entry then has no place.
        {"control values, no conditions", 9, 0, -1, false, true, "E;000030"},
    };
    for (const Case& c : cases) {
        kv::ClearDialogLog();
        auto* f = Started();
        f->EnvironmentCount = c.environment;
        f->ConditionCount = c.conditions;
        f->ShrinkTextsTo = c.shrinkTo;
        f->LeaveFirstTextEmpty = c.leaveFirst;
        f->HostValuesAreControls = c.controls;
        // Any recognisable value will do: it must still be there after the refusal, so a
        // half-built array never replaces an earlier one.
        kv::Variant before = kv::VarArrayOf({"kept"});
        f->JobParams = before;
        EXPECT_FALSE(f->BuildRequest()) << c.what;
        ASSERT_EQ(Dialogs().size(), 1u) << c.what;
        // Only the beginning is compared, because the message may go on after the expected part.
        EXPECT_EQ(Dialogs()[0].substr(0, c.dialog.size()), c.dialog) << c.what;
        EXPECT_TRUE(f->JobParams == before) << c.what;
    }
}

TEST_F(Request, EnvironmentBlockOfTheWrongSize) {
    auto* f = Started();
    f->EnvironmentCount = 12; // a descendant that forgot its three elements
    EXPECT_FALSE(f->BuildRequest());
    // The inherited fill covers elements 1 to 9 of 12, so 10 is the first gap. The check stops
    // there and does not list 11 and 12.
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"环境设置 共 12 个, 第 10 个为空"}));
}

TEST_F(Request, BlockNamesComeFromTheLanguageFile) {
    // Replaces only the name of the block; the rest of the sentence with its counts stays built
    // in.
    WriteLanguageFile("CHS", "TfrmBaseGene",
                      "<frmBaseGene><sOption Msg=\"条件说明\"/></frmBaseGene>");
    auto* f = Started();
    f->ShrinkTextsTo = 1;
    EXPECT_FALSE(f->BuildRequest());
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"条件说明 的个数应为 3, 实际为 1"}));
}

TEST_F(Request, ReadRightsKeepsTheRecordAndTheDataLimit) {
    auto* f = Started();
    // Element 1 is a comma-separated list whose fourth part is a row of letters; its seventh
    // letter is N, and LookupFlagA is false accordingly. The last element is an array that starts
    // with the number of entries to use.
    kv::Variant r = kv::VarArrayOf(
        {"", "T1,Y,N,YYYYYYNY,T5,T6", "R2", "R3", "LIM", kv::VarArrayOf({2, "a", "b", "c"})});
    f->ReadRights(r);
    EXPECT_EQ(f->Rights.RightsText1, "T1");
    EXPECT_TRUE(f->Rights.RightsFlag2);
    EXPECT_FALSE(f->Rights.RightsFlag3);
    EXPECT_FALSE(f->Rights.LookupFlagA);
    EXPECT_TRUE(f->Rights.LookupFlagB);
    EXPECT_EQ(f->Rights.RightsText5, "T5");
    EXPECT_EQ(f->Rights.RightsText6, "T6");
    EXPECT_EQ(f->Rights.RightsText7, "R2");
    EXPECT_EQ(f->Rights.RightsText8, "R3");
    // The count 2 takes in a and b and leaves out c. Character 3 ends each part. An octal escape
    // has at most three digits, so \0032 is character 3 followed by the digit 2.
    EXPECT_EQ(f->BaseLimited, u"LIM\0032\003a\003b\003");
    EXPECT_EQ(f->RightsRead, 1);
    // Short letters count as "N"; a record of the wrong shape reads as empty.
    f->ReadRights(kv::VarArrayOf({"", "T1,Y,Y,YY"}));
    EXPECT_FALSE(f->Rights.LookupFlagA);
    EXPECT_FALSE(f->Rights.LookupFlagB);
    EXPECT_TRUE(f->BaseLimited.empty());
    // A record that is no array clears the fields of the previous one and still counts as read,
    // which makes it the third.
    f->ReadRights(kv::Variant::Null());
    EXPECT_EQ(f->Rights.RightsText1, "");
    EXPECT_EQ(f->RightsRead, 3);
}

TEST_F(Request, LookupsCarryTheRequestOnlyWhenTheServiceWasAsked) {
    auto* f = Started();
    // Starts with a value so that the test can see the lookup empty it, even though no service is
    // called.
    kv::Variant result = "old";
    f->LookupData("PURTC", "01", kv::VarArrayOf({"x"}), "P0", true, result);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(host.Lookup->Count("F2GetData"), 0);

    // Must be set before the second form starts; the first form was started without the service
    // and does not gain it.
    TfrmKelm44Test::Mask = 4;
    auto* g = Started();
    g->ReadRights(kv::VarArrayOf({"", "T1,Y,Y,YYYYYYYN", "", "", "LIM", kv::VarArrayOf({0})}));
    g->LookupData("PURTC", "01", kv::VarArrayOf({"x"}), "P0", true, result);
    EXPECT_EQ(result.ToString(), "P001");
    const TCall& call = host.Lookup->Last("F2GetData");
    const kv::Variant& r = call.Args.at(0);
    ASSERT_EQ(kv::VarArrayHighBound(r, 1), 18);
    EXPECT_EQ(r[0].ToString(), "PURTC");
    EXPECT_EQ(r[3].ToBool(), true);
    EXPECT_EQ(r[4].ToString(), "P0");
    EXPECT_EQ(r[5].ToString(), "C01");
    EXPECT_EQ(r[8].ToInt(), 1);
    EXPECT_EQ(r[10].ToInt(), 7);
    // The limit array holds just a count of 0, so the text is LIM, the separator, 0 and the
    // separator again.
    EXPECT_EQ(r[14].ToString(), "LIM\0030\003");
    // Of the eight rights letters above only the last is N; the refusal arrives here, while the
    // next element is still true.
    EXPECT_FALSE(r[15].ToBool());
    EXPECT_TRUE(r[16].ToBool());
    EXPECT_EQ(r[17].ToDispatch(), host.Manager);
    EXPECT_EQ(r[18].ToString(), "U01");

    g->PickPhrase(g->edA);
    EXPECT_EQ(g->edA->Text(), "常用语");
}

} // namespace
} // namespace kelm44::test

namespace kelm44::test {
namespace {

// A descendant whose environment fill breaks.
class TfrmKelm44Broken : public TfrmKelm44Test {
    KV_CLASS(TfrmKelm44Broken, TfrmKelm44Test)
public:
    explicit TfrmKelm44Broken(kv::TComponent* AOwner) : TfrmKelm44Test(AOwner) {}
    // Fills the block correctly first, then writes to element 99 of a block that ends at 9. The
    // assignment raises, so the return is not reached.
    bool FillEnvironment(kv::Variant& AEnv, int ACount) override {
        TfrmKelm44Test::FillEnvironment(AEnv, ACount);
        AEnv[99] = "beyond the block";
        return true;
    }
};

} // namespace

KV_IMPLEMENT_CLASS(TfrmKelm44Broken, {})

namespace {

TEST_F(Request, AFillThatRaisesRefusesTheJobWithAMessage) {
    // Creation looks for a description under the new class name. An empty inherited one is enough,
    // as the controls come from the parent's.
    kv::RegisterFormResource("TfrmKelm44Broken",
                             "inherited frmKelm44Broken: TfrmKelm44Broken\nend\n");
    auto* f = Make<TfrmKelm44Broken>();
    ASSERT_TRUE(f->InitSession(Context()));
    // Drops whatever the start may have shown, so that exactly one box can be expected below.
    kv::ClearDialogLog();
    EXPECT_FALSE(f->BuildRequest());
    ASSERT_EQ(Dialogs().size(), 1u);
    // The nine characters are the code and its separator; what follows is not compared.
    EXPECT_EQ(f->MessageCodeLog.substr(0, 9), "E;000030;");
    EXPECT_TRUE(f->JobParams.IsEmpty());
}

} // namespace
} // namespace kelm44::test

namespace kelm44::test {
namespace {

TEST_F(Request, PrintDateGoesInItsStorageForm) {
    auto* f = Started();
    f->edPrintDate->SetText("2026/12/18");
    ASSERT_TRUE(f->BuildRequest());
    // Element 3 of the values block is the framework's own entry, and the separators are gone from
    // the stored date.
    EXPECT_EQ(f->JobParams[2][3].ToString(), "20261218");
    // An unfilled mask or a separator at either end is no date.
    for (const char* text : {"/12/18", "2026/12/", "   "}) {
        f->edPrintDate->SetText(text);
        // An unusable date does not refuse the job; it is sent as an empty text.
        ASSERT_TRUE(f->BuildRequest()) << text;
        EXPECT_EQ(f->JobParams[2][3].ToString(), "") << text;
    }
}

} // namespace
} // namespace kelm44::test
