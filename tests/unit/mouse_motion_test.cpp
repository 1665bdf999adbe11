/*
 * Checks gather_mouse_move. When the window has focus, it adds the centre x minus the pointer x,
 * 320 - x, to mouse_dx. It returns whether the pointer is off the centre (320, 240) and must be
 * put back there.
 */
#include "mouse_motion.h"
#include <gtest/gtest.h>

namespace {

struct Move_Case
{
	const char *name;
	bool has_focus;
	int x, y;
	int change;
	bool put_back;
};

class Mouse_Move : public ::testing::TestWithParam<Move_Case> {};

TEST_P(Mouse_Move, gathers_horizontal_motion_from_the_centre)
{
	const Move_Case &c = GetParam();
	// Starting from 7 shows that the offset is added to mouse_dx rather than written over it.
	int mouse_dx = 7;
	const bool put_back = gather_mouse_move(c.has_focus, c.x, c.y, mouse_dx);
	EXPECT_EQ(mouse_dx - 7, c.change);
	EXPECT_EQ(put_back, c.put_back);
}

INSTANTIATE_TEST_SUITE_P(Moves, Mouse_Move, ::testing::Values(
	Move_Case{"right", true, 335, 240, -15, true},
	Move_Case{"left_and_down", true, 300, 250, +20, true},
	Move_Case{"vertical_only_still_puts_back", true, 320, 100, 0, true},
	Move_Case{"at_the_centre_nothing", true, 320, 240, 0, false},
	Move_Case{"without_focus_nothing", false, 400, 240, 0, false}),
	[](const ::testing::TestParamInfo<Move_Case> &info) { return info.param.name; });

// 330 adds -10, the put-back report at 320 adds nothing, and 310 adds +10, which nets to zero.
TEST(Mouse_Move, moves_that_cancel_leave_no_motion)
{
	int mouse_dx = 0;
	EXPECT_TRUE(gather_mouse_move(true, 330, 240, mouse_dx));
	EXPECT_FALSE(gather_mouse_move(true, 320, 240, mouse_dx)); // the putting back
	EXPECT_TRUE(gather_mouse_move(true, 310, 240, mouse_dx));
	EXPECT_EQ(mouse_dx, 0);
}

} // namespace
