// The harness proven on windows and processes whose behaviour is known, so a failing game test
// points at the game and not at the tools.

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "child_process.h"
#include "data_file.h"
#include "game_output.h"
#include "pixels.h"
#include "temp_dir.h"
#include "x_input.h"
#include "x_server.h"
#include "x_window.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <zip.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace
{
	const char *stand_in_title = "e2e stand-in";
	// The window's place and size; the geometry and hints tests compare what they read back with
	// these same numbers.
	const int stand_in_x = 100, stand_in_y = 50, stand_in_width = 200, stand_in_height = 120;
	// Used directly as a pixel value; the pixel test expects it back as red 0x33, green 0x66, blue
	// 0xcc, on the 24-bit default depth the first test checks.
	const unsigned long stand_in_background = 0x3366cc;
	const unsigned long stand_in_mark = 0xff8000;
	// The mark is a full-height stripe covering x 40 to 69, well inside the 200-pixel width, so
	// any row holds exactly one run of its colour.
	const int mark_x = 40, mark_width = 30;

	// A small fixed-size window on a connection of its own, like a client program's.
	class stand_in_window
	{
	public:
		// Creates, names, hints and maps the window, and paints the mark only after MapNotify,
		// since drawing into a window before it is mapped leaves nothing on screen.
		explicit stand_in_window(const std::string &display_name) : client(display_name)
		{
			XSetWindowAttributes attributes{};
			attributes.background_pixel = stand_in_background;
			// KeyPress feeds typed_text and StructureNotify brings the MapNotify awaited below.
			attributes.event_mask = KeyPressMask | StructureNotifyMask | ExposureMask;
			window = XCreateWindow(client, client.root(), stand_in_x, stand_in_y, stand_in_width, stand_in_height, 0,
				CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
			XStoreName(client, window, stand_in_title);
			XSizeHints hints{};
			// Equal minimum and maximum make normal_hints::fixed_size true when the hints are read
			// back.
			hints.flags = PMinSize | PMaxSize;
			hints.min_width = hints.max_width = stand_in_width;
			hints.min_height = hints.max_height = stand_in_height;
			XSetWMNormalHints(client, window, &hints);
			// Registering WM_DELETE_WINDOW is what the close-request test expects to see as the
			// ClientMessage's first data word.
			Atom delete_window = XInternAtom(client, "WM_DELETE_WINDOW", False);
			XSetWMProtocols(client, window, &delete_window, 1);
			XMapWindow(client, window);
			// If no MapNotify comes within the default 5 s, construction goes on regardless.
			wait_for(MapNotify);
			GC gc = XCreateGC(client, window, 0, nullptr);
			XSetForeground(client, gc, stand_in_mark);
			XFillRectangle(client, window, gc, mark_x, 0, mark_width, stand_in_height);
			XFreeGC(client, gc);
			// XSync waits until the server has handled every request, so another connection sees
			// the window, its name, hints and mark as soon as the constructor returns.
			XSync(client, False);
		}

		// The next event of `type`, waiting a bounded time.
		std::optional<XEvent> wait_for(int type, std::chrono::milliseconds timeout = 5s)
		{
			// Polls every 5 ms instead of blocking, so the deadline holds even when no event ever
			// comes; events of other types stay queued for later calls.
			auto deadline = std::chrono::steady_clock::now() + timeout;
			while (std::chrono::steady_clock::now() < deadline)
			{
				XEvent event;
				if (XCheckTypedWindowEvent(client, window, type, &event))
					return event;
				// A ClientMessage addressed to another window of this connection also counts.
				if (type == ClientMessage && XCheckTypedEvent(client, ClientMessage, &event))
					return event;
				std::this_thread::sleep_for(5ms);
			}
			return std::nullopt;
		}

		// Text of the key presses received so far, as a client's XLookupString gives it.
		std::string typed_text(std::chrono::milliseconds settle = 300ms)
		{
			std::string text;
			// Keeps draining for the whole settle time even after text arrives, as key events from
			// the test's connection may still be on their way; each call takes about `settle`.
			auto deadline = std::chrono::steady_clock::now() + settle;
			while (std::chrono::steady_clock::now() < deadline)
			{
				XEvent event;
				while (XCheckTypedWindowEvent(client, window, KeyPress, &event))
				{
					char buffer[8];
					// XLookupString applies the Shift state carried in the event, so capitals come
					// out as typed; keys without text, such as arrows, give a count of 0 and add
					// nothing.
					int count = XLookupString(&event.xkey, buffer, sizeof buffer, nullptr, nullptr);
					text.append(buffer, static_cast<size_t>(count));
				}
				std::this_thread::sleep_for(5ms);
			}
			return text;
		}

		// The window is created on this connection, so its events are queued only here.
		x_connection client;
		Window window = 0;
	};

	class stand_in_test : public ::testing::Test
	{
	protected:
		// Members are built in declaration order: server, the test's connection, the window on its
		// own connection, then input on the test connection, each needing only those before it.
		x_server server;
		x_connection test_side{server.display_name()};
		stand_in_window stand_in{server.display_name()};
		x_input input{test_side};
	};
}

TEST(x_server_test, servers_run_side_by_side_on_their_own_displays)
{
	x_server first, second;
	// Two servers at once must get distinct display names; each must report the x_server constants
	// for its size and depth 24.
	EXPECT_NE(first.display_name(), second.display_name());
	x_connection a(first.display_name()), b(second.display_name());
	EXPECT_EQ(DisplayWidth(a.display(), DefaultScreen(a.display())), x_server::screen_width);
	EXPECT_EQ(DisplayHeight(b.display(), DefaultScreen(b.display())), x_server::screen_height);
	EXPECT_EQ(DefaultDepth(a.display(), DefaultScreen(a.display())), 24);
}

TEST_F(stand_in_test, window_is_found_by_title_with_its_geometry_and_hints)
{
	auto found = wait_for_top_level_window(test_side, stand_in_title, 2s);
	ASSERT_TRUE(found);
	EXPECT_EQ(*found, stand_in.window);
	// A title nobody uses must time out, here after 100 ms.
	EXPECT_FALSE(wait_for_top_level_window(test_side, "no such title", 100ms));

	auto geometry = get_window_geometry(test_side, *found);
	ASSERT_TRUE(geometry);
	// Without a window manager the window stays where it was created, so its root position equals
	// the creation coordinates.
	EXPECT_EQ(geometry->x, stand_in_x);
	EXPECT_EQ(geometry->y, stand_in_y);
	EXPECT_EQ(geometry->width, stand_in_width);
	EXPECT_EQ(geometry->height, stand_in_height);

	auto hints = get_normal_hints(test_side, *found);
	ASSERT_TRUE(hints);
	EXPECT_TRUE(hints->fixed_size());
	EXPECT_EQ(hints->max_width, stand_in_width);
	// A plain top-level has no WM_TRANSIENT_FOR, so the optional comes back empty.
	EXPECT_FALSE(get_transient_for(test_side, *found));
}

TEST_F(stand_in_test, transient_owner_is_read)
{
	// The dialog is never mapped: WM_TRANSIENT_FOR is a property, readable from the other
	// connection once XSync has sent it.
	Window dialog = XCreateSimpleWindow(stand_in.client, stand_in.client.root(), 0, 0, 10, 10, 0, 0, 0);
	XSetTransientForHint(stand_in.client, dialog, stand_in.window);
	XSync(stand_in.client, False);
	auto owner = get_transient_for(test_side, dialog);
	ASSERT_TRUE(owner);
	EXPECT_EQ(*owner, stand_in.window);
}

TEST_F(stand_in_test, grabbed_pixels_show_background_and_mark)
{
	// Grabs again until some pixel is not black, since the window may not be painted yet.
	auto frame = wait_for_frame(test_side, stand_in.window, [](const rgb_image &image) { return image.has_non_black(); }, 2s);
	ASSERT_TRUE(frame);
	ASSERT_EQ(frame->width(), stand_in_width);
	ASSERT_EQ(frame->height(), stand_in_height);
	// The right-most column of the middle row lies past the mark, so it shows the background.
	const rgb &background = frame->at(stand_in_width - 1, stand_in_height / 2);
	EXPECT_EQ(background.r, 0x33);
	EXPECT_EQ(background.g, 0x66);
	EXPECT_EQ(background.b, 0xcc);

	// Only red and green are compared; the mark's value gives red 0xff and green 0x80, and must
	// form one run starting at 40 of length 30.
	auto runs = find_runs_in_row(*frame, stand_in_height / 2, [](const rgb &p) { return p.r == 0xff && p.g == 0x80; });
	ASSERT_EQ(runs.size(), 1u);
	EXPECT_EQ(runs[0].begin, mark_x);
	EXPECT_EQ(runs[0].length(), mark_width);

	temp_dir dir;
	ASSERT_TRUE(save_png(*frame, dir.file("frame.png")));
	auto loaded = load_png(dir.file("frame.png"));
	ASSERT_TRUE(loaded);
	// The PNG round trip is checked at (40, 0) inside the mark and (0, 0) in the background.
	EXPECT_EQ(loaded->at(mark_x, 0).r, 0xff);
	EXPECT_EQ(loaded->at(0, 0).b, 0xcc);
}

TEST_F(stand_in_test, typed_text_reaches_the_focused_window)
{
	// Focus is set and checked first, as typed keys reach the window only through the input focus.
	input.focus(stand_in.window);
	EXPECT_EQ(focused_window(test_side), stand_in.window);
	input.type_text("Hi, e2e!");
	input.tap_keys_in_one_burst({XK_a, XK_b});
	// Both input methods write into one queue in order, so the expected text is their
	// concatenation.
	EXPECT_EQ(stand_in.typed_text(), "Hi, e2e!ab");
}

TEST_F(stand_in_test, pointer_moves_relative_to_the_window)
{
	// Positions are relative to the window's top-left: (20, 30), then a step of (+5, -10) gives
	// (25, 20), then a warp lands on (150, 100).
	input.move_pointer_to(stand_in.window, 20, 30);
	auto position = input.pointer_in(stand_in.window);
	ASSERT_TRUE(position);
	EXPECT_EQ(position->x, 20);
	EXPECT_EQ(position->y, 30);

	input.move_pointer_by(5, -10);
	position = input.pointer_in(stand_in.window);
	ASSERT_TRUE(position);
	EXPECT_EQ(position->x, 25);
	EXPECT_EQ(position->y, 20);

	input.warp_pointer_to(stand_in.window, 150, 100);
	position = input.pointer_in(stand_in.window);
	ASSERT_TRUE(position);
	EXPECT_EQ(position->x, 150);
	EXPECT_EQ(position->y, 100);
}

TEST_F(stand_in_test, close_request_arrives_as_wm_delete_window)
{
	input.send_close_request(stand_in.window);
	auto event = stand_in.wait_for(ClientMessage);
	ASSERT_TRUE(event);
	// The atom is looked up on the test's connection; atom values are the same for every client of
	// one server.
	EXPECT_EQ(static_cast<Atom>(event->xclient.data.l[0]), XInternAtom(test_side, "WM_DELETE_WINDOW", False));
}

// A real dialog of another program: found by title, answered with Return once it has the focus.
TEST(x_dialog_test, return_key_presses_the_default_button_of_a_focused_dialog)
{
	x_server server;
	x_connection test_side(server.display_name());
	x_input input(test_side);
	const int ok_exit_code = 101;  // xmessage's code for its first button
	process_options options;
	// With -default OK, Return presses that button and xmessage exits with its first button's
	// code.
	options.argv = {"xmessage", "-title", "e2e dialog", "-buttons", "OK", "-default", "OK", "stand-in message"};
	// The environment is given whole: DISPLAY points the dialog at this test's own server.
	options.environment = {"DISPLAY=" + server.display_name(), "PATH=/usr/bin:/bin"};
	child_process dialog(options);

	auto window = wait_for_top_level_window(test_side, "e2e dialog", 10s);
	// On a miss, the dialog's collected output shows why it never appeared.
	ASSERT_TRUE(window) << dialog.output_report();
	input.focus(*window);
	input.tap_key(XK_Return);
	auto status = dialog.wait_for_exit(5s);
	ASSERT_TRUE(status) << "the dialog did not close on Return";
	EXPECT_TRUE(status->exited);
	EXPECT_EQ(status->code, ok_exit_code);
	// After the exit, the server must also have removed the window.
	EXPECT_TRUE(wait_for_window_gone(test_side, "e2e dialog", 2s));
}

TEST(child_process_test, output_is_drained_while_running_and_exit_code_kept)
{
	// More than a pipe holds, on both streams, before the exit.
	process_options options;
	// Each stream must come back whole, 300000 bytes, and the exit code 3 must survive the
	// draining.
	options.argv = {"/bin/sh", "-c", "head -c 300000 /dev/zero | tr '\\0' o; head -c 300000 /dev/zero | tr '\\0' e >&2; exit 3"};
	options.environment = {"PATH=/usr/bin:/bin"};
	child_process shell(options);
	auto status = shell.wait_for_exit(10s);
	ASSERT_TRUE(status);
	EXPECT_TRUE(status->exited);
	EXPECT_EQ(status->code, 3);
	EXPECT_EQ(shell.stdout_text().size(), 300000u);
	EXPECT_EQ(shell.stderr_text().size(), 300000u);
}

TEST(child_process_test, environment_and_working_dir_are_the_given_ones)
{
	temp_dir dir;
	process_options options;
	options.argv = {"/bin/sh", "-c", "pwd; echo \"$ONLY_THIS\"; env | wc -l"};
	// Only ONLY_THIS is passed in; the first output line must be the working dir and the
	// variable's value a line of its own.
	options.environment = {"ONLY_THIS=yes"};
	options.working_dir = dir.path();
	child_process shell(options);
	ASSERT_TRUE(shell.wait_for_exit(5s));
	// sh adds PWD (and may add SHLVL and _) to what it was given.
	std::string out = shell.stdout_text();
	// pwd's output is the text up to the first newline.
	EXPECT_EQ(out.substr(0, out.find('\n')), dir.path());
	EXPECT_NE(out.find("\nyes\n"), std::string::npos);
}

TEST(child_process_test, a_program_that_cannot_run_is_reported_at_start)
{
	process_options options;
	// A missing program and a missing working dir must both throw from the constructor, not turn
	// up later as an exit status.
	options.argv = {"/nonexistent/volbex"};
	EXPECT_THROW(child_process missing(options), std::runtime_error);
	options.argv = {"true"};
	options.working_dir = "/nonexistent-dir";
	EXPECT_THROW(child_process lost(options), std::runtime_error);
}

TEST(child_process_test, a_hanging_process_is_reported_and_stopped)
{
	process_options options;
	options.argv = {"sleep", "30"};
	options.environment = {"PATH=/usr/bin:/bin"};
	child_process sleeper(options);
	// 100 ms is far below the 30 s sleep, so the wait must time out with the process still
	// running.
	EXPECT_FALSE(sleeper.wait_for_exit(100ms));
	EXPECT_TRUE(sleeper.running());
	// stop ends the process with SIGTERM, so the status reports a signal, not an exit.
	auto status = sleeper.stop();
	ASSERT_TRUE(status);
	EXPECT_FALSE(status->exited);
	EXPECT_EQ(status->signal, SIGTERM);
	EXPECT_FALSE(sleeper.running());
}

namespace
{
	// Ids join section names and the resource name with '/', as in Game/Inner/thing; the sprite
	// inside the XML comment must not count.
	const char *sample_resources = R"(<?xml version="1.0"?>
<resources>
  <!-- <sprite name="commented"/> -->
  <section name="Game">
    <sample name="bumpsound" file="bump.wav" />
    <sprite name="paddle1">
      <image file="paddle.png" />
    </sprite>
    <section name="Inner"><surface name="thing" file="thing.png"/></section>
  </section>
</resources>
)";

	// Returns an entry's bytes, or the marker text "<no archive>" or "<no entry>", so a failed
	// lookup shows up in the comparison.
	std::string zip_entry(const std::string &zip_path, const std::string &name)
	{
		int error = 0;
		zip_t *archive = zip_open(zip_path.c_str(), ZIP_RDONLY, &error);
		if (!archive)
			return "<no archive>";
		std::string content = "<no entry>";
		zip_stat_t stat;
		if (zip_stat(archive, name.c_str(), 0, &stat) == 0)
		{
			zip_file_t *file = zip_fopen(archive, name.c_str(), 0);
			// Sized from the entry's stat, so embedded NUL bytes are kept.
			content.assign(stat.size, '\0');
			zip_fread(file, content.data(), stat.size);
			zip_fclose(file);
		}
		zip_close(archive);
		return content;
	}
}

TEST(data_file_test, resources_are_found_by_full_id)
{
	EXPECT_EQ(resource_attribute(sample_resources, "Game/bumpsound", "file"), "bump.wav");
	EXPECT_EQ(resource_attribute(sample_resources, "Game/paddle1", "file"), "paddle.png");
	EXPECT_EQ(resource_attribute(sample_resources, "Game/Inner/thing", "file"), "thing.png");
	// A name without its section path, and one found only inside a comment, must both throw.
	EXPECT_THROW(resource_attribute(sample_resources, "bumpsound", "file"), std::runtime_error);
	EXPECT_THROW(resource_attribute(sample_resources, "Game/commented", "file"), std::runtime_error);
}

TEST(data_file_test, removing_a_resource_leaves_the_others)
{
	std::string edited = remove_resource(sample_resources, "Game/bumpsound");
	EXPECT_EQ(edited.find("bumpsound"), std::string::npos);
	EXPECT_EQ(resource_attribute(edited, "Game/paddle1", "file"), "paddle.png");
	EXPECT_EQ(resource_attribute(edited, "Game/Inner/thing", "file"), "thing.png");
	// Removing an id that is already gone throws.
	EXPECT_THROW(remove_resource(edited, "Game/bumpsound"), std::runtime_error);
}

TEST(data_file_test, replacing_a_resource_swaps_the_whole_element)
{
	std::string edited = replace_resource(sample_resources, "Game/paddle1", "<surface name=\"paddle1\" file=\"p.png\"/>");
	// The new element takes the old one's place and indentation, directly before the Inner
	// section.
	EXPECT_NE(edited.find("    <surface name=\"paddle1\" file=\"p.png\"/>\n    <section"), std::string::npos);
	EXPECT_EQ(edited.find("sprite name=\"paddle1\""), std::string::npos);
	EXPECT_EQ(edited.find("paddle.png"), std::string::npos);
	EXPECT_EQ(resource_attribute(edited, "Game/paddle1", "file"), "p.png");
	EXPECT_EQ(resource_attribute(edited, "Game/bumpsound", "file"), "bump.wav");
}

TEST(data_file_test, zip_holds_the_media_and_the_given_resources)
{
	temp_dir media, out;
	write_file(media.file("resources.xml"), "old");
	write_file(media.file("a.png"), std::string("\x89PNG\0data", 9));
	// The media dir's own resources.xml is replaced in the zip by the given text, while other
	// files go in byte for byte.
	write_data_file(out.file("new.dat"), media.path(), "new");
	EXPECT_EQ(zip_entry(out.file("new.dat"), "resources.xml"), "new");
	EXPECT_EQ(zip_entry(out.file("new.dat"), "a.png"), std::string("\x89PNG\0data", 9));

	// With empty text and false, no resources.xml entry is written, while the media files still
	// are.
	write_data_file(out.file("bare.dat"), media.path(), "", false);
	EXPECT_EQ(zip_entry(out.file("bare.dat"), "resources.xml"), "<no entry>");
	EXPECT_EQ(zip_entry(out.file("bare.dat"), "a.png"), std::string("\x89PNG\0data", 9));
}

TEST(game_output_test, key_text_is_told_apart_from_hit_and_sdk_lines_that_cut_it)
{
	// The key text h, e, l, l, o is cut by two HIT lines and one SDK line; each line ends at its
	// newline, and the leftover characters join to "hello".
	auto output = split_game_output(
		"heHIT: 33.5 -2\nlNo hardware acceleration available. I hope you got a really fast machine..\nlHIT: 1e+02 0\no");
	EXPECT_EQ(output.key_text, "hello");
	EXPECT_EQ(output.hit_lines, (std::vector<std::string>{"HIT: 33.5 -2", "HIT: 1e+02 0"}));
	EXPECT_EQ(output.sdk_lines.size(), 1u);
}
