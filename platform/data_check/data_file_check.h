#pragma once
// The data file checked before the SDK reads it: the SDK's zip reader, resource manager and
// resource types trust what they read, and crash or hang on some damage instead of reporting it.

#include <string>
#include <vector>

// A resource the game loads, by its id and its type as the description names it.
struct wanted_resource
{
	const char *id;
	const char *type;
};

// Throws CL_Error with a message naming the entry and the fault when `file_name` holds what the
// SDK would crash or hang on. Faults the SDK reports itself in its own words (a missing file, no
// zip, a missing entry or resource, a wrong type) are left for it to report. `wanted` are the
// resources the game loads, in the order it loads them.
void check_data_file(const std::string &file_name, const std::string &description_name,
	const std::vector<wanted_resource> &wanted);
