#pragma once
// The data file's zip as the SDK's own reader will see it, checked before that reader runs.

#include <map>
#include <set>
#include <string>
#include <vector>

// The entries as the SDK finds them (the first of a name wins), with their content where it
// could be read.
struct checked_archive
{
	// False when the SDK's reader stops on the file with an error of its own (no zip at all, a
	// damaged directory record): nothing else is worth checking then.
	bool opens = false;
	std::map<std::string, std::vector<unsigned char>> contents;
	// Entries the SDK will fail to unpack in its own words (a broken deflate stream, a method
	// it does not know): present, but their content is not to be judged.
	std::set<std::string> unreadable;

	bool has(const std::string &name) const { return contents.count(name) || unreadable.count(name); }
	const std::vector<unsigned char> *content(const std::string &name) const;
};

// Reads the zip held in `bytes` (all of `file_name`) the way the SDK's reader does and checks every
// field it trusts, then has libzip check the structure and every entry's sizes and CRC. Throws
// CL_Error naming the entry and the fault.
checked_archive check_archive(const std::string &file_name, const std::vector<unsigned char> &bytes);
