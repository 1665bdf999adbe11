/*
 * Builds the archive with libzip: each file's bytes become an in-memory source, added under the
 * file's own name and given a compression method and a fixed time. Nothing is written until
 * zip_close. Any libzip failure discards the archive and throws with libzip's reason.
 */
#include "zip_packer.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>

namespace
{
// A fixed timestamp keeps the archive byte-identical from build to build.
constexpr time_t archive_timestamp = 946684800;   // 2000-01-01 00:00 UTC

// The message is copied into a string before zip_discard, which frees the archive the message
// belongs to.
[[noreturn]] void fail(zip_t *archive, const std::string &what)
{
	std::string reason = archive ? zip_strerror(archive) : "unknown error";
	if (archive)
		zip_discard(archive);
	throw std::runtime_error(what + ": " + reason);
}
}

void write_zip(const std::string &zip_path, const std::vector<packed_file> &files)
{
	std::remove(zip_path.c_str());
	int error_code = 0;
	zip_t *archive = zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
	if (!archive)
	{
		zip_error_t error;
		zip_error_init_with_code(&error, error_code);
		std::string reason = zip_error_strerror(&error);
		zip_error_fini(&error);
		throw std::runtime_error("cannot create " + zip_path + ": " + reason);
	}

	for (const packed_file &file : files)
	{
		// libzip reads the buffer at zip_close, and `files` outlives that.
		zip_source_t *source = zip_source_buffer(archive, file.bytes.data(), file.bytes.size(), 0);
		if (!source)
			fail(archive, "cannot read " + file.name);
		// ZIP_FL_OVERWRITE lets a later file with the same name replace an earlier one instead of
		// failing.
		zip_int64_t index = zip_file_add(archive, file.name.c_str(), source, ZIP_FL_OVERWRITE);
		if (index < 0)
		{
			// The source is freed only on this path, because once it has been added the archive
			// owns it.
			zip_source_free(source);
			fail(archive, "cannot add " + file.name);
		}
		zip_int32_t method = file.already_compressed ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
		if (zip_set_file_compression(archive, index, method, method == ZIP_CM_DEFLATE ? 9 : 0) < 0)
			fail(archive, "cannot compress " + file.name);
		if (zip_file_set_mtime(archive, index, archive_timestamp, 0) < 0)
			fail(archive, "cannot date " + file.name);
	}

	if (zip_close(archive) < 0)
		fail(archive, "cannot write " + zip_path);
}
