#include "utils/one_shot_timer.h"

#include <QTimer>

#include <algorithm>

namespace pacelark {
namespace {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer(Duration delay, std::function<void()> fire)
    {
        using namespace std::chrono;
        // Precise timers so a phase change is seen within a frame of its moment.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        const auto ms = ceil<milliseconds>(std::max(delay, Duration::zero()));
        timer_.start(ms);
    }

private:
    QTimer timer_;
};

class QtTimerScheduler final : public TimerScheduler {
protected:
    std::unique_ptr<OneShotTimer> startPiece(Duration delay, std::function<void()> fire) override
    {
        return std::make_unique<QtOneShotTimer>(delay, std::move(fire));
    }
};

// A delay longer than the event loop takes, waited out piece by piece: each piece that ends
// starts the next one with what is left, and only the last one fires. Destroying it cancels the
// pending piece, so no callback outlives it.
class PiecewiseTimer final : public OneShotTimer {
public:
    using StartPiece = std::function<std::unique_ptr<OneShotTimer>(Duration, std::function<void()>)>;

    PiecewiseTimer(Duration delay, StartPiece startPiece, std::function<void()> fire)
        : startPiece_(std::move(startPiece)), fire_(std::move(fire))
    {
        wait(delay);
    }

private:
    void wait(Duration left)
    {
        const Duration piece = std::min(left, TimerScheduler::kLongestPiece);
        pending_ = startPiece_(piece, [this, rest = left - piece] {
            if (rest > Duration::zero())
                wait(rest);
            else
                fire_();
        });
    }

    StartPiece startPiece_;
    std::function<void()> fire_;
    std::unique_ptr<OneShotTimer> pending_;
};

TimerScheduler*& current()
{
    static TimerScheduler* scheduler = nullptr;
    return scheduler;
}

}  // namespace

std::unique_ptr<OneShotTimer> TimerScheduler::start(Duration delay, std::function<void()> fire)
{
    if (delay <= kLongestPiece)
        return startPiece(delay, std::move(fire));
    return std::make_unique<PiecewiseTimer>(
        delay, [this](Duration piece, std::function<void()> next) { return startPiece(piece, std::move(next)); },
        std::move(fire));
}

TimerScheduler& TimerScheduler::instance()
{
    static QtTimerScheduler qtScheduler;
    return current() ? *current() : qtScheduler;
}

void TimerScheduler::setInstance(TimerScheduler* scheduler)
{
    current() = scheduler;
}

}  // namespace pacelark
