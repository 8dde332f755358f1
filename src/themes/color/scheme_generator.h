#pragma once

#include "themes/color/color_scheme.h"
#include "themes/color/scheme_options.h"

namespace pacelark::color {

// The light (dark = false) or dark form of the Material 3 scheme grown from options.key.
//
// Roles take the usual Material 3 tones of their palettes (light primary 40, dark 80,
// containers 90 / 30, ...). The fidelity variant replaces the primary container by the key
// colour (see SchemeVariant). Then the surfaces are tinted toward the primary colour by the
// blend level and, if asked, the "on" colours too, never below a 4.5:1 contrast they had.
ColorScheme generateScheme(const SchemeOptions& options, bool dark);

}  // namespace pacelark::color
