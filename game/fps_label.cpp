/*
 * Turns the frame counter's reading into the label text by building the decimal digits least
 * significant first and reversing them at the end.
 */
#include "fps_label.h"
#include <algorithm>

static const char digit_table[] = "0123456789abcdef";
static const std::string::size_type int_text_room = 35;

std::string int_to_string(int value)
{
	std::string text;
	text.reserve(int_text_room);

	int rest = value;
	do
	{
		const int remainder = rest % 10; // carries the sign of the value, -9 to 9
		text += digit_table[remainder < 0 ? -remainder : remainder];
		rest /= 10;
	} while (rest != 0);

	// The sign is appended last, so the reversal puts it in front.
	if (value < 0)
		text += '-';
	std::reverse(text.begin(), text.end());
	return text;
}

std::string make_fps_text(int reading)
{
	return "FPS: " + int_to_string(reading);
}
