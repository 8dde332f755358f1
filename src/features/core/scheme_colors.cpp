/*
 * Holds the colour roles that QML binds to, filled with a generated light scheme until other
 * colours are set. The first AppColors built registers itself as the shared instance, which both
 * C++ and the QML singleton factory then return.
 */
#include "features/core/scheme_colors.h"

#include "themes/color/color_scheme.h"
#include "themes/color/scheme_generator.h"

#include <QQmlEngine>

namespace pacelark {
namespace {

// The default light form, so views have colours before the theme layer takes over.
QVariantMap defaultColors()
{
    color::SchemeOptions options;
    options.key = QColor("#276A49");
    options.variant = color::SchemeVariant::Soft;
    options.surfaceMode = color::SurfaceMode::HighSurfaceLowBackground;
    options.blendLevel = 4;
    const color::ColorScheme scheme = color::generateScheme(options, false);
    QVariantMap map;
    for (const auto& role : color::colorRoles())
        map[role.name] = scheme.*role.member;
    map["pageBackground"] = scheme.surface;
    map["appBarBackground"] = scheme.surface;
    map["appBarForeground"] = scheme.onSurface;
    map["divider"] = QColor(0, 0, 0, 31);
    map["dark"] = false;
    return map;
}

AppColors*& theInstance()
{
    static AppColors* instance = nullptr;
    return instance;
}

}  // namespace

// Passing `this` picks the base constructor for derived classes, which makes the subclass's own
// properties and methods visible to QML.
SchemeColors::SchemeColors(QObject* parent) : QQmlPropertyMap(this, parent)
{
}

void SchemeColors::setColors(const QVariantMap& colors)
{
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        // A role whose value is unchanged is not written again.
        if (value(it.key()) != it.value())
            insert(it.key(), it.value());
    }
}

AppColors::AppColors(QObject* parent) : QObject(parent), current_(new SchemeColors(this))
{
    current_->setColors(defaultColors());
    if (!theInstance())
        theInstance() = this;
}

AppColors* AppColors::instance()
{
    if (!theInstance()) {
        auto* created = new AppColors();
        // Without this an engine could delete the object that create() hands it, leaving the
        // shared pointer dangling for later callers.
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
    }
    return theInstance();
}

}  // namespace pacelark
