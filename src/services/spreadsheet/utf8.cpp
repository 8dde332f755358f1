/*
 * Checks UTF-8 one sequence at a time, moving i only past whole valid ones, so on failure i is the
 * offset of the bad sequence's first byte.
 */
#include "services/spreadsheet/sheet_table.h"

namespace pacelark::spreadsheet {

bool isValidUtf8(std::string_view bytes, std::size_t* badOffset)
{
    std::size_t i = 0;
    const auto fail = [&] {
        if (badOffset)
            *badOffset = i;
        return false;
    };
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences need no later range
        // check.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return fail();
        }
        // i + extra is the sequence's last byte and must lie inside the input.
        if (i + extra >= bytes.size())
            return fail();
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return fail();
            // Each following byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return fail();
        i += extra + 1;
    }
    return true;
}

}  // namespace pacelark::spreadsheet
