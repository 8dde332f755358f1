// Cue documents: JSON text read as the cue record. The raw bytes also go through the cut a
// typed message gets, which must hold on text that is not UTF-8.
#include "fuzz_support.h"

#include "models/cues_model.h"
#include "models/json_text.h"
#include "models/text_length.h"

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    const std::string fitted = MCues::fittedMessage(text);
    fuzz::require(text.substr(0, fitted.size()) == fitted, "a cut message is a start of the typed one");
    fuzz::require(codePointCount(fitted) <= MCues::kMaxMessageLength, "a cut message fits");
    fuzz::require(codePointCount(text) <= MCues::kMaxMessageLength ? fitted.size() == text.size()
                                                                    : codePointCount(fitted) == MCues::kMaxMessageLength,
                  "a cut message loses only what is over the limit");
    MCues::Content typed;
    typed.message = fitted;
    (void)MCues(typed);  // must not throw

    fuzz::decodeOrReject([&] {
        const MCuesPtr cues = MCues::fromMap(parseMapText(text));
        const MCuesPtr back = MCues::fromMap(cues->toMap());
        fuzz::require(back->content() == cues->content(), "content survives a round trip");
        fuzz::require(back->toMap() == cues->toMap(), "map form survives a round trip");
        fuzz::require(back->withContent({})->toMap() == cues->unknownMembers(), "unknown members survive new content");
    });
    return 0;
}
