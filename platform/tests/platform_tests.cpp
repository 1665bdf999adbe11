// The platform layers against a private X server: fonts drawn through the SDK, windows found and
// centred, the warning box shown, owned and closed, and its stand-in when there is no display.

#include "platform/broken_pipe.h"
#include "platform/message_box.h"
#include "platform/native_window.h"
#include "platform/system_font.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>
#include <ClanLib/GL/setupgl.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above. The X server,
// connections, window queries and XTest input are the end-to-end tests' own.
#include "x_input.h"
#include "x_server.h"
#include "x_window.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace
{
	const int screen_width = x_server::screen_width;
	const int screen_height = x_server::screen_height;
	const auto box_timeout = 10s;
	const auto poll_interval = 20ms;

	using clock_type = std::chrono::steady_clock;

	// Waits for `pid` until `timeout`; a child still running then is killed, so none outlives its test.
	bool wait_for_exit(pid_t pid, clock_type::duration timeout, int &status)
	{
		const auto deadline = clock_type::now() + timeout;
		while (clock_type::now() < deadline)
		{
			if (waitpid(pid, &status, WNOHANG) == pid)
				return true;
			std::this_thread::sleep_for(poll_interval);
		}
		kill(pid, SIGKILL);
		waitpid(pid, &status, 0);
		return false;
	}

	// Reads what is there within `timeout`, stopping early once `until` shows up (or at end of file).
	std::string read_from(int fd, clock_type::duration timeout, const std::string &until = std::string())
	{
		std::string text;
		const auto deadline = clock_type::now() + timeout;
		while (clock_type::now() < deadline && (until.empty() || text.find(until) == std::string::npos))
		{
			pollfd ready = {fd, POLLIN, 0};
			if (poll(&ready, 1, 50) <= 0)
				continue;
			char chunk[256];
			const ssize_t got = read(fd, chunk, sizeof(chunk));
			if (got <= 0)
				break;
			text.append(chunk, got);
		}
		return text;
	}

	// Starts a private Xvfb and points this process, and the children it forks, at it; on failure
	// nothing is started and `problem` says why.
	std::unique_ptr<x_server> start_server(std::string &problem)
	{
		try
		{
			auto server = std::make_unique<x_server>();
			setenv("DISPLAY", server->display_name().c_str(), 1);
			return server;
		}
		catch (const std::exception &error)
		{
			problem = error.what();
			return nullptr;
		}
	}

	// A connection of the test's own to `server`, or none if it cannot be opened. The harness's
	// connections log X errors and go on, for the game's windows that come and go; here every window
	// is the test's or the platform code's, which guards its own requests, so an X error is a fault
	// and Xlib's default handler, which ends the process over it, is put back (the harness installs
	// its handler once, with its first connection).
	std::unique_ptr<x_connection> connect_to(const x_server &server)
	{
		std::unique_ptr<x_connection> connection;
		try
		{
			connection = std::make_unique<x_connection>(server.display_name());
		}
		catch (const std::exception &)
		{
			return nullptr;
		}
		static const bool default_handler_back = (XSetErrorHandler(nullptr), true);
		(void)default_handler_back;
		return connection;
	}

	bool is_viewable(Display *display, Window window)
	{
		XWindowAttributes attributes;
		auto previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
		const bool exists = XGetWindowAttributes(display, window, &attributes);
		XSync(display, False);
		XSetErrorHandler(previous);
		return exists && attributes.map_state == IsViewable;
	}

	// A black top-level window of the test's own, not yet mapped.
	Window make_black_window(Display *display, int x, int y, int width, int height)
	{
		return XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0,
			BlackPixel(display, DefaultScreen(display)), BlackPixel(display, DefaultScreen(display)));
	}

	bool wait_until(const std::function<bool()> &condition, clock_type::duration timeout)
	{
		const auto deadline = clock_type::now() + timeout;
		while (!condition())
		{
			if (clock_type::now() >= deadline)
				return false;
			std::this_thread::sleep_for(poll_interval);
		}
		return true;
	}
}

// ---------------------------------------------------------------------------------------------
// Fonts and the SDK's own window. The SDK keeps the GL context of its first window to share with
// later ones, even past the server connection, so one server and one window serve every suite
// below for the whole run; the test environment closes them at the end.

class sdk_window_test : public ::testing::Test
{
protected:
	static constexpr const char *window_title = "platform tests window";
	static const int window_width = 480;
	static const int window_height = 200;

	static void SetUpTestSuite()
	{
		if (window)
		{
			// another suite's server may have taken DISPLAY meanwhile
			setenv("DISPLAY", server->display_name().c_str(), 1);
			return;
		}
		if (!problem.empty())
			return;
		server = start_server(problem);
		if (!server)
			return;
		try
		{
			CL_SetupCore::init();
			CL_SetupDisplay::init();
			CL_SetupGL::init();
			window = new CL_DisplayWindow(window_title, window_width, window_height);
		}
		catch (const CL_Error &error)
		{
			problem = "the SDK could not open a window: " + error.message;
		}
	}

public:
	static void close_window_and_server()
	{
		if (window)
		{
			delete window;
			window = nullptr;
			CL_SetupGL::deinit();
			CL_SetupDisplay::deinit();
			CL_SetupCore::deinit();
		}
		server.reset();
	}

protected:
	void SetUp() override
	{
		ASSERT_NE(window, nullptr) << problem;
	}

	// Which pixels of the window are lit after drawing `text` in white on black at (x, y).
	struct ink_map
	{
		std::vector<bool> lit;
		bool at(int x, int y) const { return lit[y * window_width + x]; }
		int count_in(int left, int top, int right, int bottom) const
		{
			int count = 0;
			for (int y = top; y < bottom; ++y)
				for (int x = left; x < right; ++x)
					count += at(x, y);
			return count;
		}
		// The lowest lit row in columns [left, right), -1 if none.
		int lowest_row(int left, int right) const
		{
			for (int y = window_height - 1; y >= 0; --y)
				for (int x = left; x < right; ++x)
					if (at(x, y))
						return y;
			return -1;
		}
		int highest_row(int left, int right) const
		{
			for (int y = 0; y < window_height; ++y)
				for (int x = left; x < right; ++x)
					if (at(x, y))
						return y;
			return -1;
		}
	};

	static ink_map draw_and_read(CL_Font &font, int x, int y, const std::string &text)
	{
		const int white_ish = 160;
		CL_GraphicContext *gc = window->get_gc();
		gc->clear(CL_Color(0, 0, 0));
		font.draw(x, y, text);
		CL_PixelBuffer pixels = gc->get_pixeldata(CL_Rect(0, 0, 0, 0), GL_BACK);

		ink_map ink;
		ink.lit.resize(window_width * window_height);
		// The SDK reads GL_RGBA bytes and turns them top side up.
		pixels.lock();
		const unsigned char *data = static_cast<const unsigned char *>(pixels.get_data());
		for (int row = 0; row < window_height; ++row)
		{
			const unsigned char *pixel = data + row * pixels.get_pitch();
			for (int column = 0; column < window_width; ++column, pixel += 4)
				ink.lit[row * window_width + column] =
					pixel[0] > white_ish && pixel[1] > white_ish && pixel[2] > white_ish;
		}
		pixels.unlock();
		return ink;
	}

	static std::unique_ptr<x_server> server;
	static std::string problem;
	static CL_DisplayWindow *window;
};

std::unique_ptr<x_server> sdk_window_test::server;
std::string sdk_window_test::problem;
CL_DisplayWindow *sdk_window_test::window = nullptr;

struct sdk_window_closer : ::testing::Environment
{
	void TearDown() override { sdk_window_test::close_window_and_server(); }
};
::testing::Environment *const sdk_window_closing = ::testing::AddGlobalTestEnvironment(new sdk_window_closer);

// The game's label: Verdana bold at 21 pixels. It must read on one line at a sensible size,
// exactly where it was drawn.
TEST_F(sdk_window_test, game_label_font_draws_its_text_where_asked)
{
	const int label_height = 21;
	const int left = 40, top = 50;
	const std::string label = "FPS: 0";
	CL_Font font = make_system_font("verdana", label_height, 0, true, false, false, false);

	EXPECT_NEAR(font.get_height(), label_height, 1);
	const int label_width = font.get_width(label);
	EXPECT_GE(label_width, 50);
	EXPECT_LE(label_width, 90);

	const ink_map ink = draw_and_read(font, left, top, label);
	const int inside = ink.count_in(left, top, left + label_width, top + label_height);
	EXPECT_GT(inside, label_width * label_height / 10) << "too little of the label is white";
	EXPECT_EQ(ink.count_in(0, 0, window_width, window_height), inside) << "white pixels outside the label";

	// Every letter of the label sits on the baseline, the short colon as well as the capitals;
	// digits and round letters may dip a pixel under it.
	int x = left;
	const int f_bottom = ink.lowest_row(left, left + font.get_width('F'));
	ASSERT_NE(f_bottom, -1);
	EXPECT_GT(f_bottom, top + label_height / 2) << "baseline too high in the cell";
	for (char letter : label)
	{
		const int letter_width = font.get_width(static_cast<unsigned char>(letter));
		if (letter != ' ')
		{
			EXPECT_NEAR(ink.lowest_row(x, x + letter_width), f_bottom, 1) << "'" << letter << "' off the baseline";
		}
		x += letter_width;
	}
}

struct typeface_case
{
	const char *typeface;
	int height;
	bool bold, italic;
};

// Printed as test names, so without spaces: "no-such-typeface-anywhere-30-bold-italic".
std::ostream &operator<<(std::ostream &out, const typeface_case &wanted)
{
	std::string name = wanted.typeface;
	std::replace(name.begin(), name.end(), ' ', '-');
	return out << name << "-" << wanted.height << (wanted.bold ? "-bold" : "") << (wanted.italic ? "-italic" : "");
}

class typeface_test : public sdk_window_test, public ::testing::WithParamInterface<typeface_case>
{
};

// Whatever the face and style, and also for a face that is not installed (the nearest one
// stands in), the font is as tall as asked, with the proportions of a Windows font of that cell
// height: capitals take about 60% of it, accents and descenders fit inside.
TEST_P(typeface_test, font_fills_a_cell_of_the_asked_height)
{
	const typeface_case wanted = GetParam();
	const int left = 10, top = 20;
	CL_Font font = make_system_font(wanted.typeface, wanted.height, 0, wanted.bold, wanted.italic, false, false);
	EXPECT_NEAR(font.get_height(), wanted.height, 1);

	const ink_map capital = draw_and_read(font, left, top, "H");
	const int h_right = left + font.get_width('H');
	const double capital_share = (capital.lowest_row(left, h_right) - capital.highest_row(left, h_right) + 1)
		/ static_cast<double>(wanted.height);
	EXPECT_GE(capital_share, 0.5);
	EXPECT_LE(capital_share, 0.68) << "sized by the em rather than by the cell";

	const std::string sample = "\xc9gjy"; // É and three descenders, Latin-1 as the game's strings are
	const ink_map ink = draw_and_read(font, left, top, sample);
	const int right = left + font.get_width(sample);
	const int highest = ink.highest_row(left, right);
	const int lowest = ink.lowest_row(left, right);
	ASSERT_NE(highest, -1) << "nothing drawn";
	EXPECT_GE(highest, top);
	EXPECT_LT(lowest, top + wanted.height);
	EXPECT_GE(lowest - highest + 1, wanted.height * 3 / 4) << "glyphs far smaller than the cell";
}

INSTANTIATE_TEST_SUITE_P(faces, typeface_test, ::testing::Values(
	typeface_case{"verdana", 21, true, false},
	typeface_case{"Verdana", 12, false, false},
	typeface_case{"DejaVu Sans", 40, false, true},
	typeface_case{"no such typeface anywhere", 21, false, false},
	typeface_case{"no such typeface anywhere", 30, true, true}));

// A width asks for wider characters, as CreateFont's average width does.
TEST_F(sdk_window_test, width_stretches_the_characters)
{
	const std::string label = "FPS: 0";
	int previous = 0;
	for (int width : {5, 10, 20})
	{
		const int label_width = make_system_font("verdana", 21, width, false, false, false, false).get_width(label);
		EXPECT_GT(label_width, previous) << "at width " << width;
		previous = label_width;
	}
	const int narrow = make_system_font("verdana", 21, 5, false, false, false, false).get_width(label);
	EXPECT_GE(previous, narrow * 3) << "four times the width should give about four times the label";
}

struct line_case
{
	bool underline, strikeout;
};

std::ostream &operator<<(std::ostream &out, const line_case &wanted)
{
	if (!wanted.underline && !wanted.strikeout)
		return out << "no-lines";
	return out << (wanted.underline ? "underline" : "") << (wanted.underline && wanted.strikeout ? "+" : "")
		<< (wanted.strikeout ? "strikeout" : "");
}

class line_test : public sdk_window_test, public ::testing::WithParamInterface<line_case>
{
};

// Lines run through every glyph, spaces too: underline under the baseline, strikeout above it.
TEST_P(line_test, lines_cross_the_space_between_words)
{
	const line_case wanted = GetParam();
	const int height = 30, left = 10, top = 20;
	CL_Font plain = make_system_font("DejaVu Sans", height, 0, false, false, false, false);
	CL_Font lined_font = make_system_font("DejaVu Sans", height, 0, false, false, wanted.underline, wanted.strikeout);
	const int h_width = plain.get_width('H');
	const int space_left = left + h_width, space_right = space_left + plain.get_width(' ');

	// The baseline comes from the plain H, so an underline cannot move it.
	const int baseline = draw_and_read(plain, left, top, "H").lowest_row(left, left + h_width);
	ASSERT_NE(baseline, -1);
	const ink_map lined = draw_and_read(lined_font, left, top, "H H");
	int below = 0, above = 0;
	for (int y = top; y < top + height; ++y)
		if (lined.count_in(space_left, y, space_right, y + 1) == space_right - space_left)
			(y > baseline ? below : above)++;
	EXPECT_EQ(below > 0, wanted.underline) << below << " fully lit rows under the baseline";
	EXPECT_EQ(above > 0, wanted.strikeout) << above << " fully lit rows above the baseline";
}

INSTANTIATE_TEST_SUITE_P(lines, line_test, ::testing::Values(
	line_case{false, false},
	line_case{true, false},
	line_case{false, true},
	line_case{true, true}));

TEST_F(sdk_window_test, impossible_height_is_an_sdk_error)
{
	EXPECT_THROW(make_system_font("verdana", 0, 0, false, false, false, false), CL_Error);
}

// With no font installed at all there is nothing to fall back on: an SDK error that says so.
// Run as a fresh process, since fontconfig reads its configuration once per process.
TEST(system_font_without_fonts, is_an_sdk_error_naming_the_typeface)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const std::string empty_configuration = ::testing::TempDir() + "volbex_no_fonts.conf";
	{
		std::ofstream configuration(empty_configuration);
		configuration << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
	}
	setenv("FONTCONFIG_FILE", empty_configuration.c_str(), 1);
	EXPECT_EXIT(
		{
			try
			{
				make_system_font("verdana", 21, 0, true, false, false, false);
			}
			catch (const CL_Error &error)
			{
				std::cerr << error.message << std::endl;
				std::_Exit(0);
			}
			std::_Exit(1);
		},
		::testing::ExitedWithCode(0), "No usable font face found for typeface 'verdana'");
	unsetenv("FONTCONFIG_FILE");
	std::remove(empty_configuration.c_str());
}

// The SDK's window itself is found (its top-level, which carries the title, not the child it
// draws into) and can be moved to the middle of the screen.
TEST_F(sdk_window_test, finds_and_centres_the_sdk_window)
{
	const unsigned long native = find_native_window(*window);
	ASSERT_NE(native, 0u);
	centre_native_window(native, window_width, window_height);

	const std::unique_ptr<x_connection> display = connect_to(*server);
	ASSERT_TRUE(display);
	EXPECT_EQ(::window_title(*display, native), window_title);
	const std::optional<window_geometry> position = get_window_geometry(*display, native);
	ASSERT_TRUE(position) << "the window is gone";
	EXPECT_EQ(position->x, (screen_width - window_width) / 2);
	EXPECT_EQ(position->y, (screen_height - window_height) / 2);
}

// The SDK's window among windows of the test's own, on a connection of the test's.
class sdk_window_search_test : public sdk_window_test
{
protected:
	void SetUp() override
	{
		sdk_window_test::SetUp();
		display = connect_to(*server);
		ASSERT_TRUE(display);
		// Before the test adds look-alikes, the SDK's is the one window with its title.
		const std::vector<Window> titled = find_top_level_windows(*display, window_title);
		ASSERT_EQ(titled.size(), 1u) << "windows titled '" << window_title << "'";
		own = titled.front();
	}

	std::unique_ptr<x_connection> display;
	Window own = None;
};

// Another program's window (another game's) may carry the same title and lie above the SDK's:
// the window found is still the SDK's own.
TEST_F(sdk_window_search_test, finds_its_own_window_under_others_of_the_same_title)
{
	Display *d = *display;
	std::vector<Window> look_alikes;
	for (int i = 0; i < 2; ++i)
	{
		const Window look_alike = make_black_window(d, 0, 0, window_width, window_height);
		XStoreName(d, look_alike, window_title);
		XMapRaised(d, look_alike);
		look_alikes.push_back(look_alike);
	}
	XSync(d, False);

	EXPECT_EQ(find_native_window(*window), own);

	for (Window look_alike : look_alikes)
		XDestroyWindow(d, look_alike);
	XSync(d, False);
}

// Window managers reparent top-level windows into frames of their own: the window found is the
// SDK's top-level inside the frame, not the frame.
TEST_F(sdk_window_search_test, finds_its_window_inside_a_window_manager_frame)
{
	Display *d = *display;
	const std::optional<window_geometry> before = get_window_geometry(d, own);
	ASSERT_TRUE(before);

	const int border = 10;
	const Window frame = make_black_window(d, before->x, before->y, window_width + 2 * border, window_height + 2 * border);
	XMapWindow(d, frame);
	XReparentWindow(d, own, frame, border, border);
	XSync(d, False);

	EXPECT_EQ(find_native_window(*window), own);

	XReparentWindow(d, own, DefaultRootWindow(d), before->x, before->y);
	XDestroyWindow(d, frame);
	XSync(d, False);
}

// ---------------------------------------------------------------------------------------------
// Plain X windows, made here, for finding and centring.

class x_server_test : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		server = start_server(problem);
		server_ready = server != nullptr;
	}

	static void TearDownTestSuite()
	{
		server.reset();
	}

	void SetUp() override
	{
		ASSERT_TRUE(server_ready) << problem;
		display = connect_to(*server);
		ASSERT_TRUE(display) << "cannot connect to the private X server";
	}

	void TearDown() override
	{
		if (!display)
			return;
		for (Window window : made)
			XDestroyWindow(*display, window);
		XSync(*display, False);
	}

	// A mapped, titled top-level window, destroyed when the test ends.
	Window make_window(const std::string &title, int width, int height)
	{
		Display *d = *display;
		const Window window = make_black_window(d, 0, 0, width, height);
		XStoreName(d, window, title.c_str());
		XMapWindow(d, window);
		XSync(d, False);
		made.push_back(window);
		return window;
	}

	static std::unique_ptr<x_server> server;
	static bool server_ready;
	static std::string problem;
	std::unique_ptr<x_connection> display;
	std::vector<Window> made;
};

std::unique_ptr<x_server> x_server_test::server;
bool x_server_test::server_ready = false;
std::string x_server_test::problem;

struct window_size { int width, height; };

std::ostream &operator<<(std::ostream &out, const window_size &size)
{
	return out << size.width << "x" << size.height;
}

class centring_test : public x_server_test, public ::testing::WithParamInterface<window_size>
{
};

TEST_P(centring_test, client_area_ends_up_in_the_middle_of_the_screen)
{
	const window_size size = GetParam();
	const Window window = make_window("centre me", size.width, size.height);
	centre_native_window(window, size.width, size.height);

	XSync(*display, False);
	const std::optional<window_geometry> position = get_window_geometry(*display, window);
	ASSERT_TRUE(position) << "the window is gone";
	EXPECT_EQ(position->x, (screen_width - size.width) / 2);
	EXPECT_EQ(position->y, (screen_height - size.height) / 2);
}

INSTANTIATE_TEST_SUITE_P(sizes, centring_test, ::testing::Values(
	window_size{640, 480}, window_size{301, 199}, window_size{screen_width, screen_height}));

// ---------------------------------------------------------------------------------------------
// The warning box, always in a child process: GTK keeps its state, and the box must not hang a test.

namespace
{
	// A forked child running `body`, its standard error and a "returned" channel piped back. Whatever
	// way a test ends, the child is ended and reaped by its process id. Named apart from the
	// harness's child_process, which runs programs rather than a function of the test.
	class forked_function
	{
	public:
		explicit forked_function(const std::function<void(int returns)> &body)
		{
			int error_pipe[2], returns_pipe[2];
			if (pipe(error_pipe) != 0)
				return;
			if (pipe(returns_pipe) != 0)
			{
				close(error_pipe[0]);
				close(error_pipe[1]);
				return;
			}
			pid = fork();
			if (pid == 0)
			{
				close(error_pipe[0]);
				close(returns_pipe[0]);
				dup2(error_pipe[1], STDERR_FILENO);
				body(returns_pipe[1]);
				_exit(0);
			}
			close(error_pipe[1]);
			close(returns_pipe[1]);
			error_output = error_pipe[0];
			returns = returns_pipe[0];
		}

		~forked_function()
		{
			if (running())
			{
				kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
			}
			if (error_output >= 0)
				close(error_output);
			if (returns >= 0)
				close(returns);
		}

		bool started() const { return pid > 0; }
		bool running() const { return started() && !reaped; }

		// True if it ended by itself within `timeout`; otherwise it is killed.
		bool finish(clock_type::duration timeout)
		{
			reaped = true;
			return wait_for_exit(pid, timeout, status);
		}

		void end()
		{
			kill(pid, SIGKILL);
			finish(box_timeout);
		}

		pid_t pid = -1;
		int status = 0;
		int error_output = -1; // the child's standard error
		int returns = -1; // one byte each time show_warning_box returns

	private:
		bool reaped = false;
	};
}

TEST(warning_box_without_display, writes_caption_and_text_to_standard_error)
{
	forked_function child([](int) {
		unsetenv("DISPLAY");
		show_warning_box(0, "Resource 'font' not found", "Volbex Exception Error");
		show_warning_box(0, "second failure", "Second Caption");
	});
	ASSERT_TRUE(child.started());
	const std::string errors = read_from(child.error_output, box_timeout);
	ASSERT_TRUE(child.finish(box_timeout)) << "the box waited without a display";
	EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << "child status " << child.status;
	EXPECT_NE(errors.find("Volbex Exception Error: Resource 'font' not found\n"), std::string::npos) << errors;
	EXPECT_NE(errors.find("Second Caption: second failure\n"), std::string::npos) << errors;
}

class warning_box_test : public x_server_test
{
};

// Shown twice in a row, as a game may: each box is titled with its caption (Latin-1 too, as the
// SDK's strings may be), owned by the game's window, closes on Return, and is gone from the
// screen once the call returns.
TEST_F(warning_box_test, shows_an_owned_box_that_closes_on_return)
{
	const Window owner = make_window("owner window", 640, 480);
	const std::vector<std::string> captions = {"Volbex Exception Error", "Second Box \xc4rger"};
	forked_function child([owner, &captions](int returns) {
		for (const std::string &caption : captions)
		{
			show_warning_box(owner, "Something failed", caption);
			(void)!write(returns, "r", 1);
		}
		// Stay alive, so that a box still on screen would be seen; the test ends this process.
		std::this_thread::sleep_for(box_timeout);
	});
	ASSERT_TRUE(child.started());

	Display *d = *display;
	x_input input(d);
	for (const std::string &caption : captions)
	{
		const std::optional<Window> shown = wait_for_top_level_window(d, caption, box_timeout);
		ASSERT_TRUE(shown) << "no box titled '" << caption << "' showed";
		const Window box = *shown;

		const std::optional<Window> transient_for = get_transient_for(d, box);
		EXPECT_TRUE(transient_for);
		EXPECT_EQ(transient_for.value_or(0), owner);

		input.focus(box);
		input.tap_key(XK_Return);

		EXPECT_EQ(read_from(child.returns, box_timeout, "r"), "r") << "the box did not close on Return";
		EXPECT_TRUE(wait_until([&] { return !is_viewable(d, box); }, 2s)) << "the box stayed on screen";
	}

	child.end();
	const std::string errors = read_from(child.error_output, 1s);
	for (const std::string &caption : captions)
		EXPECT_NE(errors.find(caption + ": Something failed\n"), std::string::npos) << errors;
}

// ---------------------------------------------------------------------------------------------

TEST(broken_pipe, writing_into_a_closed_pipe_fails_instead_of_ending_the_process)
{
	forked_function child([](int) {
		ignore_broken_pipe();
		int dead_end[2];
		if (pipe(dead_end) != 0)
			_exit(2);
		close(dead_end[0]);
		_exit(write(dead_end[1], "x", 1) == -1 && errno == EPIPE ? 0 : 1);
	});
	ASSERT_TRUE(child.started());
	ASSERT_TRUE(child.finish(box_timeout));
	ASSERT_TRUE(WIFEXITED(child.status)) << "ended by signal " << WTERMSIG(child.status);
	EXPECT_EQ(WEXITSTATUS(child.status), 0);
}
