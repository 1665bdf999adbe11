/*
 * Builds the data file for one game run in the scratch directory and points the options at it.
 * Each function ends in use_file, which sets the copy kind and the file's path.
 * use_data_file_with_media reads the build's media entries, lets `change` edit the named one,
 * appends resources.xml, writes everything deflated, then checks the edited entry. use_description
 * writes the build's media with the given description instead.
 */
#include "game_data_files.h"

#include "data_file.h"
#include "game_media.h"
#include "game_paths.h"

#include <stdexcept>

void use_file(const temp_dir &scratch, game_options &options, const std::string &name)
{
	options.data = data_file_kind::copy;
	options.data_file = scratch.file(name);
}

void use_data_file_with_media(const temp_dir &scratch, game_options &options, const std::string &entry_name,
	const std::function<void(std::string &content)> &change)
{
	auto entries = media_entries(game_paths::media_dir);
	// Every entry with that name is passed to `change`, not just the first.
	bool found = false;
	for (auto &[name, content] : entries)
		if (name == entry_name)
		{
			change(content);
			found = true;
		}
	if (!found)
		throw std::runtime_error("the media have no " + entry_name);
	entries.emplace_back("resources.xml", media_resources());
	write_deflated_zip(scratch.file("media.dat"), entries);
	// Reads the written file back and throws unless the edited entry is stored with method 8, so
	// the game has to inflate the altered content.
	if (find_zip_entry_data(read_file(scratch.file("media.dat")), entry_name).method != zip_method_deflate)
		throw std::runtime_error(entry_name + " is not deflated in the data file");
	use_file(scratch, options, "media.dat");
}

void use_description(const temp_dir &scratch, game_options &options, const std::string &description)
{
	write_data_file(scratch.file("description.dat"), game_paths::media_dir, description);
	use_file(scratch, options, "description.dat");
}
