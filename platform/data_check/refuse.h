#pragma once
// How the data file check stops: with the SDK's error, naming where the fault is.

#include <ClanLib/core.h>

#include <string>

[[noreturn]] inline void refuse(const std::string &where, const std::string &fault)
{
	throw CL_Error(where + ": " + fault);
}
