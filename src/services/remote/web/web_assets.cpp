#include "services/remote/web/web_assets.h"

#include <QFile>

#include <array>
#include <utility>

namespace pacelark::remote {
namespace {

// Only these names are looked up: a request never picks a resource path of its own.
constexpr std::array<std::pair<std::string_view, const char*>, 4> kAssets{{
    {"index.html", "text/html; charset=utf-8"},
    {"display.html", "text/html; charset=utf-8"},
    {"display.css", "text/css; charset=utf-8"},
    {"display.js", "text/javascript; charset=utf-8"},
}};

}  // namespace

std::optional<WebAsset> webAsset(std::string_view name)
{
    for (const auto& [known, type] : kAssets) {
        if (known != name)
            continue;
        QFile file(QStringLiteral(":/pacelark/web/") + QString::fromUtf8(known.data(), static_cast<qsizetype>(known.size())));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return WebAsset{file.readAll(), type};
    }
    return std::nullopt;
}

}  // namespace pacelark::remote
