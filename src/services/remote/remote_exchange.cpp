#include "services/remote/remote_exchange.h"

namespace pacelark::remote {

RemoteReply jsonReply(int status, const nlohmann::ordered_json& body)
{
    // Invalid UTF-8 from a stored text is replaced, never a reason to fail the answer.
    const std::string text = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return {.status = status, .contentType = "application/json", .body = QByteArray::fromStdString(text)};
}

RemoteReply errorReply(int status, std::string_view code, std::string_view message)
{
    return jsonReply(status, {{"error", code}, {"message", message}});
}

}  // namespace pacelark::remote
