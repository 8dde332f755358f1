#include "floods.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdio>
#include <sstream>

namespace pacelark::hostile {
namespace {

bool isWebSocket(Talk talk)
{
    return talk == Talk::pingsNoRead || talk == Talk::unsolicitedPongs || talk == Talk::answersPings;
}

bool reads(Talk talk)
{
    return talk != Talk::pingsNoRead;
}

int localPort(int fd)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

}  // namespace

struct ConnectionFlood::Slot {
    std::size_t source = 0;
    Fd fd;
    bool connected = false;
    bool upgraded = false;
    int port = 0;
    std::string in;
    std::string out;
    Clock::time_point openAt{};
    Clock::time_point nextTalk{};
};

ConnectionFlood::ConnectionFlood(FloodPlan plan) : plan_(std::move(plan))
{
    slots_.resize(static_cast<std::size_t>(plan_.connections));
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i].source = plan_.sources.empty() ? 0 : i % plan_.sources.size();
    nextOpenPerSource_.resize(std::max<std::size_t>(1, plan_.sources.size()));
}

ConnectionFlood::~ConnectionFlood() = default;

void ConnectionFlood::open(Slot& slot, Clock::time_point now)
{
    auto& nextOpen = nextOpenPerSource_[slot.source];
    if (now < nextOpen)
        return;
    nextOpen = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / plan_.opensPerSecondPerSource));
    // A peer that never reads takes as little as the kernel lets it.
    const std::optional<int> buffer = plan_.talk == Talk::pingsNoRead ? std::optional<int>(4096) : std::nullopt;
    slot.fd = connectFrom(plan_.sources[slot.source], plan_.target, buffer);
    slot.connected = slot.upgraded = false;
    slot.in.clear();
    slot.out.clear();
    slot.openAt = now;
    if (!slot.fd) {
        std::lock_guard lock(mutex_);
        ++figures_.failed;
        slot.openAt = now + plan_.pause;  // tried again after the pause
    }
}

void ConnectionFlood::closed(Slot& slot, Clock::time_point now, bool byApp)
{
    {
        std::lock_guard lock(mutex_);
        if (slot.connected) {
            --figures_.openNow;
            if (byApp) {
                ++figures_.closedByApp;
                if (!figures_.firstClosedAfterS)
                    figures_.firstClosedAfterS = std::chrono::duration<double>(now - started_).count();
            }
        } else {
            ++figures_.failed;
        }
    }
    slot.fd.reset();
    slot.connected = false;
    slot.openAt = now + plan_.pause;
}

void ConnectionFlood::flush(Slot& slot, Clock::time_point now)
{
    if (slot.out.empty())
        return;
    const long n = sendSome(slot.fd.get(), slot.out);
    if (n < 0)
        return closed(slot, now, true);
    slot.out.erase(0, static_cast<std::size_t>(n));
    std::lock_guard lock(mutex_);
    figures_.bytesSent += n;
}

void ConnectionFlood::service(Slot& slot, short revents, Clock::time_point now)
{
    if (!slot.connected) {
        const auto done = connectDone(slot.fd.get());
        if (!done)
            return;
        if (!*done)
            return closed(slot, now, false);
        slot.connected = true;
        slot.port = localPort(slot.fd.get());
        slot.nextTalk = now;
        {
            std::lock_guard lock(mutex_);
            ++figures_.opened;
            ++figures_.openNow;
            figures_.lastPort = slot.port;
        }
        if (plan_.talk == Talk::churn)
            return closed(slot, now, false);  // our own close
        if (isWebSocket(plan_.talk))
            slot.out = ws::upgradeRequest(plan_.path, "app");
        if (plan_.talk == Talk::slowHead)
            slot.out = "GET / HTTP/1.1\r\nX-Slow: ";
    }
    if (reads(plan_.talk) && (revents & POLLIN)) {
        char buffer[16384];
        while (true) {
            const ssize_t n = recv(slot.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                return closed(slot, now, true);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                return closed(slot, now, true);
            }
            if (isWebSocket(plan_.talk))
                slot.in.append(buffer, static_cast<std::size_t>(n));
        }
        if (!slot.upgraded && isWebSocket(plan_.talk)) {
            const auto answer = ws::takeUpgradeAnswer(slot.in);
            if (answer && *answer) {
                slot.upgraded = true;
                std::lock_guard lock(mutex_);
                ++figures_.upgraded;
            } else if (answer) {
                return closed(slot, now, true);
            }
        }
        while (slot.upgraded) {
            auto frame = ws::takeFrame(slot.in);
            if (!frame)
                break;
            if (frame->opcode == 9 && plan_.talk == Talk::answersPings)
                slot.out += ws::frame(10, frame->payload);
            if (frame->opcode == 1) {
                std::lock_guard lock(mutex_);
                ++figures_.texts;
            }
            if (frame->opcode == 8)
                return closed(slot, now, true);
        }
    }
    if (revents & (POLLRDHUP | POLLHUP | POLLERR))
        return closed(slot, now, true);
    if (now >= slot.nextTalk) {
        switch (plan_.talk) {
        case Talk::pingsNoRead:
            // Kept full: whatever the socket takes.
            if (slot.out.size() < 65536) {
                const std::string ping = ws::frame(9, std::string(125, 'p'));
                for (int i = 0; i < 256; ++i)
                    slot.out += ping;
            }
            break;
        case Talk::unsolicitedPongs:
            if (slot.upgraded)
                slot.out += ws::frame(10, "unasked");
            slot.nextTalk = now + std::chrono::seconds(1);
            break;
        case Talk::slowHead:
            slot.out += 'a';
            slot.nextTalk = now + std::chrono::seconds(1);
            break;
        default:
            break;
        }
    }
    flush(slot, now);
}

void ConnectionFlood::step(Clock::time_point now)
{
    if (started_ == Clock::time_point{})
        started_ = now;
    std::vector<pollfd> polls;
    std::vector<Slot*> polled;
    polls.reserve(slots_.size());
    for (Slot& slot : slots_) {
        if (!slot.fd) {
            if (plan_.sources.empty() || now < slot.openAt || (!plan_.reconnect && slot.openAt != Clock::time_point{}))
                continue;
            open(slot, now);
            if (!slot.fd)
                continue;
        }
        short events = POLLRDHUP;
        if (!slot.connected || !slot.out.empty())
            events |= POLLOUT;
        if (reads(plan_.talk))
            events |= POLLIN;
        polls.push_back({slot.fd.get(), events, 0});
        polled.push_back(&slot);
    }
    if (polls.empty())
        return;
    poll(polls.data(), polls.size(), 0);
    for (std::size_t i = 0; i < polls.size(); ++i) {
        Slot& slot = *polled[i];
        if (slot.fd && (polls[i].revents || slot.connected))
            service(slot, polls[i].revents, now);
    }
}

FloodFigures ConnectionFlood::figures() const
{
    std::lock_guard lock(mutex_);
    return figures_;
}

std::string ConnectionFlood::summary() const
{
    const FloodFigures f = figures();
    std::ostringstream text;
    text << "opened " << f.opened << ", failed " << f.failed << ", closed by the app " << f.closedByApp << ", open "
         << f.openNow;
    if (f.upgraded)
        text << ", WebSockets " << f.upgraded;
    return text.str();
}

FloodRunner::FloodRunner(std::vector<std::shared_ptr<Flood>> floods) : floods_(std::move(floods))
{
    thread_ = std::thread([this] {
        while (!stopping_) {
            const auto now = Clock::now();
            for (auto& flood : floods_)
                flood->step(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

FloodRunner::~FloodRunner()
{
    stop();
}

void FloodRunner::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::vector<std::string> hosts(int n, int base, bool v6)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char text[64];
        if (v6)
            std::snprintf(text, sizeof text, "fd00::%x:%x", base, i + 1);
        else
            std::snprintf(text, sizeof text, "127.%d.%d.%d", base, (i + 1) / 250, (i + 1) % 250 + 1);
        out.emplace_back(text);
    }
    return out;
}

}  // namespace pacelark::hostile
