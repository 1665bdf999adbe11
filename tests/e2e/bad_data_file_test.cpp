// A broken or missing data file is reported in the SDK's words in the warning box, and
// answering the box ends the game cleanly.

#include <gtest/gtest.h>

#include "data_file.h"
#include "game_paths.h"
#include "game_session.h"
#include "temp_dir.h"

#include <X11/keysym.h>

namespace
{
	const std::string data_file_placeholder = "{data file}";
	const auto box_wait = std::chrono::seconds(15);

	std::string media_resources()
	{
		return read_file(std::string(game_paths::media_dir) + "/resources.xml");
	}

	struct bad_data_case
	{
		const char *name;
		// Prepares the data file in `scratch` and points `options` at it.
		void (*prepare)(const temp_dir &scratch, game_options &options);
		// The SDK's message; data_file_placeholder stands for the full path of the game's volbex.dat.
		const char *message;
	};

	void use_file(const temp_dir &scratch, game_options &options, const std::string &name)
	{
		options.data = data_file_kind::copy;
		options.data_file = scratch.file(name);
	}

	const bad_data_case bad_data_cases[] = {
		{"missing", [](const temp_dir &, game_options &options) { options.data = data_file_kind::none; },
			"Could not open file: {data file}"},
		// fopen() takes a directory on Linux; only reading it as an archive fails.
		{"directory", [](const temp_dir &, game_options &options) { options.data = data_file_kind::directory; },
			"This appear not to be a zip file"},
		{"not_a_zip", [](const temp_dir &scratch, game_options &options) {
			 write_file(scratch.file("text.dat"), "this is plain text, not an archive\n");
			 use_file(scratch, options, "text.dat");
		 }, "This appear not to be a zip file"},
		{"zip_without_resources", [](const temp_dir &scratch, game_options &options) {
			 write_data_file(scratch.file("bare.dat"), game_paths::media_dir, "", false);
			 use_file(scratch, options, "bare.dat");
		 }, "resources.xml: Unable to find zip index resources.xml"},
		{"bump_sound_missing", [](const temp_dir &scratch, game_options &options) {
			 write_data_file(scratch.file("no_bump.dat"), game_paths::media_dir,
				 remove_resource(media_resources(), "Game/bumpsound"));
			 use_file(scratch, options, "no_bump.dat");
		 }, "Resource 'Game/bumpsound' not found"},
		{"paddle_not_a_sprite", [](const temp_dir &scratch, game_options &options) {
			 // A sound surface declaration of the same picture: only its type is wrong.
			 std::string resources = media_resources();
			 std::string surface = "<surface name=\"paddle1\" file=\"" +
				 resource_attribute(resources, "Game/paddle1", "file") + "\"/>";
			 write_data_file(scratch.file("paddle_surface.dat"), game_paths::media_dir,
				 replace_resource(resources, "Game/paddle1", surface));
			 use_file(scratch, options, "paddle_surface.dat");
		 }, "Resource 'Game/paddle1' is not of type 'sprite'"},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const bad_data_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class bad_data_file_test : public ::testing::TestWithParam<bad_data_case>
	{
	};
}

TEST_P(bad_data_file_test, shows_the_sdk_message_in_the_box_and_exits_cleanly_on_ok)
{
	temp_dir scratch;
	game_session session([&](game_options &options) { GetParam().prepare(scratch, options); });

	std::string message = GetParam().message;
	auto placeholder = message.find(data_file_placeholder);
	if (placeholder != std::string::npos)
		message.replace(placeholder, data_file_placeholder.size(), session.game().data_file_path());
	const std::string box_line = std::string(game_window_facts::error_box_title) + ": " + message + "\n";

	auto box = wait_for_top_level_window(session.x(), game_window_facts::error_box_title, box_wait);
	ASSERT_TRUE(box) << "no \"" << game_window_facts::error_box_title << "\" box\n" << session.report();
	EXPECT_TRUE(session.game().process().wait_for_stderr(
		[&](const std::string &err) { return err.find(box_line) != std::string::npos; }, std::chrono::seconds(2)))
		<< "expected on standard error: " << box_line << session.report();

	// The box belongs to the game's window when there is one by then.
	auto game_windows = find_top_level_windows(session.x(), game_window_facts::title);
	if (!game_windows.empty())
	{
		EXPECT_EQ(get_transient_for(session.x(), *box).value_or(None), game_windows.front())
			<< "the box is not transient for the game's window";
	}

	// The box is modal: the game must still be running until it is answered.
	EXPECT_TRUE(session.game().process().running()) << session.report();
	session.input().focus(*box);
	session.input().tap_key(XK_Return);

	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	EXPECT_TRUE(wait_for_window_gone(session.x(), game_window_facts::error_box_title, std::chrono::seconds(2)));
}

INSTANTIATE_TEST_SUITE_P(, bad_data_file_test, ::testing::ValuesIn(bad_data_cases),
	[](const ::testing::TestParamInfo<bad_data_case> &info) { return std::string(info.param.name); });
