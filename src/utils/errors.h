#pragma once

#include <stdexcept>
#include <string>

namespace pacelark {

// Base of every failure to read outside data (documents, stored preferences, typed text).
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that cannot be read in the expected format (a duration, an instant, JSON text).
class FormatError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

}  // namespace pacelark
