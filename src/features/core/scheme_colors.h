#pragma once

#include <QColor>
#include <QQmlPropertyMap>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The colour roles of one theme form for QML, by their Material names ("primary",
// "onPrimaryContainer", ...) plus the page-level settings ("pageBackground",
// "appBarBackground", "appBarForeground", "divider") and "dark". Bindings follow changes.
class SchemeColors : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the theme layer")
public:
    explicit SchemeColors(QObject* parent = nullptr);
    // Replaces every role given; roles not named keep their value.
    void setColors(const QVariantMap& colors);
};

// The colours of the window's current theme form, for views that need roles beyond the
// Material style's primary, background and foreground.
class AppColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(pacelark::SchemeColors* current READ current CONSTANT)
public:
    explicit AppColors(QObject* parent = nullptr);
    // One instance for the whole run, shared by every engine and by C++.
    static AppColors* instance();
    static AppColors* create(QQmlEngine*, QJSEngine*) { return instance(); }
    SchemeColors* current() const { return current_; }

private:
    SchemeColors* current_;
};

}  // namespace pacelark
