// A display that cannot give the game an OpenGL window: the failure comes before the window
// exists, so the box shows with no owner, and answering it ends the game cleanly.

#include <gtest/gtest.h>

#include "game_session.h"

#include <string>
#include <vector>

namespace
{
	struct no_gl_case
	{
		const char *name;
		std::vector<std::string> server_arguments;
		const char *message;
	};

	const no_gl_case no_gl_cases[] = {
		{"server_without_glx", {"-extension", "GLX"},
			"The X display has no OpenGL (its server lacks the GLX extension), so the game's window cannot be made."},
		// GLX serves the 24-bit second screen only; the game opens on the 8-bit default one.
		{"no_gl_visual_on_the_default_screen", {"-screen", "0", "1280x1024x8", "-screen", "1", "64x64x24"},
			"The X display's screen has no true-colour visual of at least 4 bits a colour for OpenGL, "
			"so the game's window cannot be made."},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const no_gl_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class no_gl_display_test : public ::testing::TestWithParam<no_gl_case>
	{
	};
}

TEST_P(no_gl_display_test, shows_the_box_without_an_owner_and_exits_cleanly_on_ok)
{
	game_session session({}, GetParam().server_arguments);

	auto box = session.wait_for_box_or_exit();
	ASSERT_TRUE(box) << "no \"" << game_window_facts::error_box_title << "\" box\n" << session.report();
	const std::string box_line = std::string(game_window_facts::error_box_title) + ": " + GetParam().message + "\n";
	EXPECT_TRUE(session.game().process().wait_for_stderr(
		[&](const std::string &err) { return err.find(box_line) != std::string::npos; }, std::chrono::seconds(2)))
		<< "expected on standard error: " << box_line << session.report();
	EXPECT_TRUE(find_top_level_windows(session.x(), game_window_facts::title).empty())
		<< "a game window was made after all";
	EXPECT_EQ(get_transient_for(session.x(), *box).value_or(None), static_cast<Window>(None))
		<< "the box has an owner";

	// The box is modal: the game must still be running until it is answered.
	EXPECT_TRUE(session.game().process().running()) << session.report();
	exit_status status = session.answer_box(*box);
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
}

INSTANTIATE_TEST_SUITE_P(, no_gl_display_test, ::testing::ValuesIn(no_gl_cases),
	[](const ::testing::TestParamInfo<no_gl_case> &info) { return std::string(info.param.name); });
