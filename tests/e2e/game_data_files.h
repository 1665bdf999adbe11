#pragma once
// Data files for one game run, made from the build's media with one thing changed and handed to
// the game through its options.

#include "game_process.h"
#include "temp_dir.h"

#include <functional>
#include <string>

// zip_entry_data::method of a deflated entry.
const int zip_method_deflate = 8;

// The game is given the file `name` of `scratch` as its volbex.dat.
void use_file(const temp_dir &scratch, game_options &options, const std::string &name);

// The good media and description, with one media entry's content changed by `change`; all
// deflated, as the generator packs sounds and outlines. Throws when there is no such entry.
void use_data_file_with_media(const temp_dir &scratch, game_options &options, const std::string &entry_name,
	const std::function<void(std::string &content)> &change);

// The good media with `description` as resources.xml.
void use_description(const temp_dir &scratch, game_options &options, const std::string &description);
