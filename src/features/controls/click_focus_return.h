#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Gives the keyboard back to a page after a click or a tap, so that the page's keys keep working:
// a click never leaves the focus on a button (one that took it, or one that had it from Tab),
// and a click outside the text field that has the caret takes the caret out of it. A click that
// moves the focus somewhere on purpose (into a field, or a new row's field) keeps that. Focus
// outside `page` (dialogs, menus, other pages) is left alone. Several of these may watch one
// window; each looks after its own page.
class ClickFocusReturn : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The item that takes the keyboard back; the focus it looks after lies inside it.
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
public:
    explicit ClickFocusReturn(QQuickItem* parent = nullptr);

    QQuickItem* page() const { return page_; }
    void setPage(QQuickItem* page);

signals:
    void pageChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    // After the click has done its work: where the focus is now, and whether it stays.
    void settle(QPointF scenePoint);
    bool holds(QQuickItem* item) const;

    QPointer<QQuickItem> page_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> focusAtPress_;
};

}  // namespace pacelark
