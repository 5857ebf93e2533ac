// What the work-center object and its services share: the database, the
// interface language, the answer script and the host's printout, and a base
// class that makes every refused call print why before the caller sees it.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kelm44/Dispatch.h"

namespace kvhost {

class TErpDatabase;
class TAnswerScript;

// One line of the host's printout.
using THostLog = std::function<void(const std::string& line)>;

struct TServiceContext {
    std::shared_ptr<TErpDatabase> Database;
    std::string CodePage = "936";           // interface language of the texts answered
    std::string MasterFolder;               // the server's master copies of libraries
    std::shared_ptr<TAnswerScript> Answers; // may be empty: default answers
    std::string DateType;                   // Sys001 for this run; empty: as stored
    bool Windows = false;                   // the host's own windows ask the person
    THostLog Log;                           // may be empty

    void Print(const std::string& line) const {
        if (Log) Log(line);
    }
};

class TServiceObject : public kv::DispatchObject {
public:
    const std::string& ObjectName() const { return name_; }

protected:
    TServiceObject(std::string name, std::shared_ptr<TServiceContext> context);

    // A method; an error it raises is printed and reaches the caller as
    // kv::EOleError "<object>.<member>: <reason>".
    void Member(const std::string& name, Method fn);
    // A read-only property, with the same handling of errors.
    void ReadOnly(const std::string& name, Getter get);
    TServiceContext& Context() const { return *context_; }
    const std::shared_ptr<TServiceContext>& SharedContext() const { return context_; }
    TErpDatabase& Db() const { return *context_->Database; }

    // Argument i as a text; raises kv::EOleError for an array or an object.
    static std::string TextArg(std::span<kv::Variant> args, size_t i);
    // Raises kv::EOleError unless name is the host's system database.
    void CheckSystemDb(const kv::Variant& name) const;

private:
    [[noreturn]] void Refuse(const std::string& what, const std::exception& e) const;
    std::string name_;
    std::shared_ptr<TServiceContext> context_;
};

} // namespace kvhost
