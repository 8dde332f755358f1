#include "features/schedule_view/stage_cues_view_model.h"

#include "engine/apply_command.h"
#include "engine/carry_out.h"
#include "engine/live_cues.h"
#include "utils/detached_task.h"
#include "models/text_length.h"
#include "services/preferences/saved_messages.h"

namespace pacelark {

StageCuesViewModel::StageCuesViewModel(QObject* parent) : ViewModel(parent)
{
}

int StageCuesViewModel::maxMessageLength() const
{
    return static_cast<int>(MCues::kMaxMessageLength);
}

void StageCuesViewModel::build(state::Ref ref)
{
    const MCuesPtr cues = ref.watch(liveCuesProvider);
    cues_ = ref.readNotifier(liveCuesProvider);
    const MCues::Content& content = cues->content();
    messageShown_ = content.messageShown && !content.message.empty();
    shownMessage_ = messageShown_ ? QString::fromStdString(content.message) : QString();
    messageFlash_ = messageShown_ && content.messageFlash;
    blackout_ = content.blackout;
    problem_ = ref.watch(cueWritesProvider) == CueWrites::Refused
        ? QStringLiteral("The cloud database turned down the message, flash and blackout, so displays do not "
                         "see them. Update its security rules (see the cloud set-up guide).")
        : QString();
    saved_ = ref.readNotifier(savedMessagesProvider);
    savedMessages_.clear();
    for (const auto& text : ref.watch(savedMessagesProvider).messages)
        savedMessages_.append(QString::fromStdString(text));
    emit changed();
}

void StageCuesViewModel::run(const OperatorCommand& command)
{
    if (!cues_)
        return;
    std::vector<std::string> saved;
    for (const QString& text : savedMessages_)
        saved.push_back(text.toStdString());
    const CommandContext context{.savedMessages = saved, .blackout = cues_->state()->content().blackout};
    runDetached(carryOut(applyCommand(command, context, clock::now()), nullptr, cues_));
}

void StageCuesViewModel::message(const QString& text, bool flash)
{
    run(MessageCommand{.text = text.toStdString(), .flash = flash});
}

void StageCuesViewModel::hideMessage()
{
    run(HideMessageCommand{});
}

void StageCuesViewModel::flash()
{
    run(FlashCommand{});
}

void StageCuesViewModel::blackout()
{
    run(BlackoutCommand{});
}

void StageCuesViewModel::saveMessage(const QString& text)
{
    if (!saved_)
        return;
    const std::string trimmed = std::string(cutToCodePoints(text.trimmed().toStdString(), MCues::kMaxMessageLength));
    // A lost write only loses this one saved message; the list shown follows the store.
    saved_->showAndStoreLater(saved_->state().adding(trimmed));
}

void StageCuesViewModel::removeSavedMessage(int index)
{
    if (index < 0 || !saved_)
        return;
    // As for saving: a lost write only brings the message back at the next start.
    saved_->showAndStoreLater(saved_->state().removing(static_cast<std::size_t>(index)));
}

}  // namespace pacelark
