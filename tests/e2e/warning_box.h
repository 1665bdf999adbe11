#pragma once
// The warning box read back from inside the game, through the test-only GTK module of box_probe/
// that the game is made to load; and the checks that every box the game shows must pass.

#include "game_process.h"
#include "temp_dir.h"

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct box_button
{
	std::string text;
	int x = 0, y = 0, width = 0, height = 0;  // on the screen
};

// What a top-level window of GTK's showed, as GTK itself laid it out.
struct box_contents
{
	Window window = None;
	int x = 0, y = 0, width = 0, height = 0;  // on the screen
	std::string title;
	std::vector<std::string> labels;  // the texts shown outside the buttons
	std::vector<std::string> icons;   // the named icons shown
	std::vector<box_button> buttons;
};

class box_probe
{
public:
	// Makes the game load the probe, which writes down what its box shows.
	void attach(game_options &options) const;

	// What the box showed, once it is on the screen; unset if it did not show within `timeout`.
	std::optional<box_contents> wait_for_contents(std::chrono::milliseconds timeout) const;

private:
	std::string report_file() const { return dir.file("box.txt"); }

	temp_dir dir{"volbex-box-probe"};
};

// The game's box: titled with its caption, the warning icon, one OK button, `text` its one label
// (or its start, for a text whose rest is not ours to know), and WM_TRANSIENT_FOR `owner`, the
// game's top-level window, or none at all when `owner` is None.
void expect_warning_box(Display *display, const box_contents &box, const std::string &text, Window owner,
	bool text_is_prefix = false);
