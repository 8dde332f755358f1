#include "models/timer_options.h"

#include "models/errors.h"
#include "models/local_time.h"
#include "models/map_fields.h"

#include <charconv>
#include <cstdio>

namespace pacelark {
namespace {

using namespace std::chrono_literals;

std::optional<int> number(std::string_view digits)
{
    int value = 0;
    if (digits.empty() || digits.size() > 2 || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<Duration> threshold(const nlohmann::ordered_json& map, const char* key)
{
    const auto value = map_fields::optionalMilliseconds(map, key);
    if (value && *value < Duration::zero())
        throw RangeError(std::string("Member \"") + key + "\" is negative");
    return value;
}

// {"type": "count_up", "limit": bool} or {"type": "time_of_day", "at": "HH:MM"}; "countdown" is
// the default and reads as such.
TimerKindOption kindFromMap(const nlohmann::ordered_json& value)
{
    const auto& kind = map_fields::requireMap(value, "Member \"kind\"");
    const std::string type = map_fields::optionalText(kind, "type").value_or("countdown");
    TimerKindOption option;
    if (type == "count_up") {
        option.type = TimerKind::countUp;
        option.limit = map_fields::optionalBool(kind, "limit").value_or(false);
    } else if (type == "time_of_day") {
        option.type = TimerKind::timeOfDay;
        const auto at = map_fields::optionalText(kind, "at");
        option.target = at ? TimeOfDay::parse(*at) : std::nullopt;
        if (!option.target)
            throw RangeError("Member \"kind\" has no time of day");
    } else if (type != "countdown") {
        throw RangeError("Member \"kind\" is not countdown, count_up or time_of_day");
    }
    return option;
}

}  // namespace

std::optional<TimeOfDay> TimeOfDay::parse(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.size() - colon != 3)
        return std::nullopt;
    const auto hour = number(text.substr(0, colon));
    const auto minute = number(text.substr(colon + 1));
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return TimeOfDay{*hour, *minute};
}

std::string TimeOfDay::text() const
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    return buffer;
}

Instant nearestOccurrence(TimeOfDay time, Instant now)
{
    using namespace local_time;
    const std::int64_t nowSeconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    const WallTime today = toLocal(nowSeconds);
    const auto at = [&](int dayOffset) {
        // Midnight-relative arithmetic on the calendar, then back through the zone, so that a
        // day with a clock change still lands on the wall time asked for.
        WallTime wall{today.year, today.month, today.day, time.hour, time.minute, 0};
        const std::int64_t local = wallSeconds(wall) + std::int64_t{dayOffset} * 86'400;
        return Instant(std::chrono::seconds(toUtc(local)));
    };
    for (int offset : {-1, 0, 1}) {
        const Instant candidate = at(offset);
        if (candidate > now - 12h && candidate <= now + 12h)
            return candidate;
    }
    return at(1);
}

TimerOptions TimerOptions::fromMap(const nlohmann::ordered_json& map)
{
    TimerOptions options;
    options.thresholds.warning = threshold(map, "warning_threshold");
    options.thresholds.final = threshold(map, "final_threshold");
    if (const auto text = map_fields::optionalText(map, "hard_out")) {
        options.hardOut = TimeOfDay::parse(*text);
        if (!options.hardOut)
            throw RangeError("Member \"hard_out\" is not a time of day");
    }
    if (const auto found = map.find("kind"); found != map.end() && !found->is_null())
        options.kind = kindFromMap(*found);
    if (const auto text = map_fields::optionalText(map, "at_zero")) {
        if (*text == "hold")
            options.atZero = AtZero::hold;
        else if (*text == "next")
            options.atZero = AtZero::next;
        else if (*text != "overtime")
            throw RangeError("Member \"at_zero\" is not overtime, hold or next");
    }
    if (const auto text = map_fields::optionalText(map, "fixed_start")) {
        options.fixedStart = TimeOfDay::parse(*text);
        if (!options.fixedStart)
            throw RangeError("Member \"fixed_start\" is not a time of day");
    }
    return options;
}

void TimerOptions::appendTo(nlohmann::ordered_json& map) const
{
    if (thresholds.warning)
        map["warning_threshold"] = map_fields::toMilliseconds(*thresholds.warning);
    if (thresholds.final)
        map["final_threshold"] = map_fields::toMilliseconds(*thresholds.final);
    if (hardOut)
        map["hard_out"] = hardOut->text();
    if (atZero != AtZero::overtime)
        map["at_zero"] = std::string(atZeroText(atZero));
    if (fixedStart)
        map["fixed_start"] = fixedStart->text();
    if (kind.type == TimerKind::countUp)
        map["kind"] = kind.limit ? nlohmann::ordered_json{{"type", "count_up"}, {"limit", true}}
                                 : nlohmann::ordered_json{{"type", "count_up"}};
    else if (kind.type == TimerKind::timeOfDay && kind.target)
        map["kind"] = {{"type", "time_of_day"}, {"at", kind.target->text()}};
}

std::string_view atZeroText(AtZero atZero)
{
    switch (atZero) {
    case AtZero::hold:
        return "hold";
    case AtZero::next:
        return "next";
    case AtZero::overtime:
        break;
    }
    return "overtime";
}

}  // namespace pacelark
