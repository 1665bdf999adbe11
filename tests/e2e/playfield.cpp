// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "playfield.h"

#include "game_media.h"

#include <thread>

namespace
{
	// A paddle at a whole pixel shows its sprite's own colours, give or take rounding.
	const double paddle_max_difference = 3;
	// The ball between pixels is a blend of neighbouring sprite pixels (seen to differ by up to 16);
	// the paddle's orange cap, the nearest look-alike on the field, differs by 38.
	const double ball_max_difference = 25;
	// The pause between pointer reads in wait_for_pointer_at.
	const auto poll_interval = std::chrono::milliseconds(10);
}

const rgb_image &paddle_sprite()
{
	// A function-local static, so the picture is loaded on the first call and every later call
	// returns the same image.
	static const rgb_image sprite = media_picture("Game/paddle1");
	return sprite;
}

const rgb_image &ball_sprite()
{
	static const rgb_image sprite = media_picture("Game/ball1");
	return sprite;
}

std::optional<int> find_paddle_left(const rgb_image &frame, const rgb_image &sprite)
{
	using namespace playfield_facts;
	// The search runs along the paddle's row only. Its left edge goes from paddle_leftmost to the
	// last place where the sprite still fits; for a 64-pixel sprite that is 640 - 64 = 576.
	auto match = find_sprite(frame, sprite,
		{paddle_leftmost, paddle_top, game_window_facts::width - sprite.width(), paddle_top}, paddle_max_difference);
	if (!match)
		return std::nullopt;
	return match->x;
}

std::optional<sprite_match> find_ball(const rgb_image &frame)
{
	// The ball may be anywhere, so the whole frame is searched, with the looser ball limit.
	return find_sprite(frame, ball_sprite(), whole_frame(frame, ball_sprite()), ball_max_difference);
}

void expect_ball_at(const rgb_image &frame, const ball_spot &want, const std::string &when)
{
	const auto ball = find_ball(frame);
	// Stops here when there is no ball, so the field checks below never dereference an empty
	// result.
	ASSERT_TRUE(ball) << "no ball " << when << ": " << save_debug_png(frame, "ball_at");
	EXPECT_EQ(ball->x, want.x) << when << ": " << describe(ball) << " " << save_debug_png(frame, "ball_at");
	EXPECT_EQ(ball->y, want.y) << when << ": " << describe(ball) << " " << save_debug_png(frame, "ball_at");
}

std::optional<int> wait_for_paddle(game_session &session, Window drawing, const std::function<bool(int)> &accept,
	std::chrono::milliseconds timeout)
{
	// The predicate overwrites `left` for each frame it looks at, so when a frame is accepted,
	// `left` holds that frame's edge.
	std::optional<int> left;
	auto frame = wait_for_frame(session.x(), drawing,
		[&](const rgb_image &image) {
			left = find_paddle_left(image);
			return left && accept(*left);
		},
		timeout);
	// On timeout, `left` may still hold an edge that was found but rejected, so it is dropped
	// here.
	if (!frame)
		return std::nullopt;
	return left;
}

std::optional<sprite_match> wait_for_ball(game_session &session, Window drawing, std::chrono::milliseconds timeout)
{
	std::optional<sprite_match> ball;
	auto found = wait_for_frame(session.x(), drawing,
		[&](const rgb_image &image) {
			// Same pattern as wait_for_paddle: `ball` holds the result from the last frame
			// examined.
			ball = find_ball(image);
			return ball.has_value();
		},
		timeout);
	if (!found)
		return std::nullopt;
	return ball;
}

void move_pointer_from_centre(x_input &input, Window drawing, int dx)
{
	// Only x moves; y stays on the centre row.
	input.move_pointer_to(drawing, playfield_facts::pointer_centre_x + dx, playfield_facts::pointer_centre_y);
}

bool wait_for_pointer_at(x_input &input, Window window, int x, int y, std::chrono::milliseconds timeout,
	pointer_position &last_seen)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;)
	{
		// The pointer is read before the deadline is checked, so even a zero timeout gets one
		// reading. When the pointer is not reported in `window`, `last_seen` keeps its earlier
		// value.
		if (auto pointer = input.pointer_in(window))
		{
			last_seen = *pointer;
			if (pointer->x == x && pointer->y == y)
				return true;
		}
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(poll_interval);
	}
}

std::string describe(const std::optional<sprite_match> &match)
{
	if (!match)
		return "not found";
	return "(" + std::to_string(match->x) + ", " + std::to_string(match->y) + ") differing by " +
		std::to_string(match->difference);
}
