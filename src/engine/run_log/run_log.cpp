/*
 * Converts the run log to and from text, one line for each run. When reading, the helpers throw on
 * a member they cannot accept, and readRunLogText catches that for the line at hand, counts it and
 * goes on. When writing, all runs become lines first, and then the newest that fit are kept.
 * runLine and runFromLine mirror each other, as do timerMap and timerFromMap, so a member added to
 * one needs its counterpart in the other.
 */
#include "engine/run_log/run_log.h"

#include "models/json_text.h"
#include "models/text_length.h"
#include "utils/json_depth.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;
// Matched as a whole: a first line with another version number is taken for a run and, having no
// `source`, counts as damaged.
constexpr std::string_view kFirstLine = R"({"format":"pacelark-run-log","version":1})";

long long ms(Duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

long long ms(Instant i)
{
    return ms(i.time_since_epoch());
}

// Leaves the key out when there is no value, which instant() reads back as none.
void putInstant(Json& map, const char* key, const std::optional<Instant>& value)
{
    if (value)
        map[key] = ms(*value);
}

// A member that must be a whole number when present.
std::optional<long long> number(const Json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    // Within some thousand years of 1970, so that no arithmetic on it can overflow.
    constexpr long long kLimit = 100'000'000'000'000;
    // Fractions are refused, even 5.0. The unsigned check comes before the conversion:
    // 18446744073709551615 would turn into -1 as a long long and pass the range check below.
    if (!found->is_number_integer() || (found->is_number_unsigned() && found->get<unsigned long long>() > kLimit))
        throw std::invalid_argument(key);
    const long long value = found->get<long long>();
    if (value > kLimit || value < -kLimit)
        throw std::invalid_argument(key);
    return value;
}

// A missing member means zero, matching timerMap, which leaves out totals that are zero.
Duration span(const Json& map, const char* key)
{
    return std::chrono::milliseconds(number(map, key).value_or(0));
}

std::optional<Instant> instant(const Json& map, const char* key)
{
    const auto value = number(map, key);
    if (!value)
        return std::nullopt;
    return Instant(std::chrono::milliseconds(*value));
}

// Unlike number(), this throws when the member is missing, so a caller with an optional text
// checks for the key first. The length counts code points, not bytes: 1000 pass, 1001 throw.
std::string text(const Json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string() || codePointCount(found->get_ref<const std::string&>()) > kMaxRunLogTextLength)
        throw std::invalid_argument(key);
    return found->get<std::string>();
}

Json timerMap(const TimerRun& t)
{
    Json map = {{"index", t.index}};
    if (t.title)
        map["title"] = *t.title;
    map["planned"] = ms(t.planned);
    putInstant(map, "started", t.started);
    putInstant(map, "stopped", t.stopped);
    putInstant(map, "running_since", t.runningSince);
    map["ran"] = ms(t.ran);
    // Each left out while zero, on its own: a count and its total are written independently.
    if (t.pauses)
        map["pauses"] = t.pauses;
    if (t.paused != Duration::zero())
        map["paused"] = ms(t.paused);
    if (t.nudges)
        map["nudges"] = t.nudges;
    if (t.nudged != Duration::zero())
        map["nudged"] = ms(t.nudged);
    if (t.reset)
        map["reset"] = true;
    return map;
}

TimerRun timerFromMap(const Json& map)
{
    if (!map.is_object())
        throw std::invalid_argument("timer");
    TimerRun t;
    const auto index = number(map, "index");
    if (!index || *index < 0 || *index > 1'000'000)
        throw std::invalid_argument("index");
    t.index = static_cast<int>(*index);
    if (map.contains("title"))
        t.title = text(map, "title");
    t.planned = span(map, "planned");
    t.started = instant(map, "started");
    t.stopped = instant(map, "stopped");
    t.runningSince = instant(map, "running_since");
    t.ran = span(map, "ran");
    // Counts outside the range are pulled into it instead of costing the line: -3 becomes 0 and
    // 2,000,000 becomes 1,000,000, so the cast to int fits. A value that is no whole number, or is
    // past the limit in number(), still throws.
    t.pauses = static_cast<int>(std::clamp<long long>(number(map, "pauses").value_or(0), 0, 1'000'000));
    t.paused = span(map, "paused");
    t.nudges = static_cast<int>(std::clamp<long long>(number(map, "nudges").value_or(0), 0, 1'000'000));
    t.nudged = span(map, "nudged");
    // Missing means false; a value that is not a boolean throws, and the line counts as damaged.
    t.reset = map.value("reset", false);
    return t;
}

std::string runLine(const ScheduleRun& run)
{
    Json map = {{"source", run.sourceId}, {"schedule", run.scheduleId}, {"name", run.scheduleName}, {"began", ms(run.began)}};
    putInstant(map, "ended", run.ended);
    Json timers = Json::array();
    for (const auto& t : run.timers)
        timers.push_back(timerMap(t));
    map["timers"] = std::move(timers);
    // The text has to stay on one line, because a line break ends the run when the log is read.
    return toJsonText(map);
}

ScheduleRun runFromLine(std::string_view line)
{
    // Checked on the raw text, before anything is built from it. A line written by runLine nests
    // three deep: the run, its timers, one timer.
    if (nestsDeeperThan(line, 8))
        throw std::invalid_argument("too deep");
    const Json map = parseMapText(line);
    ScheduleRun run;
    run.sourceId = text(map, "source");
    run.scheduleId = text(map, "schedule");
    run.scheduleName = text(map, "name");
    const auto began = instant(map, "began");
    if (!began)
        throw std::invalid_argument("began");
    run.began = *began;
    run.ended = instant(map, "ended");
    const auto timers = map.find("timers");
    // An empty array is accepted, a missing one is not.
    if (timers == map.end() || !timers->is_array() || timers->size() > kMaxTimersPerRun)
        throw std::invalid_argument("timers");
    for (const auto& t : *timers)
        run.timers.push_back(timerFromMap(t));
    return run;
}

}  // namespace

// Overs and unders cancel out: one timer 2 minutes over and one 30 seconds under give +90 seconds.
// A running timer counts with its time so far, so 4 minutes into a planned 10 it adds -6 minutes.
Duration ScheduleRun::overUnder(Instant now) const
{
    Duration total{};
    for (const auto& t : timers)
        total += t.overUnder(now);
    return total;
}

RunLogText readRunLogText(std::string_view text)
{
    RunLogText result;
    bool first = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a last newline `end` is npos, and npos + 1 wraps to 0: nothing would be removed
        // and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        // Just the first line that is not blank may be the format line; the same text further down
        // counts as damaged.
        if (first) {
            first = false;
            if (line == kFirstLine)
                continue;  // a log without its first line (cut at the front) still gives its runs
        }
        try {
            // The run is added once its line has been read completely, so a failure midway leaves
            // no partial run.
            result.log.runs.push_back(runFromLine(line));
        } catch (const std::exception&) {
            ++result.damagedLines;
        }
    }
    return result;
}

std::string writeRunLogText(const RunLog& log, std::size_t maxBytes, std::size_t* dropped)
{
    std::vector<std::string> lines;
    for (const auto& run : log.runs)
        lines.push_back(runLine(run));
    std::size_t total = kFirstLine.size() + 1;
    // `first` is the oldest line kept; lines.size() means none yet. The format line takes 42 bytes
    // with its newline. With maxBytes 300 and lines of 100, 120 and 100 bytes, the total goes to
    // 143, then 264; the oldest would make 365, so `first` stays 1. The loop stops at the first
    // line that does not fit, even if an older one would, so the dropped runs are one block at the
    // front.
    std::size_t first = lines.size();
    // Newest first, as many as fit; the newest always.
    while (first > 0 && (first == lines.size() || total + lines[first - 1].size() + 1 <= maxBytes)) {
        total += lines[first - 1].size() + 1;
        --first;
    }
    if (dropped)
        *dropped = first;
    std::string out(kFirstLine);
    out += '\n';
    // Back to oldest first, the order the reader keeps.
    for (std::size_t i = first; i < lines.size(); ++i) {
        out += lines[i];
        out += '\n';
    }
    return out;
}

}  // namespace pacelark
