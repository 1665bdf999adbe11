/*
 * Puts the game's image readers into the SDK's table of image types. Each registration wraps a
 * read and a write function in an Image_Type, a CL_ProviderType whose load and save only forward
 * to them. These are kept by extension in a map that is never freed. Registering an extension
 * again destroys the old entry before the new one is built. whole_file_reader turns a byte decoder
 * into a reader that reads the whole file and throws image_read_error when decoding fails.
 */
#include "platform/image_types.h"
#include "platform/input_source_bytes.h"
#include "platform/jpeg_reader.h"
#include "platform/png_reader.h"
#include "platform/refused_image_types.h"
#include "platform/targa_reader.h"

#include <ClanLib/Display/Providers/provider_type.h>

#include <map>
#include <memory>

namespace {

class Image_Type : public CL_ProviderType
{
public:
	Image_Type(const std::string &extension, const Image_Read &read, const Image_Write &write)
		: CL_ProviderType(extension), read(read), write(write)
	{
	}

	CL_PixelBuffer load(const std::string &filename, CL_InputSourceProvider *provider) override
	{
		return read(filename, provider);
	}

	void save(CL_PixelBuffer buffer, const std::string &filename, CL_OutputSourceProvider *provider) override
	{
		write(buffer, filename, provider);
	}

private:
	const Image_Read read;
	const Image_Write write;
};

// Never destroyed: the SDK's table may be read until the process ends.
std::map<std::string, std::unique_ptr<Image_Type>> &registered_types()
{
	static auto *types = new std::map<std::string, std::unique_ptr<Image_Type>>;
	return *types;
}

} // namespace

void install_safe_image_readers()
{
	install_safe_png_reader();
	install_safe_jpeg_reader();
	install_safe_targa_reader();
	install_refused_image_types();
}

void register_image_type(std::initializer_list<const char *> extensions, const Image_Read &read,
	const Image_Write &write)
{
	for (const char *extension : extensions)
	{
		// For a new extension, operator[] inserts an empty pointer, so the first reset below does
		// nothing.
		std::unique_ptr<Image_Type> &type = registered_types()[extension];
		type.reset(); // out of the SDK's table first, so the new one takes the place
		type.reset(new Image_Type(extension, read, write));
	}
}

CL_Error image_read_error(const std::string &filename, const std::string &fault)
{
	return CL_Error("Could not read the image '" + filename + "': " + fault);
}

Image_Read whole_file_reader(Image_Decode decode)
{
	return [decode](const std::string &filename, CL_InputSourceProvider *provider) {
		const std::vector<unsigned char> bytes = read_whole_source(provider, filename);
		CL_PixelBuffer image;
		std::string error;
		// The decoder's text follows the file name, for example "Could not read the image 'a.png':
		// the image ends early".
		if (!decode(bytes, image, error))
			throw image_read_error(filename, error);
		return image;
	};
}
