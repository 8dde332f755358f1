#pragma once

#include "services/database/document_database.h"
#include "services/database/backoff.h"
#include "services/database/firestore/listen_stream.h"
#include "services/database/wire/retry_timing.h"
#include "services/database/firestore/watch_target_state.h"
#include "utils/one_shot_timer.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace pacelark::db::firestore {

// Keeps one target listened across streams: applies each stream's messages, delivers every
// consistent snapshot that differs from the last one delivered, and reconnects with backoff
// when a stream fails or falls silent or the server drops the target for a passing reason,
// resuming from the last snapshot's token where it can. Only a failure that can never pass
// (permission denied, an invalid request) ends the listen. Timers go
// through TimerScheduler. UI thread only; once stopped it never calls back.
class ListenSession : public std::enable_shared_from_this<ListenSession> {
public:
    using Snapshot = WatchTargetState::Documents;
    struct Callbacks {
        std::function<void(const Snapshot&)> onSnapshot;
        std::function<void(std::exception_ptr)> onError;  // the listen has ended
        std::function<void()> onServerReached;             // a message came in
        ListenStateCallback onState;                       // each change of state()
    };

    ListenSession(RpcContext rpc, v1::Target target, RetryTiming timing, Callbacks callbacks);

    void start();
    void stop();
    // The network is back: a listen waiting to reconnect does so now, its backoff started over.
    void retryNow();
    ListenState state() const { return state_; }

private:
    void openStream();
    void dropStream();
    void onMessage(const v1::ListenResponse& response);
    void onClosed(const grpc::Status& status);
    void scheduleReconnect();
    void reconnectLater();
    void restartIdleTimer();
    void deliver();
    void fail(const DatabaseError& error);
    void setState(ListenState next);
    // Runs `work` on this session if it is still alive, running and on stream `generation`.
    template <typename F>
    static auto guarded(std::weak_ptr<ListenSession> weak, int generation, F work);

    RpcContext rpc_;
    v1::Target target_;
    RetryTiming timing_;
    Callbacks callbacks_;
    WatchTargetState watch_;
    ListenState state_ = ListenState::Connecting;
    Backoff backoff_;
    std::shared_ptr<ListenStream> stream_;
    int generation_ = 0;
    bool stopped_ = false;
    std::unique_ptr<OneShotTimer> idleTimer_;
    std::unique_ptr<OneShotTimer> reconnectTimer_;
    bool reconnectPending_ = false;
    std::optional<Snapshot> delivered_;
};

}  // namespace pacelark::db::firestore
