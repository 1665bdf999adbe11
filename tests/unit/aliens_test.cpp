#include "alien_step.h"
#include "aliens.h"
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A float written with all the digits that tell it apart from its neighbours.
std::string exact(float value)
{
	std::ostringstream text;
	text << std::setprecision(9) << value;
	return text.str();
}

// Stand-ins for the SDK's sprite and collision outline. Every call lands in one transcript,
// the same stream that takes the HIT lines, so a test reads the step's calls in their order.
struct Fake_Sprite
{
	std::ostream *transcript = nullptr;
	int load = -1;                 // which load of the grid made it
	bool tinted = false;           // colour factors (1, 0.5, 0.5, 1) rather than white
	std::vector<bool> drawn_tinted;

	void update(float delta_time) { *transcript << "update " << exact(delta_time) << "\n"; }
	void set_color(float r, float g, float b, float a)
	{
		*transcript << "set_color " << exact(r) << " " << exact(g) << " " << exact(b) << " " << exact(a) << "\n";
		tinted = r == 1 && g == 0.5f && b == 0.5f && a == 1;
	}
	void draw(float x, float y)
	{
		*transcript << "draw " << exact(x) << " " << exact(y) << "\n";
		drawn_tinted.push_back(tinted);
	}
};

struct Fake_Outline
{
	const char *name;
	std::ostream *transcript;
	bool touches = false;                       // the answer of the next collide
	std::vector<CL_CollidingContours> contacts; // the collision information it then holds

	void set_translation(float x, float y)
	{
		*transcript << name << ".set_translation " << exact(x) << " " << exact(y) << "\n";
	}
	void enable_collision_info(bool points, bool normals, bool metadata, bool pen_depth)
	{
		*transcript << name << ".enable_collision_info " << points << " " << normals << " " << metadata << " "
			<< pen_depth << "\n";
	}
	bool collide(const Fake_Outline &other, bool remove_old)
	{
		*transcript << name << ".collide " << other.name << " " << remove_old << "\n";
		return touches;
	}
	std::vector<CL_CollidingContours> &get_collision_info()
	{
		*transcript << name << ".get_collision_info\n";
		return contacts;
	}
};

struct Fake_Alien
{
	Fake_Sprite sprite;
	float x = -1;
	float y = -1;
	float tint_time = -1;
};

const float grid[alien_count][2] = {
	{92, 48}, {172, 48}, {252, 48}, {332, 48}, {412, 48}, {492, 48},
	{92, 112}, {172, 112}, {252, 112}, {332, 112}, {412, 112}, {492, 112}};

TEST(Alien_Grid, two_rows_of_six)
{
	for (int i = 0; i < alien_count; ++i)
	{
		float x = -1, y = -1;
		alien_grid_position(i, x, y);
		EXPECT_EQ(x, grid[i][0]) << "alien " << i;
		EXPECT_EQ(y, grid[i][1]) << "alien " << i;
	}
}

TEST(Alien_Grid, each_alien_gets_its_own_load_its_place_and_no_tint)
{
	Fake_Alien aliens[alien_count];
	int loads = 0;
	build_alien_grid(aliens, [&loads] {
		Fake_Sprite sprite;
		sprite.load = loads++;
		return sprite;
	});
	EXPECT_EQ(loads, alien_count);
	for (int i = 0; i < alien_count; ++i)
	{
		EXPECT_EQ(aliens[i].sprite.load, i) << "alien " << i;
		EXPECT_EQ(aliens[i].x, grid[i][0]) << "alien " << i;
		EXPECT_EQ(aliens[i].y, grid[i][1]) << "alien " << i;
		EXPECT_EQ(aliens[i].tint_time, 0.0f) << "alien " << i;
	}
}

// A load that fails ends the grid there: the aliens before it are complete, the rest untouched.
TEST(Alien_Grid, a_failed_load_leaves_the_later_aliens_alone)
{
	Fake_Alien aliens[alien_count];
	int loads = 0;
	EXPECT_THROW(build_alien_grid(aliens, [&loads] {
		if (loads == 3)
			throw std::runtime_error("Resource 'Game/alien1' not found");
		Fake_Sprite sprite;
		sprite.load = loads++;
		return sprite;
	}), std::runtime_error);
	EXPECT_EQ(aliens[2].sprite.load, 2);
	EXPECT_EQ(aliens[2].tint_time, 0.0f);
	EXPECT_EQ(aliens[3].sprite.load, -1);
	EXPECT_EQ(aliens[3].x, -1.0f);
	EXPECT_EQ(aliens[3].tint_time, -1.0f);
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

// Collision points relative to an alien's corner, at (100, 48.75) unless a test says otherwise.
CL_CollidingContours contact(const std::vector<CL_Pointf> &points, CL_Pointf corner = CL_Pointf(100, 48.75f))
{
	CL_CollidingContours contours(nullptr, nullptr);
	for (const CL_Pointf &p : points)
	{
		CL_CollisionPoint point;
		point.point = CL_Pointf(corner.x + p.x, corner.y + p.y);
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

// Far from the corner a difference taken in single precision drops the last bits of the point
// and rounds up where double precision rounds down.
TEST(Hit_Position, is_measured_in_double_precision)
{
	float hit_x = 0, hit_y = 0;
	find_hit_position({contact({CL_Pointf(0.49999997f, 0.249999985f)}, CL_Pointf(0, 0))}, 92, 48.75f, hit_x, hit_y);
	EXPECT_EQ(hit_x, -92.0f);
	EXPECT_EQ(hit_y, -49.0f);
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

// One alien's pass through the game's alien step, with the calls it makes written out. The
// alien stands at (92, 48.25) and sinks to 48.75 in a pass of a quarter second; the step starts
// from the hit position (7, 8) and a ball at (200, 100) moving (50, 60).
struct Step_Case
{
	const char *name;
	float tint_time;               // before the pass
	bool touches;
	std::vector<CL_Pointf> points; // the collision points, relative to the sunk alien
	std::string transcript;
	float tint_after;
	float hit_x, hit_y;
	Ball ball;
};

const std::string sunk_and_placed = "update 0.25\nalien.set_translation 92 48.75\n";
const std::string turned_white = "set_color 1 1 1 1\n";
const std::string tested = "alien.enable_collision_info 1 1 0 0\nalien.collide ball 1\n";
const std::string measured = "alien.get_collision_info\n";
const std::string tinted_red = "set_color 1 0.5 0.5 1\n";
const std::string drawn = "draw 92 48\n";
const Ball ball_before{200, 100, 50, 60};

class Alien_Step : public ::testing::TestWithParam<Step_Case> {};

TEST_P(Alien_Step, sinks_tests_answers_and_draws_in_order)
{
	const Step_Case &c = GetParam();
	std::ostringstream transcript;
	Fake_Alien alien;
	alien.sprite.transcript = &transcript;
	alien.x = 92;
	alien.y = 48.25f;
	alien.tint_time = c.tint_time;
	Fake_Outline alien_outline{"alien", &transcript};
	Fake_Outline ball_outline{"ball", &transcript};
	alien_outline.touches = c.touches;
	if (c.touches)
		alien_outline.contacts = {contact(c.points, CL_Pointf(92, 48.75f))};
	float hit_x = 7, hit_y = 8;
	Ball ball = ball_before;

	step_alien(alien, 0.25f, alien_outline, ball_outline, hit_x, hit_y, ball.x, ball.y, ball.vx, ball.vy, transcript);

	EXPECT_EQ(transcript.str(), c.transcript);
	EXPECT_EQ(alien.x, 92.0f);
	EXPECT_EQ(alien.y, 48.75f);
	EXPECT_EQ(alien.tint_time, c.tint_after);
	EXPECT_EQ(hit_x, c.hit_x);
	EXPECT_EQ(hit_y, c.hit_y);
	EXPECT_EQ(ball.x, c.ball.x);
	EXPECT_EQ(ball.y, c.ball.y);
	EXPECT_EQ(ball.vx, c.ball.vx);
	EXPECT_EQ(ball.vy, c.ball.vy);
}

INSTANTIATE_TEST_SUITE_P(Passes, Alien_Step, ::testing::Values(
	Step_Case{"miss", 0, false, {}, sunk_and_placed + tested + drawn, 0, 7, 8, ball_before},
	Step_Case{"left_side_hit", 0, true, {CL_Pointf(3.25f, 20)},
		sunk_and_placed + tested + measured + "HIT: 3 20\n" + tinted_red + drawn, 0.5f, 3, 20, {198, 100, -50, 60}},
	// 3.25 below the sunk top edge is the top band; measured from the drawn row 48 it would not be.
	Step_Case{"top_edge_measured_from_the_unrounded_y", 0, true, {CL_Pointf(30, 3.25f)},
		sunk_and_placed + tested + measured + "HIT: 30 3\n" + tinted_red + drawn, 0.5f, 30, 3, {200, 98, 50, -60}},
	Step_Case{"the_last_point_decides", 0, true, {CL_Pointf(2, 2), CL_Pointf(46, 20)},
		sunk_and_placed + tested + measured + "HIT: 46 20\n" + tinted_red + drawn, 0.5f, 46, 20, {202, 100, -50, 60}},
	Step_Case{"contact_without_points_answers_with_the_last_hit", 0, true, {},
		sunk_and_placed + tested + measured + "HIT: 7 8\n" + tinted_red + drawn, 0.5f, 7, 8, {198, 100, -50, 60}},
	Step_Case{"tint_ends_before_a_dead_centre_hit_tints_afresh", 0.25f, true, {CL_Pointf(24, 20)},
		sunk_and_placed + turned_white + tested + measured + "HIT: 24 20\n" + tinted_red + drawn, 0.5f, 24, 20,
		ball_before},
	Step_Case{"tint_ends_without_a_hit", 0.1f, false, {},
		sunk_and_placed + turned_white + tested + drawn, 0, 7, 8, ball_before},
	Step_Case{"tint_counts_down", 0.5f, false, {}, sunk_and_placed + tested + drawn, 0.25f, 7, 8,
		ball_before}),
	[](const ::testing::TestParamInfo<Step_Case> &info) { return info.param.name; });

// One alien played pass after pass through the game's alien step; a hit is a contact whose
// point lies dead on the middle column, so the ball is left alone.
struct Tinted_Alien
{
	std::ostringstream transcript;
	Fake_Alien alien;
	Fake_Outline alien_outline{"alien", &transcript};
	Fake_Outline ball_outline{"ball", &transcript};
	float hit_x = 0, hit_y = 0;
	Ball ball{200, 100, 50, 60};

	Tinted_Alien()
	{
		alien.sprite.transcript = &transcript;
		alien.x = 92;
		alien.y = 48;
		alien.tint_time = 0;
	}
	void pass(float delta_time, bool hit)
	{
		alien_outline.touches = hit;
		alien_outline.contacts = {contact({CL_Pointf(24, 20)}, CL_Pointf(alien.x, alien.y))};
		step_alien(alien, delta_time, alien_outline, ball_outline, hit_x, hit_y, ball.x, ball.y, ball.vx, ball.vy,
			transcript);
	}
	int times_turned_white() const
	{
		const std::string text = transcript.str();
		int count = 0;
		for (size_t at = text.find(turned_white); at != std::string::npos; at = text.find(turned_white, at + 1))
			++count;
		return count;
	}
};

TEST(Tint, lasts_two_passes_of_a_quarter_second)
{
	Tinted_Alien tinted;
	tinted.pass(0.25f, true);
	for (int i = 0; i < 3; ++i)
		tinted.pass(0.25f, false);
	// Tinted in the pass of the hit and the next; white from the pass in which the count reaches 0.
	EXPECT_EQ(tinted.alien.sprite.drawn_tinted, (std::vector<bool>{true, true, false, false}));
	EXPECT_EQ(tinted.alien.tint_time, 0.0f);
	EXPECT_EQ(tinted.times_turned_white(), 1);
}

TEST(Tint, a_re_hit_starts_the_half_second_afresh)
{
	Tinted_Alien tinted;
	tinted.pass(0.1f, true);
	tinted.pass(0.1f, false);
	tinted.pass(0.1f, true);
	EXPECT_EQ(tinted.alien.tint_time, 0.5f); // the countdown of this pass ran before the hit
	tinted.pass(0.1f, false);
	EXPECT_FLOAT_EQ(tinted.alien.tint_time, 0.4f);
	EXPECT_EQ(tinted.times_turned_white(), 0);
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
