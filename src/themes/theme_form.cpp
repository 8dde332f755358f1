#include "themes/theme_form.h"

#include "themes/color/contrast.h"
#include "themes/color/scheme_generator.h"

namespace pacelark {
namespace {

using color::SchemeOptions;
using color::SchemeVariant;
using color::SurfaceMode;

const QColor kDefaultLightKey(0x27, 0x6A, 0x49);
const QColor kDefaultDarkKey(0x7A, 0xB8, 0x93);
const QColor kWarningKey(0xFF, 0xD7, 0x40);
const QColor kOvertimeKey(0xFF, 0x26, 0x00);

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](float a, float b) { return a + (b - a) * static_cast<float>(share); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

// Hover, focus and pressed layers take the surface tint; disabled controls lean toward it.
InteractionColors tintedInteraction(const color::ColorScheme& scheme)
{
    const QColor tint = scheme.surfaceTint;
    return InteractionColors{
        withAlpha(tint, 0.08),
        withAlpha(tint, 0.12),
        withAlpha(tint, 0.12),
        withAlpha(tint, 0.12),
        withAlpha(mix(scheme.onSurface, tint, 0.3), 0.38),
    };
}

// Primary where it stands out from the page (3:1, as controls need), else the page's text
// colour: a warning page is the yellow key colour itself, on which a light primary vanishes.
QColor accentOn(const QColor& page, const color::ColorScheme& scheme, const QColor& pageText)
{
    return color::contrastRatio(scheme.primary, page) >= 3.0 ? scheme.primary : pageText;
}

// Text contrast a message needs on its band (WCAG AA for body text), and the least contrast at
// which a band still shows as one on the page.
constexpr double kMessageTextContrast = 4.5;
constexpr double kBandFromPage = 1.2;

// The primary container where it stands out from the page; on a warning or overtime page, which
// is the primary container itself, the plainest surface. Its own text colour when that reads,
// else black or white, whichever reads better.
void applyMessageBand(ThemeForm& form)
{
    const auto& s = form.scheme;
    const bool containerShows = color::contrastRatio(s.primaryContainer, form.pageBackground) >= kBandFromPage;
    form.messageBand = containerShows ? s.primaryContainer : s.surfaceContainerLowest;
    form.onMessageBand = containerShows ? s.onPrimaryContainer : s.onSurface;
    if (color::contrastRatio(form.onMessageBand, form.messageBand) < kMessageTextContrast) {
        const QColor black(0, 0, 0);
        const QColor white(255, 255, 255);
        form.onMessageBand = color::contrastRatio(black, form.messageBand) >= color::contrastRatio(white, form.messageBand)
                                 ? black
                                 : white;
    }
}

void applyPageSettings(ThemeForm& form)
{
    const auto& s = form.scheme;
    if (form.family == ThemeFamily::standard) {
        form.pageBackground = form.dark() ? s.surfaceContainerLowest : s.surface;
        form.pageForeground = s.onSurface;
        form.appBarBackground = s.surface;
        form.appBarForeground = s.onSurface;
    } else {
        form.pageBackground = s.primaryContainer;
        form.pageForeground = s.onPrimaryContainer;
        form.appBarBackground = s.primaryContainer;
        form.appBarForeground = s.onPrimaryContainer;
    }
    form.pageAccent = accentOn(form.pageBackground, s, form.pageForeground);
    applyMessageBand(form);
    // The subtler divider of older Material: black or white at 12 %.
    form.divider = form.dark() ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31);
    form.interaction = tintedInteraction(s);
    form.density = VisualDensity::comfortable;
    form.textField = TextFieldLook{true, true, s.surfaceContainerHighest, s.outline};
}

}  // namespace

SchemeOptions themeSchemeOptions(ThemeFamily family, bool dark)
{
    switch (family) {
    case ThemeFamily::standard:
        if (dark)
            return SchemeOptions{kDefaultDarkKey, SchemeVariant::Soft, SurfaceMode::Level, 0, true};
        return SchemeOptions{kDefaultLightKey, SchemeVariant::Soft, SurfaceMode::HighSurfaceLowBackground, 4, false};
    case ThemeFamily::warning:
        return SchemeOptions{kWarningKey, SchemeVariant::Fidelity, SurfaceMode::Level, dark ? 0 : 4, true};
    case ThemeFamily::overtime:
        break;
    }
    return SchemeOptions{kOvertimeKey, SchemeVariant::Fidelity, SurfaceMode::Level, dark ? 0 : 4, true};
}

ThemeForm buildThemeForm(ThemeFamily family, bool dark)
{
    ThemeForm form;
    form.family = family;
    form.scheme = color::generateScheme(themeSchemeOptions(family, dark), dark);
    applyPageSettings(form);
    return form;
}

}  // namespace pacelark
