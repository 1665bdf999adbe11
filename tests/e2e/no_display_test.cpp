// Without a display the game cannot show its box: it says why on standard error and ends cleanly.

#include <gtest/gtest.h>

#include "game_paths.h"
#include "game_process.h"
#include "game_session.h"

#include <string>

namespace
{
	struct no_display_case
	{
		const char *name;
		const char *display;  // empty: DISPLAY is not set at all
	};

	// Display numbers stop at 65535 in practice; nothing in a test run serves one this high.
	const no_display_case no_display_cases[] = {
		{"display_unset", ""},
		{"display_nobody_serves", ":65000"},
	};

	const char *const no_display_line = "Volbex Exception Error: Could not open X11 display!\n";

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const no_display_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class no_display_test : public ::testing::TestWithParam<no_display_case>
	{
	};
}

TEST_P(no_display_test, writes_the_box_line_to_standard_error_and_exits_cleanly)
{
	game_options options;
	options.binary = game_paths::binary;
	options.display = GetParam().display;
	options.data_file = game_paths::data_file;
	game_process game(options);

	auto status = game.wait_for_exit(waits::exit);
	ASSERT_TRUE(status) << "the game did not end without a display\n" << game.output_report();
	EXPECT_TRUE(status->success()) << status->describe() << "\n" << game.output_report();
	EXPECT_NE(game.stderr_text().find(no_display_line), std::string::npos)
		<< "expected on standard error: " << no_display_line << game.output_report();
}

INSTANTIATE_TEST_SUITE_P(, no_display_test, ::testing::ValuesIn(no_display_cases),
	[](const ::testing::TestParamInfo<no_display_case> &info) { return std::string(info.param.name); });
