#pragma once

#include "peer_socket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pacelark::hostile {

// One kind of hostile peer with many connections. `step` does what is due without blocking;
// a FloodRunner calls it over and over on its own thread. Other transports (a datagram flood)
// join as further kinds of Flood.
class Flood {
public:
    virtual ~Flood() = default;
    virtual void step(Clock::time_point now) = 0;
    // What it did, in a few words with figures.
    virtual std::string summary() const = 0;
};

// How each connection of a ConnectionFlood behaves.
enum class Talk {
    silent,            // connects and says nothing
    churn,             // connects and closes at once, over and over
    slowHead,          // sends a request head one byte a second, never finishing it
    pingsNoRead,       // a WebSocket that sends pings as fast as it can and never reads
    unsolicitedPongs,  // a WebSocket that reads, never answers a ping, and sends a pong a second
    answersPings,      // a WebSocket that reads and answers each ping, as a browser does
};

struct FloodPlan {
    Talk talk = Talk::silent;
    Target target;
    std::vector<std::string> sources;  // host addresses, used in turn
    int connections = 0;               // held at once (spread over the sources)
    bool reconnect = true;             // a closed connection is opened again after `pause`
    std::chrono::milliseconds pause{100};
    std::string path = "/";            // of a WebSocket
    // Connections opened a second from each source at most (churn's pace).
    double opensPerSecondPerSource = 1e9;
};

struct FloodFigures {
    long opened = 0;       // connections that came about
    long failed = 0;       // connects refused or reset before they came about
    long closedByApp = 0;  // connections the app closed or reset
    int openNow = 0;
    long upgraded = 0;     // WebSockets that got their 101
    long texts = 0;        // text messages received
    // From the start of the first connection to the app's closing it (single-connection floods).
    std::optional<double> firstClosedAfterS;
    long bytesSent = 0;
    int lastPort = 0;  // the local port of the connection opened last
};

class ConnectionFlood : public Flood {
public:
    explicit ConnectionFlood(FloodPlan plan);
    ~ConnectionFlood() override;
    void step(Clock::time_point now) override;
    std::string summary() const override;
    FloodFigures figures() const;
    int connections() const { return plan_.connections; }

private:
    struct Slot;
    void open(Slot& slot, Clock::time_point now);
    void service(Slot& slot, short revents, Clock::time_point now);
    void closed(Slot& slot, Clock::time_point now, bool byApp);
    void flush(Slot& slot, Clock::time_point now);

    FloodPlan plan_;
    std::vector<Slot> slots_;
    std::vector<Clock::time_point> nextOpenPerSource_;
    Clock::time_point started_{};
    mutable std::mutex mutex_;
    FloodFigures figures_;
};

// Runs floods on a thread of their own until stopped.
class FloodRunner {
public:
    explicit FloodRunner(std::vector<std::shared_ptr<Flood>> floods);
    ~FloodRunner();
    void stop();

private:
    std::vector<std::shared_ptr<Flood>> floods_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// n host addresses: 127.0.<base>.1 onwards in IPv4 (`v6` false) or fd00::<base>:1 onwards in
// one IPv6 /64.
std::vector<std::string> hosts(int n, int base, bool v6);

}  // namespace pacelark::hostile
