/*
 * Draws random text by mapping secure random bytes onto an alphabet, and builds ids whose length
 * grows with the count of existing ones.
 */
#include "utils/random_id.h"

#include "utils/secure_random.h"

#include <array>
#include <stdexcept>

namespace pacelark {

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
    // Starting at the end makes the first round fill the buffer.
    std::size_t next = buffer.size();
    while (result.size() < length) {
        if (next == buffer.size()) {
            fillSecureRandom(buffer.data(), buffer.size());
            next = 0;
        }
        const unsigned byte = buffer[next++];
        // For the 36 characters of kIdAlphabet, 256 % 36 is 4 and limit is 252: bytes 252 to 255
        // are dropped, as they would favour "a" to "d". With 64 characters no byte is dropped.
        if (byte < limit)
            result.push_back(alphabet[byte % size]);
    }
    return result;
}

// Bounds are exclusive: 2999 gives 6, 3000 gives 7.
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
