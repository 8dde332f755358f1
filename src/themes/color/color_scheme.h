#pragma once

#include <QColor>

#include <span>

namespace pacelark::color {

// Every Material 3 colour role of one light or dark form, as the views use them.
struct ColorScheme {
    bool dark = false;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor inversePrimary;
    QColor surfaceTint;

    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor surfaceDim;
    QColor surfaceBright;
};

// A role's name as Material spells it ("onPrimaryContainer") and where the scheme keeps it.
struct ColorRole {
    const char* name;
    QColor ColorScheme::*member;
};

// All roles of ColorScheme in declaration order, for code that handles them alike (handing a
// scheme to the views by name, checking every role).
std::span<const ColorRole> colorRoles();

}  // namespace pacelark::color
