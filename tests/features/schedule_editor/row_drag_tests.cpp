// Moving a row of the editor by its handle: the gap it would drop into and how the other rows
// step aside, as the pointer goes.
#include "features/schedule_editor/row_drag.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pacelark;

namespace {

std::vector<double> shifts(const RowDrag& drag, int rows)
{
    std::vector<double> all;
    for (int i = 0; i < rows; ++i)
        all.push_back(drag.shiftOf(i));
    return all;
}

}  // namespace

TEST(RowDrag, TheGapFollowsTheDraggedRowsMiddleAndTheOthersStepAside)
{
    // Four rows 50 high; the second is pressed at y 120.
    struct Case {
        double pointerY;
        int gap;
        std::vector<double> shifts;
    };
    const Case cases[] = {
        {120, 1, {0, 0, 0, 0}},        // not moved
        {140, 2, {0, 20, 0, 0}},       // its middle passes nothing yet: gap 2 is its own place
        {170, 2, {0, 50, 0, 0}},       // half a row down: still before the third row's middle
        {171, 3, {0, 51, -50, 0}},     // past the third row's middle: the third steps up
        {500, 4, {0, 380, -50, -50}},  // past the end: the last gap
        {95, 1, {0, -25, 0, 0}},
        {71, 1, {0, -49, 0, 0}},       // just below the first row's middle
        {70, 0, {50, -50, 0, 0}},      // level with it: the first steps down
        {-300, 0, {50, -420, 0, 0}},   // past the top
    };
    RowDrag drag;
    drag.setRowCount(4);
    drag.press(1, 120, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pointer at " << c.pointerY);
        drag.moveTo(1, c.pointerY);
        EXPECT_EQ(drag.gap(), c.gap);
        EXPECT_EQ(shifts(drag, 4), c.shifts);
    }
}

TEST(RowDrag, ReleasingDropsOnlyAMovedRowAndWaitsForTheNewOrder)
{
    RowDrag drag;
    drag.setRowCount(3);
    drag.press(0, 10, 40);
    EXPECT_FALSE(drag.release(0)) << "a press without a move drops nothing";
    EXPECT_EQ(drag.index(), -1);

    drag.press(2, 100, 40);
    drag.moveTo(0, 20);  // another row's handle: ignored
    EXPECT_EQ(drag.gap(), 2);
    drag.moveTo(2, 20);
    EXPECT_FALSE(drag.release(1)) << "only the dragged row's release counts";
    ASSERT_TRUE(drag.release(2));
    EXPECT_TRUE(drag.dropping());
    EXPECT_FALSE(drag.animating()) << "the rows stay where they are until the new order is built";
    EXPECT_EQ(drag.gap(), 0);
    drag.moveTo(2, 200);
    EXPECT_EQ(drag.gap(), 0) << "a drop in progress no longer follows the pointer";
    drag.clear();
    EXPECT_EQ(shifts(drag, 3), (std::vector<double>{0, 0, 0}));
}
