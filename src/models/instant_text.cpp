/*
 * Converts between instants and date texts. Parsing goes in steps: readFields tries year lengths
 * and hands the rest to readAfterYear, readTime and readZone, which move one Reader along the
 * text; inRange then checks the numbers, and parseInstant turns the wall time into UTC and checks
 * the limit. A text without a zone counts as local time, which is the form formatInstant writes. A
 * text that fails a step ends in FormatError.
 */
#include "models/instant_text.h"

#include "models/local_time.h"
#include "utils/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace pacelark {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// The range of instants other devices' date types can hold: ±100,000,000 days.
constexpr std::int64_t kMaxSeconds = 100'000'000LL * 86'400;

// The fields of an instant text, before range checks.
struct Fields {
    local_time::WallTime wall;
    std::int64_t micros = 0;
    // Absent when the text names no zone; zero is a real offset, UTC.
    std::optional<std::int64_t> offsetSeconds;
};

// Reads the text after the year; every optional part is taken greedily, which is the only
// reading that can still match the rest.
class Reader {
public:
    Reader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool peekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++pos_;
        return true;
    }
    std::optional<int> twoDigits()
    {
        if (pos_ + 2 > text_.size() || !isDigit(text_[pos_]) || !isDigit(text_[pos_ + 1]))
            return std::nullopt;
        const int value = (text_[pos_] - '0') * 10 + (text_[pos_ + 1] - '0');
        pos_ += 2;
        return value;
    }
    // An optional ":" and two digits; fails only when a part of it is there but not all.
    bool optionalField(std::optional<int>& out)
    {
        // Nothing there counts as success with `out` left empty, so callers can tell a missing
        // field from a zero. "12:3" fails at the lone digit.
        if (!peek(':') && !peekDigit())
            return true;
        take(':');
        out = twoDigits();
        return out.has_value();
    }
    // Fraction digits scaled to microseconds, the ones past the sixth dropped.
    std::optional<std::int64_t> fractionMicros()
    {
        std::int64_t micros = 0;
        int count = 0;
        for (; peekDigit(); ++pos_, ++count) {
            // "5" becomes 500000 and "1234567" becomes 123456, truncated and not rounded.
            if (count < 6)
                micros = micros * 10 + (text_[pos_] - '0');
        }
        if (count == 0)
            return std::nullopt;
        for (; count < 6; ++count)
            micros *= 10;
        return micros;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    std::string_view text_;
    std::size_t pos_;
};

bool readZone(Reader& in, Fields& out)
{
    in.take(' ');
    if (in.take('Z') || in.take('z')) {
        out.offsetSeconds = 0;
        return true;
    }
    // The sign is looked at before take moves past it. "+05:30" gives 5 * 3600 + 30 * 60 = 19800,
    // and "-05:30" gives -19800.
    const bool negative = in.peek('-');
    if (!in.take('+') && !in.take('-'))
        return false;
    const std::optional<int> hours = in.twoDigits();
    std::optional<int> minutes;
    if (!hours || !in.optionalField(minutes))
        return false;
    if (*hours > 23 || minutes.value_or(0) > 59)
        return false;
    const std::int64_t offset = *hours * 3600 + minutes.value_or(0) * 60;
    out.offsetSeconds = negative ? -offset : offset;
    return true;
}

bool readTime(Reader& in, Fields& out)
{
    const std::optional<int> hour = in.twoDigits();
    if (!hour)
        return false;
    out.wall.hour = *hour;
    std::optional<int> minute;
    std::optional<int> second;
    if (!in.optionalField(minute))
        return false;
    // Seconds are looked for only after minutes, and a fraction only after seconds, so "12" reads
    // as 12:00:00 while "12:30.5" fails.
    if (minute && !in.optionalField(second))
        return false;
    out.wall.minute = minute.value_or(0);
    out.wall.second = second.value_or(0);
    if (second && (in.take('.') || in.take(','))) {
        const std::optional<std::int64_t> micros = in.fractionMicros();
        if (!micros)
            return false;
        out.micros = *micros;
    }
    if (!in.atEnd() && !readZone(in, out))
        return false;
    return in.atEnd();
}

// Month, day and the optional time after a year that ends at `pos`.
bool readAfterYear(std::string_view text, std::size_t pos, Fields& out)
{
    Reader in(text, pos);
    in.take('-');
    const std::optional<int> month = in.twoDigits();
    // Each dash is optional by itself, so "2024-0131" reads like "2024-01-31".
    in.take('-');
    const std::optional<int> day = month ? in.twoDigits() : std::nullopt;
    if (!day)
        return false;
    out.wall.month = *month;
    out.wall.day = *day;
    if (in.atEnd())
        return true;
    if (!in.take('T') && !in.take(' '))
        return false;
    return readTime(in, out);
}

bool inRange(const Fields& f)
{
    const auto& w = f.wall;
    // The month is tested before daysInMonth is asked about it. Hour 24 and second 60 are refused.
    return w.month >= 1 && w.month <= 12 && w.day >= 1 &&
           w.day <= local_time::daysInMonth(w.year, w.month) && w.hour <= 23 && w.minute <= 59 &&
           w.second <= 59;
}

// A year of 4 to 6 digits with an optional sign; of several readings of the digits the
// longest year that lets the rest match wins.
std::optional<Fields> readFields(std::string_view text)
{
    std::size_t start = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        start = 1;
    std::size_t digits = 0;
    while (start + digits < text.size() && text[start + digits] >= '0' && text[start + digits] <= '9')
        ++digits;
    // For "20240131" a year of 202401 leaves "31", a month with no day, and 20240 leaves "131",
    // month 13 with one digit over; 2024 leaves "0131" and matches. Fields start afresh in each
    // round, so a failed attempt leaves nothing behind. Fewer than four digits never match.
    for (std::size_t yearDigits = std::min<std::size_t>(digits, 6); yearDigits >= 4; --yearDigits) {
        Fields fields;
        std::int64_t year = 0;
        for (std::size_t i = 0; i < yearDigits; ++i)
            year = year * 10 + (text[start + i] - '0');
        fields.wall.year = negative ? -year : year;
        if (readAfterYear(text, start + yearDigits, fields))
            return fields;
    }
    return std::nullopt;
}

[[noreturn]] void fail(std::string_view text)
{
    throw FormatError("Invalid date format: \"" + std::string(text.substr(0, 64)) + "\"");
}

}  // namespace

Instant parseInstant(std::string_view text)
{
    const std::optional<Fields> fields = readFields(text);
    if (!fields || !inRange(*fields))
        fail(text);
    // The margin of two days leaves room for the offset, at most 23:59, which can bring a wall
    // time from just outside the limit back in; the exact check is made on the result.
    const std::int64_t wall = local_time::wallSeconds(fields->wall);
    // Keeps the local time conversion and the arithmetic below well inside 64 bits.
    if (wall < -kMaxSeconds - 2 * 86'400 || wall > kMaxSeconds + 2 * 86'400)
        fail(text);
    // The offset is taken away: 12:00 at +05:30 is 06:30 UTC.
    const std::int64_t seconds =
        fields->offsetSeconds ? wall - *fields->offsetSeconds : local_time::toUtc(wall);
    // At the limit this is 8.64e18, below the 64-bit maximum of about 9.22e18.
    const std::int64_t micros = seconds * kMicrosPerSecond + fields->micros;
    if (micros < -kMaxSeconds * kMicrosPerSecond || micros > kMaxSeconds * kMicrosPerSecond)
        fail(text);
    return Instant(Duration(micros));
}

std::string formatInstant(Instant instant)
{
    const std::int64_t micros = instant.time_since_epoch().count();
    std::int64_t seconds = micros / kMicrosPerSecond;
    std::int64_t fraction = micros % kMicrosPerSecond;
    // Division truncates towards zero, so a negative count needs a step down: -1 microsecond gives
    // second 0 and fraction -1, corrected to second -1 and fraction 999999.
    if (fraction < 0) {
        fraction += kMicrosPerSecond;
        --seconds;
    }
    const local_time::WallTime wall = local_time::toLocal(seconds);
    const long long year = wall.year;
    char buffer[64];
    int length = 0;
    // 2024 is written as it is, -5 as "-0005" and 12345 as "+012345"; readFields takes the sign
    // and up to six digits back.
    if (year >= 0 && year <= 9999)
        length = std::snprintf(buffer, sizeof buffer, "%04lld", year);
    else if (year < 0 && year >= -9999)
        length = std::snprintf(buffer, sizeof buffer, "-%04lld", -year);
    else
        length = std::snprintf(buffer, sizeof buffer, "%c%06lld", year < 0 ? '-' : '+', year < 0 ? -year : year);
    length += std::snprintf(buffer + length, sizeof buffer - length, "-%02d-%02dT%02d:%02d:%02d.%03lld",
                            wall.month, wall.day, wall.hour, wall.minute, wall.second,
                            static_cast<long long>(fraction / 1000));
    // A fraction of 123456 is written as .123456, one of 123000 as .123.
    if (fraction % 1000 != 0)
        std::snprintf(buffer + length, sizeof buffer - length, "%03lld", static_cast<long long>(fraction % 1000));
    return buffer;
}

}  // namespace pacelark
