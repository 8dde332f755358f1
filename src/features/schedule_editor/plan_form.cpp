/*
 * Turns a planned start into date and time texts and back. Reading checks the time first, then the
 * shape of the date, and leaves the calendar to parseInstant, so each failure has its own problem
 * value.
 */
#include "features/schedule_editor/plan_form.h"

#include "models/instant_text.h"
#include "models/timer_options.h"

#include <cctype>

namespace pacelark {
namespace {

// Removes spaces only; a text of nothing but spaces becomes empty.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Checks the shape alone: "2023-02-31" passes here.
bool isDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (i != 4 && i != 7 && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

}  // namespace

PlannedStartTexts plannedStartTexts(const std::optional<Instant>& plannedStart)
{
    if (!plannedStart)
        return {};
    // "YYYY-MM-DDTHH:MM:SS.mmm" on the local clock.
    const std::string text = formatInstant(*plannedStart);
    const auto t = text.find('T');
    // From "2024-05-03T09:05:30.000" this takes "2024-05-03" and "09:05"; the seconds are dropped.
    return {text.substr(0, t), text.substr(t + 1, 5)};
}

std::variant<std::optional<Instant>, PlannedStartProblem> readPlannedStart(const PlannedStartTexts& texts, Instant today)
{
    std::string date = trimmed(texts.date);
    const std::string time = trimmed(texts.time);
    // Has to come before the time check, which an empty time would otherwise reach.
    if (date.empty() && time.empty())
        return std::optional<Instant>();
    const auto timeOfDay = TimeOfDay::parse(time);
    if (!timeOfDay)
        return PlannedStartProblem::time;
    if (date.empty())
        date = formatInstant(today).substr(0, 10);
    if (!isDate(date))
        return PlannedStartProblem::date;
    try {
        return std::optional<Instant>(parseInstant(date + "T" + timeOfDay->text()));
    } catch (const std::exception&) {
        return PlannedStartProblem::calendar;
    }
}

}  // namespace pacelark
