#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/server_switch.h"
#include "services/providers/id_service.h"
#include "state/state.h"
#include "utils/one_shot_timer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// A server that the user switches on and off for this device's controller (the local-network
// share, remote control): stopped while the switch is off or the controller id cannot be read,
// started for the id once it is known, and looked after every few seconds while it runs. The
// switch is the JsonSetting of `Codec` (a ServerSwitch); `State` has `enabled` and `problem`, whose
// Problem enumeration has `noControllerId`.
// Subclasses say how their server starts, runs, stops and is looked after, and call
// followSwitch() from build() (and halt() from their destructor).
template <typename Codec, typename State>
class SwitchedServer : public state::Notifier<State> {
public:
    // Remembers the choice (not awaited); the server starts or stops when it is stored.
    void setEnabled(bool enabled)
    {
        auto next = settings_;
        next.enabled = enabled;
        if (!setting_ || next == settings_)
            return;
        // A lost write leaves the choice as it was, and the switch shows the stored one.
        setting_->storeLater(next);
    }

protected:
    static constexpr auto kLookAfter = std::chrono::seconds(5);

    virtual bool serving() const = 0;
    // Starts serving `controllerId`, on `port` if it can; the state it comes to.
    virtual State start(const std::string& controllerId, std::optional<int> port) = 0;
    virtual State running() const = 0;
    virtual void stop() = 0;
    // Every few seconds while the switch is on.
    virtual void lookAfter() = 0;

    State followSwitch()
    {
        const auto& provider = jsonSettingProvider<Codec>();
        setting_ = this->ref().readNotifier(provider);
        settings_ = this->ref().watch(provider);
        if (!settings_.enabled) {
            halt();
            return State{};
        }
        const auto id = this->ref().watch(controllerIdProvider);
        State on;
        on.enabled = true;
        if (id.isError()) {
            halt();
            on.problem = State::Problem::noControllerId;
            return on;
        }
        if (!id.valueOrNull())
            return on;
        const std::string& controllerId = *id.valueOrNull();
        if (serving() && controllerId_ == controllerId)
            return running();
        if (!lookAfter_)
            lookAfter_ = TimerScheduler::instance().start(kLookAfter, [this] { tick(); });
        return start(controllerId, settings_.port);
    }

    void halt()
    {
        lookAfter_.reset();
        stop();
    }

    // Keeps the port the server listens on for the next start (a lost write only makes it try
    // its usual port, then any).
    void rememberPort(int port)
    {
        if (settings_.port == port || !setting_)
            return;
        auto next = settings_;
        next.port = port;
        setting_->storeLater(next);
    }

    const ServerSwitch& settings() const { return settings_; }

    std::string controllerId_;

private:
    void tick()
    {
        lookAfter_ = TimerScheduler::instance().start(kLookAfter, [this] { tick(); });
        lookAfter();
    }

    std::shared_ptr<JsonSetting<Codec>> setting_;
    ServerSwitch settings_;
    std::unique_ptr<OneShotTimer> lookAfter_;
};

}  // namespace pacelark
