// A demo installation (databases from data/) with a few more orders, the
// server library KELM44S.so loaded as a runner loads it, and helpers to build
// requests and to see what a job printed and recorded.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoInstall.h"
#include "kelm44/ServerModule.h"
#include "platform/db/KvADO.h"

namespace kelm44s::test {

// What one Execute did.
struct TRun {
    bool Raised = false;
    std::string Error;   // the exception's message
    std::string Message; // GetMessageText
    std::string Output;  // GetOutputFile
};

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a request through a new controller of the loaded library.
    static TRun Execute(const kv::Variant& Request);
    // The request of the purchase order form in the seven-element shape (run
    // kind "B") or, with Long, in the twelve-element shape (run kind "R"); Run
    // is the run number the task key ends with.
    static kv::Variant Request(const std::string& JobId, const kv::Variant& Block,
                               const std::string& CompanyId = "DEMO01", bool Long = false,
                               int Run = 1);
    // The condition-value block 1..4.
    static kv::Variant Block(const kv::Variant& Orders, const kv::Variant& Dates,
                             const std::string& Log = "N",
                             const std::string& PrintDate = "20261218");
    static kv::Variant Range(const std::string& From, const std::string& To);
    static kv::Variant List(const std::vector<std::string>& Captions);

    // "PO01-20250103001" for every order the job recorded in PURTP, in order.
    std::vector<std::string> Recorded(const std::string& JobId);
    // Runs a statement on the company database.
    void Exec(const std::string& Sql);
    // The names in the job output folder.
    std::vector<std::string> OutputFiles() const;
    // The text of a PDF as pdftotext reads it.
    static std::string PdfText(const std::string& Path);
    // Sets [Job Output] Folder of the server configuration.
    void SetOutputFolder(const std::string& Folder);

    std::string root_;
    kelm44::TDemoInstall install_;
    kv::TKvADOConnection db_;
};

} // namespace kelm44s::test
