/*
 * Stands in for the host's COM-like objects: a call is logged, then answered by a function looked
 * up under its lower-case member name. FakeManager fills that table with the few answers the form
 * needs to start and hands out its counter and validator as further recording objects. Tests read
 * the log afterwards.
 */
#include "FakeDispatch.h"

#include "platform/rtl/SysUtils.h"

namespace entrytest {

kv::Variant RecordingDispatch::Invoke(std::string_view name, kv::InvokeKind kind,
                                      std::span<kv::Variant> args) {
    // Logged before the answer runs, so a call whose answer throws is still on record.
    calls.push_back({std::string(name), kind, {args.begin(), args.end()}});
    auto it = answers_.find(kv::LowerCase(std::string(name)));
    return it == answers_.end() ? kv::Variant() : it->second(args);
}

void RecordingDispatch::On(const std::string& name, Answer answer) {
    // A second On for the same name replaces the first answer, so a test can override a default.
    answers_[kv::LowerCase(name)] = std::move(answer);
}

std::vector<RecordedCall> RecordingDispatch::CallsOf(const std::string& name) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (name.empty() || kv::SameText(c.Name, name)) out.push_back(c);
    return out;
}

FakeManager::FakeManager()
    : counter(std::make_shared<RecordingDispatch>()),
      validator(std::make_shared<RecordingDispatch>()) {
    On("VersionType", [](auto) { return kv::Variant(1); });
    On("ProductID", [](auto) { return kv::Variant(3); });
    On("Com_Counter", [this](auto) { return kv::Variant(kv::DispatchPtr(counter)); });
    // The answers capture this, so they must not be called once the manager is gone.
    On("Com_Validator", [this](auto) { return kv::Variant(kv::DispatchPtr(validator)); });
    // Joins the first two arguments: "E" and "000038" give "message E000038", the text the dialog
    // tests expect.
    On("GetMessage", [](std::span<kv::Variant> a) {
        return kv::Variant("message " + kv::VarToStr(a[0]) + kv::VarToStr(a[1]));
    });
    // ADMMB: [name, ..., log flag at 4]
    validator->On("CheckValue", [this](std::span<kv::Variant> a) {
        // The size check protects the write to a[4] below.
        if (a.size() < 5 || !kv::SameText(kv::VarToStr(a[0]), "ADMMB")) return kv::Variant(false);
        // programName is read at call time, so a test may change it after construction.
        a[4].Put(kv::VarArrayOf({programName, "", "", "", "N"}));
        return kv::Variant(true);
    });
}

} // namespace entrytest
