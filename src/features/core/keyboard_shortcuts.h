#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Every keyboard shortcut of the app, grouped by where it works. The pages bind their keys from
// this list and the keyboard shortcuts dialog shows it, so the two cannot disagree.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{title, rows: [{keys, action}]}], in the order the dialog shows them.
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)
public:
    using QObject::QObject;

    static QVariantList groups();
    // The groups a page's help shows: what works everywhere, then the page's own `scope`
    // ("schedule", "scheduleList", "editor", "display"; any other name, such as "none", has no
    // keys of its own); every group when `scope` is empty.
    Q_INVOKABLE static QVariantList groupsFor(const QString& scope);
    // The key sequences that run `command`, in QKeySequence's portable text.
    Q_INVOKABLE static QStringList sequences(const QString& command);
    // The page scope that `item` stands in: the `keyScope` property of the nearest item around
    // it that has one; "" outside every page with keys of its own.
    Q_INVOKABLE static QString pageScopeOf(QQuickItem* item);
    // The command of `scope` that a key press runs, or "" when the press runs none. Keypad and
    // other modifiers that do not make a different key are ignored. Keys named by the character
    // they type (+, = and −) mean the same whether the layout needs Shift for them or not: the
    // press's key code or, failing that, its `text` decides, and Shift is left out.
    Q_INVOKABLE static QString commandFor(const QString& scope, int key, int modifiers, const QString& text = {});
    // As commandFor, with the command's arguments: {command, seconds} for a nudge, {command}
    // for the others; empty when the press runs none.
    Q_INVOKABLE static QVariantMap bindingFor(const QString& scope, int key, int modifiers, const QString& text = {});
};

}  // namespace pacelark
