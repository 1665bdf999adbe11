#pragma once
// Whole files out of the SDK's input sources, for the readers that check them before the SDK does.

#include <ClanLib/core.h>

#include <string>
#include <vector>

// Every byte of `filename` from `provider` (files in "." when it is null); a source that reads
// short gives only what it read. Throws the SDK's CL_Error when the file cannot be opened.
std::vector<unsigned char> read_whole_source(CL_InputSourceProvider *provider, const std::string &filename);
