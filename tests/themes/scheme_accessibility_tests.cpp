// Every text colour the views draw stays readable (WCAG AA, 4.5:1) on the background it is
// drawn on, in all six product forms and under the strongest tinting the options allow.
#include "themes/color/contrast.h"
#include "themes/color/scheme_generator.h"
#include "themes/theme_forms.h"

#include <gtest/gtest.h>

namespace pacelark::color {
namespace {

using testing::ThemeForm;

struct TextOnBackground {
    const char* pair;
    QColor ColorScheme::*text;
    QColor ColorScheme::*background;
};

using S = ColorScheme;
const TextOnBackground kTextPairs[] = {
    {"onSurface/surface", &S::onSurface, &S::surface},
    {"onSurface/surfaceContainerLowest", &S::onSurface, &S::surfaceContainerLowest},
    {"onSurface/surfaceContainer", &S::onSurface, &S::surfaceContainer},
    {"onPrimaryContainer/primaryContainer", &S::onPrimaryContainer, &S::primaryContainer},
    {"onPrimary/primary", &S::onPrimary, &S::primary},
    {"onErrorContainer/errorContainer", &S::onErrorContainer, &S::errorContainer},
    {"onSurfaceVariant/surface", &S::onSurfaceVariant, &S::surface},
    {"onBackground/background", &S::onBackground, &S::background},
    {"primary/surface", &S::primary, &S::surface},
    {"primary/surfaceContainer", &S::primary, &S::surfaceContainer},
};

void expectReadable(const ThemeForm& form)
{
    const ColorScheme scheme = generateScheme(form.options, form.dark);
    for (const auto& p : kTextPairs) {
        EXPECT_GE(contrastRatio(scheme.*p.text, scheme.*p.background), 4.5)
            << form.name << ": " << p.pair << " " << (scheme.*p.text).name().toStdString()
            << " on " << (scheme.*p.background).name().toStdString();
    }
}

TEST(SchemeAccessibility, ProductFormsKeepTextReadable)
{
    for (const ThemeForm& form : testing::productThemeForms()) {
        expectReadable(form);
    }
}

TEST(SchemeAccessibility, StrongestTintingKeepsTextReadable)
{
    for (ThemeForm form : testing::productThemeForms()) {
        form.options.blendLevel = 40;
        form.options.blendOnColors = true;
        for (SurfaceMode mode : {SurfaceMode::Level, SurfaceMode::HighSurfaceLowBackground}) {
            form.options.surfaceMode = mode;
            expectReadable(form);
        }
    }
}

TEST(SchemeAccessibility, FidelityContainerTextReadsForKeysOfEveryTone)
{
    // Keys across the tone range, including the mid tones where neither black nor white text
    // reads well on the key itself.
    for (int grey : {0x10, 0x40, 0x60, 0x70, 0x77, 0x80, 0x88, 0x90, 0xB0, 0xF0}) {
        for (const QColor& key : {QColor(grey, grey / 2, 0), QColor(0, grey, grey / 3),
                                  QColor(grey / 4, grey / 4, grey)}) {
            for (bool dark : {false, true}) {
                const ColorScheme scheme =
                    generateScheme({key, SchemeVariant::Fidelity, SurfaceMode::Level, 20, true},
                                   dark);
                EXPECT_GE(contrastRatio(scheme.onPrimaryContainer, scheme.primaryContainer), 4.5)
                    << key.name().toStdString() << (dark ? " dark" : " light");
            }
        }
    }
}

}  // namespace
}  // namespace pacelark::color
