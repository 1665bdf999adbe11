// Losing the focus lets go of the keyboard and the mouse: a paddle running under a held arrow
// brakes to rest, and pointer moves made meanwhile are neither gathered nor undone, so the first
// move after the focus returns measures the whole way from the centre. A game started while the
// focus is elsewhere is let go of in the same way from its first pass.

#include <gtest/gtest.h>

#include "focus_thief.h"
#include "game_session.h"
#include "playfield.h"

#include <X11/keysym.h>

#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace
{
	// The paddle: 64 pixels wide on rows 400..415; its orange caps and silver body are bright
	// in red where the field is dark.
	using namespace playfield_facts;
	const int paddle_probe_row = 407;
	const int paddle_min_red = 150;
	// Its caps are rounded, so the run found on the probe row is a little shorter; dark seams
	// between caps and body split it, so runs this close together count as one.
	const int paddle_min_run = paddle_width - 12;
	const int paddle_seam_width = 4;

	const int pointer_offset = 150;  // where the pointer is taken while the focus is away
	const int small_move = 3;

	const auto run_up = std::chrono::milliseconds(250);
	const auto speed_sample_gap = std::chrono::milliseconds(60);
	const auto rest_span = std::chrono::milliseconds(300);     // unchanged this long: at rest
	const auto rest_wait = std::chrono::milliseconds(1500);    // the brake needs under half of it
	const auto stays_check = std::chrono::milliseconds(500);
	const auto unfocused_settle = std::chrono::milliseconds(300);
	const auto paddle_wait = std::chrono::seconds(2);

	// Braking at 900 px/s^2 from the keyboard's 400 px/s takes 0.44 s and about 89 px.
	const double min_glide = 40;
	const double max_glide = 100;
	const double position_tolerance = 1.5;
	// A quarter second under an arrow from rest runs the paddle some 75 px.
	const double min_arrow_run = 20;

	// The paddle's centre on the probe row; nothing when the ball crosses the row next to it.
	std::optional<double> paddle_centre(const rgb_image &frame)
	{
		std::vector<pixel_run> runs;
		for (const pixel_run &run :
			find_runs_in_row(frame, paddle_probe_row, [](const rgb &p) { return p.r >= paddle_min_red; }))
		{
			if (!runs.empty() && run.begin - runs.back().end <= paddle_seam_width)
				runs.back().end = run.end;
			else
				runs.push_back(run);
		}
		std::optional<double> centre;
		for (const pixel_run &run : runs)
		{
			if (run.length() < paddle_min_run)
				continue;  // the ball alone
			if (run.length() > paddle_width || centre)
				return std::nullopt;
			centre = run.centre();
		}
		return centre;
	}

	std::optional<double> wait_for_paddle(game_session &session, const game_window &window)
	{
		std::optional<double> centre;
		wait_for_frame(session.x(), window.drawing, [&centre](const rgb_image &frame) {
			centre = paddle_centre(frame);
			return centre.has_value();
		}, paddle_wait);
		return centre;
	}

	// Watches the paddle until it has not moved for rest_span; its position then.
	std::optional<double> wait_for_rest(game_session &session, const game_window &window)
	{
		const auto deadline = std::chrono::steady_clock::now() + rest_wait;
		auto last = wait_for_paddle(session, window);
		auto unchanged_since = std::chrono::steady_clock::now();
		while (last && std::chrono::steady_clock::now() < deadline)
		{
			auto now = wait_for_paddle(session, window);
			if (!now)
				return std::nullopt;
			if (std::fabs(*now - *last) > 0.5)
			{
				last = now;
				unchanged_since = std::chrono::steady_clock::now();
			}
			else if (std::chrono::steady_clock::now() - unchanged_since >= rest_span)
				return last;
		}
		return std::nullopt;
	}

	// Toward the roomier side of the paddle at `paddle`: +1 to the right.
	int roomier_side(double paddle)
	{
		return paddle < game_window_facts::width / 2 ? +1 : -1;
	}

	// Without the focus: the pointer taken toward `direction` is neither put back nor moves the
	// paddle, which rests at `paddle`. Returns where the pointer was left.
	int expect_pointer_ignored(game_session &session, const game_window &window, double paddle, int direction)
	{
		const int unfocused_x = pointer_centre_x + direction * pointer_offset;
		session.input().move_pointer_to(window.drawing, unfocused_x, pointer_centre_y);
		std::this_thread::sleep_for(unfocused_settle);
		auto pointer = session.input().pointer_in(window.drawing);
		EXPECT_TRUE(pointer && pointer->x == unfocused_x) << "the pointer was put back without the focus";
		auto unmoved = wait_for_paddle(session, window);
		EXPECT_TRUE(unmoved && std::fabs(*unmoved - paddle) <= position_tolerance)
			<< "pointer motion without the focus moved the paddle from " << paddle << "\n" << session.report();
		return unfocused_x;
	}

	// With the focus given to the game, one small move is gathered from the centre: the whole way
	// from the centre to the pointer, left at `pointer_x`, counts.
	void expect_whole_way_counted_once_focused(game_session &session, const game_window &window, double paddle,
		int pointer_x, int direction)
	{
		session.input().focus(window.drawing);
		session.input().move_pointer_by(direction * small_move, 0);
		const int final_pointer_x = pointer_x + direction * small_move;
		const double expected = paddle + (final_pointer_x - pointer_centre_x);
		std::optional<double> jumped;
		const auto deadline = std::chrono::steady_clock::now() + paddle_wait;
		while (std::chrono::steady_clock::now() < deadline)
		{
			jumped = wait_for_paddle(session, window);
			if (jumped && std::fabs(*jumped - paddle) > position_tolerance)
				break;
		}
		ASSERT_TRUE(jumped);
		EXPECT_NEAR(*jumped, expected, position_tolerance)
			<< "from " << paddle << " with the pointer at x " << final_pointer_x << "\n" << session.report();
	}

	struct focus_case
	{
		const char *name;
		bool to_own_window;  // otherwise the focus goes to None
	};

	const focus_case focus_cases[] = {
		{"focus_to_another_window", true},
		{"focus_to_none", false},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const focus_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class focus_loss_test : public ::testing::TestWithParam<focus_case>
	{
	};
}

TEST_P(focus_loss_test, held_arrow_brakes_and_pointer_moves_count_from_the_centre_once_back)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	x_input &input = session.input();
	input.focus(window->drawing);

	std::optional<focus_thief> other;
	if (GetParam().to_own_window)
	{
		other.emplace(session.x());
		ASSERT_TRUE(other->wait_until_viewable(waits::window)) << "the test's own window did not appear";
	}

	// Run the paddle right at the keyboard's full speed.
	input.press_key(XK_Right);
	std::this_thread::sleep_for(run_up);
	auto running_from = wait_for_paddle(session, *window);
	std::this_thread::sleep_for(speed_sample_gap);
	auto running_to = wait_for_paddle(session, *window);
	ASSERT_TRUE(running_from && running_to) << "no paddle on row " << paddle_probe_row << " (see "
											<< save_debug_png(*grab_window(session.x(), window->drawing), "focus_loss")
											<< ")\n" << session.report();
	ASSERT_GT(*running_to, *running_from + 5) << "the held arrow does not run the paddle right";

	// Take the focus away with the arrow still held.
	input.focus(other ? other->id() : None);
	auto at_focus_loss = wait_for_paddle(session, *window);
	ASSERT_TRUE(at_focus_loss);
	auto at_rest = wait_for_rest(session, *window);
	ASSERT_TRUE(at_rest) << "the paddle did not come to rest within " << rest_wait.count() << " ms of the focus loss\n"
						 << session.report();
	const double glide = *at_rest - *at_focus_loss;
	EXPECT_GT(glide, min_glide) << "the paddle stopped dead instead of braking";
	EXPECT_LT(glide, max_glide) << "the paddle ran on without the focus (from " << *at_focus_loss << " to "
								<< *at_rest << ")";
	std::this_thread::sleep_for(stays_check);
	auto later = wait_for_paddle(session, *window);
	ASSERT_TRUE(later);
	EXPECT_NEAR(*later, *at_rest, position_tolerance) << "the paddle did not stay at rest";
	input.release_key(XK_Right);

	const int direction = roomier_side(*at_rest);
	const int unfocused_x = expect_pointer_ignored(session, *window, *at_rest, direction);

	expect_whole_way_counted_once_focused(session, *window, *at_rest, unfocused_x, direction);

	input.tap_key(XK_Escape);
	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
}

TEST_P(focus_loss_test, arrows_and_pointer_move_nothing_until_a_game_started_without_the_focus_takes_it)
{
	// The focus goes elsewhere before the game starts, on a connection of the test's own. The
	// session is declared first so that it, and its X server, go last.
	std::optional<game_session> session;
	std::unique_ptr<x_connection> early;
	std::optional<focus_thief> other;
	Window focus = None;
	bool focus_given = false;
	session.emplace([&](game_options &options) {
		early = std::make_unique<x_connection>(options.display);
		if (GetParam().to_own_window)
		{
			other.emplace(*early);
			if (!other->wait_until_viewable(waits::window))
				return;
			focus = other->id();
		}
		XSetInputFocus(*early, focus, RevertToParent, CurrentTime);
		XSync(*early, False);
		focus_given = true;
	});
	ASSERT_TRUE(focus_given) << "the test's own window did not appear";
	auto window = session->wait_for_first_frame();
	ASSERT_TRUE(window) << session->report();
	ASSERT_EQ(focused_window(session->x()), focus);
	pointer_position pointer;
	ASSERT_TRUE(wait_for_pointer_at(session->input(), window->drawing, pointer_centre_x, pointer_centre_y,
		paddle_wait, pointer))
		<< "the game did not put the pointer in the middle";
	auto start = wait_for_paddle(*session, *window);
	ASSERT_TRUE(start) << session->report();

	// A held arrow moves nothing: the paddle keeps its place.
	x_input &input = session->input();
	input.press_key(XK_Right);
	std::this_thread::sleep_for(run_up + stays_check);
	auto held = wait_for_paddle(*session, *window);
	input.release_key(XK_Right);
	ASSERT_TRUE(held);
	EXPECT_NEAR(*held, *start, position_tolerance) << "the arrow moved the paddle without the focus";

	const int direction = roomier_side(*start);
	const int unfocused_x = expect_pointer_ignored(*session, *window, *start, direction);
	expect_whole_way_counted_once_focused(*session, *window, *start, unfocused_x, direction);

	// Focused, the arrow drives the paddle.
	auto before_arrow = wait_for_paddle(*session, *window);
	ASSERT_TRUE(before_arrow);
	const KeySym back = direction > 0 ? XK_Left : XK_Right;
	input.press_key(back);
	std::this_thread::sleep_for(run_up);
	auto after_arrow = wait_for_paddle(*session, *window);
	input.release_key(back);
	ASSERT_TRUE(after_arrow);
	EXPECT_GT((*before_arrow - *after_arrow) * direction, min_arrow_run) << "the arrow does not drive the focused paddle";

	input.tap_key(XK_Escape);
	exit_status status = session->wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session->report();
}

INSTANTIATE_TEST_SUITE_P(, focus_loss_test, ::testing::ValuesIn(focus_cases),
	[](const ::testing::TestParamInfo<focus_case> &info) { return std::string(info.param.name); });
