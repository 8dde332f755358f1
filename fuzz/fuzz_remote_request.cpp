// What a peer sends the remote-control server before anything acts on it: a request's head (read
// by the server's own guard ahead of the HTTP parser), the path of its target, and a command with
// its JSON arguments.
#include "fuzz_support.h"

#include "engine/remote/remote_command.h"
#include "models/json_text.h"
#include "services/remote/http/request_head.h"
#include "services/remote/http/request_path.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));

    if (const auto end = remote::headEnd(bytes)) {
        fuzz::require(*end <= static_cast<std::size_t>(bytes.size()), "a head ends within what was read");
        const QByteArray read = bytes.left(static_cast<qsizetype>(*end));
        const remote::RequestHead head = remote::readHead(read);
        fuzz::require(head.headBytes == *end, "the head's length is what was read");
        // A head ends at its blank line, or at the first bare line end, which is never well formed.
        fuzz::require(read.endsWith("\r\n\r\n") || !head.wellFormed, "a bare line end is refused");
        fuzz::require(!head.webSocketUpgrade || bytes.toLower().contains("upgrade"), "an upgrade is asked for by name");
    }

    if (const auto segments = remote::pathSegments(bytes)) {
        for (const std::string& segment : *segments) {
            fuzz::require(!segment.empty() && segment != "." && segment != "..", "no empty or relative segment");
            fuzz::require(segment.find('/') == std::string::npos && segment.find('\0') == std::string::npos,
                          "no slash or NUL inside a segment");
        }
    }

    // "<command name>\n<JSON arguments>"
    const auto newline = text.find('\n');
    if (newline != std::string_view::npos) {
        fuzz::decodeOrReject([&] {
            const auto args = parseMapText(text.substr(newline + 1));
            const auto read = readRemoteCommand(text.substr(0, newline), args);
            if (const auto* refusal = std::get_if<RemoteRefusal>(&read))
                fuzz::require(refusal->status == 400 || refusal->status == 404, "a refusal is 400 or 404");
            else if (const auto* nudge = std::get_if<NudgeCommand>(&std::get<RemoteCommand>(read).command))
                fuzz::require(nudge->delta != Duration::zero(), "a nudge moves the timer");
        });
    }
    return 0;
}
