#pragma once

#include <QByteArray>
#include <QSize>

#include <string>
#include <variant>

namespace pacelark {

// The kinds of logo a venue may show, told by their content, never by a file's name.
enum class LogoType { png, jpeg, svg };

struct CheckedLogo {
    LogoType type;
    // In pixels; for an SVG the size it declares.
    QSize size;
};

// Bounds on a logo: it travels in a document that every display reads.
inline constexpr qsizetype kMaxLogoBytes = 256 * 1024;
inline constexpr int kMaxLogoSide = 4096;

// Checks a logo's bytes: a PNG, JPEG or SVG image within the bounds above, an SVG that refers
// to nothing outside itself (no external images, styles, fonts or entities) and that Qt SVG
// renders. The reason it is refused otherwise, in words for the user.
std::variant<CheckedLogo, std::string> checkLogo(const QByteArray& bytes);

// "png", "jpeg", "svg": the stored form of a type.
const char* logoTypeName(LogoType type);

}  // namespace pacelark
