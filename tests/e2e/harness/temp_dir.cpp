/*
 * Creates a uniquely named directory with mkdtemp, hands out paths inside it, and deletes the
 * whole tree when the object is destroyed.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

temp_dir::temp_dir(const std::string &prefix)
{
	const char *tmp = std::getenv("TMPDIR");
	// An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the six X's in place, hence
	// the writable, nul-terminated copy.
	std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	if (!mkdtemp(buffer.data()))
		throw std::runtime_error("mkdtemp failed for " + pattern);
	dir_path = std::filesystem::canonical(buffer.data()).string();
}

temp_dir::~temp_dir()
{
	std::error_code ignored;
	// Removal errors go into the error_code, so the destructor does not throw.
	std::filesystem::remove_all(dir_path, ignored);
}

std::string temp_dir::file(const std::string &name) const
{
	return dir_path + "/" + name;
}

std::string temp_dir::make_subdir(const std::string &name) const
{
	std::string sub = file(name);
	std::filesystem::create_directories(sub);
	return sub;
}

std::string temp_dir::make_private_subdir(const std::string &name) const
{
	std::string sub = make_subdir(name);
	std::filesystem::permissions(sub, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
	return sub;
}
