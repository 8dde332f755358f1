/*
 * Reads the group titles of the open keyboard help dialog by walking its visual items depth first,
 * parents before children.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QStringList>

namespace pacelark::testing {

// The group titles the keyboard help dialog shows, in order.
inline QStringList keyboardHelpGroupTitles(QObject* dialog)
{
    QStringList titles;
    QList<QQuickItem*> pending{dialog->property("contentItem").value<QQuickItem*>()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item)
            continue;
        if (item->objectName() == "shortcutGroupTitle")
            titles << item->property("text").toString();
        const auto children = item->childItems();
        // Prepending in reverse keeps siblings in order: children A, B are put in front as B, then
        // A, so A is taken next.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.prepend(*it);
    }
    return titles;
}

}  // namespace pacelark::testing
