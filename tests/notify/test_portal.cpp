// The portal picker: the request the service receives, the answer's header
// and records, the picker dialog, and every way the call can fail.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "NotifyFixture.h"
#include "platform/rtl/SysInfo.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/UserInput.h"

namespace kelm44::test {
namespace {

using Strings = std::vector<std::string>;
using PortalPick = NotifyFixture;

// The picker's result files go to the temp folder: one of this program's own, set
// before anything runs, so that what other tests and programs leave in the shared
// one is not taken for ours.
const std::string ownTempFolder = [] {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/kvportal-test-XXXXXX";
    // Without a folder TMPDIR stays as it was and the result files go to the usual temp folder.
    if (!::mkdtemp(folder)) return std::string();
    ::setenv("TMPDIR", folder, 1);
    // atexit takes a plain function, so the lambda cannot capture the folder and reads it back
    // from TMPDIR. The error code keeps remove_all from throwing while the program exits.
    std::atexit([] {
        if (const char* dir = std::getenv("TMPDIR")) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    });
    return std::string(folder);
}();

std::string ExpectedRequest(const std::string& user, const std::string& company,
                            const std::string& locale) {
    // The values are inserted as given, so callers pass them already escaped. The runs of blanks
    // are part of the expected text, which is compared character by character.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     "
           "<Authentication user=\"" +
           user + "\" password=\"\"/>     <Connection application=\"KAVRO\" source=\"\"/>     "
                  "<Organization name=\"" +
           company + "\"/>     <Locale language=\"" + locale +
           "\"/>   </Access>   <RequestContent/> </Request>";
}

// Picks the data row `row` of the picker, then OK or Cancel.
kv::TModalResponder Picker(int row, bool ok, int* shown = nullptr) {
    // Everything is captured by copy, but `shown` is a pointer, so the counter must outlive the
    // responder.
    return [=](kv::TCustomForm& form) {
        auto* p = dynamic_cast<TfrmPortalUser*>(&form);
        if (!p) { // a message box
            form.SetModalResult(kv::mrOk);
            return;
        }
        // Only the picker is counted, not message boxes, so a count of 0 proves that no list was
        // offered.
        if (shown) ++*shown;
        // Row 0 holds the headers, so data rows count from 1: row 2 is P002 in the fixture's list.
        p->grUser->FocusCell(0, row);
        (ok ? p->BitBtn1 : p->BitBtn2)->Click();
    };
}

// Lists the result files still in the temp folder; an empty list after a call shows that the call
// removed its own.
std::vector<std::string> TempResultFiles() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(kv::GetTempFolder()))
        if (e.path().filename().string().starts_with("~Kavro_")) out.push_back(e.path().string());
    return out;
}

TEST_F(PortalPick, TheRequestNamesUserCompanyAndLocaleWithCodesEscaped) {
    // The page decides the locale: 936 gives zh_CN, 950 gives zh_TW and 437 gives ch_US. The last
    // case holds all five characters XML reserves, and each must come out as its entity.
    struct Case {
        const char *user, *company, *page, *user_xml, *company_xml, *locale;
    } cases[] = {{"U01", "C01", "936", "U01", "C01", "zh_CN"},
                 {"U01", "C01", "950", "U01", "C01", "zh_TW"},
                 {"U01", "C01", "437", "U01", "C01", "ch_US"},
                 {"A&B", "<C\"1'>", "936", "A&amp;B", "&lt;C&quot;1&apos;&gt;", "zh_CN"}};
    for (const Case& c : cases)
        EXPECT_EQ(PortalRequest(c.user, c.company, c.page),
                  ExpectedRequest(c.user_xml, c.company_xml, c.locale));
}

TEST_F(PortalPick, F2PicksAPortalUserAndTheServiceReceivedTheExactRequest) {
    kvportal::TPortalService& portal = Portal();
    TfrmNotify* f = Notify("Y", portal.Endpoint());
    f->Show();
    f->grReceive->SetFocus();
    // The number is entered before the pick to show that a portal pick leaves the mobile column
    // alone: "139" is still there afterwards.
    f->grReceive->SetCells(rcMobile, 1, "139");
    f->grReceive->FocusCell(rcId, 1);
    int shown = 0;
    kv::TResponderScope answer(Picker(2, true, &shown));
    kv::PressKey(f->grReceive, kv::VK_F2);
    EXPECT_EQ(shown, 1);
    // The pick fills code, name and type and ticks the message box; the answer holds no mail
    // address, so that column stays empty.
    EXPECT_EQ(Row(f, 1), (Strings{"P002", "吴静怡", "139", "", "5.Portal用户", "Y", "N", "N"}));
    const std::vector<kvportal::TReceived> got = portal.Received();
    // An assertion that ends the test, because got[0] below needs an element.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Path, "/portal/services/PORTAL/PORTAL.getAllUser");
    EXPECT_EQ(got[0].Body, ExpectedRequest("U01", "C01", "zh_CN"));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(TempResultFiles().empty());
}

TEST_F(PortalPick, ThePickerTakesTheOwnersCaptionAndCancelPicksNobody) {
    kvportal::TPortalService& portal = Portal();
    TfrmNotify* f = Notify("Y", portal.Endpoint());
    f->grReceive->FocusCell(rcId, 1);
    std::string caption;
    Strings cells;
    kv::TResponderScope answer([&](kv::TCustomForm& form) {
        auto* p = dynamic_cast<TfrmPortalUser*>(&form);
        ASSERT_NE(p, nullptr);
        caption = p->Caption();
        // The loop includes row 0, so the headers are compared along with the three users.
        for (int r = 0; r < p->grUser->RowCount(); ++r)
            cells.push_back(p->grUser->Cells(0, r) + "|" + p->grUser->Cells(1, r));
        // A real user is selected before Cancel, so the row that stays empty is the effect of
        // Cancel and not of a missing selection.
        p->grUser->FocusCell(0, 3);
        p->BitBtn2->Click();
    });
    f->PickRecipient();
    EXPECT_EQ(caption, "被通知人");
    EXPECT_EQ(cells, (Strings{"用户编号|用户名称", "P001|周海涛", "P002|吴静怡", "P003|郑文博"}));
    EXPECT_EQ(Row(f, 1), (Strings{"", "", "", "", "", "N", "N", "N"}));
}

TEST_F(PortalPick, RecordsAreReadWhereverTheyStandAndAMissingNameIsEmpty) {
    // X1 stands one level deeper than X2 and has no name. X2 has its fields in reverse order and
    // an extra one, so fields must be found by name and not by position.
    const kv::xml::Document doc = LoadXmlText(
        "<Response><Status code=\"0\"/><A><Record><Field name=\"Id\" value=\"X1\"/></Record></A>"
        "<Record><Field name=\"Name\" value=\"名\"/><Field name=\"Id\" value=\"X2\"/>"
        "<Field name=\"Mail\" value=\"m\"/></Record></Response>");
    EXPECT_EQ(PortalPairs(doc), (std::vector<TPortalPair>{{"X1", ""}, {"X2", "名"}}));
    TPortalPair picked;
    kv::TResponderScope answer(Picker(1, true));
    // An empty list has only an empty row: confirming it picks nobody.
    EXPECT_FALSE(PickPortalUser(owner, {}, picked));
    // The same responder confirms row 1 again, but now it holds a user. An empty name does not
    // stop the pick; the code is enough.
    EXPECT_TRUE(PickPortalUser(owner, {{"X1", ""}}, picked));
    EXPECT_EQ(picked, (TPortalPair{"X1", ""}));
}

TEST_F(PortalPick, TheHeaderIsCompletedBeforeTheAnswerIsParsed) {
    // The entity's value is itself escaped, so &stdd; in an answer expands to the literal text
    // "&stdd;" instead of failing as an unknown entity.
    const std::string entity = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
    const std::string gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
    // Each part is added only where it is missing. Text without a declaration gets both, a
    // document type of its own keeps the entity out, a declaration without an encoding gains
    // GB2312, and blanks before the declaration are dropped.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"<Root a=\"中\"/>", gb + entity + "<Root a=\"中\"/>"},
        {"<!DOCTYPE Root><Root/>", gb + "<!DOCTYPE Root><Root/>"},
        {"<?xml version=\"1.0\"?><Root/>",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + entity + "<Root/>"},
        {"\r\n  <?XML version=\"1.0\" encoding=\"UTF-8\"?><Root/>",
         "<?XML version=\"1.0\" encoding=\"UTF-8\"?>" + entity + "<Root/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Root><Root/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Root><Root/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseXmlHeader(c.in), c.out) << c.in;
    // Text decoded already: the declared GB2312 does not decode it again.
    const kv::xml::Document doc = LoadXmlText("<Root a=\"中文 &stdd;\"/>");
    ASSERT_FALSE(doc.ParseError()) << doc.ParseError().Message();
    // The entity has expanded to its own spelling, so the text reads as it was sent.
    EXPECT_EQ(doc.DocumentElement().GetAttribute("a"), "中文 &stdd;");
}

TEST_F(PortalPick, EveryFailureOfTheCallIsSaidAndLeavesTheRowAsItWas) {
    kvportal::TPortalService& portal = Portal();
    // A null `env` means the case runs with the default limits. Messages are compared by their
    // start because some go on with the port, which differs from run to run.
    struct Case {
        const char* what;
        kvportal::TPortalService::TResponder responder;
        const char* env;
        const char* value;
        std::string message; // the start of the message shown
    } cases[] = {
        {"error status",
         [](const std::string&, std::string& a, int&) {
             // The answer carries a valid record besides the error status, so a picker that opened
             // here would show that the status had been passed over.
             a = "<?xml version=\"1.0\"?><Response><Status code=\"1\" Description=\"无此组织\"/>"
                 "<Records><Record><Field name=\"Id\" value=\"Z\"/></Record></Records></Response>";
         },
         nullptr, nullptr, "Call portal webservice error! \n\r无此组织"},
        {"no status",
         [](const std::string&, std::string& a, int&) { a = "<Response/>"; }, nullptr, nullptr,
         "Call portal webservice error! \n\rThe answer carries no Status."},
        {"empty", [](const std::string&, std::string& a, int&) { a.clear(); }, nullptr, nullptr,
         "Call portal webservice error! \n\rThe answer is empty."},
        {"not xml", [](const std::string&, std::string& a, int&) { a = "Internal <error"; },
         nullptr, nullptr, "Call portal webservice error! \n\rThe answer is no XML document"},
        {"http status",
         [](const std::string&, std::string& a, int& s) {
             s = 500;
             a = "oops";
         },
         nullptr, nullptr, "Call portal webservice error! http://127.0.0.1:"},
        {"too large",
         [](const std::string&, std::string& a, int&) {
             // The 5000 blanks alone exceed the limit of 1000 bytes set for this case.
             a = "<Response><Status code=\"0\"/>" + std::string(5000, ' ') + "</Response>";
         },
         "KV_WEBSERVICE_MAX_BYTES", "1000",
         "Call portal webservice error! the answer of http://127.0.0.1:"},
        {"timeout",
         [](const std::string&, std::string& a, int&) {
             // Sleeps 1500 ms against a limit of 300 ms, so the caller has to give up before the
             // answer comes.
             std::this_thread::sleep_for(std::chrono::milliseconds(1500));
             a = "<Response><Status code=\"0\"/></Response>";
         },
         "KV_WEBSERVICE_TIMEOUT_MS", "300", "Call portal webservice error! http://127.0.0.1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        portal.SetResponder(c.responder);
        // Set before the form is made and the call goes out, and removed at the end of the round
        // so that the next case runs with the defaults.
        if (c.env) setenv(c.env, c.value, 1);
        // Emptied in each round, so the size check below counts this case's message only.
        kv::ClearDialogLog();
        TfrmNotify* f = Notify("Y", portal.Endpoint());
        f->grReceive->SetCells(rcName, 1, "原来的");
        f->grReceive->FocusCell(rcId, 1);
        int shown = 0;
        kv::TResponderScope answer(Picker(1, true, &shown));
        const auto start = std::chrono::steady_clock::now();
        f->PickRecipient();
        // A generous bound: it shows that no case waits without end, not how exact the timeout is.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(Row(f, 1), (Strings{"", "原来的", "", "", "", "N", "N", "N"}));
        const Strings shownTexts = Dialogs();
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_TRUE(shownTexts[0].starts_with(c.message)) << shownTexts[0];
        if (c.env) unsetenv(c.env);
    }
    EXPECT_TRUE(TempResultFiles().empty());
}

TEST_F(PortalPick, AnUnreachableServiceIsSaidAndNoEndpointCallsNothing) {
    kvportal::TPortalService& portal = Portal();
    // The address is read while the service runs. After Stop nothing listens on that port, which
    // makes the endpoint well formed but unreachable.
    const std::string endpoint = portal.Endpoint();
    portal.Stop();
    TfrmNotify* f = Notify("Y", endpoint);
    f->grReceive->FocusCell(rcId, 1);
    f->PickRecipient();
    const Strings shown = Dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with("Call portal webservice error! cannot call " + endpoint))
        << shown[0];
    EXPECT_NE(shown[0].find("\n\rResult:"), std::string::npos);

    kv::ClearDialogLog();
    int asked = 0;
    // Counts the system-user lookups, so falling back to that pick when the portal has no address
    // would be noticed.
    host.Lookup->AddMethod("F2GetData", [&](std::span<kv::Variant>) {
        ++asked;
        return kv::Variant();
    });
    // The portal is on but has no address: nothing is called at all.
    TfrmNotify* g = Notify("Y", "");
    g->grReceive->FocusCell(rcId, 1);
    g->PickRecipient();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Dialogs().empty());
    // An empty endpoint gives an empty answer, and no exception.
    EXPECT_EQ(FetchPortalUsers("", owner), "");
}

} // namespace
} // namespace kelm44::test
