// What the player types comes out on standard output, just as typed.

#include <gtest/gtest.h>

#include "game_session.h"
#include "game_output.h"

#include <X11/keysym.h>

namespace
{
	struct key_text_case
	{
		const char *name;
		void (*keys)(x_input &input);
		const char *expected_text;
	};

	const key_text_case key_text_cases[] = {
		{"letters_in_order_without_line_ends", [](x_input &input) {
			 input.type_text("hello");
			 input.tap_key(XK_Escape);
		 }, "hello"},
		// Arrows move the paddle and have no text; after a letter, stale text would show here.
		{"arrow_keys_write_nothing", [](x_input &input) {
			 input.tap_key(XK_Left);
			 input.type_text("a");
			 for (KeySym arrow : {XK_Left, XK_Right, XK_Up, XK_Down})
				 input.tap_key(arrow);
			 input.type_text("b");
			 input.tap_key(XK_Escape);
		 }, "ab"},
		// Arriving together, the keys are handled in one pass: what follows Escape is never read.
		{"keys_after_escape_in_one_pass_are_dropped", [](x_input &input) {
			 input.tap_keys_in_one_burst({XK_a, XK_Escape, XK_b});
		 }, "a"},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const key_text_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class key_text_test : public ::testing::TestWithParam<key_text_case>
	{
	};
}

TEST_P(key_text_test, standard_output_holds_exactly_the_key_text)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	GetParam().keys(session.input());

	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	EXPECT_EQ(split_game_output(session.game().stdout_text()).key_text, GetParam().expected_text) << session.report();
}

INSTANTIATE_TEST_SUITE_P(, key_text_test, ::testing::ValuesIn(key_text_cases),
	[](const ::testing::TestParamInfo<key_text_case> &info) { return std::string(info.param.name); });
