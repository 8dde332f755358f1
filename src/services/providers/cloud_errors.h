#pragma once

#include <stdexcept>
#include <string>

namespace pacelark {

// A controller id too short to be one (under 6 characters).
struct InvalidControllerIdError : std::exception {
    const char* what() const noexcept override { return "InvalidControllerIdError"; }
};

// The document asked for does not exist (or its path cannot name a document).
struct DocumentNotFoundError : std::runtime_error {
    explicit DocumentNotFoundError(const std::string& path) : std::runtime_error("document not found: " + path) {}
};

}  // namespace pacelark
