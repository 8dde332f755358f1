/*
 * Scans the text once, tracking bracket depth and whether it is inside a string.
 */
#include "utils/json_depth.h"

namespace pacelark {

bool nestsDeeperThan(std::string_view jsonText, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : jsonText) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // With limit 2, "[[[" returns at its third bracket.
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

}  // namespace pacelark
