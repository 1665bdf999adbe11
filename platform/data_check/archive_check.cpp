/*
 * Checks the game's data archive before the SDK opens it, by reading its bytes twice.
 * read_directory and check_local_header walk the end record, the directory and the local headers
 * the way the SDK's reader does, and refuse anything it would misread. check_with_libzip then
 * opens the same bytes with consistency checks and requires libzip's view of every entry to match.
 * It reads the first entry of each name in full into the result. Entries the SDK reports itself
 * are put in the unreadable set. A directory the SDK cannot find returns before opens is set.
 */
#include "platform/data_check/archive_check.h"
#include "platform/data_check/refuse.h"
#include "platform/little_endian.h"

#include <ClanLib/core.h>

#include <zip.h>

#include <cstdint>
#include <memory>
#include <set>

namespace
{
	// The SDK's reader looks for the end record in the last 32 KB only, and reads every 16-bit
	// length and 32-bit size and offset as a signed number.
	const size_t end_record_search_bytes = 32 * 1024;
	// Fixed record lengths of the zip format. The field offsets used below count from the start of
	// each record.
	const size_t end_record_bytes = 22;
	const size_t zip64_locator_bytes = 20;
	const size_t central_record_bytes = 46;
	const size_t local_header_bytes = 30;
	const uint32_t end_record_signature = 0x06054b50;
	const uint32_t zip64_locator_signature = 0x07064b50;
	const uint32_t central_record_signature = 0x02014b50;
	const uint32_t local_header_signature = 0x04034b50;
	const uint32_t largest_signed_16 = 0x7fff;
	const uint32_t largest_signed_32 = 0x7fffffff;
	const uint16_t sizes_after_data_flag = 8;
	const uint16_t method_store = 0;
	const uint16_t method_deflate = 8;

	// Far beyond what the game's data needs, far below what would exhaust memory or time.
	const uint32_t most_entries = 4096;
	// Sizes above this are refused even where a signed 32-bit reading would still accept them.
	const uint32_t largest_entry_bytes = 64 * 1024 * 1024;

	// One central directory record's fields. local_header is the offset of the entry's local
	// header from the start of the file.
	struct directory_entry
	{
		std::string name;
		uint16_t method = 0;
		uint32_t crc = 0;
		uint32_t compressed_size = 0;
		uint32_t size = 0;
		uint32_t local_header = 0;
		uint16_t flags = 0;
	};

	class bytes_view
	{
	public:
		explicit bytes_view(const std::vector<unsigned char> &bytes) : bytes(bytes) {}
		// at is tested first so that size minus at never wraps below zero. The 64-bit arguments
		// let an offset plus lengths be passed without overflow. Example: with 100 bytes, at 90
		// and count 20 fail because 20 > 10.
		bool holds(uint64_t at, uint64_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
		uint32_t u16(size_t at) const { return little_endian(bytes, at, 2); }
		uint32_t u32(size_t at) const { return little_endian(bytes, at, 4); }
		std::string text(size_t at, size_t count) const
		{
			return std::string(reinterpret_cast<const char *>(bytes.data()) + at, count);
		}
		size_t size() const { return bytes.size(); }

	private:
		// Holds a reference, so the view must not outlive the vector it was built on.
		const std::vector<unsigned char> &bytes;
	};

	// Refuses values from 32768 to 65535, which the SDK would read as negative lengths.
	void check_signed_16(const std::string &where, uint32_t value, const char *what)
	{
		if (value > largest_signed_16)
			refuse(where, std::string(what) + " of " + std::to_string(value) + " bytes (at most 32767)");
	}

	// 64 MB lies below 2^31 - 1, so in practice the entry limit is the test that refuses.
	void check_size(const std::string &where, uint32_t value, const char *what)
	{
		if (value > largest_signed_32 || value > largest_entry_bytes)
			refuse(where, std::string(what) + " of " + std::to_string(value) + " bytes (at most " +
				std::to_string(largest_entry_bytes) + ")");
	}

	// Where the SDK's reader finds the end record: the last signature within the last 32 KB.
	bool find_end_record(const bytes_view &zip, size_t &end_record)
	{
		// Searches the last min(size, 32 KB) bytes backwards, starting at the last position where
		// a 4-byte signature still fits, so the match nearest the end wins. Example: a 100-byte
		// file gives start 0 and tests positions 96 down to 0.
		const size_t searched = std::min(zip.size(), end_record_search_bytes);
		const size_t start = zip.size() - searched;
		if (searched < 4)
			return false;
		for (size_t pos = searched - 3; pos-- > 0;)
			if (zip.u32(start + pos) == end_record_signature)
			{
				end_record = start + pos;
				return true;
			}
		return false;
	}

	// The directory as the SDK reads it; false where the SDK stops with an error of its own.
	bool read_directory(const std::string &file_name, const bytes_view &zip, std::vector<directory_entry> &entries)
	{
		size_t end_record = 0;
		// The search checked only the signature, so this test requires the whole 22-byte record to
		// lie inside the file.
		if (!find_end_record(zip, end_record) || !zip.holds(end_record, end_record_bytes))
			return false;
		// Offset 20 of the end record holds the archive comment's length.
		check_signed_16(file_name, zip.u16(end_record + 20), "an archive comment");
		// This test also keeps the read of the locator, 20 bytes before the end record, from
		// starting before byte 0.
		if (end_record < zip64_locator_bytes)
			refuse(file_name, "no room for any entry before the end of the archive's directory");
		if (zip.u32(end_record - zip64_locator_bytes) == zip64_locator_signature)
			refuse(file_name, "a zip64 directory, which the game's zip reader cannot take");

		// Offset 10 holds the total entry count, and offset 16 holds where the directory starts.
		const uint32_t count = zip.u16(end_record + 10);
		if (count > most_entries)
			refuse(file_name, "more than " + std::to_string(most_entries) + " entries (" + std::to_string(count) + ")");
		// Kept 64-bit so that adding each record's length cannot wrap.
		uint64_t record = zip.u32(end_record + 16);
		if (record > zip.size())
			refuse(file_name, "a directory that starts past the end of the file");

		for (uint32_t i = 0; i < count; ++i)
		{
			// A bad record returns false instead of refusing, because the SDK's reader stops there
			// with its own error. When record equals the file size, the first pass ends here.
			if (!zip.holds(record, central_record_bytes) || zip.u32(record) != central_record_signature)
				return false;
			const std::string where = file_name + ": entry " + std::to_string(i + 1);
			const uint32_t name_length = zip.u16(record + 28);
			const uint32_t extra_length = zip.u16(record + 30);
			const uint32_t comment_length = zip.u16(record + 32);
			check_signed_16(where, name_length, "a name");
			check_signed_16(where, extra_length, "an extra field");
			check_signed_16(where, comment_length, "a comment");
			// Example: a 10-byte name with no extra field and no comment gives 46 + 10 = 56, the
			// step to the next record.
			const uint64_t record_bytes = central_record_bytes + name_length + extra_length + comment_length;
			if (!zip.holds(record, record_bytes))
				refuse(where, "a directory record that runs past the end of the file");

			// The name follows the fixed 46 bytes. Flags are at offset 8, the method at 10, the
			// CRC at 16, the sizes at 20 and 24, and the local header offset at 42.
			directory_entry entry;
			entry.name = zip.text(record + central_record_bytes, name_length);
			entry.flags = static_cast<uint16_t>(zip.u16(record + 8));
			entry.method = static_cast<uint16_t>(zip.u16(record + 10));
			entry.crc = zip.u32(record + 16);
			entry.compressed_size = zip.u32(record + 20);
			entry.size = zip.u32(record + 24);
			entry.local_header = zip.u32(record + 42);
			const std::string named = file_name + ": " + entry.name;
			check_size(named, entry.compressed_size, "a compressed size");
			check_size(named, entry.size, "a size");
			// Entries with duplicate names are kept here; check_with_libzip reads only the first
			// of each name.
			entries.push_back(entry);
			record += record_bytes;
		}
		return true;
	}

	// The entry's local header and data, as the SDK reads them when the entry is opened: sizes from
	// the local header unless they follow the data.
	void check_local_header(const std::string &where, const bytes_view &zip, const directory_entry &entry)
	{
		// The SDK reads this offset as signed, so anything above 2^31 - 1 would be negative to it.
		const uint64_t header = entry.local_header;
		if (header > largest_signed_32 || !zip.holds(header, local_header_bytes) ||
			zip.u32(header) != local_header_signature)
			refuse(where, "no local header where the directory puts it");
		const uint32_t name_length = zip.u16(header + 26);
		const uint32_t extra_length = zip.u16(header + 28);
		check_signed_16(where, name_length, "a local name");
		check_signed_16(where, extra_length, "a local extra field");
		// Bit 3 of the local flags at offset 6 means the sizes follow the data, so the directory's
		// sizes stand in for them.
		const bool sizes_after_data = zip.u16(header + 6) & sizes_after_data_flag;
		const uint32_t compressed_size = sizes_after_data ? entry.compressed_size : zip.u32(header + 18);
		const uint32_t size = sizes_after_data ? entry.size : zip.u32(header + 22);
		check_size(where, compressed_size, "a compressed size");
		check_size(where, size, "a size");
		// The data starts after the 30 fixed bytes and the local name and extra field, whose
		// lengths can differ from the directory's.
		const uint64_t data = header + local_header_bytes + name_length + extra_length;
		// A stored entry is read by the larger of its two sizes, so both must fit. Other methods
		// need only their compressed bytes.
		const uint32_t stored_bytes = zip.u16(header + 8) == method_store ? std::max(size, compressed_size) : compressed_size;
		// The SDK's inflating reader waits for ever for data beyond the end.
		if (!zip.holds(data, stored_bytes))
			refuse(where, "data that runs past the end of the file");
	}

	struct zip_closer
	{
		// zip_discard closes without writing anything back, which suits an archive opened
		// read-only.
		void operator()(zip_t *archive) const { zip_discard(archive); }
	};
	struct zip_file_closer
	{
		void operator()(zip_file_t *file) const { zip_fclose(file); }
	};

	// Turns a libzip error code into its message and frees the error struct afterwards.
	std::string zip_error_text(int code)
	{
		zip_error_t error;
		zip_error_init_with_code(&error, code);
		std::string text = zip_error_strerror(&error);
		zip_error_fini(&error);
		return text;
	}

	enum class entry_read
	{
		done,
		left_to_the_sdk,
	};

	// Reads the entry to its end, so that libzip checks its size and CRC.
	entry_read read_entry(const std::string &where, zip_t *archive, zip_uint64_t index, std::vector<unsigned char> &content)
	{
		// unique_ptr closes the entry on each return and during unwinding.
		std::unique_ptr<zip_file_t, zip_file_closer> file(zip_fopen_index(archive, index, 0));
		if (!file)
			refuse(where, "cannot be unpacked: " + zip_error_text(zip_error_code_zip(zip_get_error(archive))));
		unsigned char chunk[16 * 1024];
		for (;;)
		{
			const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
			// A return of 0 means the end of the entry. Read errors, including a CRC mismatch
			// found at the end, come back as negative values.
			if (got == 0)
				return entry_read::done;
			if (got < 0)
			{
				const int code = zip_error_code_zip(zip_file_get_error(file.get()));
				// The SDK reports a broken deflate stream itself, in its own words.
				if (code == ZIP_ER_ZLIB)
					return entry_read::left_to_the_sdk;
				refuse(where, "damaged content: " + zip_error_text(code));
			}
			content.insert(content.end(), chunk, chunk + got);
			// Stops a stream that inflates past the limit before it fills memory. At most one 16
			// KB chunk is added beyond the limit.
			if (content.size() > largest_entry_bytes)
				refuse(where, "more content than its size says");
		}
	}

	// libzip's view of the archive: its structure, consistency, and each entry's content.
	void check_with_libzip(const std::string &file_name, const std::vector<unsigned char> &bytes,
		const std::vector<directory_entry> &entries, checked_archive &archive)
	{
		zip_error_t error;
		zip_error_init(&error);
		// With freep 0 the source reads the bytes in place without owning them, so bytes must
		// outlive the archive.
		zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
		if (!source)
			refuse(file_name, zip_error_strerror(&error));
		// ZIP_CHECKCONS makes libzip compare the local headers with the directory more strictly
		// than a plain open does.
		std::unique_ptr<zip_t, zip_closer> zip(zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error));
		if (!zip)
		{
			// After a failed open the source still belongs to the caller, so it is freed here.
			// After a successful open, zip_discard frees it.
			zip_source_free(source);
			const std::string text = zip_error_strerror(&error);
			zip_error_fini(&error);
			refuse(file_name, "a damaged archive: " + text);
		}
		zip_error_fini(&error);

		// Equal counts let libzip's index i name the same record as entries[i].
		if (zip_get_num_entries(zip.get(), 0) != static_cast<zip_int64_t>(entries.size()))
			refuse(file_name, "a directory that zip readers read differently");
		std::set<std::string> seen;
		for (size_t i = 0; i < entries.size(); ++i)
		{
			const directory_entry &entry = entries[i];
			const std::string where = file_name + ": " + entry.name;
			zip_stat_t stat;
			// ZIP_FL_ENC_RAW returns the name's bytes unconverted, so they compare exactly with
			// the name read from the directory.
			if (zip_stat_index(zip.get(), i, ZIP_FL_ENC_RAW, &stat) != 0 || entry.name != stat.name ||
				stat.size != entry.size || stat.comp_size != entry.compressed_size || stat.crc != entry.crc ||
				stat.comp_method != entry.method)
				refuse(where, "a directory record that zip readers read differently");

			// The SDK opens the first entry of a name.
			if (!seen.insert(entry.name).second)
				continue;
			std::vector<unsigned char> content;
			// Methods other than store and deflate, and deflate streams libzip fails on, are left
			// for the SDK to report.
			if ((entry.method != method_store && entry.method != method_deflate) ||
				read_entry(where, zip.get(), i, content) == entry_read::left_to_the_sdk)
				archive.unreadable.insert(entry.name);
			else
				archive.contents[entry.name] = std::move(content);
		}
	}
}

// Returns null for any name without stored content, including names in the unreadable set.
const std::vector<unsigned char> *checked_archive::content(const std::string &name) const
{
	auto found = contents.find(name);
	return found == contents.end() ? nullptr : &found->second;
}

checked_archive check_archive(const std::string &file_name, const std::vector<unsigned char> &bytes)
{
	checked_archive archive;
	const bytes_view zip(bytes);
	std::vector<directory_entry> entries;
	// A directory the SDK cannot read returns the result untouched and leaves the error to the
	// SDK.
	if (!read_directory(file_name, zip, entries))
		return archive;
	archive.opens = true;
	// Local headers are checked for every entry, duplicates included, before libzip reads any
	// content.
	for (const directory_entry &entry : entries)
		check_local_header(file_name + ": " + entry.name, zip, entry);
	check_with_libzip(file_name, bytes, entries, archive);
	return archive;
}
