#include "platform/jpeg_reader.h"
#include "platform/image_size.h"
#include "platform/image_types.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>
#include <ClanLib/Display/Providers/jpeg_provider.h>

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace {

struct Jpeg_Errors
{
	jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
	std::jmp_buf jump;
	char message[JMSG_LENGTH_MAX];
};

void on_jpeg_error(j_common_ptr jpeg)
{
	Jpeg_Errors *errors = reinterpret_cast<Jpeg_Errors *>(jpeg->err);
	jpeg->err->format_message(jpeg, errors->message);
	std::longjmp(errors->jump, 1);
}

void on_jpeg_message(j_common_ptr, int)
{
}

// Decodes any JPEG libjpeg can turn into RGB as opaque 8-bit RGBA rows. Returns false with
// `error` set when libjpeg gives up. Only plain data lives in this frame past setjmp, so the long
// jump skips no destructor.
bool decode_jpeg(const std::vector<unsigned char> &bytes, CL_PixelBuffer &image, std::string &error)
{
	jpeg_decompress_struct jpeg;
	Jpeg_Errors errors;
	jpeg.err = jpeg_std_error(&errors.manager);
	errors.manager.error_exit = on_jpeg_error;
	errors.manager.emit_message = on_jpeg_message;
	errors.message[0] = '\0';
	volatile bool locked = false;

	if (setjmp(errors.jump))
	{
		if (locked)
			image.unlock();
		jpeg_destroy_decompress(&jpeg);
		error = errors.message;
		return false;
	}
	jpeg_create_decompress(&jpeg);
	jpeg_mem_src(&jpeg, bytes.data(), static_cast<unsigned long>(bytes.size()));
	jpeg_read_header(&jpeg, TRUE);
	// Before anything is allocated for the pixels.
	if (const char *fault = image_size_fault(jpeg.image_width, jpeg.image_height))
	{
		std::snprintf(errors.message, sizeof errors.message, "%s", fault);
		std::longjmp(errors.jump, 1);
	}
	jpeg.out_color_space = JCS_EXT_RGBA;
	jpeg_start_decompress(&jpeg);

	const int width = static_cast<int>(jpeg.output_width);
	const int height = static_cast<int>(jpeg.output_height);
	const int pitch = width * 4;
	// R, G, B, A bytes in memory are the SDK's abgr8888 on this little-endian machine.
	image = CL_PixelBuffer(width, height, pitch, CL_PixelFormat::abgr8888);
	image.lock();
	locked = true;
	unsigned char *pixels = static_cast<unsigned char *>(image.get_data());
	while (jpeg.output_scanline < jpeg.output_height)
	{
		JSAMPROW row = pixels + static_cast<size_t>(jpeg.output_scanline) * pitch;
		jpeg_read_scanlines(&jpeg, &row, 1);
	}
	jpeg_finish_decompress(&jpeg);
	image.unlock();
	jpeg_destroy_decompress(&jpeg);
	return true;
}

} // namespace

void install_safe_jpeg_reader()
{
	register_image_type({"jpg", "jpeg"}, whole_file_reader(decode_jpeg),
		[](CL_PixelBuffer buffer, const std::string &filename, CL_OutputSourceProvider *provider) {
			CL_JPEGProvider::save(buffer, filename, provider);
		});
}
