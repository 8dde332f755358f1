#include "services/cloud_setup/cloud_config_text.h"

#include <algorithm>
#include <optional>

namespace pacelark::db {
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

[[noreturn]] void fail(int line, const std::string& what)
{
    throw CloudConfigError("Line " + std::to_string(line) + ": " + what);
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
            fail(line_, "unexpected character; only the configuration object can be read here.");
        fail(line_, "unexpected “" + std::string(1, c) + "”; only the configuration object can be read here.");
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
                    fail(startLine, "a comment is not closed.");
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
                fail(startLine, "a text in quotes is not closed.");
            const char c = text_[at_++];
            if (c == quote)
                return value;
            if (c == '\\') {
                const char escaped = at_ < text_.size() ? text_[at_++] : '\0';
                if (escaped != '"' && escaped != '\'' && escaped != '\\' && escaped != '/')
                    fail(startLine, "a text in quotes holds an escape that a configuration never has.");
                value += escaped;
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                fail(startLine, "a text in quotes holds a control character.");
            value += c;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

std::string describe(const Token& token)
{
    switch (token.kind) {
    case Token::end:
        return "the end of the text";
    case Token::text:
        return "a text in quotes";
    case Token::word:
    case Token::symbol:
        break;
    }
    return "“" + shown(token.value) + "”";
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
                fail(current_.line, "expected “{” or “const firebaseConfig =”, found " + describe(current_) + ".");
            advance();
            if (current_.kind != Token::word)
                fail(current_.line, "expected a name after the declaration, found " + describe(current_) + ".");
            advance();
            expect('=');
        }
        if (!isSymbol(current_, '{'))
            fail(current_.line, "expected “{”, found " + describe(current_) + ".");
        advance();
        members();
        if (isSymbol(current_, ';'))
            advance();
        if (current_.kind != Token::end)
            fail(current_.line, "unexpected " + describe(current_) + " after the configuration.");
        return std::move(result_);
    }

private:
    void advance() { current_ = tokens_.next(); }

    void expect(char symbol)
    {
        if (!isSymbol(current_, symbol))
            fail(current_.line, "expected “" + std::string(1, symbol) + "”, found " + describe(current_) + ".");
        advance();
    }

    // key: "text" pairs up to and including the closing brace; a trailing comma is allowed.
    void members()
    {
        while (!isSymbol(current_, '}')) {
            if (current_.kind != Token::word && current_.kind != Token::text)
                fail(current_.line, "expected an option name or “}”, found " + describe(current_) + ".");
            const std::string key = current_.value;
            const int line = current_.line;
            advance();
            expect(':');
            if (current_.kind != Token::text)
                fail(current_.line, "the value of " + shown(key) + " must be a text in quotes.");
            take(key, current_.value, line);
            advance();
            if (isSymbol(current_, ','))
                advance();
            else if (!isSymbol(current_, '}'))
                fail(current_.line, "expected “,” or “}”, found " + describe(current_) + ".");
        }
        advance();
    }

    void take(const std::string& key, std::string value, int line)
    {
        for (const auto& field : cloudOptionFields()) {
            if (field.name != key)
                continue;
            if (std::find(seen_.begin(), seen_.end(), key) != seen_.end())
                fail(line, key + " is given twice.");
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
        {"apiKey", &CloudOptions::apiKey},
        {"authDomain", &CloudOptions::authDomain},
        {"projectId", &CloudOptions::projectId},
        {"storageBucket", &CloudOptions::storageBucket},
        {"messagingSenderId", &CloudOptions::messagingSenderId},
        {"appId", &CloudOptions::appId},
        {"measurementId", &CloudOptions::measurementId},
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

void checkCloudOptions(const CloudOptions& options)
{
    if (options.projectId.empty())
        throw CloudConfigError("The configuration has no projectId.");
    if (!isValidProjectId(options.projectId)) {
        const std::string id = isPlainOption(options.projectId) ? "“" + shown(options.projectId) + "”" : "The projectId";
        throw CloudConfigError(id + " is not a project id: a project id has 6 to 30 lower-case letters, digits "
                                    "and hyphens, and starts with a letter.");
    }
    for (const auto& field : cloudOptionFields()) {
        if (!isPlainOption(options.*field.member))
            throw CloudConfigError("The value of " + std::string(field.name)
                                   + " is not a plain option: it must be short, without spaces or quotes.");
    }
}

PastedCloudConfig parseCloudConfigText(std::string_view text)
{
    if (text.size() > kMaxTextLength)
        throw CloudConfigError("The text is too long to be a web-app configuration.");
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }))
        throw CloudConfigError("Paste the web-app configuration: the part in braces, { apiKey: … }.");
    PastedCloudConfig pasted = Parser(text).parse();
    checkCloudOptions(pasted.options);
    return pasted;
}

}  // namespace pacelark::db
