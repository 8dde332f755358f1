/*
 * Checks that a JSON value may be stored as a document's content, and separately rebuilds values
 * with their object keys sorted. The check recurses with a depth and a path such as "content.a[]",
 * and throws at the first value that breaks a rule, naming the path. Keys and strings go through
 * the same UTF-8 decoder. Sorting validates nothing and leaves its input as it was.
 */
#include "services/database/json_content.h"

#include "utils/json_depth.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pacelark::db {
namespace {

void checkValue(const Json& value, const std::string& where, int depth)
{
    // Only objects and arrays count as levels: a number inside the deepest allowed object arrives
    // with depth kMaxJsonDepth + 1 and still passes.
    if (value.is_structured() && depth > kMaxJsonDepth)
        throw DatabaseError(ErrorCode::InvalidArgument, "content nested deeper than the product reads at " + where);
    switch (value.type()) {
    case Json::value_t::object:
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Checked before the key joins the path, so paths in error messages are built from
            // valid keys.
            if (!isValidUtf8(it.key()))
                throw DatabaseError(ErrorCode::InvalidArgument, "a key is not valid UTF-8 in " + where);
            checkValue(it.value(), where + "." + it.key(), depth + 1);
        }
        return;
    case Json::value_t::string:
        if (!isValidUtf8(value.get_ref<const std::string&>()))
            throw DatabaseError(ErrorCode::InvalidArgument, "text is not valid UTF-8 at " + where);
        return;
    case Json::value_t::array:
        for (const auto& element : value)
            checkValue(element, where + "[]", depth + 1);
        return;
    case Json::value_t::number_unsigned:
        // 9223372036854775807 passes and 9223372036854775808 throws. Signed integers need no such
        // test and fall to the default case.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DatabaseError(ErrorCode::InvalidArgument, "integer out of the 64-bit range at " + where);
        return;
    case Json::value_t::binary:
    case Json::value_t::discarded:
        throw DatabaseError(ErrorCode::InvalidArgument, "unsupported value at " + where);
    default:
        return;
    }
}

}  // namespace

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        // C0 80 decodes to 0, below 0x80, and is refused.
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, min = 0x80, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, min = 0x800, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, cp = lead & 0x07;
        } else {
            // A continuation byte with no lead before it, or a lead of F8 and above.
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void checkDocumentContent(const Json& content)
{
    if (!content.is_object())
        throw DatabaseError(ErrorCode::InvalidArgument, "a document's content must be a JSON object");
    checkValue(content, "content", 1);
}

Json withSortedKeys(const Json& value)
{
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& element : value)
            out.push_back(withSortedKeys(element));
        return out;
    }
    if (!value.is_object())
        return value;
    // Pointers spare copying the keys; they stay valid because value is not changed here.
    std::vector<const std::string*> keys;
    for (auto it = value.begin(); it != value.end(); ++it)
        keys.push_back(&it.key());
    // std::string compares bytes as unsigned, so non-ASCII keys sort after ASCII ones.
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    Json out = Json::object();
    for (const std::string* key : keys)
        out[*key] = withSortedKeys(value.at(*key));
    return out;
}

}  // namespace pacelark::db
