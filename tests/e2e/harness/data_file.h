#pragma once
// Data files under test: the generator's media zipped with a rewritten resources.xml, and other
// files that are not what the game expects.

#include <string>
#include <utility>
#include <vector>

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);
void copy_file(const std::string &from, const std::string &to);

// Zips `entries` (name in the archive, content) into `zip_path`; throws on failure.
void write_zip(const std::string &zip_path, const std::vector<std::pair<std::string, std::string>> &entries);

// Every regular file of `media_dir` as an archive entry, resources.xml left out.
std::vector<std::pair<std::string, std::string>> media_entries(const std::string &media_dir);

// A data file of the media in `media_dir` whose resources.xml is `resources_xml`;
// `with_resources` = false leaves resources.xml out altogether.
void write_data_file(const std::string &zip_path, const std::string &media_dir, const std::string &resources_xml,
	bool with_resources = true);

// Edits of resources.xml by the resource's full id ("Section/name", nested sections allowed).
// Both throw if the resource is not there, so a renamed resource cannot make a test vacuous.
std::string remove_resource(const std::string &resources_xml, const std::string &resource_id);
// Puts `element` (the whole XML text of the new declaration) where the resource's was.
std::string replace_resource(const std::string &resources_xml, const std::string &resource_id,
	const std::string &element);

// The `attribute` (e.g. "file") of the resource `resource_id`, or of its first child element that
// has one (sprites keep their files in <image file=.../>).
std::string resource_attribute(const std::string &resources_xml, const std::string &resource_id,
	const std::string &attribute);
