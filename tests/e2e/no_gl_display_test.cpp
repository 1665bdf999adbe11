// A display that cannot give the game an OpenGL window: the failure comes before the window
// exists, so the box shows with no owner, and answering it ends the game cleanly.

#include <gtest/gtest.h>

#include "error_box.h"
#include "game_session.h"
#include "warning_box.h"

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
	box_probe probe;
	game_session session([&](game_options &options) { probe.attach(options); }, GetParam().server_arguments);

	// No game window while the box shows, so the box must have no owner.
	if (session.wait_for_box_or_exit())
	{
		EXPECT_TRUE(find_top_level_windows(session.x(), game_window_facts::title).empty())
			<< "a game window was made after all";
	}
	expect_box_then_clean_exit(session, probe, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(, no_gl_display_test, ::testing::ValuesIn(no_gl_cases),
	[](const ::testing::TestParamInfo<no_gl_case> &info) { return std::string(info.param.name); });
