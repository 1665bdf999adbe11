// The paddle under the player's hands: held arrows drive it to the field's edges, and the mouse
// moves it pixel for pixel while the window has the focus (both on the test clock, pass by pass),
// and not at all without it (on the real clock).

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "driven_game_test.h"
#include "focus_thief.h"
#include "playfield.h"

#include <X11/keysym.h>

#include <thread>
#include <vector>

namespace
{
	using namespace playfield_facts;

	const auto find_timeout = std::chrono::seconds(3);
	const auto pointer_timeout = std::chrono::seconds(3);
	// Without the focus nothing may happen; this long is waited to see that nothing does.
	const auto ignored_motion_wait = std::chrono::milliseconds(500);
	const int ball_moved_on = 10;  // pixels: the game has run some passes since the motion
	const int frames_to_watch = 5;
	const auto between_watched_frames = std::chrono::milliseconds(60);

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

	// The paddle on the test clock. An arrow pressed or released while the game is held counts
	// from the next pass on, which asks for the key's state; a pointer motion is taken by the
	// keep-alive step right after the hold, so the next pass draws the paddle moved as well.
	class driven_paddle_test : public driven_game_test
	{
	protected:
		void start()
		{
			start_game(serve_facts::least_speed, serve_facts::least_speed);
			ASSERT_FALSE(HasFatalFailure());
			drive->session().input().focus(window->drawing);
		}

		// Runs one pass of `step_ms` and returns where it drew the paddle.
		std::optional<int> paddle_after_pass(unsigned int step_ms)
		{
			if (!drive->run_passes(1, step_ms))
				return std::nullopt;
			auto frame = drive->grab_frame();
			if (!frame)
				return std::nullopt;
			auto left = find_paddle_left(*frame);
			if (!left)
				ADD_FAILURE() << "no paddle whole on a pixel in pass " << drive->held()->passes << ": "
							  << save_debug_png(*frame, "driven_paddle");
			return left;
		}
	};

	// One pass: the arrows pressed and released while the game is held before it, its time step
	// and where it draws the paddle. At 0.2 s a held arrow's 3200 px/s/s reach the 400 px/s limit
	// in the first pass from rest, 80 pixels a pass; released, the paddle brakes at 900 px/s/s,
	// 180 px/s a pass, and the pass that would turn it back stops it dead.
	struct arrow_pass
	{
		std::vector<KeySym> press, release;
		unsigned int step_ms;
		int left;
	};

	const std::vector<KeySym> no_keys;
	const std::vector<KeySym> right_arrow = {XK_Right}, left_arrow = {XK_Left}, both_arrows = {XK_Left, XK_Right};

	const arrow_pass arrow_passes[] = {
		{right_arrow, no_keys, 200, 130},
		{no_keys, no_keys, 200, 210},
		{no_keys, no_keys, 200, 290},
		{no_keys, right_arrow, 200, 334},  // braking: 220 px/s
		{no_keys, no_keys, 200, 342},      // 40 px/s
		{no_keys, no_keys, 200, 342},      // at rest, not turned back
		{right_arrow, no_keys, 200, 422},
		{no_keys, no_keys, 185, 496},
		{no_keys, no_keys, 200, paddle_rightmost},  // on the edge exactly, still at full speed
		// Both held: the left one counts; in a step this long its push turns the paddle, 400 - 640.
		{left_arrow, no_keys, 200, 528},
		{no_keys, no_keys, 200, 448},
		{no_keys, both_arrows, 200, 404},  // braking from the left: -220 px/s
		{no_keys, no_keys, 200, 396},
		{no_keys, no_keys, 200, 396},
		{right_arrow, no_keys, 200, 476},
		{no_keys, no_keys, 200, 556},
		{no_keys, no_keys, 200, paddle_rightmost},  // 636 is past the edge
		{no_keys, no_keys, 200, paddle_rightmost},  // held against it
		{no_keys, right_arrow, 200, paddle_rightmost},
		{no_keys, no_keys, 200, paddle_rightmost},  // stopped dead: no glide
		{left_arrow, no_keys, 200, 496},
		{no_keys, no_keys, 200, 416},
		{no_keys, no_keys, 200, 336},
		{no_keys, no_keys, 200, 256},
		{no_keys, no_keys, 200, 176},
		{no_keys, no_keys, 200, 96},
		{no_keys, no_keys, 200, 16},
		{no_keys, no_keys, 200, paddle_leftmost},  // -64 is past the edge
		{no_keys, no_keys, 200, paddle_leftmost},
		{no_keys, left_arrow, 200, paddle_leftmost},
		{no_keys, no_keys, 200, paddle_leftmost},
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
	// Passes watched after each motion's: it moves the paddle once and does not drift on.
	const int still_passes = 3;
	const unsigned int motion_step_ms = 20;
}

TEST_F(driven_paddle_test, held_arrow_drives_the_paddle_to_the_edge_where_it_stays)
{
	start();
	ASSERT_FALSE(HasFatalFailure());
	// A key held across a hold would repeat in real time.
	XAutoRepeatOff(drive->session().x());
	XSync(drive->session().x(), False);

	int pass = 0;
	for (const arrow_pass &arrow : arrow_passes)
	{
		++pass;
		for (KeySym key : arrow.press)
			drive->session().input().press_key(key);
		for (KeySym key : arrow.release)
			drive->session().input().release_key(key);
		XSync(drive->session().x(), False);
		const auto left = paddle_after_pass(arrow.step_ms);
		ASSERT_TRUE(left) << "pass " << pass;
		EXPECT_EQ(*left, arrow.left) << "pass " << pass;
	}
}

TEST_F(driven_paddle_test, mouse_motion_moves_the_paddle_pixel_for_pixel_and_the_pointer_back)
{
	start();
	ASSERT_FALSE(HasFatalFailure());
	// Start-up puts the pointer in the middle after the serve.
	EXPECT_EQ(paddle_after_pass(motion_step_ms), std::optional<int>(paddle_start_left));
	pointer_position pointer;
	ASSERT_TRUE(wait_for_pointer_at(drive->session().input(), window->drawing, pointer_centre_x, pointer_centre_y,
		pointer_timeout, pointer))
		<< "the game did not put the pointer in the middle; it is at " << describe(pointer);

	int left = paddle_start_left;
	for (const motion_case &motion : motion_cases)
	{
		SCOPED_TRACE("motion by " + std::to_string(motion.dx) + " from " + std::to_string(left));
		move_pointer_from_centre(drive->session().input(), window->drawing, motion.dx);
		// The keep-alive step right after the hold takes the motion and puts the pointer back in
		// the middle, so the very next pass draws the paddle moved.
		const auto seen = paddle_after_pass(motion_step_ms);
		const auto now = drive->session().input().pointer_in(window->drawing);
		ASSERT_TRUE(now);
		pointer = *now;
		ASSERT_TRUE(pointer.x == pointer_centre_x && pointer.y == pointer_centre_y)
			<< "the pointer was not put back in the middle; it is at " << describe(pointer);
		EXPECT_EQ(seen, std::optional<int>(motion.expected_left)) << "in the pass after the motion";
		for (int i = 0; i < still_passes; ++i)
			EXPECT_EQ(paddle_after_pass(motion_step_ms), std::optional<int>(motion.expected_left)) << "after the motion";
		left = motion.expected_left;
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
