#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Lets QML pages change the page stack, Nav.go(Nav.controllerMode), Nav.push(...), Nav.back(),
// with the locations that features/core/locations.h builds.
class NavigationBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Nav)
    QML_SINGLETON
    Q_PROPERTY(QString modeSelection READ modeSelection CONSTANT)
    Q_PROPERTY(QString controllerMode READ controllerMode CONSTANT)
    Q_PROPERTY(QString displayMode READ displayMode CONSTANT)
    Q_PROPERTY(QString controllerSettings READ controllerSettings CONSTANT)
    Q_PROPERTY(QString displaySettings READ displaySettings CONSTANT)
public:
    using QObject::QObject;
    Q_INVOKABLE void go(const QString& location);
    Q_INVOKABLE void push(const QString& location);
    Q_INVOKABLE void back();
    // A dialog opened or closed above the pages.
    Q_INVOKABLE void overlayChanged();
    // The settings page of the mode that `location` belongs to; empty for a location of
    // neither mode and for the settings page.
    Q_INVOKABLE static QString settingsFor(const QString& location);

    static QString modeSelection();
    static QString controllerMode();
    static QString displayMode();
    static QString controllerSettings();
    static QString displaySettings();
};

}  // namespace pacelark
