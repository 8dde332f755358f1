#include "services/cloud_setup/cloud_config_text.h"

#include <algorithm>
#include <optional>

namespace pacelark::cloud_setup {
namespace {

// Longer than any configuration a console shows; a bigger paste is something else.
constexpr std::size_t kMaxTextLength = 16 * 1024;
constexpr std::size_t kMaxOptionLength = 256;
// Cut short enough that no API key (39 characters) is ever shown whole in a message.
constexpr std::size_t kMaxShownKeyLength = 24;

struct Token {
    enum Kind { word, text, symbol, end } kind = end;
    std::string value;  // the word, the text without quotes, or the symbol
    int line = 1;
};

using Kind = CloudConfigProblem::Kind;

[[noreturn]] void fail(int line, Kind kind, std::string subject = {})
{
    throw CloudConfigError({.kind = kind, .line = line, .subject = std::move(subject)});
}

bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isWordChar(char c)
{
    return isWordStart(c) || (c >= '0' && c <= '9');
}

// A word or symbol as the user may see it in a message, cut short when long.
std::string shown(std::string_view text)
{
    if (text.size() <= kMaxShownKeyLength)
        return std::string(text);
    return std::string(text.substr(0, kMaxShownKeyLength)) + "…";
}

// Splits the text into words, quoted texts and the symbols of an object literal, skipping
// white space and comments.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    Token next()
    {
        skipSpaceAndComments();
        Token token;
        token.line = line_;
        if (at_ >= text_.size())
            return token;
        const char c = text_[at_];
        // Numbers read as words too, so that a number value is refused as "not a text".
        if (isWordChar(c)) {
            const std::size_t start = at_;
            while (at_ < text_.size() && isWordChar(text_[at_]))
                ++at_;
            token.kind = Token::word;
            token.value = std::string(text_.substr(start, at_ - start));
            return token;
        }
        if (c == '"' || c == '\'') {
            token.kind = Token::text;
            token.value = quoted(c);
            return token;
        }
        if (c == '{' || c == '}' || c == ':' || c == ',' || c == '=' || c == ';') {
            ++at_;
            token.kind = Token::symbol;
            token.value = std::string(1, c);
            return token;
        }
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            fail(line_, Kind::unexpectedCharacter);
        fail(line_, Kind::unexpectedSymbol, std::string(1, c));
    }

private:
    void skipSpaceAndComments()
    {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
            } else if (text_.substr(at_, 2) == "/*") {
                const int startLine = line_;
                const auto close = text_.find("*/", at_ + 2);
                if (close == std::string_view::npos)
                    fail(startLine, Kind::commentNotClosed);
                line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(at_),
                                                     text_.begin() + static_cast<std::ptrdiff_t>(close), '\n'));
                at_ = close + 2;
            } else {
                return;
            }
        }
    }

    // The text between matching quotes; only the escapes of quotes, slashes and backslashes.
    std::string quoted(char quote)
    {
        const int startLine = line_;
        std::string value;
        ++at_;
        while (true) {
            if (at_ >= text_.size() || text_[at_] == '\n')
                fail(startLine, Kind::textNotClosed);
            const char c = text_[at_++];
            if (c == quote)
                return value;
            if (c == '\\') {
                const char escaped = at_ < text_.size() ? text_[at_++] : '\0';
                if (escaped != '"' && escaped != '\'' && escaped != '\\' && escaped != '/')
                    fail(startLine, Kind::unknownEscape);
                value += escaped;
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                fail(startLine, Kind::controlCharacter);
            value += c;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Where `token` stood instead of what `kind` expected.
[[noreturn]] void failAt(const Token& token, Kind kind, std::string subject = {})
{
    CloudConfigProblem problem{.kind = kind, .line = token.line, .subject = std::move(subject)};
    switch (token.kind) {
    case Token::end:
        problem.found = CloudConfigProblem::Found::endOfText;
        break;
    case Token::text:
        problem.found = CloudConfigProblem::Found::textInQuotes;
        break;
    case Token::word:
    case Token::symbol:
        problem.found = CloudConfigProblem::Found::token;
        problem.foundToken = shown(token.value);
        break;
    }
    throw CloudConfigError(std::move(problem));
}

bool isSymbol(const Token& token, char symbol)
{
    return token.kind == Token::symbol && token.value.size() == 1 && token.value[0] == symbol;
}

class Parser {
public:
    explicit Parser(std::string_view text) : tokens_(text) { advance(); }

    PastedCloudConfig parse()
    {
        if (current_.kind == Token::word) {
            if (current_.value != "const" && current_.value != "let" && current_.value != "var")
                failAt(current_, Kind::expectedStart);
            advance();
            if (current_.kind != Token::word)
                failAt(current_, Kind::expectedName);
            advance();
            expect('=');
        }
        if (!isSymbol(current_, '{'))
            failAt(current_, Kind::expectedSymbol, "{");
        advance();
        members();
        if (isSymbol(current_, ';'))
            advance();
        if (current_.kind != Token::end)
            failAt(current_, Kind::trailing);
        return std::move(result_);
    }

private:
    void advance() { current_ = tokens_.next(); }

    void expect(char symbol)
    {
        if (!isSymbol(current_, symbol))
            failAt(current_, Kind::expectedSymbol, std::string(1, symbol));
        advance();
    }

    // key: "text" pairs up to and including the closing brace; a trailing comma is allowed.
    void members()
    {
        while (!isSymbol(current_, '}')) {
            if (current_.kind != Token::word && current_.kind != Token::text)
                failAt(current_, Kind::expectedOptionName);
            const std::string key = current_.value;
            const int line = current_.line;
            advance();
            expect(':');
            if (current_.kind != Token::text)
                fail(current_.line, Kind::valueNotText, shown(key));
            take(key, current_.value, line);
            advance();
            if (isSymbol(current_, ','))
                advance();
            else if (!isSymbol(current_, '}'))
                failAt(current_, Kind::expectedCommaOrEnd);
        }
        advance();
    }

    void take(const std::string& key, std::string value, int line)
    {
        for (const auto& field : cloudOptionFields()) {
            if (field.name != key)
                continue;
            if (std::find(seen_.begin(), seen_.end(), key) != seen_.end())
                fail(line, Kind::givenTwice, key);
            seen_.push_back(key);
            result_.options.*field.member = std::move(value);
            return;
        }
        const std::string name = shown(key);
        auto& ignored = result_.ignoredKeys;
        if (std::find(ignored.begin(), ignored.end(), name) == ignored.end())
            ignored.push_back(name);
    }

    Tokenizer tokens_;
    Token current_;
    PastedCloudConfig result_;
    std::vector<std::string> seen_;
};

bool isPlainOption(std::string_view value)
{
    return value.size() <= kMaxOptionLength && std::all_of(value.begin(), value.end(), [](char c) {
               return c > 0x20 && c < 0x7f && c != '"' && c != '\'' && c != '\\';
           });
}

}  // namespace

const std::array<CloudOptionField, 7>& cloudOptionFields()
{
    static const std::array<CloudOptionField, 7> fields{{
        {"apiKey", &db::CloudOptions::apiKey},
        {"authDomain", &db::CloudOptions::authDomain},
        {"projectId", &db::CloudOptions::projectId},
        {"storageBucket", &db::CloudOptions::storageBucket},
        {"messagingSenderId", &db::CloudOptions::messagingSenderId},
        {"appId", &db::CloudOptions::appId},
        {"measurementId", &db::CloudOptions::measurementId},
    }};
    return fields;
}

bool isValidProjectId(std::string_view id)
{
    if (id.size() < 6 || id.size() > 30 || !(id.front() >= 'a' && id.front() <= 'z') || id.back() == '-')
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

std::string maskedApiKey(std::string_view key)
{
    if (key.empty())
        return {};
    if (key.size() < 12)
        return "•••";
    return std::string(key.substr(0, 4)) + "…" + std::string(key.substr(key.size() - 3));
}

void checkCloudOptions(const db::CloudOptions& options)
{
    if (options.projectId.empty())
        throw CloudConfigError({.kind = Kind::noProjectId});
    if (!isValidProjectId(options.projectId)) {
        throw CloudConfigError({.kind = Kind::notAProjectId,
                                .subject = isPlainOption(options.projectId) ? shown(options.projectId) : std::string()});
    }
    for (const auto& field : cloudOptionFields()) {
        if (!isPlainOption(options.*field.member))
            throw CloudConfigError({.kind = Kind::notPlainOption, .subject = std::string(field.name)});
    }
}

PastedCloudConfig parseCloudConfigText(std::string_view text)
{
    if (text.size() > kMaxTextLength)
        throw CloudConfigError({.kind = Kind::tooLong});
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }))
        throw CloudConfigError({.kind = Kind::empty});
    PastedCloudConfig pasted = Parser(text).parse();
    checkCloudOptions(pasted.options);
    return pasted;
}

}  // namespace pacelark::cloud_setup
