// The paddle and ball finders on fields composed here, where the truth is known: each sprite is
// found exactly where it was put, a ball between pixels within a pixel, and nothing else on the
// field is taken for the ball.

#include <gtest/gtest.h>

#include "alien_sprite.h"
#include "game_media.h"
#include "playfield.h"

#include <cmath>

namespace
{
	using namespace playfield_facts;

	const int clear_blue = 100;  // a mid level of the pulsing blue
	const int tinted_alien = alien_facts::per_row + 4;  // one alien of the lower row shows the hit tint

	struct tint
	{
		double r, g, b;
	};
	const tint untinted{1, 1, 1};
	const tint hit_tint{1, 0.5, 0.5};

	// The field as the game clears and paints it: the background at half opacity over blue.
	rgb_image empty_field()
	{
		static const rgb_image picture = media_picture("Game/bgsurface");
		rgb_image field(picture.width(), picture.height());
		for (int y = 0; y < field.height(); ++y)
			for (int x = 0; x < field.width(); ++x)
			{
				const rgb &p = picture.at(x, y);
				field.at(x, y) = {p.r / 2, p.g / 2, (p.b + clear_blue) / 2};
			}
		return field;
	}

	// Blends `sprite`, its colours scaled by `colour`, onto `frame` with its corner at (x, y).
	void draw(rgb_image &frame, const rgb_image &sprite, int x, int y, const tint &colour = untinted)
	{
		for (int sy = 0; sy < sprite.height(); ++sy)
			for (int sx = 0; sx < sprite.width(); ++sx)
			{
				const rgb &s = sprite.at(sx, sy);
				rgb &d = frame.at(x + sx, y + sy);
				const double a = s.a / 255.0;
				d.r = static_cast<int>(std::lround(a * s.r * colour.r + (1 - a) * d.r));
				d.g = static_cast<int>(std::lround(a * s.g * colour.g + (1 - a) * d.g));
				d.b = static_cast<int>(std::lround(a * s.b * colour.b + (1 - a) * d.b));
			}
	}

	// Near enough what a sprite drawn half a pixel past its place in `a` towards its place in `b`
	// looks like: the two averaged.
	rgb_image halfway(const rgb_image &a, const rgb_image &b)
	{
		rgb_image mixed(a.width(), a.height());
		for (int y = 0; y < a.height(); ++y)
			for (int x = 0; x < a.width(); ++x)
				mixed.at(x, y) = {(a.at(x, y).r + b.at(x, y).r + 1) / 2, (a.at(x, y).g + b.at(x, y).g + 1) / 2,
					(a.at(x, y).b + b.at(x, y).b + 1) / 2};
		return mixed;
	}

	// The field with the paddle at `paddle_left` and all twelve aliens, one of them tinted.
	rgb_image field_without_ball(int paddle_left)
	{
		static const rgb_image alien = media_picture("Game/alien1");
		rgb_image field = empty_field();
		for (int i = 0; i < alien_facts::count; ++i)
		{
			const alien_place place = alien_start_place(i);
			draw(field, alien, place.left, place.top, i == tinted_alien ? hit_tint : untinted);
		}
		draw(field, paddle_sprite(), paddle_left, paddle_top);
		return field;
	}

	struct place
	{
		int x, y;
	};

	const int paddle_lefts[] = {paddle_leftmost, paddle_start_left, 333, paddle_rightmost};
	const place ball_places[] = {
		{ball_start_x, ball_start_y},                                                    // where it is served
		{0, 200},                                                                        // at the left side
		{game_window_facts::width - ball_size, game_window_facts::height - ball_size},  // lowest right corner
		{paddle_start_left + 20, paddle_top - 8},                                        // over the paddle
		{alien_start_place(tinted_alien).left + 10, 120},                               // over the tinted alien
	};
	const int ball_away_from_paddle_y = 250;
}

TEST(playfield_test, paddle_is_found_exactly_where_it_stands)
{
	for (int left : paddle_lefts)
	{
		rgb_image field = field_without_ball(left);
		draw(field, ball_sprite(), 300, ball_away_from_paddle_y);
		EXPECT_EQ(find_paddle_left(field), std::optional<int>(left));
	}
}

TEST(playfield_test, paddle_between_pixels_is_not_taken_for_one_at_a_pixel)
{
	rgb_image field = halfway(field_without_ball(paddle_start_left), field_without_ball(paddle_start_left + 1));
	EXPECT_EQ(find_paddle_left(field), std::nullopt);
}

TEST(playfield_test, ball_is_found_where_it_was_drawn_over_anything)
{
	for (const place &at : ball_places)
	{
		SCOPED_TRACE("ball at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
		rgb_image field = field_without_ball(paddle_start_left);
		draw(field, ball_sprite(), at.x, at.y);
		auto ball = find_ball(field);
		ASSERT_TRUE(ball);
		EXPECT_EQ(ball->x, at.x);
		EXPECT_EQ(ball->y, at.y);
	}
}

TEST(playfield_test, ball_between_pixels_is_found_within_a_pixel)
{
	const place at{300, ball_away_from_paddle_y};
	rgb_image here = field_without_ball(paddle_start_left), there = here;
	draw(here, ball_sprite(), at.x, at.y);
	draw(there, ball_sprite(), at.x + 1, at.y + 1);
	auto ball = find_ball(halfway(here, there));
	ASSERT_TRUE(ball);
	EXPECT_NEAR(ball->x, at.x, 1);
	EXPECT_NEAR(ball->y, at.y, 1);
}

TEST(playfield_test, nothing_else_on_the_field_is_taken_for_the_ball)
{
	for (int left : paddle_lefts)
		EXPECT_EQ(find_ball(field_without_ball(left)), std::nullopt) << "paddle at " << left << ": "
																	 << describe(find_ball(field_without_ball(left)));
}
