#pragma once

#include <QColor>

namespace pacelark::color {

// WCAG relative luminance (0 black .. 1 white) of a colour's RGB; alpha is ignored.
double relativeLuminance(const QColor& color);

// WCAG contrast ratio of two colours, 1 (same luminance) .. 21 (black on white); symmetric.
double contrastRatio(const QColor& foreground, const QColor& background);

}  // namespace pacelark::color
