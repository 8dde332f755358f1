#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Whether the pointer itself is moving now: true while the app handles a move of the mouse
// (until the event loop turns), false when the scene only re-checks what lies under a still
// pointer (after a page slid in). Controls tell a pointer that came to them from one they came to.
class PointerMoves : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PointerMoves)
    QML_SINGLETON
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
public:
    static PointerMoves& instance();
    static PointerMoves* create(QQmlEngine*, QJSEngine*);

    bool moving() const { return moving_; }

signals:
    void movingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PointerMoves(QObject* parent);
    void setMoving(bool moving);

    bool moving_ = false;
};

}  // namespace pacelark
