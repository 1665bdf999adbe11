// The paddle under the player's hands: held arrows drive it to the field's edges, and the mouse
// moves it pixel for pixel while the window has the focus, and not at all without it.

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "focus_thief.h"
#include "playfield.h"

#include <X11/keysym.h>

#include <thread>

namespace
{
	using namespace playfield_facts;

	// 576 pixels at up to 400 px/s take under two seconds; the rest is for a loaded machine.
	const auto reach_edge_timeout = std::chrono::seconds(10);
	const auto find_timeout = std::chrono::seconds(3);
	const auto pointer_timeout = std::chrono::seconds(3);
	const int frames_to_watch = 5;
	const auto between_watched_frames = std::chrono::milliseconds(60);
	// Without the focus nothing may happen; this long is waited to see that nothing does.
	const auto ignored_motion_wait = std::chrono::milliseconds(500);
	const int ball_moved_on = 10;  // pixels: the game has run some passes since the motion

	// Grabs a few frames over a while; each must show the paddle at `left`.
	void expect_paddle_stays_at(game_session &session, Window drawing, int left, const std::string &when)
	{
		for (int i = 0; i < frames_to_watch; ++i)
		{
			std::this_thread::sleep_for(between_watched_frames);
			auto seen = wait_for_paddle(session, drawing, [](int) { return true; }, find_timeout);
			if (!seen)
			{
				auto frame = grab_window(session.x(), drawing);
				ADD_FAILURE() << "no paddle in sight " << when << "; last frame: "
							  << (frame ? save_debug_png(*frame, "paddle_not_found") : "none");
				return;
			}
			EXPECT_EQ(*seen, left) << when << ", frame " << i;
		}
	}

	std::string describe(const pointer_position &pointer)
	{
		return "(" + std::to_string(pointer.x) + ", " + std::to_string(pointer.y) + ")";
	}

	struct arrow_case
	{
		const char *name;
		KeySym key;
		int edge;
	};

	// In this order: from the start position to the right edge, then all the way back.
	const arrow_case arrow_cases[] = {
		{"right", XK_Right, paddle_rightmost},
		{"left", XK_Left, paddle_leftmost},
	};

	struct motion_case
	{
		int dx;             // pointer motion from the centre
		int expected_left;  // the paddle's left edge after it, from the start at 50
	};

	const motion_case motion_cases[] = {
		{+30, paddle_start_left + 30},
		{-30, paddle_start_left},
		{-80, paddle_leftmost},                 // stopped by the left edge
		{longest_motion_right, longest_motion_right},
		{longest_motion_right, paddle_rightmost},  // stopped by the right edge
	};
}

TEST(paddle_test, held_arrow_drives_the_paddle_to_the_edge_where_it_stays)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	for (const arrow_case &arrow : arrow_cases)
	{
		SCOPED_TRACE(arrow.name);
		session.input().press_key(arrow.key);
		std::optional<int> last_seen;
		auto reached = wait_for_paddle(session, window->drawing,
			[&](int left) {
				last_seen = left;
				return left == arrow.edge;
			},
			reach_edge_timeout);
		if (!reached)
		{
			session.input().release_key(arrow.key);
			auto frame = grab_window(session.x(), window->drawing);
			FAIL() << "the paddle never stood at " << arrow.edge << "; last seen whole at "
				   << (last_seen ? std::to_string(*last_seen) : "nowhere") << "; last frame: "
				   << (frame ? save_debug_png(*frame, "paddle_off_the_edge") : "none") << "\n"
				   << session.report();
		}
		expect_paddle_stays_at(session, window->drawing, arrow.edge, "while the arrow is held");
		session.input().release_key(arrow.key);
		expect_paddle_stays_at(session, window->drawing, arrow.edge, "after release");
	}
}

TEST(paddle_test, mouse_motion_moves_the_paddle_pixel_for_pixel_and_the_pointer_back)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	pointer_position pointer;
	ASSERT_TRUE(wait_for_pointer_at(session.input(), window->drawing, pointer_centre_x, pointer_centre_y,
		pointer_timeout, pointer))
		<< "the game did not put the pointer in the middle; it is at " << describe(pointer);
	auto start = wait_for_paddle(session, window->drawing, [](int) { return true; }, find_timeout);
	ASSERT_TRUE(start) << "no paddle in sight\n" << session.report();
	ASSERT_EQ(*start, paddle_start_left);

	int left = *start;
	for (const motion_case &motion : motion_cases)
	{
		SCOPED_TRACE("motion by " + std::to_string(motion.dx) + " from " + std::to_string(left));
		move_pointer_from_centre(session.input(), window->drawing, motion.dx);
		auto moved = wait_for_paddle(session, window->drawing, [&](int seen) { return seen != left; }, find_timeout);
		ASSERT_TRUE(moved) << "the paddle stayed at " << left << "\n" << session.report();
		EXPECT_EQ(*moved, motion.expected_left);
		EXPECT_TRUE(wait_for_pointer_at(session.input(), window->drawing, pointer_centre_x, pointer_centre_y,
			pointer_timeout, pointer))
			<< "the pointer was not put back in the middle; it is at " << describe(pointer);
		// One motion moves the paddle once; it does not drift on.
		expect_paddle_stays_at(session, window->drawing, *moved, "after the motion");
		left = *moved;
	}
}

namespace
{
	struct focus_away_case
	{
		const char *name;
		bool to_own_window;  // otherwise to no window at all
	};

	const focus_away_case focus_away_cases[] = {
		{"focus_on_another_window", true},
		{"focus_on_no_window", false},
	};

	void PrintTo(const focus_away_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class paddle_without_focus_test : public ::testing::TestWithParam<focus_away_case>
	{
	};
}

TEST_P(paddle_without_focus_test, mouse_motion_moves_nothing_and_the_pointer_stays)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	// Focused first, so that the game is told when the focus goes.
	session.input().focus(window->drawing);
	pointer_position pointer;
	ASSERT_TRUE(wait_for_pointer_at(session.input(), window->drawing, pointer_centre_x, pointer_centre_y,
		pointer_timeout, pointer))
		<< "the game did not put the pointer in the middle; it is at " << describe(pointer);
	auto start = wait_for_paddle(session, window->drawing, [](int) { return true; }, find_timeout);
	ASSERT_TRUE(start) << "no paddle in sight\n" << session.report();

	std::optional<focus_thief> thief;
	Window new_focus = None;
	if (GetParam().to_own_window)
	{
		thief.emplace(session.x());
		ASSERT_TRUE(thief->wait_until_viewable(pointer_timeout));
		new_focus = thief->id();
	}
	session.input().focus(new_focus);
	ASSERT_EQ(focused_window(session.x()), new_focus);

	auto ball_at_motion = wait_for_ball(session, window->drawing, find_timeout);
	ASSERT_TRUE(ball_at_motion) << "no ball in sight\n" << session.report();
	const int dx = 30;
	move_pointer_from_centre(session.input(), window->drawing, dx);
	std::this_thread::sleep_for(ignored_motion_wait);
	// The game went on meanwhile, so it had its chance to take the motion.
	auto ball_later = wait_for_frame(session.x(), window->drawing,
		[&](const rgb_image &frame) {
			auto ball = find_ball(frame);
			return ball && std::max(std::abs(ball->x - ball_at_motion->x), std::abs(ball->y - ball_at_motion->y)) >=
				ball_moved_on;
		},
		find_timeout);
	ASSERT_TRUE(ball_later) << "the ball stopped at " << describe(ball_at_motion) << "\n" << session.report();

	expect_paddle_stays_at(session, window->drawing, *start, "after a motion without the focus");
	ASSERT_TRUE(session.input().pointer_in(window->drawing));
	pointer = *session.input().pointer_in(window->drawing);
	EXPECT_EQ(pointer.x, pointer_centre_x + dx) << "the pointer was moved: " << describe(pointer);
	EXPECT_EQ(pointer.y, pointer_centre_y) << "the pointer was moved: " << describe(pointer);
}

INSTANTIATE_TEST_SUITE_P(, paddle_without_focus_test, ::testing::ValuesIn(focus_away_cases),
	[](const ::testing::TestParamInfo<focus_away_case> &info) { return std::string(info.param.name); });
