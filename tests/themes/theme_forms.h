#pragma once

// The six forms of the product's themes as the scheme generator is asked for them.
#include "themes/color/scheme_options.h"

#include <string>
#include <vector>

namespace pacelark::color::testing {

struct ThemeForm {
    std::string name;
    SchemeOptions options;
    bool dark;
};

inline std::vector<ThemeForm> productThemeForms()
{
    using V = SchemeVariant;
    using M = SurfaceMode;
    const QColor warning(0xFF, 0xD7, 0x40);
    const QColor overtime(0xFF, 0x26, 0x00);
    return {
        {"default light",
         {QColor(0x27, 0x6A, 0x49), V::Soft, M::HighSurfaceLowBackground, 4, false},
         false},
        {"default dark", {QColor(0x7A, 0xB8, 0x93), V::Soft, M::Level, 0, true}, true},
        {"warning light", {warning, V::Fidelity, M::Level, 4, true}, false},
        {"warning dark", {warning, V::Fidelity, M::Level, 0, true}, true},
        {"overtime light", {overtime, V::Fidelity, M::Level, 4, true}, false},
        {"overtime dark", {overtime, V::Fidelity, M::Level, 0, true}, true},
    };
}

}  // namespace pacelark::color::testing
