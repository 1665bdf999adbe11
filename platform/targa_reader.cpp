#include "platform/targa_reader.h"
#include "platform/image_size.h"
#include "platform/image_types.h"
#include "platform/input_source_bytes.h"
#include "platform/little_endian.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>
#include <ClanLib/Display/Providers/targa_provider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The fixed 18-byte header the SDK reads.
namespace targa_header
{
	const size_t image_type = 2;
	const size_t colour_map_entry_bits = 7;
	const size_t width = 12;       // 16 bits
	const size_t height = 14;      // 16 bits
	const size_t pixel_bits = 16;
	const size_t size = 18;
}

// The image types the SDK decodes.
const int colour_mapped = 1, true_colour = 2, run_length_colour_mapped = 9, run_length_true_colour = 10;

bool is_one_of(unsigned value, std::initializer_list<unsigned> allowed)
{
	for (unsigned a : allowed)
		if (value == a)
			return true;
	return false;
}

// What in the header the SDK could not take, or empty when it is safe to hand over. A short file
// or an unknown image type the SDK reports itself, with its own words.
std::string header_fault(const std::vector<unsigned char> &bytes)
{
	if (bytes.size() < targa_header::size)
		return "";
	const unsigned type = bytes[targa_header::image_type];
	const unsigned pixel_bits = bytes[targa_header::pixel_bits];
	if (const char *fault = image_size_fault(little_endian(bytes, targa_header::width, 2),
			little_endian(bytes, targa_header::height, 2)))
		return fault;
	if (type == true_colour || type == run_length_true_colour)
	{
		if (!is_one_of(pixel_bits, {16, 24, 32}))
			return "pixels of " + std::to_string(pixel_bits) + " bits";
	}
	else if (type == colour_mapped || type == run_length_colour_mapped)
	{
		const unsigned entry_bits = bytes[targa_header::colour_map_entry_bits];
		if (!is_one_of(pixel_bits, {8, 16}))
			return "colour indices of " + std::to_string(pixel_bits) + " bits";
		if (!is_one_of(entry_bits, {16, 24, 32}))
			return "colour map entries of " + std::to_string(entry_bits) + " bits";
	}
	return "";
}

CL_PixelBuffer read_targa(const std::string &filename, CL_InputSourceProvider *provider)
{
	const std::string fault = header_fault(read_whole_source(provider, filename));
	if (!fault.empty())
		throw image_read_error(filename, fault);
	return CL_TargaProvider(filename, provider);
}

} // namespace

void install_safe_targa_reader()
{
	register_image_type({"tga", "targa"}, read_targa, CL_TargaProvider::save);
}
