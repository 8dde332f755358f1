#include "features/schedule_editor/row_drag.h"

#include <algorithm>
#include <cmath>

namespace pacelark {

void RowDrag::bump()
{
    ++revision_;
    emit changed();
}

void RowDrag::setRowCount(int count)
{
    if (count == rowCount_)
        return;
    rowCount_ = count;
    bump();
}

void RowDrag::press(int row, qreal sceneY, qreal step)
{
    index_ = row;
    startY_ = sceneY;
    offset_ = 0;
    step_ = step;
    gap_ = row;
    dropping_ = false;
    bump();
}

void RowDrag::moveTo(int row, qreal sceneY)
{
    if (row != index_ || dropping_ || step_ <= 0)
        return;
    offset_ = sceneY - startY_;
    // The rows whose middle lies above the dragged row's middle, counted before the move.
    const int above = static_cast<int>(std::ceil(index_ + offset_ / step_));
    gap_ = std::clamp(above, 0, rowCount_);
    bump();
}

bool RowDrag::release(int row)
{
    if (row != index_ || dropping_)
        return false;
    // A press without a move drops nothing.
    if (offset_ == 0) {
        clear();
        return false;
    }
    dropping_ = true;
    bump();
    return true;
}

void RowDrag::clear()
{
    index_ = -1;
    offset_ = 0;
    gap_ = -1;
    dropping_ = false;
    bump();
}

qreal RowDrag::shiftOf(int row) const
{
    if (index_ < 0)
        return 0;
    if (row == index_)
        return offset_;
    if (row > index_ && row < gap_)
        return -step_;
    if (row < index_ && row >= gap_)
        return step_;
    return 0;
}

}  // namespace pacelark
