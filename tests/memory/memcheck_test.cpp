// A few seconds of play under valgrind's memcheck, ended by Escape: no memory error and no
// definite leak in the game's own code. What the SDK and the libraries under it do wrong of
// their own is named in valgrind.supp.

#include <gtest/gtest.h>

#include "game_paths.h"
#include "game_session.h"
#include "sound_server.h"
#include "temp_dir.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
	// Startup under memcheck takes seconds; everything is many times slower than usual.
	const auto window_wait = std::chrono::seconds(120);
	const auto exit_wait = std::chrono::seconds(120);
	const auto play_time = std::chrono::seconds(5);

	const char *const leak_kind_definite = "Leak_DefinitelyLost";

	// One <error> of memcheck's XML report: its kind, what it says, and the objects (binaries)
	// of the frames of its own stack (not those of where a block was allocated or freed).
	struct memcheck_error
	{
		std::string kind;
		std::string what;
		std::vector<std::string> stack_objects;
		std::string stacks;  // every stack of it (the error's, where the block came and went), readable
	};

	std::string unescape(std::string text)
	{
		const std::pair<const char *, const char *> entities[] = {
			{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
		for (const auto &[entity, character] : entities)
			for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at)
				text.replace(at, std::string(entity).size(), character);
		return text;
	}

	// The text of the first element `tag` at or after `from`; empty if there is none.
	std::string element_text(const std::string &xml, const std::string &tag, size_t from = 0)
	{
		const std::string open = "<" + tag + ">", close = "</" + tag + ">";
		const auto begin = xml.find(open, from);
		if (begin == std::string::npos)
			return "";
		const auto end = xml.find(close, begin);
		if (end == std::string::npos)
			return "";
		return unescape(xml.substr(begin + open.size(), end - begin - open.size()));
	}

	// Each frame as "function (file:line or object)", stacks introduced by their auxiliary text.
	std::string readable_stacks(const std::string &element)
	{
		std::string text;
		for (size_t at = 0; (at = element.find("<stack>", at)) != std::string::npos; ++at)
		{
			const auto end = element.find("</stack>", at);
			const auto aux = element.rfind("<auxwhat>", at);
			if (aux != std::string::npos && element.find("<stack>", aux) == at)
				text += " " + element_text(element, "auxwhat", aux) + "\n";
			for (size_t frame = element.find("<frame>", at); frame < end; frame = element.find("<frame>", frame + 1))
			{
				const std::string frame_xml = element.substr(frame, element.find("</frame>", frame) - frame);
				const std::string file = element_text(frame_xml, "file");
				text += "   " + element_text(frame_xml, "fn") + " (" +
					(file.empty() ? element_text(frame_xml, "obj") : file + ":" + element_text(frame_xml, "line")) + ")\n";
			}
		}
		return text;
	}

	std::vector<memcheck_error> read_memcheck_errors(const std::string &xml)
	{
		std::vector<memcheck_error> errors;
		for (size_t at = 0; (at = xml.find("<error>", at)) != std::string::npos;)
		{
			const auto end = xml.find("</error>", at);
			if (end == std::string::npos)
				break;
			const std::string element = xml.substr(at, end - at);
			memcheck_error error;
			error.kind = element_text(element, "kind");
			error.what = element_text(element, "what");
			if (error.what.empty())
				error.what = element_text(element_text(element, "xwhat"), "text");
			const std::string stack = element_text(element, "stack");
			for (size_t frame = 0; (frame = stack.find("<obj>", frame)) != std::string::npos; ++frame)
				error.stack_objects.push_back(element_text(stack, "obj", frame));
			error.stacks = readable_stacks(element);
			errors.push_back(error);
			at = end;
		}
		return errors;
	}

	// Has the error's own stack a frame of the game's code? Memcheck names the binary by its real path.
	bool in_game_code(const memcheck_error &error, const std::string &game_binary)
	{
		for (const auto &object : error.stack_objects)
			if (object == game_binary)
				return true;
		return false;
	}
}

TEST(memcheck_test, no_memory_error_or_definite_leak_in_the_game_code)
{
	temp_dir scratch("volbex-memcheck");
	const std::string report_file = scratch.file("memcheck.xml");
	const std::string game_binary = std::filesystem::canonical(game_paths::binary).string();

	// With sound, so the sound output and the ALSA plugin are checked too.
	sound_server sound;
	game_session session([&](game_options &options) {
		options.pulse_server = sound.pulse_server();
		options.wrapper = {VOLBEX_VALGRIND, "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
			"--errors-for-leak-kinds=definite", "--num-callers=40", "--child-silent-after-fork=yes",
			"--suppressions=" VOLBEX_VALGRIND_SUPPRESSIONS, "--xml=yes", "--xml-file=" + report_file};
	});
	auto window = session.wait_for_first_frame(window_wait, window_wait);
	ASSERT_TRUE(window) << session.report();

	// Play: keys, the mouse, the arrows, then Escape.
	session.input().focus(window->drawing);
	session.input().type_text("memcheck");
	session.input().move_pointer_by(-40, 0);
	session.input().hold_key(XK_Right, std::chrono::milliseconds(500));
	std::this_thread::sleep_for(play_time);
	session.input().tap_key(XK_Escape);

	exit_status status = session.wait_for_exit(exit_wait);
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();

	std::ifstream report(report_file);
	ASSERT_TRUE(report) << "memcheck wrote no report\n" << session.report();
	std::stringstream xml;
	xml << report.rdbuf();
	ASSERT_NE(xml.str().find("</valgrindoutput>"), std::string::npos) << "memcheck's report is incomplete";

	std::string elsewhere;
	for (const memcheck_error &error : read_memcheck_errors(xml.str()))
	{
		const bool counts = error.kind.rfind("Leak_", 0) != 0 || error.kind == leak_kind_definite;
		if (counts && in_game_code(error, game_binary))
			ADD_FAILURE() << error.kind << ": " << error.what << "\n" << error.stacks;
		else
			elsewhere += error.kind + ": " + error.what + "\n";
	}
	if (!elsewhere.empty())
		std::cout << "memcheck findings outside the game's code (not suppressed):\n" << elsewhere;
}
