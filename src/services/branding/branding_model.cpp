/*
 * Converts a branding to and from its stored document. Reading goes member by member and stops at
 * the first problem, returning its text instead of a partly filled branding. A logo takes the same
 * path through withLogo and checkLogo whether it comes from a document or from a file, so the
 * stored type always follows from the image's bytes.
 */
#include "services/branding/branding_model.h"

#include <QRegularExpression>

namespace pacelark {
namespace {

std::string colourText(const QColor& colour)
{
    return colour.name(QColor::HexRgb).toUpper().toStdString();
}

// "#RRGGBB" only: no names, no alpha, nothing the colour parser would guess at.
std::variant<std::optional<QColor>, std::string> colourOf(const nlohmann::ordered_json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end() || found->is_null())
        return std::optional<QColor>();
    // Static, so the expression is built once and reused by later calls.
    static const QRegularExpression form("^#[0-9A-Fa-f]{6}$");
    if (!found->is_string() || !form.match(QString::fromStdString(found->get<std::string>())).hasMatch())
        return std::string("The branding's ") + key + " colour is not of the form #RRGGBB.";
    return std::optional<QColor>(QColor(QString::fromStdString(found->get<std::string>())));
}

}  // namespace

nlohmann::ordered_json Branding::toMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    if (background)
        map["background"] = colourText(*background);
    if (accent)
        map["accent"] = colourText(*accent);
    // The two logo members are written together because fromMap refuses a logo without its type.
    if (hasLogo()) {
        map["logo"] = logo.toBase64().toStdString();
        map["logo_type"] = logoTypeName(logoType);
    }
    return map;
}

std::variant<Branding, std::string> Branding::fromMap(const nlohmann::ordered_json& map)
{
    if (!map.is_object())
        return std::string("The branding is not a document.");
    Branding branding;
    // Each key is paired with the member it fills; a missing or null colour leaves that member
    // unset.
    for (const auto& [key, target] : {std::pair{"background", &branding.background}, std::pair{"accent", &branding.accent}}) {
        auto colour = colourOf(map, key);
        if (const auto* problem = std::get_if<std::string>(&colour))
            return *problem;
        *target = std::get<0>(colour);
    }
    const auto logo = map.find("logo");
    if (logo == map.end() || logo->is_null())
        return branding;
    // Base64 is a third larger than the bytes: refused before it is decoded.
    if (!logo->is_string() || static_cast<qsizetype>(logo->get_ref<const std::string&>().size()) > (kMaxLogoBytes / 3 + 1) * 4)
        return std::string("The branding's logo is too large or not an image.");
    // The length test lets through (262144 / 3 + 1) * 4 = 349528 characters, which can hold 262146
    // bytes, so the exact limit is left to checkLogo. Without the abort option Qt would skip
    // invalid characters and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(logo->get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::string("The branding's logo is not an image.");
    auto with = withLogo(branding, *decoded);
    if (const auto* problem = std::get_if<std::string>(&with))
        return *problem;
    // The claimed type is only compared with the one found in the bytes; a missing claim is
    // refused like a wrong one.
    const auto type = map.find("logo_type");
    if (type == map.end() || !type->is_string() || type->get<std::string>() != logoTypeName(std::get<Branding>(with).logoType))
        return std::string("The branding's logo is not the kind of image it says.");
    return with;
}

std::variant<Branding, std::string> withLogo(Branding branding, const QByteArray& bytes)
{
    auto checked = checkLogo(bytes);
    if (const auto* problem = std::get_if<std::string>(&checked))
        return *problem;
    branding.logo = bytes;
    branding.logoType = std::get<CheckedLogo>(checked).type;
    return branding;
}

}  // namespace pacelark
