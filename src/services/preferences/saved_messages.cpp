#include "services/preferences/saved_messages.h"

#include "models/cues_model.h"
#include "models/text_length.h"

#include <algorithm>

namespace pacelark {

std::vector<std::string> SavedMessages::presets()
{
    return {"Wrap up", "5 minutes left", "Take one more question", "Speak up, please", "Mic off", "Time is up"};
}

SavedMessages SavedMessages::adding(const std::string& text) const
{
    SavedMessages next = *this;
    if (!text.empty() && std::find(messages.begin(), messages.end(), text) == messages.end())
        next.messages.push_back(text);
    return next;
}

SavedMessages SavedMessages::removing(std::size_t index) const
{
    SavedMessages next = *this;
    if (index < next.messages.size())
        next.messages.erase(next.messages.begin() + static_cast<std::ptrdiff_t>(index));
    return next;
}

SavedMessages SavedMessagesCodec::fromJson(const nlohmann::ordered_json& object)
{
    const auto& list = object.at(recordMembers[0]);
    if (!list.is_array())
        throw std::invalid_argument("saved messages are not a list");
    SavedMessages saved;
    saved.messages.clear();
    for (const auto& entry : list) {
        if (!entry.is_string())
            continue;
        const auto text = entry.get<std::string>();
        if (!text.empty() && codePointCount(text) <= MCues::kMaxMessageLength)
            saved.messages.push_back(text);
    }
    return saved;
}

nlohmann::ordered_json SavedMessagesCodec::toJson(const SavedMessages& saved)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object[recordMembers[0]] = saved.messages;
    return object;
}

}  // namespace pacelark
