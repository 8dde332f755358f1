#pragma once

#include <QColor>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The colour roles of one theme form for QML, by their Material names ("primary",
// "onPrimaryContainer", ...) plus the page-level settings ("pageBackground",
// "appBarBackground", "appBarForeground", "divider", ...) and "dark" (see formColors).
// Bindings follow changes; animateTo fades colours to new values.
class SchemeColors : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the theme layer")
public:
    explicit SchemeColors(QObject* parent = nullptr);
    // Replaces every role given at once; roles not named keep their value.
    void setColors(const QVariantMap& colors);
    // Moves every colour given linearly from its current value to the new one over
    // `durationMs`; other values change at once. A change during a fade starts from where the
    // fade has got to. Zero or less changes everything at once.
    void animateTo(const QVariantMap& colors, int durationMs);
    bool isAnimating() const { return fade_.state() == QAbstractAnimation::Running; }
    // Every value as it is now.
    QVariantMap snapshot() const;

private:
    void step(double progress);

    QVariantAnimation fade_;
    QVariantMap from_;
    QVariantMap to_;
};

// The colours of the window's current theme form, for views that need roles beyond the
// Material style's primary, background and foreground. The root window's WindowTheme keeps
// it on the form in effect.
class AppColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(pacelark::SchemeColors* current READ current CONSTANT)
public:
    // One instance for the whole run, shared by every engine and by C++.
    static AppColors* instance();
    static AppColors* create(QQmlEngine*, QJSEngine*) { return instance(); }
    SchemeColors* current() const { return current_; }

private:
    // Private: an engine that could construct the type would make its own instance instead of
    // asking create().
    AppColors();
    SchemeColors* current_;
};

}  // namespace pacelark
