#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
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
    // The key sequences that run `command`, in QKeySequence's portable text.
    Q_INVOKABLE static QStringList sequences(const QString& command);
    // The command of `scope` that a key press runs, or "" when the press runs none. Keypad and
    // other modifiers that do not make a different key are ignored.
    Q_INVOKABLE static QString commandFor(const QString& scope, int key, int modifiers);
};

}  // namespace pacelark
