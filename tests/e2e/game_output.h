#pragma once
// The game's standard output holds three things interleaved: lines the SDK prints, a line per
// alien hit ("HIT: x y"), and the key text, which has no line ends of its own and so may be cut
// by either.

#include <string>
#include <vector>

struct game_output
{
	std::string key_text;
	std::vector<std::string> hit_lines;  // without their line ends
	std::vector<std::string> sdk_lines;
};

game_output split_game_output(const std::string &stdout_text);
