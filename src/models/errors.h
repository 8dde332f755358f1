#pragma once

#include "utils/errors.h"

namespace pacelark {

// Decode failures of map forms (documents and stored records). DecodeError and FormatError
// (unreadable text) come from utils so that the duration text can share them.

// A member of a map form that is missing or holds the wrong type of value.
class TypeError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

// A member of the right type whose value the product cannot represent (a number of
// milliseconds beyond the range of a time span, an index beyond an int).
class RangeError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

}  // namespace pacelark
