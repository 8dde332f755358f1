#include "services/cloud_setup/cloud_config_file.h"

#include "services/cloud_setup/cloud_config_text.h"
#include "utils/durable_file.h"

#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <system_error>

namespace pacelark::cloud_setup {
namespace {

// Seven short options take a few hundred bytes.
constexpr std::size_t kMaxConfigSize = 64 * 1024;

}  // namespace

QString cloudConfigFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/pacelark/cloud-connection.json";
}

std::optional<db::CloudOptions> readCloudConfigFile(const QString& path)
{
    std::optional<std::string> text;
    try {
        text = readFileIfPresent(path.toStdString(), kMaxConfigSize);
    } catch (const std::system_error&) {
        throw CloudConfigError({.kind = CloudConfigProblem::Kind::storedUnreadable});
    }
    if (!text)
        return std::nullopt;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object())
        throw CloudConfigError({.kind = CloudConfigProblem::Kind::storedDamaged});
    db::CloudOptions options;
    for (const auto& field : cloudOptionFields()) {
        const auto value = json.find(std::string(field.name));
        if (value == json.end())
            continue;
        if (!value->is_string())
            throw CloudConfigError({.kind = CloudConfigProblem::Kind::storedDamaged});
        options.*field.member = value->get<std::string>();
    }
    checkCloudOptions(options);
    return options;
}

void writeCloudConfigFile(const QString& path, const db::CloudOptions& options)
{
    checkCloudOptions(options);
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& field : cloudOptionFields()) {
        if (!(options.*field.member).empty())
            json[std::string(field.name)] = options.*field.member;
    }
    replaceFileDurably(path.toStdString(), json.dump(2) + "\n");
}

void removeCloudConfigFile(const QString& path)
{
    removeFileDurably(path.toStdString());
}

}  // namespace pacelark::cloud_setup
