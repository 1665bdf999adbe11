#include "platform/input_source_bytes.h"

#include <memory>

std::vector<unsigned char> read_whole_source(CL_InputSourceProvider *provider, const std::string &filename)
{
	// As the SDK's own readers do, no provider means files in the working directory.
	std::unique_ptr<CL_InputSourceProvider> own_provider;
	if (!provider)
	{
		own_provider.reset(CL_InputSourceProvider::create_file_provider("."));
		provider = own_provider.get();
	}
	std::unique_ptr<CL_InputSource> source(provider->open_source(filename));
	std::vector<unsigned char> bytes(static_cast<size_t>(source->size() > 0 ? source->size() : 0));
	const int got = bytes.empty() ? 0 : source->read(bytes.data(), static_cast<int>(bytes.size()));
	bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
	return bytes;
}
