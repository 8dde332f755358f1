#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Lets QML pages change the page stack: Nav.go("/controller"), Nav.push(...), Nav.back().
class NavigationBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Nav)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void go(const QString& location);
    Q_INVOKABLE void push(const QString& location);
    Q_INVOKABLE void back();
    // A dialog opened or closed above the pages.
    Q_INVOKABLE void overlayChanged();
    // The settings page of the mode that `location` belongs to ("/controller/settings" or
    // "/display/settings"); empty for a location of neither mode and for the settings page.
    Q_INVOKABLE static QString settingsLocationFor(const QString& location);
};

}  // namespace pacelark
