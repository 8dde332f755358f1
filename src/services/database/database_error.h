#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pacelark::db {

// Why a database operation failed. The values match the status codes of gRPC, which both
// backends speak: the cloud one natively, the embedded one by translation.
enum class ErrorCode {
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};

// Upper-case name of a code, e.g. "NOT_FOUND".
std::string_view errorCodeName(ErrorCode code);

// The code for an operating-system error (errno) met while opening or writing a file:
// PermissionDenied for a file or folder that may not be written, ResourceExhausted for a full
// disk or quota, Unavailable for anything else.
ErrorCode codeForSystemError(int error);

// A failed database operation: a code and a message for developers.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(ErrorCode code, const std::string& message);
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

}  // namespace pacelark::db
