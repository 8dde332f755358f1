#include "services/preferences/file_persister.h"

#include "utils/durable_file.h"
#include "utils/json_depth.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <system_error>

namespace pacelark {
namespace {

using Json = nlohmann::json;

// Settings, remembered controllers and one small state per schedule come to kilobytes; a file
// of this size is not the app's.
constexpr std::size_t kMaxPreferencesSize = 16 * 1024 * 1024;

// The file operations, with their failures as the store's own error.
template <typename Operation>
auto onFile(Operation&& operation)
{
    try {
        return operation();
    } catch (const std::system_error& e) {
        throw PreferencesError(std::string("preferences: ") + e.what());
    }
}

Json parse(const std::string& text, const QString& path)
{
    if (text.empty())
        return Json::object();
    // Rewriting the file walks every value, so a value nested without bound must not get in.
    if (nestsDeeperThan(text))
        throw PreferencesDamagedError(path);
    Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        throw PreferencesDamagedError(path);
    return json;
}

std::map<std::string, PreferenceValue> toEntries(const Json& json)
{
    std::map<std::string, PreferenceValue> entries;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            entries[key] = value.get<std::string>();
        } else if (value.is_array()) {
            std::vector<std::string> list;
            for (const auto& item : value) {
                if (item.is_string())
                    list.push_back(item.get<std::string>());
            }
            entries[key] = std::move(list);
        }
    }
    return entries;
}

}  // namespace

FilePersister::FilePersister(QString path) : path_(std::move(path))
{
}

std::map<std::string, PreferenceValue> FilePersister::load()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const std::string path = path_.toStdString();
    const std::string text = onFile([&] {
        FileLock lock(path + ".lock");
        return readFileIfPresent(path, kMaxPreferencesSize).value_or(std::string());
    });
    return toEntries(parse(text, path_));
}

void FilePersister::write(const std::string& key, const PreferenceValue& value)
{
    const std::string path = path_.toStdString();
    onFile([&] {
        FileLock lock(path + ".lock");
        Json json = parse(readFileIfPresent(path, kMaxPreferencesSize).value_or(std::string()), path_);
        std::visit([&](const auto& v) { json[key] = v; }, value);
        replaceFileDurably(path, json.dump());
    });
}

}  // namespace pacelark
