#include "models/text_length.h"

#include <cstdint>

namespace pacelark {
namespace {

// The length in bytes of the well-formed UTF-8 sequence at `i`, or 1 when there is none.
std::size_t sequenceAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2, min = 0x80, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, min = 0x800, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, min = 0x10000, cp = lead & 0x07;
    else
        return 1;
    if (length > text.size() - i)
        return 1;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 1;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 1;
    return length;
}

}  // namespace

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += sequenceAt(text, i))
        ++count;
    return count;
}

std::string_view cutToCodePoints(std::string_view text, std::size_t limit)
{
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < limit; ++count)
        end += sequenceAt(text, end);
    return text.substr(0, end);
}

}  // namespace pacelark
