#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// A row of the editor being moved by its drag handle: which row, how far it has been dragged,
// the gap it would drop into, and how far every other row steps aside to open that gap. Rows
// are all one height (`step`). The gap counts rows before the move, as the editor's moveTimer
// takes it: dropping row 1 of 4 after the last gives gap 4.
class RowDrag : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int gap READ gap NOTIFY changed)
    Q_PROPERTY(bool dropping READ dropping NOTIFY changed)
    // Rows whose shift is animated: every row but the dragged one, until the drop.
    Q_PROPERTY(bool animating READ animating NOTIFY changed)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount NOTIFY changed)
    // Counts changes, so that a binding of shiftOf() follows them.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    using QObject::QObject;

    int index() const { return index_; }
    int gap() const { return gap_; }
    bool dropping() const { return dropping_; }
    bool animating() const { return index_ >= 0 && !dropping_; }
    int rowCount() const { return rowCount_; }
    int revision() const { return revision_; }
    void setRowCount(int count);

    // The handle of row `row` is pressed at `sceneY`; rows are `step` high.
    Q_INVOKABLE void press(int row, qreal sceneY, qreal step);
    // The pointer is at `sceneY`; ignored unless `row` is the row being dragged.
    Q_INVOKABLE void moveTo(int row, qreal sceneY);
    // The handle is released: true when the row should move from index to gap (the caller
    // moves it and the drag waits in `dropping` for the new order), false when nothing moves.
    Q_INVOKABLE bool release(int row);
    // The rows have been built again (after a drop, or changed elsewhere).
    Q_INVOKABLE void clear();
    // How far row `row` is shifted down (negative: up) now.
    Q_INVOKABLE qreal shiftOf(int row) const;

signals:
    void changed();

private:
    void bump();

    int index_ = -1;
    qreal startY_ = 0;
    qreal offset_ = 0;
    qreal step_ = 0;
    int gap_ = -1;
    int rowCount_ = 0;
    bool dropping_ = false;
    int revision_ = 0;
};

}  // namespace pacelark
