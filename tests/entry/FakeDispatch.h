// Dispatch objects for the tests: they record every call and answer from a
// table of members (an unknown member answers Empty).
#pragma once
#include "kelm44/Dispatch.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace entrytest {

struct RecordedCall {
    std::string Name;
    kv::InvokeKind Kind;
    std::vector<kv::Variant> Args;
};

class RecordingDispatch : public kv::Dispatch {
public:
    using Answer = std::function<kv::Variant(std::span<kv::Variant>)>;

    kv::Variant Invoke(std::string_view name, kv::InvokeKind kind,
                       std::span<kv::Variant> args) override;
    void On(const std::string& name, Answer answer);
    // The calls of that member (any case); all calls for "".
    std::vector<RecordedCall> CallsOf(const std::string& name = "") const;

    std::vector<RecordedCall> calls;

private:
    std::map<std::string, Answer> answers_; // lower-case names
};

// The host's work-center object with its counter and validator services: the
// program KELM44 is registered in ADMMB as ProgramName.
class FakeManager : public RecordingDispatch {
public:
    FakeManager();
    std::shared_ptr<RecordingDispatch> counter, validator;
    std::string programName = "采购单批次测试";
};

} // namespace entrytest
