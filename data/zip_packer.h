// Packs named files into the zip data file, all at the archive's top level.
// Only the two methods the SDK's zip reader knows are used: deflate, and plain
// storage for files that are compressed already.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct packed_file
{
	std::string name;
	std::vector<std::uint8_t> bytes;
	bool already_compressed = false;   // PNG: deflating again would only grow it
};

void write_zip(const std::string &zip_path, const std::vector<packed_file> &files);
