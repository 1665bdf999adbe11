#pragma once
// The paddle and the ball as the player sees them, found in a frame by their own sprites from the
// generator's media; and the paddle moved with the mouse as a player moves it.

#include "game_session.h"
#include "sprite_search.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace playfield_facts
{
	const int paddle_top = 400;
	const int paddle_width = 64;
	const int paddle_start_left = 50;
	const int paddle_leftmost = 0;
	const int paddle_rightmost = game_window_facts::width - paddle_width;  // 576
	const int ball_size = 16;
	// Where the ball is served, and the farthest right its left edge goes.
	const int ball_start_x = 320, ball_start_y = 0;
	const int ball_right_wall = game_window_facts::width - ball_size;  // 624
	// Where the game holds the pointer, in the drawing window.
	const int pointer_centre_x = game_window_facts::width / 2;
	const int pointer_centre_y = game_window_facts::height / 2;
	// The farthest one motion can take the pointer from the centre and stay in the window.
	const int longest_motion_right = game_window_facts::width - 1 - pointer_centre_x;  // 319
	const int longest_motion_left = pointer_centre_x;                                  // 320
}

// The sprites as the generator painted them.
const rgb_image &paddle_sprite();
const rgb_image &ball_sprite();

// The paddle's left edge, when the whole paddle stands at a whole pixel on its row (between
// pixels the sprite is drawn smoothed and matches nowhere exactly); `sprite` is the picture the
// game was given for it.
std::optional<int> find_paddle_left(const rgb_image &frame, const rgb_image &sprite = paddle_sprite());

// The ball's upper left corner to the nearest pixel (it flies between pixels and is drawn smoothed).
std::optional<sprite_match> find_ball(const rgb_image &frame);

// The ball's upper left corner, where a frame must show it at a whole pixel.
struct ball_spot
{
	int x, y;
};

// Expects `frame` to show the ball at `want`; `when` names the frame in failure messages.
void expect_ball_at(const rgb_image &frame, const ball_spot &want, const std::string &when);

// Grabs frames until one shows the paddle with a left edge that `accept` takes; returns that edge.
std::optional<int> wait_for_paddle(game_session &session, Window drawing, const std::function<bool(int)> &accept,
	std::chrono::milliseconds timeout);

// Grabs frames until one shows the ball; returns where.
std::optional<sprite_match> wait_for_ball(game_session &session, Window drawing, std::chrono::milliseconds timeout);

// One pointer motion from the centre of the drawing window by `dx` (at most the longest motions).
void move_pointer_from_centre(x_input &input, Window drawing, int dx);

// Waits until the pointer is at (x, y) in `window`; false on timeout, with `last_seen` where it was.
bool wait_for_pointer_at(x_input &input, Window window, int x, int y, std::chrono::milliseconds timeout,
	pointer_position &last_seen);

std::string describe(const std::optional<sprite_match> &match);
