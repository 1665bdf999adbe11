// The warning box as the player sees it, read back from the box itself: the error's own text, the
// warning icon, owned by the game's window while there is one; shown only once everything the game
// built is released; readable whatever the length of the message; and, with two games on one
// screen, owned by its own game's window.

#include <gtest/gtest.h>

#include "data_file.h"
#include "error_box.h"
#include "game_media.h"
#include "game_paths.h"
#include "game_session.h"
#include "sound_server.h"
#include "temp_dir.h"
#include "warning_box.h"

#include <X11/keysym.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace
{
	struct failure_case
	{
		const char *name;
		// Sets up the failure in `scratch` and `options`.
		void (*prepare)(const temp_dir &scratch, game_options &options);
		// The SDK's message; data_file_placeholder stands for the full path of the game's volbex.dat.
		const char *message;
		// Whether the failure comes after the window is made, so that the window owns the box.
		bool after_the_window;
	};

	const failure_case failure_cases[] = {
		// The first step that can fail once the window is there.
		{"data_file_missing", [](const temp_dir &, game_options &options) { options.data = data_file_kind::none; },
			"Could not open file: {data file}", true},
		// Late in start-up, with the resource manager, sprites, font and handlers all built.
		{"sound_missing_from_the_description", [](const temp_dir &scratch, game_options &options) {
			 write_data_file(scratch.file("no_bump.dat"), game_paths::media_dir,
				 remove_resource(media_resources(), "Game/bumpsound"));
			 options.data_file = scratch.file("no_bump.dat");
		 }, "Resource 'Game/bumpsound' not found", true},
		// The sound output is made before the window: its failure leaves the box without an owner.
		{"sound_card_without_sixteen_bit_samples", [](const temp_dir &, game_options &options) {
			 options.extra_environment.push_back(std::string("LD_PRELOAD=") + VOLBEX_EIGHT_BIT_SOUND_CARD);
		 }, "Requires 16 bit soundcard. No sound will be available.", false},
	};

	void PrintTo(const failure_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	// Whether the process `pid` has a connection to `server` now.
	bool has_sound_connection(const sound_server &server, pid_t pid)
	{
		process_options query;
		query.argv = {"pactl", "list", "clients"};
		query.environment = server.client_environment();
		child_process pactl(query);
		const auto status = pactl.wait_for_exit(std::chrono::seconds(5));
		if (!status || !status->success())
			throw std::runtime_error("pactl could not list the sound server's clients\n" + pactl.output_report());
		return pactl.stdout_text().find("application.process.id = \"" + std::to_string(pid) + "\"") !=
			std::string::npos;
	}

	class warning_box_test : public ::testing::TestWithParam<failure_case>
	{
	};
}

TEST_P(warning_box_test, shows_the_error_owned_by_the_window_once_everything_is_released)
{
	const failure_case &failure = GetParam();
	sound_server sound;
	box_probe probe;
	temp_dir scratch;
	game_session session([&](game_options &options) {
		options.pulse_server = sound.pulse_server();
		failure.prepare(scratch, options);
		probe.attach(options);
	});

	const std::optional<box_contents> box = probe.wait_for_contents(waits::box);
	ASSERT_TRUE(box) << "no box showed\n" << session.report();

	// The window is never released: it is still on screen behind the box, and owns it.
	const std::vector<Window> game_windows = find_top_level_windows(session.x(), game_window_facts::title);
	Window owner = None;
	if (failure.after_the_window)
	{
		ASSERT_EQ(game_windows.size(), 1u) << "game windows while the box shows";
		owner = game_windows.front();
		const std::optional<window_geometry> window = get_window_geometry(session.x(), owner);
		EXPECT_TRUE(window && window->viewable) << "the game's window is not on screen behind the box";
	}
	else
		EXPECT_TRUE(game_windows.empty()) << "a game window, though the failure came before it";
	expect_warning_box(session.x(), *box, with_data_file(failure.message, session.game()), owner);

	// The sound output, the first thing the game makes, is the last it releases.
	EXPECT_FALSE(has_sound_connection(sound, session.game().pid()))
		<< "the game is still connected to the sound server while its box shows";

	EXPECT_TRUE(session.game().process().running()) << "the box did not wait for its answer\n" << session.report();
	const exit_status status = session.answer_box(box->window);
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
}

INSTANTIATE_TEST_SUITE_P(, warning_box_test, ::testing::ValuesIn(failure_cases),
	[](const ::testing::TestParamInfo<failure_case> &info) { return std::string(info.param.name); });

// A message of thousands of characters (a file name the description gives) still makes a box that
// fits the screen with its OK button on it; the box holds the whole text, and so does standard error.
TEST(warning_box_long_message_test, fits_the_screen_with_its_ok_button_and_keeps_the_whole_text)
{
	const size_t name_length = 6000;
	const std::string file_name = std::string(name_length, 'p') + ".png";
	box_probe probe;
	temp_dir scratch;
	game_session session([&](game_options &options) {
		const std::string resources = replace_resource(media_resources(), "Game/paddle1",
			"<sprite name=\"paddle1\"><image file=\"" + file_name + "\"/></sprite>");
		write_data_file(scratch.file("long_name.dat"), game_paths::media_dir, resources);
		options.data_file = scratch.file("long_name.dat");
		probe.attach(options);
	});

	const std::optional<box_contents> box = probe.wait_for_contents(waits::box);
	ASSERT_TRUE(box) << "no box showed\n" << session.report();

	const std::string line_start = std::string(game_window_facts::error_box_title) + ": ";
	std::string message;
	ASSERT_TRUE(session.game().process().wait_for_stderr([&](const std::string &errors) {
		const auto start = errors.find(line_start);
		const auto end = errors.find('\n', start);
		if (start == std::string::npos || end == std::string::npos)
			return false;
		message = errors.substr(start + line_start.size(), end - start - line_start.size());
		return true;
	}, std::chrono::seconds(2))) << session.report();
	EXPECT_NE(message.find(file_name), std::string::npos) << "standard error lacks the whole file name";

	const std::vector<Window> game_windows = find_top_level_windows(session.x(), game_window_facts::title);
	ASSERT_EQ(game_windows.size(), 1u) << "game windows while the box shows";
	expect_warning_box(session.x(), *box, message, game_windows.front());

	const std::optional<window_geometry> shown = get_window_geometry(session.x(), box->window);
	ASSERT_TRUE(shown) << "the box is gone";
	EXPECT_GE(shown->x, 0);
	EXPECT_GE(shown->y, 0);
	EXPECT_LE(shown->x + shown->width, x_server::screen_width) << "the box is wider than the screen";
	EXPECT_LE(shown->y + shown->height, x_server::screen_height) << "the box is taller than the screen";
	ASSERT_EQ(box->buttons.size(), 1u);
	const box_button &ok = box->buttons.front();
	EXPECT_GT(ok.width, 0);
	EXPECT_GT(ok.height, 0);
	EXPECT_GE(ok.x, 0);
	EXPECT_GE(ok.y, 0);
	EXPECT_LE(ok.x + ok.width, x_server::screen_width) << "the OK button lies off the screen";
	EXPECT_LE(ok.y + ok.height, x_server::screen_height) << "the OK button lies off the screen";

	const exit_status status = session.answer_box(box->window);
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
}

namespace
{
	// A window manager of the test's own, only as far as stacking goes: it maps every window asked
	// for, with `kept_on_top` raised first, so that a search from the top of the stacking order
	// meets that window before the new one; it passes moves and resizes on, restacking nothing.
	class stacking_window_manager
	{
	public:
		stacking_window_manager(const std::string &display_name, Window kept_on_top)
		: connection(display_name), top(kept_on_top)
		{
			XSelectInput(connection, connection.root(), SubstructureRedirectMask);
			XSync(connection, False);
			worker = std::thread([this] { run(); });
		}

		~stacking_window_manager()
		{
			stopping = true;
			worker.join();
		}

	private:
		void run()
		{
			Display *display = connection;
			while (!stopping)
			{
				while (XPending(display))
				{
					XEvent event;
					XNextEvent(display, &event);
					handle(event);
				}
				std::this_thread::sleep_for(poll_interval);
			}
		}

		void handle(const XEvent &event)
		{
			Display *display = connection;
			if (event.type == MapRequest)
			{
				XRaiseWindow(display, top);
				XMapWindow(display, event.xmaprequest.window);
			}
			else if (event.type == ConfigureRequest)
			{
				const XConfigureRequestEvent &request = event.xconfigurerequest;
				XWindowChanges changes;
				changes.x = request.x;
				changes.y = request.y;
				changes.width = request.width;
				changes.height = request.height;
				changes.border_width = request.border_width;
				XConfigureWindow(display, request.window, request.value_mask & ~(CWSibling | CWStackMode), &changes);
			}
			XSync(display, False);
		}

		static constexpr std::chrono::milliseconds poll_interval{5};

		x_connection connection;
		const Window top;
		std::atomic<bool> stopping{false};
		std::thread worker;
	};

	bool centred(const window_geometry &window)
	{
		return window.x == (x_server::screen_width - game_window_facts::width) / 2 &&
			window.y == (x_server::screen_height - game_window_facts::height) / 2;
	}
}

// Two games on one screen carry the same title. The second fails while the first plays, with the
// first game's window above its own: its box is owned by its own window, and it centres that
// window, not the first game's (moved aside beforehand, so that a wrong centring shows).
TEST(warning_box_two_games_test, the_second_game_owns_its_box_and_centres_its_own_window)
{
	game_session first;
	const std::optional<game_window> first_window = first.wait_for_first_frame();
	ASSERT_TRUE(first_window) << "the first game drew nothing\n" << first.report();
	XMoveWindow(first.x(), first_window->top_level, 0, 0);
	XSync(first.x(), False);

	stacking_window_manager manager(first.server().display_name(), first_window->top_level);

	box_probe probe;
	game_options options;
	options.binary = game_paths::binary;
	options.display = first.server().display_name();
	options.data = data_file_kind::none;
	options.extra_environment.push_back(std::string("LD_PRELOAD=") + VOLBEX_MAP_WAITS);
	probe.attach(options);
	game_process second(options);

	const std::optional<box_contents> box = probe.wait_for_contents(waits::box);
	ASSERT_TRUE(box) << "the second game showed no box\n" << second.output_report();

	const std::vector<Window> windows = find_top_level_windows(first.x(), game_window_facts::title);
	ASSERT_EQ(windows.size(), 2u) << "game windows while the second game's box shows";
	const Window second_window = windows[0] == first_window->top_level ? windows[1] : windows[0];
	expect_warning_box(first.x(), *box, "Could not open file: " + second.data_file_path(), second_window);

	const std::optional<window_geometry> first_place = get_window_geometry(first.x(), first_window->top_level);
	const std::optional<window_geometry> second_place = get_window_geometry(first.x(), second_window);
	ASSERT_TRUE(first_place && second_place) << "a game window is gone";
	EXPECT_TRUE(centred(*second_place)) << "the second game's window is at " << second_place->x << ", "
										<< second_place->y;
	EXPECT_EQ(first_place->x, 0) << "the second game moved the first game's window";
	EXPECT_EQ(first_place->y, 0) << "the second game moved the first game's window";

	first.input().focus(box->window);
	first.input().tap_key(XK_Return);
	const std::optional<exit_status> second_status = second.wait_for_exit(waits::exit);
	EXPECT_TRUE(second_status && second_status->success()) << second.output_report();

	first.input().focus(first_window->drawing);
	first.input().tap_key(XK_Escape);
	EXPECT_TRUE(first.wait_for_exit().success()) << first.report();
}
