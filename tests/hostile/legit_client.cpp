#include "legit_client.h"

#include <cstdlib>
#include <functional>
#include <thread>

namespace pacelark::hostile {
namespace {

std::string hostHeader(const Target& target)
{
    const bool v6 = target.address.find(':') != std::string::npos;
    return (v6 ? "[" + target.address + "]" : target.address) + ":" + std::to_string(target.port);
}

// Calls `step()` n times, at start + i × every, until cancelled; counts the steps that succeed.
int paced(int n, std::chrono::milliseconds every, const std::atomic<bool>& cancelled, const std::function<bool()>& step)
{
    const auto start = Clock::now();
    int succeeded = 0;
    for (int i = 0; i < n && !cancelled; ++i) {
        std::this_thread::sleep_until(start + i * every);
        succeeded += step() ? 1 : 0;
    }
    return succeeded;
}

}  // namespace

int httpStatus(const std::string& source, const Target& target, const std::string& request, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    const auto noAnswer = [&] { return Clock::now() >= deadline ? kTimedOut : kClosedUnanswered; };
    Fd fd = connectFrom(source, target);
    if (!fd)
        return kClosedUnanswered;
    if (!sendAll(fd.get(), request, deadline))
        return noAnswer();
    std::string answer;
    while (answer.find("\r\n") == std::string::npos) {
        const auto some = receiveSome(fd.get(), deadline);
        if (!some || some->empty())
            return noAnswer();
        answer += *some;
    }
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 && answer.compare(0, 9, "HTTP/1.0 ") != 0)
        return kClosedUnanswered;
    return std::atoi(answer.c_str() + 9);
}

bool displayOpens(const std::string& source, const Target& target, const std::string& controllerId,
                  std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    Fd fd = connectFrom(source, target);
    if (!fd || !sendAll(fd.get(), ws::upgradeRequest("/api/v1/controllers/" + controllerId + "/live", hostHeader(target)), deadline))
        return false;
    std::string in;
    bool upgraded = false;
    while (true) {
        const auto some = receiveSome(fd.get(), deadline);
        if (!some || some->empty())
            return false;
        in += *some;
        if (!upgraded) {
            const auto answer = ws::takeUpgradeAnswer(in);
            if (!answer)
                continue;
            if (!*answer)
                return false;
            upgraded = true;
        }
        while (auto frame = ws::takeFrame(in)) {
            if (frame->opcode == 1 && frame->payload.find("\"type\":\"state\"") != std::string::npos) {
                sendAll(fd.get(), ws::frame(8, std::string("\x03\xe8", 2)), deadline);
                return true;
            }
            if (frame->opcode == 8)
                return false;
        }
    }
}

LegitTally runLegit(const LegitPlan& plan, const std::atomic<bool>& cancelled)
{
    LegitTally tally;
    tally.readsTried = plan.reads;
    tally.commandsTried = plan.commands;
    tally.displaysTried = plan.displays;
    const std::string host = hostHeader(plan.target);
    const std::string base = "/api/v1/controllers/" + plan.controllerId;
    const std::string read = "GET " + base + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    const std::string command = "POST " + base + "/toggle HTTP/1.1\r\nHost: " + host + "\r\nAuthorization: Bearer " + plan.key
                              + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    std::thread readers([&] {
        tally.readsAnswered = paced(plan.reads, plan.readEvery, cancelled, [&] {
            const int status = httpStatus(plan.readerSource, plan.target, read, plan.timeout);
            if (status != 200)
                ++tally.readFailures[status];
            return status == 200;
        });
    });
    std::thread commands([&] {
        tally.commandsCarriedOut = paced(plan.commands, plan.commandEvery, cancelled, [&] {
            return httpStatus(plan.commandSource, plan.target, command, plan.timeout) == 200;
        });
    });
    tally.displaysOpened = paced(plan.displays, plan.displayEvery, cancelled, [&] {
        return displayOpens(plan.displaySource, plan.target, plan.controllerId, plan.timeout);
    });
    readers.join();
    commands.join();
    return tally;
}

}  // namespace pacelark::hostile
