#include "engine/remote/remote_desk.h"

#include "engine/apply_command.h"
#include "engine/carry_out.h"
#include "engine/live_cues.h"
#include "engine/local_schedule.h"
#include "engine/remote/watched_snapshot.h"

#include <algorithm>

namespace pacelark {

using Json = nlohmann::ordered_json;

RemoteDesk::RemoteDesk(state::Container& container, std::shared_ptr<remote::ControlKey> key)
    : container_(container), key_(std::move(key))
{
}

void RemoteDesk::start()
{
    consumer_ = std::make_unique<state::Consumer>(container_, [this](state::Ref ref) { build(std::move(ref)); }, "remoteDesk");
    consumer_->rebuild();
}

void RemoteDesk::build(state::Ref ref)
{
    snapshot_ = watchRemoteSnapshot(ref);
    pushIfChanged();
}

void RemoteDesk::pushIfChanged()
{
    Json content = remoteStateContent(snapshot_);
    if (content == pushed_)
        return;
    pushed_ = std::move(content);
    if (followers_.empty())
        return;
    const Json state = stateNow();
    for (StateFollower* follower : followers_)
        follower->stateChanged(state);
}

Json RemoteDesk::stateNow() const
{
    return remoteStateJson(snapshot_, clock::now());
}

bool RemoteDesk::isOwnId(std::string_view id) const
{
    return !snapshot_.controllerId.empty() && remote::equalInConstantTime(id, snapshot_.controllerId);
}

bool RemoteDesk::authorized(std::string_view presented) const
{
    try {
        return key_->matches(presented);
    } catch (const std::exception&) {
        return false;  // no key can be read: nothing is let through
    }
}

QCoro::Task<std::optional<RemoteRefusal>> RemoteDesk::run(std::string name, Json args)
{
    auto self = shared_from_this();
    auto read = readRemoteCommand(name, args);
    if (auto* refusal = std::get_if<RemoteRefusal>(&read))
        co_return std::move(*refusal);
    std::optional<RemoteRefusal> refusal;
    try {
        refusal = co_await carryOut(std::get<RemoteCommand>(std::move(read)));
    } catch (const std::exception&) {
        refusal = RemoteRefusal{503, "unavailable", "The command could not be carried out just now; try again."};
    }
    if (!refusal)
        consumer_->rebuild();  // what the command changed, as followers will see it
    co_return refusal;
}

QCoro::Task<std::optional<RemoteRefusal>> RemoteDesk::carryOut(RemoteCommand command)
{
    auto self = shared_from_this();
    const auto cues = state::readNotifier(container_, liveCuesProvider);
    // Copied: the snapshot may change while the command waits for the runner.
    const std::vector<std::string> saved = snapshot_.savedMessages;
    CommandContext context{.savedMessages = saved, .blackout = cues->state()->content().blackout};
    std::optional<ScheduleRef> target;
    if (actsOnSchedule(command.command) && command.schedule) {
        const bool known = std::any_of(snapshot_.schedules.begin(), snapshot_.schedules.end(),
                                       [&](const auto& entry) { return entry.first == *command.schedule; });
        if (!known)
            co_return RemoteRefusal{404, "not_found", "This controller has no schedule with this id."};
        target = ScheduleRef{snapshot_.controllerId, *command.schedule};
    } else if (actsOnSchedule(command.command) && snapshot_.schedule) {
        target = snapshot_.schedule->ref;
    }
    if (!target) {
        // Without a schedule: what needs none is carried out, what needs one is refused.
        const CommandOutcome outcome = applyCommand(command.command, context, clock::now());
        if (const auto* refused = std::get_if<Refused>(&outcome))
            co_return refusalFor(*refused);
        co_await pacelark::carryOut(outcome, nullptr, cues);
        co_return std::nullopt;
    }

    const auto ids = std::make_pair(target->sourceId, target->scheduleId);
    const auto provider = localScheduleProvider(ids);
    // Held open while the command runs, as the schedule page holds it.
    const auto open = state::listen(container_, provider, [](auto*, auto&) {});
    const ScheduleState state = co_await state::future(container_, provider);
    const auto runner = state::readNotifier(container_, provider);
    context.schedule = &state;
    const std::vector<TimerOptions> options = runner->entryOptionsList();
    context.entryOptions = options;
    const CommandOutcome outcome = applyCommand(command.command, context, clock::now());
    if (const auto* refused = std::get_if<Refused>(&outcome))
        co_return refusalFor(*refused);
    co_await pacelark::carryOut(outcome, runner, cues);
    // The runner's state after the command, for the answer.
    co_await state::future(container_, provider);
    co_return std::nullopt;
}

}  // namespace pacelark
