#pragma once

#include <QColor>

#include <optional>

namespace pacelark {

// The colours a branded display wears: the venue's background, text that reads on it (black or
// white, whichever has the higher contrast: never below 4.5:1, as WCAG asks of text), and the
// accent for the progress where it stands out from the background by 3:1 or more (graphics),
// else the text colour.
struct BrandingColors {
    QColor background;
    QColor text;
    QColor accent;
};

BrandingColors brandingColors(const QColor& background, const std::optional<QColor>& accent);

}  // namespace pacelark
