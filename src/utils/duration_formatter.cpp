#include "utils/duration_formatter.h"

#include "utils/checked_math.h"
#include "utils/errors.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace pacelark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

std::string twoDigits(std::int64_t value)
{
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

// An optional "+" or "-" followed by decimal digits only; nothing when the text is anything
// else or does not fit 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // Read the magnitude as unsigned so that the most negative value still fits.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
    if (magnitude > kMax + (negative ? 1u : 0u))
        return std::nullopt;
    if (negative)
        return magnitude == kMax + 1u ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::vector<std::string_view> splitFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

std::int64_t requireInteger(std::string_view field)
{
    if (auto value = parseInteger(field))
        return *value;
    throw FormatError("Invalid duration field: \"" + std::string(field) + "\"");
}

// seconds × 1,000,000 as a Duration, or nothing when it does not fit.
std::optional<Duration> secondsToDuration(std::int64_t seconds)
{
    std::int64_t micros = 0;
    if (!checkedMul(seconds, kMicrosPerSecond, micros))
        return std::nullopt;
    return Duration(micros);
}

}  // namespace

std::string DurationFormatter::formatHHMMSS(Duration duration)
{
    const std::int64_t t = duration.count();
    const std::int64_t h = t / 3'600'000'000;
    const std::int64_t m = t / 60'000'000 - 60 * h;
    const std::int64_t s = t / kMicrosPerSecond - 3600 * h - 60 * m;
    // |h| < 2.6e9, so the products above and the magnitudes below cannot overflow.
    std::string text = t < 0 ? "-" : "";
    if (h != 0)
        text += std::to_string(h < 0 ? -h : h) + ":";
    text += twoDigits(m < 0 ? -m : m) + ":" + twoDigits(s < 0 ? -s : s);
    return text;
}

Duration DurationFormatter::fromHHMMSS(std::string_view text)
{
    const std::vector<std::string_view> fields = splitFields(text);
    if (fields.size() == 1) {
        // A lone number of seconds never fails: unreadable or out-of-range text reads as zero.
        const std::optional<std::int64_t> seconds = parseInteger(fields[0]);
        const std::optional<Duration> duration = seconds ? secondsToDuration(*seconds) : std::nullopt;
        return duration.value_or(Duration::zero());
    }
    std::int64_t hours = 0;
    std::size_t next = 0;
    if (fields.size() >= 3)
        hours = requireInteger(fields[next++]);
    const std::int64_t minutes = requireInteger(fields[next++]);
    const std::int64_t seconds = requireInteger(fields[next]);
    std::int64_t total = 0;
    std::int64_t part = 0;
    const bool fits = checkedMul(hours, 3600, total) && checkedMul(minutes, 60, part) &&
                      checkedAdd(total, part, total) && checkedAdd(total, seconds, total);
    const std::optional<Duration> duration = fits ? secondsToDuration(total) : std::nullopt;
    if (!duration)
        throw FormatError("Duration out of range: \"" + std::string(text) + "\"");
    return *duration;
}

}  // namespace pacelark
