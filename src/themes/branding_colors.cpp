#include "themes/branding_colors.h"

#include "themes/color/contrast.h"

namespace pacelark {

BrandingColors brandingColors(const QColor& background, const std::optional<QColor>& accent)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // One of the two always reaches 4.58:1 at least, on any colour.
    const QColor text = color::contrastRatio(black, background) >= color::contrastRatio(white, background) ? black : white;
    const QColor shownAccent = accent && color::contrastRatio(*accent, background) >= 3.0 ? *accent : text;
    return {background, text, shownAccent};
}

}  // namespace pacelark
