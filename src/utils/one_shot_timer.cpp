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
public:
    std::unique_ptr<OneShotTimer> start(Duration delay, std::function<void()> fire) override
    {
        return std::make_unique<QtOneShotTimer>(delay, std::move(fire));
    }
};

TimerScheduler*& current()
{
    static TimerScheduler* scheduler = nullptr;
    return scheduler;
}

}  // namespace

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
