// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "warning_box.h"

#include "data_file.h"
#include "game_session.h"
#include "x_window.h"

#include <filesystem>
#include <sstream>
#include <thread>

namespace
{
	// How often wait_for_contents looks again for the probe's report file.
	const auto poll_interval = std::chrono::milliseconds(50);

	// Undoes backslash escapes in one report field: "\n" and "\t" become a newline and a tab, and
	// any other escaped character stands for itself, so "\\" gives one backslash. A backslash that
	// ends the field is kept as it is. For example, a, backslash, n, b becomes "a", newline, "b".
	std::string unescaped(const std::string &text)
	{
		std::string out;
		for (size_t i = 0; i < text.size(); ++i)
		{
			if (text[i] != '\\' || i + 1 == text.size())
			{
				out += text[i];
				continue;
			}
			const char next = text[++i];
			out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
		}
		return out;
	}

	// Splits a line at its tabs and unescapes each field. An empty line yields no fields at all,
	// which parse_report skips.
	std::vector<std::string> fields_of(const std::string &line)
	{
		std::vector<std::string> fields;
		std::istringstream in(line);
		std::string field;
		while (std::getline(in, field, '\t'))
			fields.push_back(unescaped(field));
		return fields;
	}

	// The four numbers from fields[at] on: x, y, width, height.
	void read_place(const std::vector<std::string> &fields, size_t at, int &x, int &y, int &width, int &height)
	{
		// Checked before std::stoi so that a short line throws rather than indexing past the
		// vector; stoi itself throws on a field that is not a number.
		if (fields.size() < at + 4)
			throw std::runtime_error("a box report line without its place");
		x = std::stoi(fields[at]);
		y = std::stoi(fields[at + 1]);
		width = std::stoi(fields[at + 2]);
		height = std::stoi(fields[at + 3]);
	}

	// Each report line is a kind and a value; "window" and "button" lines also carry four place
	// numbers. A repeated "window" or "title" line overwrites the earlier one, labels, icons and
	// buttons build up in report order, and kinds it does not know are ignored.
	box_contents parse_report(const std::string &report)
	{
		box_contents box;
		std::istringstream in(report);
		std::string line;
		while (std::getline(in, line))
		{
			const std::vector<std::string> fields = fields_of(line);
			if (fields.empty())
				continue;
			const std::string &kind = fields[0];
			const std::string value = fields.size() > 1 ? fields[1] : "";
			if (kind == "window")
			{
				box.window = std::stoul(value);
				read_place(fields, 2, box.x, box.y, box.width, box.height);
			}
			else if (kind == "title")
				box.title = value;
			else if (kind == "label")
				box.labels.push_back(value);
			else if (kind == "image")
				box.icons.push_back(value);
			else if (kind == "button")
			{
				box_button button;
				button.text = value;
				read_place(fields, 2, button.x, button.y, button.width, button.height);
				box.buttons.push_back(button);
			}
		}
		return box;
	}
}

void box_probe::attach(game_options &options) const
{
	// The probe learns where to write from BOX_PROBE_REPORT, which points into this probe's own
	// temporary directory.
	options.extra_environment.push_back(std::string("GTK_MODULES=") + VOLBEX_BOX_PROBE);
	options.extra_environment.push_back("BOX_PROBE_REPORT=" + report_file());
}

std::optional<box_contents> box_probe::wait_for_contents(std::chrono::milliseconds timeout) const
{
	const auto deadline = std::chrono::steady_clock::now() + timeout;
	// The report file's existence is what counts as the box being on screen.
	while (!std::filesystem::exists(report_file()))
	{
		if (std::chrono::steady_clock::now() >= deadline)
			return std::nullopt;
		std::this_thread::sleep_for(poll_interval);
	}
	return parse_report(read_file(report_file()));
}

void expect_warning_box(Display *display, const box_contents &box, const std::string &text, Window owner,
	bool text_is_prefix)
{
	EXPECT_EQ(box.title, game_window_facts::error_box_title);
	EXPECT_EQ(box.icons, std::vector<std::string>{"dialog-warning"}) << "the box's icons";
	// An ASSERT here, so that front() is never reached on an empty vector.
	ASSERT_EQ(box.buttons.size(), 1u) << "the box's buttons";
	EXPECT_EQ(box.buttons.front().text, "OK");

	ASSERT_EQ(box.labels.size(), 1u) << "the box's texts";
	// With a prefix, only the label's first text.size() characters are compared; substr stops at
	// the label's end, so a label shorter than text fails.
	if (text_is_prefix)
		EXPECT_EQ(box.labels.front().substr(0, text.size()), text) << "the box's text does not start as expected";
	else
		EXPECT_EQ(box.labels.front(), text) << "the box's text";

	const std::optional<Window> transient_for = get_transient_for(display, box.window);
	// With no owner the box must carry no WM_TRANSIENT_FOR at all. With an owner, a missing
	// property reads as None and so fails the comparison.
	if (owner == None)
		EXPECT_FALSE(transient_for) << "the box is owned by window " << transient_for.value_or(None)
									<< ", but there is no game window";
	else
		EXPECT_EQ(transient_for.value_or(None), owner) << "the box is not owned by the game's window";
}
