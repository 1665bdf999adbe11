#include "aliens.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(Alien_Grid, two_rows_of_six)
{
	const float expected[alien_count][2] = {
		{92, 48}, {172, 48}, {252, 48}, {332, 48}, {412, 48}, {492, 48},
		{92, 112}, {172, 112}, {252, 112}, {332, 112}, {412, 112}, {492, 112}};
	for (int i = 0; i < alien_count; ++i)
	{
		float x = -1, y = -1;
		alien_grid_position(i, x, y);
		EXPECT_EQ(x, expected[i][0]) << "alien " << i;
		EXPECT_EQ(y, expected[i][1]) << "alien " << i;
	}
}

TEST(Alien, starts_untinted)
{
	Alien alien;
	EXPECT_EQ(alien.x, 0.0f);
	EXPECT_EQ(alien.y, 0.0f);
	EXPECT_EQ(alien.tint_time, 0.0f);
}

struct Ball { float x, y, vx, vy; };

struct Deflection_Case
{
	const char *name;
	float hit_x, hit_y;
	Ball end; // from a ball at (200, 100) moving (50, 60)
};

class Deflection : public ::testing::TestWithParam<Deflection_Case> {};

TEST_P(Deflection, glances_the_ball_off_the_edge_it_touched)
{
	const Deflection_Case &c = GetParam();
	Ball ball{200, 100, 50, 60};
	deflect_ball(c.hit_x, c.hit_y, ball.x, ball.y, ball.vx, ball.vy);
	EXPECT_EQ(ball.x, c.end.x);
	EXPECT_EQ(ball.y, c.end.y);
	EXPECT_EQ(ball.vx, c.end.vx);
	EXPECT_EQ(ball.vy, c.end.vy);
}

INSTANTIATE_TEST_SUITE_P(Table, Deflection, ::testing::Values(
	Deflection_Case{"top_band", 10, 3, {200, 98, 50, -60}},
	Deflection_Case{"bottom_band", 10, 45, {200, 102, 50, -60}},
	Deflection_Case{"top_4_exactly_falls_to_the_sides", 10, 4, {198, 100, -50, 60}},
	Deflection_Case{"bottom_44_exactly_falls_to_the_sides", 40, 44, {202, 100, -50, 60}},
	Deflection_Case{"left_side_23", 23, 20, {198, 100, -50, 60}},
	Deflection_Case{"right_side_25", 25, 20, {202, 100, -50, 60}},
	Deflection_Case{"dead_centre_changes_nothing", 24, 20, {200, 100, 50, 60}},
	Deflection_Case{"top_band_wins_over_the_sides", 0, -1, {200, 98, 50, -60}}),
	[](const ::testing::TestParamInfo<Deflection_Case> &info) { return info.param.name; });

// Collision points relative to an alien at (100, 48.75).
CL_CollidingContours contact(std::initializer_list<CL_Pointf> points)
{
	CL_CollidingContours contours(nullptr, nullptr);
	for (const CL_Pointf &p : points)
	{
		CL_CollisionPoint point;
		point.point = CL_Pointf(100 + p.x, 48.75f + p.y);
		contours.points.push_back(point);
	}
	return contours;
}

struct Rounding_Case { float offset; float rounded; };

class Hit_Rounding : public ::testing::TestWithParam<Rounding_Case> {};

TEST_P(Hit_Rounding, rounds_half_up_relative_to_the_alien)
{
	const Rounding_Case c = GetParam();
	float hit_x = 99, hit_y = 99;
	find_hit_position({contact({CL_Pointf(c.offset, c.offset)})}, 100, 48.75f, hit_x, hit_y);
	EXPECT_EQ(hit_x, c.rounded);
	EXPECT_EQ(hit_y, c.rounded);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Hit_Rounding, ::testing::Values(
	Rounding_Case{3.5f, 4}, Rounding_Case{3.49f, 3}, Rounding_Case{-0.5f, 0}, Rounding_Case{-0.6f, -1},
	Rounding_Case{47.5f, 48}, Rounding_Case{0, 0}));

TEST(Hit_Position, the_last_point_of_the_walk_decides)
{
	float hit_x = 0, hit_y = 0;
	find_hit_position({contact({CL_Pointf(1, 2), CL_Pointf(3, 4)}), contact({CL_Pointf(30, 40), CL_Pointf(10, 20)})},
		100, 48.75f, hit_x, hit_y);
	EXPECT_EQ(hit_x, 10.0f);
	EXPECT_EQ(hit_y, 20.0f);
}

TEST(Hit_Position, a_contact_without_points_keeps_the_last_position)
{
	float hit_x = 7, hit_y = 8;
	find_hit_position({contact({})}, 100, 48.75f, hit_x, hit_y);
	EXPECT_EQ(hit_x, 7.0f);
	EXPECT_EQ(hit_y, 8.0f);
}

// Two aliens hit in one pass: each nudges the ball again from where the first left it, and
// two hits on the same component negate it back.
TEST(Deflection, two_hits_in_one_pass_add_up)
{
	Ball ball{200, 100, 50, 60};
	deflect_ball(10, 2, ball.x, ball.y, ball.vx, ball.vy);
	deflect_ball(30, 1, ball.x, ball.y, ball.vx, ball.vy);
	EXPECT_EQ(ball.y, 96.0f);
	EXPECT_EQ(ball.vy, 60.0f);
	deflect_ball(2, 20, ball.x, ball.y, ball.vx, ball.vy);
	EXPECT_EQ(ball.x, 198.0f);
	EXPECT_EQ(ball.vx, -50.0f);
}

// The pass order is: count down, then test and (on a hit) tint afresh.
struct Tinted_Alien
{
	float tint_time = 0;
	bool white_again = false;
	void pass(float delta_time, bool hit)
	{
		white_again = count_down_tint(tint_time, delta_time);
		if (hit)
			tint_time = alien_tint_duration;
	}
	bool tinted() const { return tint_time > 0; }
};

TEST(Tint, lasts_two_passes_of_a_quarter_second)
{
	Tinted_Alien alien;
	alien.pass(0.25f, true);
	EXPECT_TRUE(alien.tinted()); // drawn tinted in the pass of the hit
	alien.pass(0.25f, false);
	EXPECT_TRUE(alien.tinted()); // and the next
	EXPECT_FALSE(alien.white_again);
	alien.pass(0.25f, false);
	EXPECT_FALSE(alien.tinted()); // the count reaches exactly 0
	EXPECT_TRUE(alien.white_again);
	EXPECT_EQ(alien.tint_time, 0.0f);
	alien.pass(0.25f, false);
	EXPECT_FALSE(alien.white_again); // turned white once only
}

TEST(Tint, a_re_hit_starts_the_half_second_afresh)
{
	Tinted_Alien alien;
	alien.pass(0.1f, true);
	alien.pass(0.1f, false);
	alien.pass(0.1f, true);
	EXPECT_EQ(alien.tint_time, 0.5f); // the countdown of this pass ran before the hit
	alien.pass(0.1f, false);
	EXPECT_FLOAT_EQ(alien.tint_time, 0.4f);
}

TEST(Tint, an_untinted_alien_stays_untinted)
{
	float tint_time = 0;
	EXPECT_FALSE(count_down_tint(tint_time, 0.1f));
	EXPECT_EQ(tint_time, 0.0f);
}

struct Line_Case { float hit_x, hit_y; const char *line; };

class Hit_Line : public ::testing::TestWithParam<Line_Case> {};

TEST_P(Hit_Line, writes_plain_integers)
{
	const Line_Case c = GetParam();
	std::ostringstream out;
	write_hit_line(out, c.hit_x, c.hit_y);
	EXPECT_EQ(out.str(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Lines, Hit_Line, ::testing::Values(
	Line_Case{0, 0, "HIT: 0 0\n"}, Line_Case{24, 47, "HIT: 24 47\n"}, Line_Case{-1, 48, "HIT: -1 48\n"},
	Line_Case{123456, -654321, "HIT: 123456 -654321\n"}));

// The rounding can never produce minus zero, so a hit just left of the corner still reads 0.
TEST(Hit_Line, never_writes_minus_zero)
{
	float hit_x = 5, hit_y = 5;
	find_hit_position({contact({CL_Pointf(-0.5f, -0.25f)})}, 100, 48.75f, hit_x, hit_y);
	std::ostringstream out;
	write_hit_line(out, hit_x, hit_y);
	EXPECT_EQ(out.str(), "HIT: 0 0\n");
}

} // namespace
