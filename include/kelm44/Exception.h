// Exceptions of the platform: every error carries its class name and message,
// so error reports can name the class as the original did.
#pragma once
#include "kelm44/Export.h"
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

class KV_EXPORT Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }
    void SetMessage(std::string m) { message_ = std::move(m); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string message_;
};

#define KV_EXCEPTION_CLASS(Name, Base)                                                             \
    class KV_EXPORT Name : public Base {                                                           \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* ClassName() const noexcept override { return #Name; }                          \
    }

KV_EXCEPTION_CLASS(EConvertError, Exception);
KV_EXCEPTION_CLASS(EVariantError, Exception);
KV_EXCEPTION_CLASS(EAbort, Exception);
// A failed conversion between variant types (text that is not a number, null as text).
KV_EXCEPTION_CLASS(EVariantTypeCastError, EVariantError);
KV_EXCEPTION_CLASS(EVariantBadIndexError, EVariantError);
KV_EXCEPTION_CLASS(EListError, Exception);
KV_EXCEPTION_CLASS(EOleError, Exception);

// An error with an operating-system or I/O error code.
class KV_EXPORT ECodedError : public Exception {
public:
    ECodedError(std::string message, int code) : Exception(std::move(message)), code_(code) {}
    int ErrorCode() const noexcept { return code_; }

private:
    int code_;
};

class KV_EXPORT EInOutError : public ECodedError {
public:
    using ECodedError::ECodedError;
    const char* ClassName() const noexcept override { return "EInOutError"; }
};

// The operating-system error (EWin32Error on the original platform).
class KV_EXPORT EOSError : public ECodedError {
public:
    using ECodedError::ECodedError;
    const char* ClassName() const noexcept override { return "EOSError"; }
};

// A database engine error with the list of errors the engine reported.
class KV_EXPORT EDBEngineError : public Exception {
public:
    struct Error {
        int Code;
        std::string Message;
    };
    EDBEngineError(std::string message, std::vector<Error> errors)
        : Exception(std::move(message)), errors_(std::move(errors)) {}
    const std::vector<Error>& Errors() const noexcept { return errors_; }
    int ErrorCount() const noexcept { return static_cast<int>(errors_.size()); }
    const char* ClassName() const noexcept override { return "EDBEngineError"; }

private:
    std::vector<Error> errors_;
};

} // namespace kv
