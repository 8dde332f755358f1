#include "services/database/clock_sync.h"

#include "services/database/observer_list.h"

#include <algorithm>
#include <vector>

namespace pacelark::db {
namespace {

struct Installed {
    std::vector<ClockSync*> stack;  // the newest last
    ObserverList<int> watchers;
};

Installed& installed()
{
    static Installed s;
    return s;
}

Duration localMinusSteady()
{
    return clock::localNow().time_since_epoch() - clock::steadyNow().time_since_epoch();
}

}  // namespace

ClockSync::ClockSync(DocumentDatabase& database, Other other, Timing timing)
    : database_(database), other_(other), timing_(timing), localMinusSteady_(localMinusSteady())
{
    samples_ = database_.watchClockSamples([this](const ClockSample& sample) { heard(sample); });
    database_.sampleClock();
    armJumpCheck();
}

ClockSync::~ClockSync()
{
    auto& stack = installed().stack;
    const auto it = std::find(stack.begin(), stack.end(), this);
    if (it == stack.end())
        return;
    const bool inUse = it + 1 == stack.end();
    stack.erase(it);
    if (inUse) {
        clock::setCorrection(stack.empty() ? nullptr : stack.back()->corrector_);
        installed().watchers.notify(0);
    }
}

void ClockSync::install()
{
    auto& stack = installed().stack;
    std::erase(stack, this);
    stack.push_back(this);
    clock::setCorrection(corrector_);
    installed().watchers.notify(0);
}

std::optional<ClockSync::Offset> ClockSync::offset() const
{
    const auto& estimate = corrector_->estimate();
    if (!estimate)
        return std::nullopt;
    return Offset{estimate->offset, other_};
}

std::optional<ClockSync::Offset> ClockSync::installedOffset()
{
    const auto& stack = installed().stack;
    return stack.empty() ? std::nullopt : stack.back()->offset();
}

ListenRegistration ClockSync::watchInstalled(std::function<void()> onChange)
{
    return installed().watchers.add([onChange = std::move(onChange)](const int&) { onChange(); });
}

void ClockSync::heard(const ClockSample& sample)
{
    const auto before = offset();
    const auto outcome = corrector_->addSample(sample);
    if (outcome == ClockOffsetEstimator::Outcome::Ignored)
        return;
    if (startReadsLeft_ < 0)
        startReadsLeft_ = timing_.startReads;
    if (outcome == ClockOffsetEstimator::Outcome::JumpSuspected) {
        sampleSoon();  // a second answer tells a set clock from a stray one
    } else if (startReadsLeft_ > 0) {
        --startReadsLeft_;
        armRefresh(timing_.startSpacing);
    } else {
        armRefresh(timing_.refreshEvery);
    }
    if (offset() != before)
        installed().watchers.notify(0);
}

void ClockSync::sampleSoon()
{
    // Not from inside the answer: the read that brought it is still counted as on its way.
    soon_ = TimerScheduler::instance().start(Duration::zero(), [this] { database_.sampleClock(); });
}

void ClockSync::armRefresh(Duration after)
{
    refresh_ = TimerScheduler::instance().start(after, [this] {
        database_.sampleClock();
        // Again later should this read find no server; an answer sets the next one itself.
        armRefresh(timing_.refreshEvery);
    });
}

void ClockSync::checkForJump()
{
    const Duration now = localMinusSteady();
    const Duration moved = now - localMinusSteady_;
    localMinusSteady_ = now;
    if (moved > timing_.jumpTolerance || moved < -timing_.jumpTolerance)
        database_.sampleClock();
    armJumpCheck();
}

void ClockSync::armJumpCheck()
{
    jumpCheck_ = TimerScheduler::instance().start(timing_.jumpCheckEvery, [this] { checkForJump(); });
}

}  // namespace pacelark::db
