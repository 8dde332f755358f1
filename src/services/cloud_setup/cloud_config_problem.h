#pragma once

#include <stdexcept>
#include <string>

namespace pacelark::cloud_setup {

// Why a cloud configuration (pasted or stored) cannot be used, with what the settings need to
// say so. Nothing here ever holds the API key whole: names and tokens are cut short.
struct CloudConfigProblem {
    enum class Kind {
        // The pasted text as a whole.
        tooLong,
        empty,
        // At `line` of the pasted text.
        unexpectedCharacter,  // a character outside the printable ones
        unexpectedSymbol,     // `subject`: the character
        commentNotClosed,
        textNotClosed,
        unknownEscape,
        controlCharacter,
        expectedStart,       // neither "{" nor a declaration; `found`
        expectedName,        // no name after const/let/var; `found`
        expectedSymbol,      // `subject`: the symbol; `found`
        expectedOptionName,  // `found`
        expectedCommaOrEnd,  // `found`
        valueNotText,        // `subject`: the key
        givenTwice,          // `subject`: the key
        trailing,            // `found` after the closing brace
        // The options.
        noProjectId,
        notAProjectId,   // `subject`: the id, empty when it is not plain enough to be shown
        notPlainOption,  // `subject`: the option's name
        // The stored file.
        storedUnreadable,
        storedDamaged,
    };
    // What stood where something else was expected.
    enum class Found { endOfText, textInQuotes, token };

    Kind kind = Kind::empty;
    int line = 0;  // 0: not about one line
    std::string subject;
    Found found = Found::endOfText;
    std::string foundToken;  // for Found::token, cut short when long
};

// A configuration that cannot be used. `problem()` says why; what() is a short technical form
// for logs, which never holds the API key whole.
class CloudConfigError : public std::runtime_error {
public:
    explicit CloudConfigError(CloudConfigProblem problem);
    const CloudConfigProblem& problem() const { return problem_; }

private:
    CloudConfigProblem problem_;
};

}  // namespace pacelark::cloud_setup
