#pragma once

#include <cstdint>

namespace pacelark::testing {

// While it lives, the calling thread obeys file permissions even when the tests run as root (as
// they do in CI): a read-only file or folder is then read-only to the code under test. Root's
// right to override them is set aside and given back at the end.
class FilePermissionsObeyed {
public:
    FilePermissionsObeyed();
    ~FilePermissionsObeyed();
    FilePermissionsObeyed(const FilePermissionsObeyed&) = delete;
    FilePermissionsObeyed& operator=(const FilePermissionsObeyed&) = delete;

private:
    std::uint32_t savedEffective_ = 0;
    bool changed_ = false;
};

}  // namespace pacelark::testing
