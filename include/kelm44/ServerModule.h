// The contract between a program's server-side library (<ProgramId>S.so) and
// whoever runs its jobs: the client in its own process (RunLocalJob) and the
// application server (ExecSvrDLL and its scheduler). A server library needs
// only the headers of include/kelm44/ and the platform library.
//
// A server library in a few lines:
//
//   #include "kelm44/ServerModule.h"
//
//   class TMyController : public kv::TSvrController {
//   public:
//       void Execute(const kv::Variant& Request) override {
//           const kv::svr::TJobRequest job = kv::svr::ParseJobRequest(Request);
//           // ... select the job's data for job.CompanyId, write the output ...
//           message_ = u"3 orders printed to /srv/out/2026121800001.pdf";
//           output_ = u"/srv/out/2026121800001.pdf";
//       }
//       void GetMessageText(std::u16string& Text) override { Text = message_; }
//       void GetOutputFile(std::u16string& Path) override { Path = output_; }
//   private:
//       std::u16string message_, output_;
//   };
//
//   extern "C" kv::TSvrController* GetSvrController() { return new TMyController; }
//
// The caller deletes the controller when it is done with it and then unloads
// the library, so a controller keeps nothing alive past its destructor.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <string>

#include "kelm44/Variant.h"

namespace kv {

class TSvrController {
public:
    // Runs the job the request describes (the shapes below). Raises on
    // failure; the message text then says why. Nothing to do (no matching
    // data) is a normal return with a message saying so.
    virtual void Execute(const Variant& Request) = 0;
    // What the last Execute did, or why it failed, for the person who ran it.
    virtual void GetMessageText(std::u16string& Text) = 0;
    // The file the last Execute wrote; empty when it wrote none. The client
    // does not ask for it; the application server keeps it with the job.
    virtual void GetOutputFile(std::u16string& Path) { Path.clear(); }
    virtual ~TSvrController() = default;
};

// What a server library exports: a new controller on every call, owned by
// the caller.
extern "C" KV_EXPORT TSvrController* GetSvrController();
using TGetSvrControllerFn = TSvrController* (*)();

namespace svr {

// The request array handed to Execute, low bound 0, in one of two shapes.
//
// Run kind other than "B" (twelve elements):
//   0 job number, 1 extra text, 2 company code, 3 user code, 4 system database,
//   5 condition-value block, 6 flag (integer), 7 run kind (upper case),
//   8 task key, 9 product code, 10 has-print-date (0 or 1), 11 interface code page
// Run kind "B" (seven elements):
//   0 job number, 1 company code, 2 user code, 3 condition-value block,
//   4 system database, 5 task key, 6 product code
//
// The condition-value block has low bound 1: element i is the value of
// condition i as the client's form captured it (a text, a range
// [#4, from, to] or a list [#5, row, ...]).
constexpr int LongRequestSize = 12;
constexpr int BatchRequestSize = 7;

// Both shapes read into one record; the elements a shape lacks stay empty.
struct TJobRequest {
    std::string JobId, Extra, CompanyId, UserId, SystemDb, RunKind, TaskKey;
    Variant Conditions; // the condition-value block, as sent
    std::int32_t Flag = 0, ProductCode = 0, UICodePage = 0;
    bool HasPrintDate = false;
    bool Batch = false; // the seven-element shape
};

// Raises kv::EVariantError naming the element when Request is not one of the
// two shapes or an element has the wrong type.
KV_EXPORT TJobRequest ParseJobRequest(const Variant& Request);

// The arguments both runners receive (those of "ExecSvrDLL", in its order).
struct TJobCall {
    std::string JobId, ProgramId, Extra, CompanyId, UserId, ServerClassName, RunKind, SystemDb;
    Variant Params; // the condition-value block
    std::int32_t Flag = 1;
    std::string TaskKey;
    std::int32_t ProductCode = 0;
    bool HasPrintDate = false;
    std::int32_t UICodePage = 0;
};

// The request of the shape the run kind asks for (compared in upper case).
KV_EXPORT Variant BuildJobRequest(const TJobCall& Call);

} // namespace svr
} // namespace kv
