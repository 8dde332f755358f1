/*
 * Plays made-up shows into the run recorder, then saves and loads the resulting logs through the
 * run log file. Show keeps a schedule's state and hands recordChange the state before and after
 * each start, pause, nudge or reset; the log grows from that difference. The file tests use the
 * same helper to make logs of a wanted length and compare them by value after saving, trimming,
 * damage and a killed writer. All instants count from one fixed moment, so the same calls give
 * equal logs.
 */
#include "engine/run_log/run_log_file.h"
#include "engine/run_log/run_recorder.h"

#include "support/temp_dirs.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pacelark {
namespace {

using namespace std::chrono_literals;

const Instant t0{std::chrono::seconds(1'800'000'000)};
const std::string source = "own001";
const std::string scheduleId = "s1";

MTimerControllerPtr idleTimer(Duration d)
{
    return std::make_shared<const MTimerController>(d, std::nullopt, std::nullopt, std::nullopt);
}

// Drives recordChange the way the runner's commands change the state.
struct Show {
    RunLog log;
    // Nothing is active at first. The entries below must match these timers in order and number,
    // since resetAll uses one index for both.
    ScheduleState state{"Day one", {{idleTimer(10min), "Welcome"}, {idleTimer(20min), "Keynote"}}, std::nullopt};
    std::vector<Duration> entries{10min, 20min};

    void apply(Instant now, const std::function<void(ScheduleState&)>& change)
    {
        // A copy, taken before the change, because the recorder sees only the two states and not
        // which command ran.
        const ScheduleState before = state;
        change(state);
        recordChange(log, {source, scheduleId, before, state, entries}, now);
    }
    // Keeps the time left, so starting a paused timer resumes it. It does not pause another
    // running timer; the caller does that first.
    void start(int i, Instant at)
    {
        apply(at, [&](ScheduleState& s) {
            auto& t = s.timers[static_cast<std::size_t>(i)].timer;
            t = std::make_shared<const MTimerController>(t->duration(), t->remainingDuration(), at, std::nullopt);
            s.activeIndex = i;
        });
    }
    void pause(int i, Instant at)
    {
        apply(at, [&](ScheduleState& s) {
            auto& t = s.timers[static_cast<std::size_t>(i)].timer;
            // Ten minutes started at t0 and paused four minutes later leave six. The timer must
            // have been started, as its start is read without a check.
            const Duration left = t->remainingDuration().value_or(t->duration()) - (at - *t->started());
            t = std::make_shared<const MTimerController>(t->duration(), left, at, at);
        });
    }
    void nudge(int i, Duration delta, Instant at)
    {
        apply(at, [&](ScheduleState& s) {
            auto& t = s.timers[static_cast<std::size_t>(i)].timer;
            // Only the time left changes. Start and stop stay as they were, so the recorder does
            // not take a nudge for a start or a pause.
            t = std::make_shared<const MTimerController>(t->duration(), t->remainingDuration().value_or(t->duration()) + delta,
                                                         t->started(), t->stopped());
        });
    }
    void resetAll(Instant at)
    {
        apply(at, [&](ScheduleState& s) {
            for (std::size_t i = 0; i < s.timers.size(); ++i)
                s.timers[i].timer = idleTimer(entries[i]);
        });
    }
};

TEST(RunRecorder, RecordsStartsPausesNudgesAndOverUnder)
{
    Show show;
    show.start(0, t0);
    show.pause(0, t0 + 4min);
    show.start(0, t0 + 5min);             // a pause of one minute
    show.nudge(0, 2min, t0 + 6min);       // two minutes more
    show.pause(0, t0 + 13min);            // ran 4 + 8 = 12 minutes of a planned 10
    show.start(1, t0 + 13min);
    show.nudge(1, -30s, t0 + 14min);
    show.pause(1, t0 + 30min);            // 17 minutes of a planned 20

    ASSERT_EQ(show.log.runs.size(), 1u);
    const ScheduleRun& run = show.log.runs[0];
    EXPECT_EQ(run.scheduleName, "Day one");
    EXPECT_EQ(run.began, t0);
    EXPECT_FALSE(run.ended);
    ASSERT_EQ(run.timers.size(), 2u);
    const TimerRun& welcome = run.timers[0];
    EXPECT_EQ(welcome.title, "Welcome");
    EXPECT_EQ(welcome.planned, 10min);
    EXPECT_EQ(welcome.started, t0);
    EXPECT_EQ(welcome.stopped, t0 + 13min);
    EXPECT_EQ(welcome.ran, 12min);
    // Welcome was stopped twice, but only the stop followed by a new start counts as a pause.
    EXPECT_EQ(welcome.pauses, 1);
    EXPECT_EQ(welcome.paused, 1min);
    EXPECT_EQ(welcome.nudges, 1);
    EXPECT_EQ(welcome.nudged, 2min);
    // Asked an hour in, long after the stop, the result stays at 12 less 10 minutes.
    EXPECT_EQ(welcome.overUnder(t0 + 1h), 2min);
    const TimerRun& keynote = run.timers[1];
    EXPECT_EQ(keynote.nudged, -30s);
    EXPECT_EQ(keynote.overUnder(t0 + 1h), -3min);
    // The run adds up its timers: two minutes over and three under.
    EXPECT_EQ(run.overUnder(t0 + 1h), -1min);

    // While it runs, the time it ran grows with the clock.
    show.start(1, t0 + 31min);
    // 17 minutes from before the pause and two since the new start.
    EXPECT_EQ(show.log.runs[0].timers[1].ranUntil(t0 + 33min), 19min);

    // Reset-all closes the run; the next start begins another.
    show.resetAll(t0 + 40min);
    EXPECT_EQ(show.log.runs[0].ended, t0 + 40min);
    // The reset also ends the stretch still running: 17 minutes plus the nine from 31 to 40.
    EXPECT_EQ(show.log.runs[0].timers[1].ran, 26min);
    show.start(0, t0 + 2h);
    ASSERT_EQ(show.log.runs.size(), 2u);
    EXPECT_EQ(show.log.runs[1].began, t0 + 2h);
    EXPECT_EQ(show.log.runs[1].timers.size(), 1u);
}

// Makes a new directory on every call, so a test keeps the path and uses it again.
std::string tempFile(const char* name)
{
    return (testing::freshTempDir() + "/" + name).toStdString();
}

// One closed run for each hour, with nine minutes of Welcome in it.
RunLog someRuns(int count)
{
    Show show;
    for (int i = 0; i < count; ++i) {
        const Instant at = t0 + std::chrono::hours(i);
        show.start(0, at);
        show.pause(0, at + 9min);
        show.resetAll(at + 10min);
    }
    return show.log;
}

TEST(RunLogFile, KeepsRunsAcrossARestartWithinItsBound)
{
    const std::string path = tempFile("run-log.jsonl");
    RunLog written = someRuns(3);
    RunLogFile(path).save(written);
    EXPECT_EQ(RunLogFile(path).load(), written);

    // Past the bound the oldest runs go; the newest stays.
    RunLog many = someRuns(40);
    RunLogFile small(path, 2000);
    small.save(many);
    const RunLog kept = RunLogFile(path, 2000).load();
    ASSERT_FALSE(kept.runs.empty());
    EXPECT_LT(kept.runs.size(), 40u);
    // Built anew for the comparison, because save() has already dropped the oldest runs from many.
    EXPECT_EQ(kept.runs.back(), someRuns(40).runs.back());
    EXPECT_EQ(kept, many);  // the saved log in memory dropped the same runs
}

TEST(RunLogFile, ADamagedLogKeepsTheRunsAroundTheDamageAndIsMovedAside)
{
    const std::string path = tempFile("run-log.jsonl");
    RunLog written = someRuns(3);
    RunLogFile(path).save(written);
    std::string text;
    {
        std::ifstream in(path);
        // The text holds no null character, so reading up to one takes in the whole file.
        std::getline(in, text, '\0');
    }
    // The second run's line cut in half, as a damaged disk might leave it.
    const auto second = text.find('\n', text.find('\n') + 1) + 1;
    // The second run begins after two line ends: one line stands before the runs, then comes the
    // first run.
    const auto third = text.find('\n', second) + 1;
    // The line end is put back after the half line; without it the third run would join the
    // damaged line and be lost too.
    std::string damaged = text.substr(0, second) + text.substr(second, (third - second) / 2) + "\n" + text.substr(third);
    std::ofstream(path, std::ios::trunc) << damaged;

    const RunLogText read = readRunLogText(damaged);
    EXPECT_EQ(read.damagedLines, 1u);
    ASSERT_EQ(read.log.runs.size(), 2u);
    EXPECT_EQ(read.log.runs[0], written.runs[0]);
    EXPECT_EQ(read.log.runs[1], written.runs[2]);

    const RunLog loaded = RunLogFile(path).load();
    EXPECT_EQ(loaded, read.log);
    const QStringList aside = QDir(QString::fromStdString(path).section('/', 0, -2)).entryList({"run-log.jsonl.damaged-*"});
    EXPECT_EQ(aside.size(), 1);

    // Text that is no log at all gives nothing, and no crash.
    EXPECT_TRUE(readRunLogText(std::string("\0\xff{[", 4)).log.runs.empty());
}

TEST(RunLogFile, AWriterKilledMidWriteLeavesAWholeLog)
{
    const std::string path = tempFile("run-log.jsonl");
    // Each round writes over the log the last one left and waits for three more saves, so the kill
    // falls at different points.
    for (int round = 1; round <= 5; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            RunLogFile file(path);
            for (int runs = 1;; ++runs) {
                // The length goes from 1 to 30 and back, so saves both grow and shrink the file,
                // and no saved log is ever empty.
                RunLog log = someRuns(runs % 30 + 1);
                file.save(log);
                const char saved = 's';
                // One byte for each finished save. On failure the child leaves by _exit, which
                // skips the exit handlers it inherited from the test program.
                if (write(pipeEnds[1], &saved, 1) != 1)
                    _exit(1);
            }
        }
        // With the parent's writing end closed, a child that dies early ends the read below
        // instead of leaving it waiting forever.
        close(pipeEnds[1]);
        // Lets the child save a few times, then kills it in the middle of whatever it does next.
        char saved;
        for (int i = 0; i < round * 3; ++i)
            ASSERT_EQ(read(pipeEnds[0], &saved, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        // The file is read only after the child is gone, so nothing can change it meanwhile.
        waitpid(child, &status, 0);
        close(pipeEnds[0]);

        const auto text = [&] {
            std::ifstream in(path);
            std::string all;
            std::getline(in, all, '\0');
            return all;
        }();
        const RunLogText read = readRunLogText(text);
        EXPECT_EQ(read.damagedLines, 0u) << "round " << round;
        EXPECT_FALSE(read.log.runs.empty()) << "round " << round;
    }
}

}  // namespace
}  // namespace pacelark
