#include "support/file_permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace pacelark::testing {
namespace {

constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    void read()
    {
        if (::syscall(SYS_capget, &header, data) != 0)
            throw std::runtime_error("cannot read this thread's capabilities");
    }
    void write()
    {
        if (::syscall(SYS_capset, &header, data) != 0)
            throw std::runtime_error("cannot change this thread's capabilities");
    }
};

}  // namespace

FilePermissionsObeyed::FilePermissionsObeyed()
{
    Capabilities caps;
    caps.read();
    savedEffective_ = caps.data[0].effective;
    if ((savedEffective_ & kOverrides) == 0)
        return;
    caps.data[0].effective &= ~kOverrides;
    caps.write();
    changed_ = true;
}

FilePermissionsObeyed::~FilePermissionsObeyed()
{
    if (!changed_)
        return;
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
        return;
    caps.data[0].effective = savedEffective_;
    ::syscall(SYS_capset, &caps.header, caps.data);
}

}  // namespace pacelark::testing
