/*
 * Reads typed durations and times of day into spans, or tells why a text does not fit. Both
 * readers first lower-case and trim the text, then choose a form by what it contains and pass it
 * to small scanners built on one digit reader, which moves a shared index through the text. A
 * scanner returns nothing for text of the wrong form, while a number past its bounds is noted
 * separately, so that the caller can tell unreadable from out of range.
 */
#include "models/typed_time.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

namespace pacelark {
namespace {

using namespace std::chrono_literals;

// The casts to unsigned char are needed because isspace and tolower are undefined for negative
// values, which bytes beyond ASCII give where char is signed.
std::string lowerTrimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    std::string out;
    for (const char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits at `at`, at most six of them; moves `at` past them.
std::optional<long> digits(std::string_view text, std::size_t& at)
{
    // The scan goes on to a seventh digit so that a longer number is refused as a whole; stopping
    // at six would leave the remaining digits to be read as something else.
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]) && at - start < 7)
        ++at;
    if (at == start || at - start > 6)
        return std::nullopt;
    long value = 0;
    std::from_chars(text.data() + start, text.data() + at, value);
    return value;
}

// "a:b" or "a:b:c": the numbers, each after the first exactly two digits.
std::optional<std::array<long, 3>> colonParts(std::string_view text, int& count)
{
    std::array<long, 3> parts{};
    std::size_t at = 0;
    count = 0;
    while (true) {
        const std::size_t start = at;
        const auto value = digits(text, at);
        // A fourth part is refused here, before it could be written past the end of the array. A
        // single number without a colon passes with a count of one, which the caller has to judge.
        if (!value || count == 3 || (count > 0 && at - start != 2))
            return std::nullopt;
        parts[static_cast<std::size_t>(count++)] = *value;
        if (at == text.size())
            return parts;
        if (text[at] != ':')
            return std::nullopt;
        ++at;
    }
}

// "1h 30m", "90s", "1m30s": numbers each followed by a unit, hours before minutes before seconds.
std::optional<Duration> unitParts(std::string_view text, bool& outOfRange)
{
    static constexpr std::pair<std::string_view, int> kUnits[] = {
        {"hours", 0}, {"hour", 0}, {"hrs", 0}, {"hr", 0}, {"h", 0},
        {"minutes", 1}, {"minute", 1}, {"mins", 1}, {"min", 1}, {"m", 1},
        {"seconds", 2}, {"second", 2}, {"secs", 2}, {"sec", 2}, {"s", 2},
    };
    static constexpr long kScale[] = {3600, 60, 1};
    std::size_t at = 0;
    int lastUnit = -1;
    long seconds = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at == text.size())
            break;
        const auto value = digits(text, at);
        if (!value)
            return std::nullopt;
        while (at < text.size() && text[at] == ' ')
            ++at;
        int unit = -1;
        for (const auto& [name, index] : kUnits) {
            // The character after the name must not be a letter, so "m" does not match the start
            // of "min" whatever the order of the table, while "1m30s" still splits after the m.
            if (text.substr(at).starts_with(name) && (at + name.size() == text.size() || !std::isalpha(static_cast<unsigned char>(text[at + name.size()])))) {
                unit = index;
                at += name.size();
                break;
            }
        }
        // A missing or unknown unit leaves -1, which is not above the starting lastUnit either, so
        // this one test covers it. A repeated unit ("5m 5m") fails too.
        if (unit <= lastUnit)
            return std::nullopt;  // no unit, or units out of order ("5m 1h")
        // The first number is not bounded here, so "90m" alone stands. The flag does not end the
        // scan: a later mistake in the form still makes the text unreadable.
        if (lastUnit >= 0 && *value >= 60)
            outOfRange = true;  // "1h 75m"
        seconds += *value * kScale[unit];
        lastUnit = unit;
    }
    if (lastUnit < 0)
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

}  // namespace

std::variant<Duration, TypedTimeError> readTypedDuration(std::string_view typed)
{
    const std::string text = lowerTrimmed(typed);
    if (text.empty())
        return TypedTimeError::empty;
    std::optional<Duration> result;
    bool outOfRange = false;
    // Seven or more digits fail in digits, but the text is still a number, so the answer is out of
    // range rather than unreadable.
    if (std::all_of(text.begin(), text.end(), isDigit)) {
        std::size_t at = 0;
        const auto minutes = digits(text, at);
        if (!minutes || at != text.size())
            return TypedTimeError::outOfRange;
        result = std::chrono::minutes(*minutes);
    } else if (text.find(':') != std::string::npos) {
        int count = 0;
        const auto parts = colonParts(text, count);
        if (!parts)
            return TypedTimeError::unreadable;
        // The text holds a colon, so a successful read has two or three parts. The first has no
        // limit of 59: "90:00" is ninety minutes, and "1:30:00" gives the same span.
        if (count == 2) {
            outOfRange = (*parts)[1] > 59;
            result = std::chrono::minutes((*parts)[0]) + std::chrono::seconds((*parts)[1]);
        } else {
            outOfRange = (*parts)[1] > 59 || (*parts)[2] > 59;
            result = std::chrono::hours((*parts)[0]) + std::chrono::minutes((*parts)[1]) + std::chrono::seconds((*parts)[2]);
        }
    } else {
        result = unitParts(text, outOfRange);
        if (!result)
            return TypedTimeError::unreadable;
    }
    // The maximum itself is allowed: "100:00:00" passes and "100:00:01" does not.
    if (outOfRange || *result > kMaxTypedDuration)
        return TypedTimeError::outOfRange;
    return *result;
}

std::variant<Duration, TypedTimeError> readTypedTimeOfDay(std::string_view typed)
{
    std::string text = lowerTrimmed(typed);
    if (text.empty())
        return TypedTimeError::empty;
    // A trailing "am"/"pm" (also "a.m.", "p.m."), with or without a space before it.
    std::optional<bool> afternoon;
    for (const auto& [suffix, pm] : {std::pair<std::string_view, bool>{"a.m.", false}, {"p.m.", true},
                                     {"am", false}, {"pm", true}}) {
        if (text.ends_with(suffix)) {
            afternoon = pm;
            text.resize(text.size() - suffix.size());
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            break;
        }
    }
    int count = 0;
    const auto parts = colonParts(text, count);
    // A lone number is a time only with am or pm: "9 pm" is read, "9" is not.
    if (!parts || (count == 1 && !afternoon))
        return TypedTimeError::unreadable;
    long hour = (*parts)[0];
    const long minute = count > 1 ? (*parts)[1] : 0;
    const long second = count > 2 ? (*parts)[2] : 0;
    if (minute > 59 || second > 59)
        return TypedTimeError::outOfRange;
    if (afternoon) {
        if (hour < 1 || hour > 12)
            return TypedTimeError::outOfRange;
        // The remainder turns 12 into 0 before the afternoon's twelve hours are added: 12 AM gives
        // 0, 12 PM gives 12 and 9 PM gives 21.
        hour = hour % 12 + (*afternoon ? 12 : 0);
    } else if (hour > 23) {
        return TypedTimeError::outOfRange;
    }
    return std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
}

}  // namespace pacelark
