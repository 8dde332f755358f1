#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

namespace pacelark::remote {

// One file of the web display, shipped inside the binary.
struct WebAsset {
    QByteArray bytes;
    std::string contentType;
};

// The file called `name` ("index.html", "display.html", "display.css", "display.js"); nothing
// for any other name.
std::optional<WebAsset> webAsset(std::string_view name);

}  // namespace pacelark::remote
