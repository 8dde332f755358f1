/*
 * Creates objects from QML text in one engine per scene and owns them until the scene ends. Free
 * functions then find an object by name below any root and grab a window as an image.
 */
#include "themes/qml_scene.h"

#include <QDir>
#include <QFontDatabase>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <gtest/gtest.h>

// A statically linked QML plugin has to be imported by name to be available; the macro belongs at
// global scope, where the plugin's function is declared.
Q_IMPORT_QML_PLUGIN(PacelarkPlugin)

namespace pacelark::testing {
namespace {

void prepareOnce()
{
    static const bool prepared = [] {
        QQuickStyle::setStyle("Material");
        // The rendering backend has to be chosen before the first window is created.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QFontDatabase::addApplicationFont(":/fonts/MaterialIcons-Regular.ttf");
        return true;
    }();
    (void)prepared;
}

}  // namespace

QmlScene::QmlScene()
{
    prepareOnce();
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath("qrc:/qt/qml");
}

QmlScene::~QmlScene()
{
    // Objects go before the engine they were created in.
    created_.clear();
    engine_.reset();
}

QObject* QmlScene::create(const QByteArray& qml, const QVariantMap& initialProperties)
{
    QQmlComponent component(engine_.get());
    component.setData(qml, QUrl("qrc:/test/Scene.qml"));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(initialProperties));
    // A failed creation is reported but does not stop the test here, and the caller then gets
    // null. Otherwise the pointer is valid as long as the scene.
    EXPECT_TRUE(object) << component.errorString().toStdString();
    created_.push_back(std::move(object));
    return created_.back().get();
}

QObject* findByName(QObject* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        return findByName(window->contentItem(), name);
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        // Visual children come first, as a Repeater's items are found there but are not QObject
        // children of that parent. The QObject children searched afterwards reach popups and other
        // non-items.
        for (QQuickItem* child : item->childItems()) {
            if (QObject* found = findByName(child, name))
                return found;
        }
    }
    for (QObject* child : root->children()) {
        if (QObject* found = findByName(child, name))
            return found;
    }
    return nullptr;
}

QImage grabAndKeep(QQuickWindow& window, const QString& name)
{
    // Layered items (cards) take their new look one frame late: draw once, then grab.
    window.grabWindow();
    QImage image = window.grabWindow();
    const QString dir = qEnvironmentVariable("PACELARK_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        image.save(QDir(dir).filePath(name + ".png"));
    return image;
}

}  // namespace pacelark::testing
