/*
 * Keeps a constant table that pairs each colour role's name with a pointer to its ColorScheme
 * member, and exposes it as a read-only span, so that callers can loop over the roles of any
 * scheme.
 */
#include "themes/color/color_scheme.h"

#include <array>

namespace pacelark::color {
namespace {

// Text and member pointer come from the same token, so they cannot disagree, and an entry for a
// member that does not exist fails to compile.
#define PACELARK_ROLE(name) ColorRole{#name, &ColorScheme::name}
// The array's size follows from its entries, so a role added to ColorScheme but not here still
// compiles and is silently left out.
constexpr std::array kRoles{
    PACELARK_ROLE(primary),
    PACELARK_ROLE(onPrimary),
    PACELARK_ROLE(primaryContainer),
    PACELARK_ROLE(onPrimaryContainer),
    PACELARK_ROLE(secondary),
    PACELARK_ROLE(onSecondary),
    PACELARK_ROLE(secondaryContainer),
    PACELARK_ROLE(onSecondaryContainer),
    PACELARK_ROLE(tertiary),
    PACELARK_ROLE(onTertiary),
    PACELARK_ROLE(tertiaryContainer),
    PACELARK_ROLE(onTertiaryContainer),
    PACELARK_ROLE(error),
    PACELARK_ROLE(onError),
    PACELARK_ROLE(errorContainer),
    PACELARK_ROLE(onErrorContainer),
    PACELARK_ROLE(background),
    PACELARK_ROLE(onBackground),
    PACELARK_ROLE(surface),
    PACELARK_ROLE(onSurface),
    PACELARK_ROLE(surfaceVariant),
    PACELARK_ROLE(onSurfaceVariant),
    PACELARK_ROLE(outline),
    PACELARK_ROLE(outlineVariant),
    PACELARK_ROLE(shadow),
    PACELARK_ROLE(scrim),
    PACELARK_ROLE(inverseSurface),
    PACELARK_ROLE(inverseOnSurface),
    PACELARK_ROLE(inversePrimary),
    PACELARK_ROLE(surfaceTint),
    PACELARK_ROLE(surfaceContainerLowest),
    PACELARK_ROLE(surfaceContainerLow),
    PACELARK_ROLE(surfaceContainer),
    PACELARK_ROLE(surfaceContainerHigh),
    PACELARK_ROLE(surfaceContainerHighest),
    PACELARK_ROLE(surfaceDim),
    PACELARK_ROLE(surfaceBright),
};
#undef PACELARK_ROLE

}  // namespace

std::span<const ColorRole> colorRoles()
{
    return kRoles;
}

}  // namespace pacelark::color
