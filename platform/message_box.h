#pragma once
// A modal warning box, the X11 stand-in for the Windows MessageBox the game was made around.

#include <string>

// Shows `text` under the title `caption` with one OK button and waits until it is closed.
// `owner` is the X window it belongs to (0 for none). The line "caption: text" also goes to
// standard error, which is all that happens when no display can be opened.
void show_warning_box(unsigned long owner, const std::string &text, const std::string &caption);
