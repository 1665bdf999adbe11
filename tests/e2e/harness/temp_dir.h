#pragma once
// Private scratch directories: every server and game run gets its own, removed afterwards.

#include <string>

class temp_dir
{
public:
	// Creates a fresh directory under $TMPDIR (or /tmp) whose name starts with `prefix`.
	explicit temp_dir(const std::string &prefix = "volbex-e2e");
	~temp_dir();

	temp_dir(const temp_dir &) = delete;
	temp_dir &operator=(const temp_dir &) = delete;

	// Absolute path with symbolic links resolved, as the game itself sees it from getcwd().
	const std::string &path() const { return dir_path; }

	// path() + "/" + name
	std::string file(const std::string &name) const;

	// Creates (and returns) a subdirectory.
	std::string make_subdir(const std::string &name) const;
	// The same, open to its owner only (as XDG_RUNTIME_DIR must be).
	std::string make_private_subdir(const std::string &name) const;

private:
	std::string dir_path;
};
