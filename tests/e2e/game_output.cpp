/*
 * Splits the game's captured standard output into SDK lines, hit lines and leftover key text. Each
 * recognised line is cut out wherever it stands, so the pieces of key text on either side of it
 * join up again.
 */
#include "game_output.h"

#include <regex>

namespace
{
	// GL/GLX/display_window_opengl.cpp prints these with printf.
	const char *const sdk_stdout_lines[] = {
		"No hardware acceleration available. I hope you got a really fast machine..\n",
		"Requested visual not supported by your OpenGL implementation. Falling back on singlebuffered Visual!\n",
		"Could not release drawing context.\n",
	};

	// Two numbers as an ostream writes floats.
	const std::regex hit_line("HIT: [-+0-9.eE]+ [-+0-9.eE]+\n");
}

game_output split_game_output(const std::string &stdout_text)
{
	game_output result;
	std::string rest = stdout_text;
	for (const char *line : sdk_stdout_lines)
	{
		const std::string wanted = line;
		// Every occurrence is removed, not only the first, and the stored copy drops its trailing
		// newline.
		for (size_t at; (at = rest.find(wanted)) != std::string::npos;)
		{
			result.sdk_lines.push_back(wanted.substr(0, wanted.size() - 1));
			rest.erase(at, wanted.size());
		}
	}
	std::smatch match;
	// Each match is erased before the next search, so every search starts again from the beginning
	// of what is left.
	while (std::regex_search(rest, match, hit_line))
	{
		result.hit_lines.push_back(match.str().substr(0, match.length() - 1));
		rest.erase(static_cast<size_t>(match.position()), static_cast<size_t>(match.length()));
	}
	result.key_text = rest;
	return result;
}
