/*
 * Reads, writes and rebuilds the game's data file, which is a zip of the media directory plus
 * resources.xml. A small scanner finds elements of resources.xml by byte offsets, keyed by
 * resource id, so a resource can be cut out, replaced or queried as text while the rest stays byte
 * for byte. Zips are written through libzip. find_zip_layout and find_zip_entry_data read the raw
 * end record and central directory, so tests can locate an entry's stored bytes directly.
 */
#include "data_file.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace
{
	// One element of resources.xml as found by the scanner below: enough to cut it out or replace it.
	struct xml_element
	{
		std::string tag;
		std::map<std::string, std::string> attributes;
		// For an element named ball inside section sprites inside section game, this is
		// game/sprites/ball; only named section ancestors contribute.
		std::string resource_id;     // section names and own name joined by '/'
		size_t begin = 0, end = 0;   // the whole element, start tag to end of end tag
	};

	// Each attribute is found from its '=': the name is the run of non-space characters just
	// before it, and the value runs from the next quote to the next quote of the same kind, so
	// a="1" b='x' gives a→1 and b→x. Parsing stops at the first '=' without a complete quoted
	// value after it.
	std::map<std::string, std::string> parse_attributes(const std::string &tag_text)
	{
		std::map<std::string, std::string> attributes;
		size_t i = 0;
		while (i < tag_text.size())
		{
			size_t eq = tag_text.find('=', i);
			if (eq == std::string::npos)
				break;
			size_t name_end = eq;
			while (name_end > i && isspace(static_cast<unsigned char>(tag_text[name_end - 1])))
				--name_end;
			size_t name_begin = name_end;
			while (name_begin > i && !isspace(static_cast<unsigned char>(tag_text[name_begin - 1])))
				--name_begin;
			size_t quote = tag_text.find_first_of("\"'", eq);
			if (quote == std::string::npos)
				break;
			size_t closing = tag_text.find(tag_text[quote], quote + 1);
			if (closing == std::string::npos)
				break;
			attributes[tag_text.substr(name_begin, name_end - name_begin)] =
				tag_text.substr(quote + 1, closing - quote - 1);
			// Scanning resumes after the closing quote, so an '=' inside a value is never taken
			// for a new attribute.
			i = closing + 1;
		}
		return attributes;
	}

	// Every element, in document order of their start tags.
	std::vector<xml_element> scan_elements(const std::string &xml)
	{
		// An element is stored when its end is reached, so nested elements come before the element
		// holding them; open holds the ancestors not yet closed.
		std::vector<xml_element> done;
		std::vector<xml_element> open;
		size_t i = 0;
		while ((i = xml.find('<', i)) != std::string::npos)
		{
			// Comments are skipped whole so tags inside them are not scanned; i lands on the
			// "-->", and the next find moves past it.
			if (xml.compare(i, 4, "<!--") == 0)
			{
				i = xml.find("-->", i);
				if (i == std::string::npos)
					break;
				continue;
			}
			if (xml.compare(i, 2, "<?") == 0 || xml.compare(i, 2, "<!") == 0)
			{
				i = xml.find('>', i);
				if (i == std::string::npos)
					break;
				continue;
			}
			size_t close = xml.find('>', i);
			if (close == std::string::npos)
				throw std::runtime_error("resources.xml: unterminated tag");
			// An end tag closes whichever element was opened last.
			if (xml[i + 1] == '/')
			{
				if (open.empty())
					throw std::runtime_error("resources.xml: stray end tag");
				xml_element element = open.back();
				open.pop_back();
				element.end = close + 1;
				done.push_back(element);
			}
			else
			{
				xml_element element;
				element.begin = i;
				size_t name_end = xml.find_first_of(" \t\r\n/>", i + 1);
				element.tag = xml.substr(i + 1, name_end - i - 1);
				element.attributes = parse_attributes(xml.substr(name_end, close - name_end));
				std::string path;
				for (const auto &ancestor : open)
					if (ancestor.tag == "section")
						path += ancestor.attributes.count("name") ? ancestor.attributes.at("name") + "/" : "";
				element.resource_id = path + (element.attributes.count("name") ? element.attributes.at("name") : "");
				// A tag ending in "/>" has no end tag, so it is complete at once and never enters
				// open.
				bool self_closing = xml[close - 1] == '/';
				if (self_closing)
				{
					element.end = close + 1;
					done.push_back(element);
				}
				else
					open.push_back(element);
			}
			i = close + 1;
		}
		return done;
	}

	// The resource element (not a section) with this id; its parent is a section or the root.
	xml_element find_resource(const std::string &xml, const std::string &resource_id)
	{
		// Only named non-section elements match; with a duplicate id, the first in scan order
		// wins.
		for (const auto &element : scan_elements(xml))
			if (element.tag != "section" && element.attributes.count("name") && element.resource_id == resource_id)
				return element;
		throw std::runtime_error("resources.xml has no resource '" + resource_id + "'");
	}
}

std::string read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw std::runtime_error("cannot read " + path);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}

void write_file(const std::string &path, const std::string &content)
{
	std::ofstream out(path, std::ios::binary);
	out << content;
	if (!out)
		throw std::runtime_error("cannot write " + path);
}

void copy_file(const std::string &from, const std::string &to)
{
	std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

namespace
{
	enum class zip_compression
	{
		libzip_choice,
		deflate_all,
	};

	// libzip_choice leaves each entry's method to libzip's default, while deflate_all forces
	// deflate on every entry.
	void write_zip_entries(const std::string &zip_path, const std::vector<std::pair<std::string, std::string>> &entries,
		zip_compression compression)
	{
		int error = 0;
		zip_t *archive = zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
		if (!archive)
			throw std::runtime_error("zip_open failed for " + zip_path);
		for (const auto &[name, content] : entries)
		{
			// libzip reads the buffer at zip_close, so hand it a copy it frees itself.
			void *copy = std::malloc(content.size() ? content.size() : 1);
			// A one-byte block for empty content keeps the pointer valid; the size passed on is
			// still zero.
			std::memcpy(copy, content.data(), content.size());
			// The final 1 hands the copy to libzip to free.
			zip_source_t *source = zip_source_buffer(archive, copy, content.size(), 1);
			const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
			if (index < 0)
			{
				// A source not yet added still belongs to the caller and must be freed; discarding
				// drops the unfinished archive.
				if (source)
					zip_source_free(source);
				zip_discard(archive);
				throw std::runtime_error("cannot add " + name + " to " + zip_path);
			}
			if (compression == zip_compression::deflate_all &&
				zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0)
			{
				zip_discard(archive);
				throw std::runtime_error("cannot deflate " + name + " in " + zip_path);
			}
		}
		// Entries are read and compressed only now; the message is taken before zip_discard frees
		// the archive.
		if (zip_close(archive) != 0)
		{
			std::string message = zip_strerror(archive);
			zip_discard(archive);
			throw std::runtime_error("zip_close failed for " + zip_path + ": " + message);
		}
	}
}

void write_zip(const std::string &zip_path, const std::vector<std::pair<std::string, std::string>> &entries)
{
	write_zip_entries(zip_path, entries, zip_compression::libzip_choice);
}

void write_deflated_zip(const std::string &zip_path, const std::vector<std::pair<std::string, std::string>> &entries)
{
	write_zip_entries(zip_path, entries, zip_compression::deflate_all);
}

namespace
{
	const char end_record_signature[] = "PK\x05\x06";
	const uint32_t central_record_signature = 0x02014b50;
	const uint32_t local_header_signature = 0x04034b50;
	const size_t end_record_size = 22;
	const size_t central_record_size = 46;
	const size_t local_header_size = 30;

	// Reads `count` bytes least significant first, so bytes 01 02 with count 2 give 0x0201; it
	// throws rather than read past the end.
	uint32_t little_endian(const std::string &bytes, size_t at, size_t count)
	{
		if (at + count > bytes.size())
			throw std::runtime_error("zip: a field lies past the end of the bytes");
		uint32_t value = 0;
		for (size_t i = count; i-- > 0;)
			value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
		return value;
	}
}

zip_layout find_zip_layout(const std::string &zip_bytes)
{
	zip_layout layout;
	// The last match is taken, as the record sits at the end of the file with only an optional
	// comment after it; it must also have room for its 22 bytes.
	layout.end_record = zip_bytes.rfind(std::string(end_record_signature, 4));
	if (layout.end_record == std::string::npos || layout.end_record + end_record_size > zip_bytes.size())
		throw std::runtime_error("zip: no end of central directory record");
	// Offset 16 of the end record holds the start of the central directory.
	layout.central_directory = little_endian(zip_bytes, layout.end_record + 16, 4);
	return layout;
}

zip_entry_data find_zip_entry_data(const std::string &zip_bytes, const std::string &name)
{
	const zip_layout layout = find_zip_layout(zip_bytes);
	const size_t entry_count = little_endian(zip_bytes, layout.end_record + 10, 2);
	size_t record = layout.central_directory;
	for (size_t i = 0; i < entry_count; ++i)
	{
		if (little_endian(zip_bytes, record, 4) != central_record_signature)
			throw std::runtime_error("zip: damaged central directory");
		// Fields of the 46-byte central record: method at 10, compressed size at 20, name, extra
		// and comment lengths at 28, 30 and 32, and the local header offset at 42; the name
		// follows the fixed part.
		const int method = static_cast<int>(little_endian(zip_bytes, record + 10, 2));
		const size_t compressed_size = little_endian(zip_bytes, record + 20, 4);
		const size_t name_length = little_endian(zip_bytes, record + 28, 2);
		const size_t extra_length = little_endian(zip_bytes, record + 30, 2);
		const size_t comment_length = little_endian(zip_bytes, record + 32, 2);
		const size_t local_header = little_endian(zip_bytes, record + 42, 4);
		if (zip_bytes.compare(record + central_record_size, name_length, name) == 0 && name_length == name.size())
		{
			if (little_endian(zip_bytes, local_header, 4) != local_header_signature)
				throw std::runtime_error("zip: damaged local header of " + name);
			// The data starts after the 30-byte local header and its own name and extra fields,
			// whose lengths at 26 and 28 can differ from the central record's.
			const size_t data = local_header + local_header_size + little_endian(zip_bytes, local_header + 26, 2) +
				little_endian(zip_bytes, local_header + 28, 2);
			return {data, compressed_size, method, record, local_header};
		}
		record += central_record_size + name_length + extra_length + comment_length;
	}
	throw std::runtime_error("zip: no entry " + name);
}

std::vector<std::pair<std::string, std::string>> media_entries(const std::string &media_dir)
{
	std::vector<std::pair<std::string, std::string>> entries;
	for (const auto &entry : std::filesystem::recursive_directory_iterator(media_dir))
	{
		if (!entry.is_regular_file())
			continue;
		// Names are relative to media_dir with '/' separators, as zip entry names use;
		// resources.xml is left for the caller to add.
		std::string name = std::filesystem::relative(entry.path(), media_dir).generic_string();
		if (name == "resources.xml")
			continue;
		entries.emplace_back(name, read_file(entry.path().string()));
	}
	return entries;
}

void write_data_file(const std::string &zip_path, const std::string &media_dir, const std::string &resources_xml,
	bool with_resources)
{
	auto entries = media_entries(media_dir);
	if (with_resources)
		entries.emplace_back("resources.xml", resources_xml);
	write_zip(zip_path, entries);
}

std::string remove_resource(const std::string &resources_xml, const std::string &resource_id)
{
	xml_element element = find_resource(resources_xml, resource_id);
	return resources_xml.substr(0, element.begin) + resources_xml.substr(element.end);
}

std::string replace_resource(const std::string &resources_xml, const std::string &resource_id,
	const std::string &element)
{
	xml_element old = find_resource(resources_xml, resource_id);
	return resources_xml.substr(0, old.begin) + element + resources_xml.substr(old.end);
}

// Only the first occurrence is replaced, and an absent `from` throws, so a test cannot change
// nothing unnoticed.
std::string replace_once(std::string text, const std::string &from, const std::string &to)
{
	auto at = text.find(from);
	if (at == std::string::npos)
		throw std::runtime_error("no \"" + from + "\" to replace");
	return text.replace(at, from.size(), to);
}

std::string resource_attribute(const std::string &resources_xml, const std::string &resource_id,
	const std::string &attribute)
{
	xml_element resource = find_resource(resources_xml, resource_id);
	if (resource.attributes.count(attribute))
		return resource.attributes.at(attribute);
	// When the resource lacks the attribute, the elements lying inside its span are searched, and
	// the first in scan order gives the value.
	for (const auto &element : scan_elements(resources_xml))
		if (element.begin > resource.begin && element.end <= resource.end && element.attributes.count(attribute))
			return element.attributes.at(attribute);
	throw std::runtime_error("resource '" + resource_id + "' has no attribute " + attribute);
}
