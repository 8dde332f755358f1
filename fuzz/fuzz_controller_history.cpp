// The controller history preference: any stored text reads as a history (empty when it cannot
// be read), and what is written back reads the same.
#include "fuzz_support.h"

#include "features/controller_selector/controller_history_text.h"
#include "services/preferences/setting_codec.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ControllerHistoryEntries entries = decodeSetting<ControllerHistoryCodec>(std::string(fuzz::asText(data, size)));
    fuzz::require(decodeSetting<ControllerHistoryCodec>(encodeSetting<ControllerHistoryCodec>(entries)) == entries,
                  "the history survives a round trip");
    return 0;
}
