#pragma once

#include "services/branding/logo_check.h"

#include <QByteArray>
#include <QColor>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>

namespace pacelark {

// A controller's branding for its displays, the content of controllers/<id>/branding/current:
// "background" and "accent" ("#RRGGBB"), "logo" (the image's bytes in base64) with "logo_type"
// ("png", "jpeg", "svg"). Every member is optional and left out while unset; no document means
// the displays look as without branding.
struct Branding {
    std::optional<QColor> background;
    std::optional<QColor> accent;
    QByteArray logo;
    LogoType logoType = LogoType::png;

    bool hasLogo() const { return !logo.isEmpty(); }
    friend bool operator==(const Branding&, const Branding&) = default;

    nlohmann::ordered_json toMap() const;
    // The branding a document holds, or why it cannot be shown, in words: a colour not in the
    // "#RRGGBB" form, a logo that checkLogo refuses or whose type is not what it says. A peer
    // wrote it: nothing in it is taken unchecked.
    static std::variant<Branding, std::string> fromMap(const nlohmann::ordered_json& map);
};

// Branding with the logo from `bytes` (a file the user chose), or why the logo is refused.
std::variant<Branding, std::string> withLogo(Branding branding, const QByteArray& bytes);

}  // namespace pacelark
