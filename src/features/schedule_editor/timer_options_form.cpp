#include "features/schedule_editor/timer_options_form.h"

#include "utils/duration_formatter.h"

#include <vector>

namespace pacelark {
namespace {

std::string durationText(Duration duration)
{
    return DurationFormatter::formatHHMMSS(duration);
}

// A threshold field: nothing when empty; the reason when it is not a duration.
std::variant<std::optional<Duration>, std::string> threshold(const std::string& text, const char* which)
{
    if (text.find_first_not_of(' ') == std::string::npos)
        return std::optional<Duration>();
    try {
        return std::optional<Duration>(DurationFormatter::fromHHMMSS(text));
    } catch (const std::exception&) {
        return std::string("The ") + which + " time is not a duration: type it as HH:MM:SS.";
    }
}

}  // namespace

TimerOptionsTexts optionsTexts(const TimerOptions& options)
{
    TimerOptionsTexts texts;
    if (options.thresholds.warning)
        texts.warning = durationText(*options.thresholds.warning);
    if (options.thresholds.final)
        texts.final = durationText(*options.thresholds.final);
    if (options.hardOut)
        texts.hardOut = options.hardOut->text();
    if (options.fixedStart)
        texts.fixedStart = options.fixedStart->text();
    texts.atZero = options.atZero;
    texts.kind = options.kind.type;
    texts.countUpLimit = options.kind.limit;
    if (options.kind.target)
        texts.target = options.kind.target->text();
    return texts;
}

std::variant<TimerOptions, std::string> readOptionsTexts(const TimerOptionsTexts& texts, Duration duration)
{
    TimerOptions options;
    options.atZero = texts.atZero;
    const auto warning = threshold(texts.warning, "warning");
    if (const auto* problem = std::get_if<std::string>(&warning))
        return *problem;
    const auto final = threshold(texts.final, "final");
    if (const auto* problem = std::get_if<std::string>(&final))
        return *problem;
    options.thresholds = {std::get<0>(warning), std::get<0>(final)};
    if (options.thresholds.warning && *options.thresholds.warning > duration)
        return std::string("The warning time is longer than the timer (") + durationText(duration) + ").";
    if (options.thresholds.final && *options.thresholds.final > duration)
        return std::string("The final time is longer than the timer (") + durationText(duration) + ").";
    if (options.thresholds.final) {
        const Duration warningPoint = options.thresholds.warning.value_or(duration / 5);
        if (*options.thresholds.final > warningPoint)
            return std::string("The final time would come before the warning (at ") + durationText(warningPoint)
                + "): make it shorter.";
    }
    const auto hardOut = texts.hardOut.find_first_not_of(' ') == std::string::npos
                             ? std::optional<std::string>()
                             : std::optional<std::string>(texts.hardOut);
    if (hardOut) {
        options.hardOut = TimeOfDay::parse(*hardOut);
        if (!options.hardOut)
            return std::string("The end time is not a time of day: type it as HH:MM, from 00:00 to 23:59.");
    }
    if (texts.fixedStart.find_first_not_of(' ') != std::string::npos) {
        options.fixedStart = TimeOfDay::parse(texts.fixedStart);
        if (!options.fixedStart)
            return std::string("The start time is not a time of day: type it as HH:MM, from 00:00 to 23:59.");
    }
    options.kind.type = texts.kind;
    if (texts.kind == TimerKind::countUp)
        options.kind.limit = texts.countUpLimit;
    if (texts.kind == TimerKind::timeOfDay) {
        options.kind.target = TimeOfDay::parse(texts.target);
        if (!options.kind.target)
            return std::string("The time to count to is not a time of day: type it as HH:MM, from 00:00 to 23:59.");
    }
    return options;
}

std::string optionsSummary(const TimerOptions& options)
{
    std::vector<std::string> parts;
    if (options.thresholds.warning)
        parts.push_back("warns at " + durationText(*options.thresholds.warning));
    if (options.thresholds.final)
        parts.push_back("final at " + durationText(*options.thresholds.final));
    if (options.fixedStart)
        parts.push_back("starts " + options.fixedStart->text());
    if (options.hardOut)
        parts.push_back("ends " + options.hardOut->text());
    if (options.kind.type == TimerKind::countUp)
        parts.push_back(options.kind.limit ? "counts up to its time" : "counts up");
    else if (options.kind.type == TimerKind::timeOfDay && options.kind.target)
        parts.push_back("counts to " + options.kind.target->text());
    if (options.atZero == AtZero::hold)
        parts.push_back("holds at zero");
    else if (options.atZero == AtZero::next)
        parts.push_back("then the next timer");
    std::string line;
    for (const auto& part : parts)
        line += (line.empty() ? "" : " · ") + part;
    return line;
}

}  // namespace pacelark
