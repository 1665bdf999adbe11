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
// As write_zip, but every entry deflated, also where that makes it no smaller (write_zip lets
// libzip store those), as the generator packs sounds and outlines: the SDK's reader of a stored
// entry goes wrong after a seek, so a damaged sound must reach it deflated to fail as it would.
void write_deflated_zip(const std::string &zip_path, const std::vector<std::pair<std::string, std::string>> &entries);

// Where the parts of a zip lie among its bytes, for damaging them on purpose. Both throw when the
// bytes are not such a zip (no end record, or no entry of that name).
struct zip_layout
{
	size_t central_directory = 0;  // offset of its first record
	size_t end_record = 0;         // offset of the end of central directory record
};
zip_layout find_zip_layout(const std::string &zip_bytes);
struct zip_entry_data
{
	size_t offset = 0;  // of the data as stored (compressed, if it is)
	size_t length = 0;
	int method = 0;     // 0 stored, 8 deflated
	size_t central_record = 0;  // offset of its record in the central directory
	size_t local_header = 0;    // offset of its local header
};
// Offsets of the fields that both an entry's central record and its local header hold.
namespace zip_field
{
	const size_t central_crc = 16;
	const size_t central_compressed_size = 20;
	const size_t local_crc = 14;
	const size_t local_compressed_size = 18;
}
zip_entry_data find_zip_entry_data(const std::string &zip_bytes, const std::string &name);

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

// `text` with the first `from` replaced by `to`; throws when there is none.
std::string replace_once(std::string text, const std::string &from, const std::string &to);

// The `attribute` (e.g. "file") of the resource `resource_id`, or of its first child element that
// has one (sprites keep their files in <image file=.../>).
std::string resource_attribute(const std::string &resources_xml, const std::string &resource_id,
	const std::string &attribute);
