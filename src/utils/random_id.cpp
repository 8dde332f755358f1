#include "utils/random_id.h"

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#if defined(__linux__)
#include <sys/random.h>
#else
#include <random>
#endif

namespace pacelark {
namespace {

// Fills `out` from the kernel's CSPRNG (getrandom on Linux; elsewhere std::random_device,
// which the Windows runtimes back with the system CSPRNG).
void fillSecureRandom(std::array<unsigned char, 64>& out)
{
#if defined(__linux__)
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
#else
    static std::random_device device;
    for (auto& byte : out)
        byte = static_cast<unsigned char>(device() & 0xFFu);
#endif
}

}  // namespace

std::string randomString(std::size_t length, std::string_view alphabet)
{
    const std::size_t size = alphabet.size();
    if (size == 0 || size > 256)
        throw std::invalid_argument("randomString: alphabet must hold 1 to 256 characters");
    // Bytes at or above the largest multiple of `size` are rejected so that every character
    // is equally likely (no modulo bias).
    const unsigned limit = 256u - (256u % static_cast<unsigned>(size));
    std::string result;
    result.reserve(length);
    std::array<unsigned char, 64> buffer{};
    std::size_t next = buffer.size();
    while (result.size() < length) {
        if (next == buffer.size()) {
            fillSecureRandom(buffer);
            next = 0;
        }
        const unsigned byte = buffer[next++];
        if (byte < limit)
            result.push_back(alphabet[byte % size]);
    }
    return result;
}

int idLengthForCount(std::int64_t count)
{
    if (count < 3000)
        return 6;
    if (count < 20000)
        return 7;
    if (count < 100000)
        return 8;
    if (count < 500000)
        return 9;
    return 12;
}

std::string generateId(std::int64_t count)
{
    return randomString(static_cast<std::size_t>(idLengthForCount(count)), kIdAlphabet);
}

}  // namespace pacelark
