/*
 * Reads the data file whole and checks its zip, then its resource description and wanted resources
 * only when the SDK's reader would open the zip. A path that cannot be opened or examined, or that
 * names a directory, returns without a fault so the SDK reports it itself.
 */
#include "platform/data_check/data_file_check.h"
#include "platform/data_check/archive_check.h"
#include "platform/data_check/description_check.h"

#include <ClanLib/core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{
	// 256 MiB, that is 268435456 bytes.
	const off_t largest_data_file = 256 * 1024 * 1024;

	struct file_closer
	{
		int fd;
		// Closes the descriptor on every return and throw once open has succeeded.
		~file_closer() { close(fd); }
	};

	// The whole file, or false where the SDK's own opening reports the fault.
	bool read_data_file(const std::string &file_name, std::vector<unsigned char> &bytes)
	{
		// Without O_NONBLOCK a named pipe would hold the game here until someone writes to it.
		const int fd = open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
			return false;
		file_closer closer{fd};
		struct stat status;
		if (fstat(fd, &status) != 0)
			return false;
		if (S_ISDIR(status.st_mode))
			return false;
		if (!S_ISREG(status.st_mode))
			throw CL_Error(file_name + ": not a regular file");
		if (status.st_size > largest_data_file)
			throw CL_Error(file_name + ": " + std::to_string(status.st_size) + " bytes (at most " +
				std::to_string(largest_data_file) + ")");
		bytes.resize(static_cast<size_t>(status.st_size));
		size_t done = 0;
		while (done < bytes.size())
		{
			const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
			// Zero is the end of the file and a negative value is an error; either stops the loop
			// with what was read so far.
			if (got <= 0)
				break;
			done += static_cast<size_t>(got);
		}
		// A file that shrank after fstat leaves a shorter buffer, not trailing zeros.
		bytes.resize(done);
		return true;
	}
}

void check_data_file(const std::string &file_name, const std::string &description_name,
	const std::vector<wanted_resource> &wanted)
{
	std::vector<unsigned char> bytes;
	if (!read_data_file(file_name, bytes))
		return;
	const checked_archive archive = check_archive(file_name, bytes);
	if (archive.opens)
		check_description(archive, description_name, wanted);
}
