#include "features/theme/scheme_colors.h"

#include "features/theme/theme_colors.h"

#include <QQmlEngine>

namespace pacelark {
namespace {

bool isColor(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QColor>();
}

QColor blend(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

}  // namespace

SchemeColors::SchemeColors(QObject* parent) : QQmlPropertyMap(this, parent)
{
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setEasingCurve(QEasingCurve::Linear);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) { step(t.toDouble()); });
}

void SchemeColors::setColors(const QVariantMap& colors)
{
    fade_.stop();
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        if (value(it.key()) != it.value())
            insert(it.key(), it.value());
    }
}

void SchemeColors::animateTo(const QVariantMap& colors, int durationMs)
{
    if (durationMs <= 0) {
        setColors(colors);
        return;
    }
    fade_.stop();
    from_.clear();
    to_.clear();
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        const QVariant current = value(it.key());
        if (isColor(it.value()) && isColor(current)) {
            from_[it.key()] = current;
            to_[it.key()] = it.value();
        } else if (current != it.value()) {
            insert(it.key(), it.value());
        }
    }
    fade_.setDuration(durationMs);
    fade_.start();
}

QVariantMap SchemeColors::snapshot() const
{
    QVariantMap map;
    for (const QString& key : keys())
        map[key] = value(key);
    return map;
}

void SchemeColors::step(double progress)
{
    for (auto it = to_.begin(); it != to_.end(); ++it) {
        const QVariant next = progress >= 1.0
                                  ? it.value()
                                  : QVariant(blend(from_[it.key()].value<QColor>(), it.value().value<QColor>(), progress));
        if (value(it.key()) != next)
            insert(it.key(), next);
    }
}

AppColors::AppColors() : current_(new SchemeColors(this))
{
    // The default light form, so views have colours before the window's theme is applied.
    current_->setColors(formColors(buildThemeForm(ThemeFamily::standard, false)));
}

AppColors* AppColors::instance()
{
    static AppColors* const instance = [] {
        auto* created = new AppColors();
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return created;
    }();
    return instance;
}

}  // namespace pacelark
