#pragma once

#include "themes/color/color_scheme.h"
#include "themes/color/scheme_options.h"

// Tinting a finished scheme toward its primary colour, by a blend level of 0..40.
//
// A tint moves a colour's hue and chroma toward those of the tint colour and keeps its tone:
// surfaces take on the key's colour without getting darker or lighter, so text keeps the
// contrast the tone mapping gave it at every level.
namespace pacelark::color {

// Tints the surface roles and the background toward the surface tint. At level L the mix
// takes L % of the way in Level mode; in HighSurfaceLowBackground mode the surfaces take
// 1.5 × L % and the background 0.5 × L %. Level 0 changes nothing.
void blendSurfaces(ColorScheme& scheme, SurfaceMode mode, int level);

// Tints each "on" colour toward the colour of its family (onPrimary and onPrimaryContainer
// toward primary, onSurface toward the surface tint, ...) by L / 2 %. Should rounding take a
// colour below 4.5:1 against a background it is drawn on, the tint is weakened until it does
// not (a colour already below that is not made worse). Level 0 changes nothing.
void blendOnColors(ColorScheme& scheme, int level);

}  // namespace pacelark::color
