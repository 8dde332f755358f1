#include "utils/secure_random.h"

#include <cerrno>
#include <system_error>

#if defined(__linux__)
#include <sys/random.h>
#else
#include <random>
#endif

namespace pacelark {

void fillSecureRandom(unsigned char* out, std::size_t size)
{
#if defined(__linux__)
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
#else
    // Elsewhere the standard library's device, which the Windows and macOS runtimes back with
    // the system's secure source (RtlGenRandom, arc4random).
    static std::random_device device;
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(device() & 0xFFu);
#endif
}

}  // namespace pacelark
