#pragma once

// Loads views offscreen for tests: the app's QML module, the Material style, the icon font and
// the software renderer (so windows can be grabbed without a GPU).
#include "features/core/app_scope.h"
#include "features/core/navigation.h"

#include <QByteArray>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace pacelark::testing {

// Records what views ask of the page stack.
class RecordingNavigation final : public Navigation {
public:
    void go(const QString& location, std::any) override { locations << "go " + location; }
    void push(const QString& location, std::any) override { locations << "push " + location; }
    void back() override { locations << "back"; }
    std::any extraOf(int) const override { return {}; }
    void overlayChanged() override {}
    QStringList locations;
};

class QmlScene {
public:
    QmlScene();
    ~QmlScene();
    QmlScene(const QmlScene&) = delete;
    QmlScene& operator=(const QmlScene&) = delete;

    // Creates the object described by `qml` (imports included); fails the test on errors.
    QObject* create(const QByteArray& qml, const QVariantMap& initialProperties = {});
    QQmlEngine& engine() { return *engine_; }

private:
    std::unique_ptr<QQmlEngine> engine_;
    std::vector<std::unique_ptr<QObject>> created_;
};

// The first object below `root` (items and their children) with this objectName.
QObject* findByName(QObject* root, const QString& name);

// The window's content as drawn now; saved as <dir>/<name>.png when PACELARK_SHOTS_DIR names
// a directory.
QImage grabAndKeep(QQuickWindow& window, const QString& name);

}  // namespace pacelark::testing
