#pragma once
// The resource description and every resource the game loads from it, checked against what the
// SDK's resource types take without crashing or hanging.

#include "platform/data_check/archive_check.h"
#include "platform/data_check/data_file_check.h"

#include <string>
#include <vector>

// Walks `description_name` and its includes as the SDK's resource manager does, then each of
// `wanted` in the order the game loads them, as the SDK's resource types read them. Stops quietly
// at the first fault the SDK reports itself in its own words (a missing entry or resource, a
// wrong type, malformed XML), since the SDK stops there too; throws CL_Error naming the entry and
// the fault for anything that would crash, hang or mislead the SDK.
void check_description(const checked_archive &archive, const std::string &description_name,
	const std::vector<wanted_resource> &wanted);
