/*
 * Builds a throwaway demo installation for each test and drives the print library through its
 * exported entry point. SetUp makes a temporary root, creates the installation in it, opens db_ on
 * the company database and adds the extra orders. A test then puts a request together from Range
 * or List, Block and Request, hands it to Execute and checks the returned TRun against Recorded,
 * OutputFiles and PdfText. SetOutputFolder rewrites the configuration on disk, so it has to come
 * before the request it is meant to affect.
 */
#include "PrintFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "config/VantorellINI.h"
#include "kelm44/Exception.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"

namespace kelm44s::test {

namespace {

// Loaded once, as a runner loads it: by path, entry looked up by name.
kv::TGetSvrControllerFn Entry() {
    // C++ guards the initialization of a local static, so tests that call Execute from two threads
    // still load the library once. If the lambda throws, the static stays unset and the next call
    // tries again.
    static kv::TGetSvrControllerFn entry = [] {
        kv::LibHandle lib = kv::LoadLibrary(KELM44S_LIB);
        if (!lib) throw kv::Exception("KELM44S.so: " + kv::LibraryError());
        auto fn =
            reinterpret_cast<kv::TGetSvrControllerFn>(kv::GetProcAddress(lib, "GetSvrController"));
        if (!fn) throw kv::Exception("KELM44S.so has no GetSvrController");
        return fn;
    }();
    return entry;
}

// Orders the demo data lacks: a voided order and one of a three-letter type
// among the demo orders of January 2025, two orders of another company in
// the same database, and an order with more lines than a page holds.
const char* const ExtraRows[] = {
    "INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC011, TC012, TC013, TC014, COMPANY) "
    "VALUES ('PO01', '20250108001', '20250108', 'S002', 'RMB', 100, 13, 10, 'V', 'DEMO01')",
    "INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC011, TC012, TC013, TC014, COMPANY) "
    "VALUES ('PO9', '20250108001', '20250108', 'S003', 'RMB', 62, 8.06, 10, 'Y', 'DEMO01')",
    "INSERT INTO PURTD (TD001, TD002, TD003, TD004, TD005, TD007, TD008, TD009, TD010) "
    "VALUES ('PO9', '20250108001', '0001', 'PK-0101', '五层瓦楞纸箱', 10, '个', 6.2, 62)",
    "INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC014, COMPANY) "
    "VALUES ('PO01', '20250107901', '20250107', 'S001', 'RMB', 'Y', 'OTHER01')",
    "INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC014, COMPANY) "
    "VALUES ('PO02', '20250108901', '20250108', 'S002', 'RMB', 'Y', 'OTHER01')",
    "INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC007, TC010, TC011, TC012, TC013, "
    "TC014, COMPANY) VALUES ('PO05', '20250120001', '20250120', 'S004', 'RMB', '0002', "
    "'月结30天', 3500, 455, 350, 'Y', 'DEMO01')",
    "INSERT INTO PURTD (TD001, TD002, TD003, TD004, TD005, TD007, TD008, TD009, TD010) "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 35) "
    "SELECT 'PO05', '20250120001', printf('%04d', i), 'HW-' || printf('%04d', i), "
    "'六角螺栓' || i || '号', 10, '千个', 10, 100 FROM n",
};

} // namespace

void PrintFixture::SetUp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelm44s-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the template must be a writable string; afterwards
    // tmpl holds the real folder name.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl + "/";
    kv::SetSystemCodePageOverride("936");
    install_ = kelm44::CreateDemoInstall(root_ + "install/", 0);
    kelm44::UseDemoInstall(install_);
    db_.SetConnectionString(install_.ConnectString);
    db_.SetLoginPrompt(false);
    db_.Open();
    // The expected results count on these rows: PO9-20250108001, for example, is printed and the
    // voided PO01-20250108001 is skipped.
    for (const char* sql : ExtraRows)
        Exec(sql);
}

void PrintFixture::TearDown() {
    db_.Close();
    kv::SetRegistryFile("");
    kv::SetSystemCodePageOverride("");
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, so leftovers do not
    // fail a test.
    std::filesystem::remove_all(root_, ec);
}

TRun PrintFixture::Execute(const kv::Variant& Request) {
    // Each call owns a fresh controller, so no message or output name carries over from an earlier
    // request.
    std::unique_ptr<kv::TSvrController> c(Entry()());
    TRun r;
    try {
        c->Execute(Request);
    } catch (const kv::Exception& e) {
        r.Raised = true;
        r.Error = e.Message();
    }
    // Read after the catch on purpose: a refused request has a message text too, and tests compare
    // it with the exception's.
    std::u16string text, output;
    c->GetMessageText(text);
    c->GetOutputFile(output);
    r.Message = kv::Utf16ToUtf8(text);
    r.Output = kv::Utf16ToUtf8(output);
    return r;
}

kv::Variant PrintFixture::Request(const std::string& JobId, const kv::Variant& Block,
                                  const std::string& CompanyId, bool Long, int Run) {
    kv::svr::TJobCall call;
    call.JobId = JobId;
    call.ProgramId = "KELM44";
    call.CompanyId = CompanyId;
    call.UserId = "DS";
    call.ServerClassName = "KELM44S.Class1";
    call.RunKind = Long ? "R" : "B";
    call.SystemDb = "TOVRENSYS";
    call.Params = Block;
    // The first eight characters of the job number and the run number in at least four digits:
    // "2026121800033" with run 12 gives "202612180012". A shorter or empty job number is taken
    // whole.
    call.TaskKey = JobId.substr(0, 8) + kv::Format("%.4d", Run);
    call.HasPrintDate = true;
    call.UICodePage = 936;
    return kv::svr::BuildJobRequest(call);
}

kv::Variant PrintFixture::Block(const kv::Variant& Orders, const kv::Variant& Dates,
                                const std::string& Log, const std::string& PrintDate) {
    // The bounds must be 1..4. VarArrayOf would number the elements 0..3, which the library
    // refuses.
    kv::Variant b = kv::VarArrayCreate({{1, 4}});
    b[1] = Orders;
    b[2] = Dates;
    b[3] = Log;
    b[4] = PrintDate;
    return b;
}

kv::Variant PrintFixture::Range(const std::string& From, const std::string& To) {
    // The leading "\004" marks a range, and exactly two ends must follow it. An empty end leaves
    // that side open.
    return kv::VarArrayOf({kv::Variant("\004"), kv::Variant(From), kv::Variant(To)});
}

kv::Variant PrintFixture::List(const std::vector<std::string>& Captions) {
    // "\005" marks a list. Each caption becomes a one-element row of its own, and an empty list is
    // the marker alone.
    std::vector<kv::Variant> rows{kv::Variant("\005")};
    for (const std::string& c : Captions)
        rows.push_back(kv::VarArrayOf({kv::Variant(c)}));
    return kv::VarArrayOf(std::move(rows));
}

std::vector<std::string> PrintFixture::Recorded(const std::string& JobId) {
    kv::TKvADOQuery q;
    q.SetConnection(&db_);
    // Rows come back sorted by type and number, not in the order they were printed, so expected
    // lists must be sorted the same way. A double record would show as a repeated entry.
    q.SetSQL("SELECT TP001, TP002 FROM PURTP WHERE TP003 = :TP003 ORDER BY TP001, TP002");
    q.ParamByName("TP003").SetAsString(JobId);
    std::vector<std::string> out;
    for (q.Open(); !q.Eof(); q.Next())
        out.push_back(q.FieldByName("TP001").AsString() + "-" + q.FieldByName("TP002").AsString());
    return out;
}

void PrintFixture::Exec(const std::string& Sql) {
    kv::TKvADOQuery q;
    q.SetConnection(&db_);
    q.SetSQL(Sql);
    q.ExecSQL();
}

std::vector<std::string> PrintFixture::OutputFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that does not exist yields no entries instead of an exception.
    for (const auto& e :
         std::filesystem::directory_iterator(kelm44::TVantorellIniS().JobOutputPath(), ec))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorted by bytes, "-" comes before ".", so
    // "2026121800033-2.pdf" precedes "2026121800033.pdf".
    std::sort(names.begin(), names.end());
    return names;
}

std::string PrintFixture::PdfText(const std::string& Path) {
    std::string text;
    // The tool's error output is merged in, so a failed conversion shows up in the text a test
    // prints.
    FILE* p = popen(("pdftotext -layout '" + Path + "' - 2>&1").c_str(), "r");
    if (!p) return text;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        text.append(buf, n);
    pclose(p);
    return text;
}

void PrintFixture::SetOutputFolder(const std::string& Folder) {
    const std::string ini = install_.Folder + "VantorellS.ini";
    std::string text;
    {
        // The inner block closes the input before the same file is truncated for writing below.
        std::ifstream in(ini);
        bool inSection = false; // the installation's own [Job Output] is replaced
        for (std::string line; std::getline(in, line);) {
            // Each section header switches the flag: from "[Job Output]" on, lines are dropped
            // until the next line that starts with "[".
            if (!line.empty() && line[0] == '[') inSection = line == "[Job Output]";
            if (!inSection) text += line + "\n";
        }
    }
    std::ofstream(ini) << text << "\n[Job Output]\nFolder=" << Folder << "\n";
}

} // namespace kelm44s::test
