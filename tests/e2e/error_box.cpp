// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "error_box.h"

std::string with_data_file(std::string message, const game_process &game)
{
	const auto at = message.find(data_file_placeholder);
	if (at != std::string::npos)
		message.replace(at, data_file_placeholder.size(), game.data_file_path());
	return message;
}

void expect_box_then_clean_exit(game_session &session, const box_probe &probe, const std::string &message,
	bool message_is_prefix)
{
	const std::string box_line =
		std::string(game_window_facts::error_box_title) + ": " + message + (message_is_prefix ? "" : "\n");

	auto box = session.wait_for_box_or_exit();
	ASSERT_TRUE(box) << "no \"" << game_window_facts::error_box_title << "\" box\n" << session.report();
	EXPECT_TRUE(session.game().process().wait_for_stderr(
		[&](const std::string &err) { return err.find(box_line) != std::string::npos; }, std::chrono::seconds(2)))
		<< "expected on standard error: " << box_line << session.report();

	// The box shows the message itself, and belongs to the game's window when there is one by
	// then, to none otherwise.
	const std::optional<box_contents> contents = probe.wait_for_contents(std::chrono::seconds(2));
	ASSERT_TRUE(contents) << "the box did not say what it shows\n" << session.report();
	EXPECT_EQ(contents->window, *box);
	const auto game_windows = find_top_level_windows(session.x(), game_window_facts::title);
	expect_warning_box(session.x(), *contents, message, game_windows.empty() ? None : game_windows.front(),
		message_is_prefix);

	// The box is modal: the game must still be running until it is answered.
	EXPECT_TRUE(session.game().process().running()) << session.report();
	exit_status status = session.answer_box(*box);
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	EXPECT_TRUE(wait_for_window_gone(session.x(), game_window_facts::error_box_title, std::chrono::seconds(2)));
}
