// Failures inside the download library: a code of KVDownLoad.h and a reason,
// turned into the entries' message buffer at their edge.
#pragma once
#include <stdexcept>
#include <string>

namespace kvdl {

class Failure : public std::runtime_error {
public:
    Failure(int code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// "reason: strerror(errno)" as a Failure.
[[noreturn]] void FailErrno(int code, const std::string& reason);

} // namespace kvdl
