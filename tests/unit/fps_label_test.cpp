/*
 * Checks int_to_string on zero, both signs, several digit counts and both int limits, and checks
 * that make_fps_text puts the literal "FPS: " before the decimal reading.
 */
#include "fps_label.h"
#include <gtest/gtest.h>
#include <climits>

namespace {

struct Conversion { int value; const char *text; };

class Int_To_String : public ::testing::TestWithParam<Conversion> {};

TEST_P(Int_To_String, gives_the_decimal_text)
{
	EXPECT_EQ(int_to_string(GetParam().value), GetParam().text);
}

// INT_MIN is included because its magnitude does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Values, Int_To_String, ::testing::Values(
	Conversion{0, "0"}, Conversion{7, "7"}, Conversion{60, "60"}, Conversion{1000, "1000"}, Conversion{-5, "-5"},
	Conversion{-10, "-10"}, Conversion{INT_MAX, "2147483647"}, Conversion{INT_MIN, "-2147483648"}));

TEST(Fps_Text, is_the_literal_and_the_reading)
{
	EXPECT_EQ(make_fps_text(0), "FPS: 0");
	EXPECT_EQ(make_fps_text(999), "FPS: 999");
}

} // namespace
