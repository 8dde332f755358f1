#pragma once

#include <QColor>

namespace pacelark::color {

// How the palettes are drawn from the key colour.
enum class SchemeVariant {
    // Muted: low chroma everywhere, only the key's hue survives; a calm everyday look.
    Soft,
    // Faithful: the primary palette keeps the key's chroma and the primary container is the key
    // colour itself, moved in tone only where its text would not read.
    Fidelity,
};

// How the surface blend is shared between the surfaces and the page background.
enum class SurfaceMode {
    // Surfaces (cards, bars, containers) take more of the tint than the page background.
    HighSurfaceLowBackground,
    // Surfaces and background take the same share.
    Level,
};

// What generateScheme needs to build one scheme.
struct SchemeOptions {
    QColor key;  // the key colour; alpha is ignored, an invalid colour counts as black
    SchemeVariant variant = SchemeVariant::Soft;
    SurfaceMode surfaceMode = SurfaceMode::Level;
    int blendLevel = 0;          // 0 (untinted) .. 40; values outside are clamped
    bool blendOnColors = false;  // also tint the text ("on") colours, keeping them readable
};

}  // namespace pacelark::color
