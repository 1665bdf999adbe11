#include "platform/data_check/description_check.h"
#include "platform/data_check/outline_check.h"
#include "platform/data_check/refuse.h"

#include <ClanLib/core.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace
{
	// Deep enough for any description, shallow enough for the SDK's recursive walks and releases.
	const int deepest_nesting = 64;
	// A sprite of more frames is a mistake, and asking for millions hangs the load.
	const long long most_grid_frames = 1024;
	// Below a millisecond per frame the sprite's update loop spins on a long first pass.
	const float shortest_frame_delay = 0.001f;
	const std::set<std::string> image_types = {"pcx", "bmp", "tga", "targa", "jpeg", "jpg", "png"};
	const size_t shortest_image_name = 4;  // the SDK reads the type from the last four characters
	const size_t outline_suffix_length = 3;

	// A fault the SDK reports itself, in its own words, and stops at: nothing after it loads.
	struct left_to_the_sdk
	{
	};

	std::string text_of(const std::vector<unsigned char> &bytes)
	{
		return std::string(bytes.begin(), bytes.end());
	}

	// A whole number, spaces around it allowed, as the SDK's atoi would read it fully.
	std::optional<long long> whole_number(const std::string &token)
	{
		const char *begin = token.c_str();
		char *end = nullptr;
		errno = 0;
		const long long value = std::strtoll(begin, &end, 10);
		if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
			return std::nullopt;
		while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
			++end;
		if (*end != '\0')
			return std::nullopt;
		return value;
	}

	[[noreturn]] void refuse_not_a_pair(const std::string &where, const char *attribute, const std::string &value)
	{
		refuse(where, std::string("a ") + attribute + " of \"" + value + "\" where two numbers belong");
	}

	// The two numbers of an "x,y" attribute the SDK indexes without looking.
	struct number_pair
	{
		long long first = 0;
		long long second = 0;
	};
	number_pair pair_attribute(const std::string &where, CL_DomElement element, const char *attribute)
	{
		const std::string value = element.get_attribute(attribute);
		const std::vector<std::string> tokens = CL_String::tokenize(value, ",");
		if (tokens.size() < 2)
			refuse_not_a_pair(where, attribute, value);
		const auto first = whole_number(tokens[0]);
		const auto second = whole_number(tokens[1]);
		if (!first || !second)
			refuse_not_a_pair(where, attribute, value);
		return {*first, *second};
	}

	// Only the count of an "x,y" attribute whose numbers the SDK then ignores.
	void check_pair_count(const std::string &where, CL_DomElement element, const char *attribute)
	{
		const std::string value = element.get_attribute(attribute);
		if (CL_String::tokenize(value, ",").size() < 2)
			refuse_not_a_pair(where, attribute, value);
	}

	long long number_attribute(const std::string &where, CL_DomElement element, const char *attribute)
	{
		const std::string value = element.get_attribute(attribute);
		const auto number = whole_number(value);
		if (!number)
			refuse(where, std::string("a ") + attribute + " of \"" + value + "\" where a number belongs");
		return *number;
	}

	// A frame delay as the sprite resource computes it from a "speed" in milliseconds.
	void check_frame_delay(const std::string &where, const std::string &speed)
	{
		const float delay = static_cast<float>(std::atof(speed.c_str())) / 1000.0f;
		if (!(delay >= shortest_frame_delay))
			refuse(where, "a frame speed of \"" + speed + "\" (at least 1 ms)");
	}

	struct image_size
	{
		long long width = 0;
		long long height = 0;
	};

	const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	const size_t png_ihdr_end = 24;

	uint32_t big_endian_32(const std::vector<unsigned char> &bytes, size_t at)
	{
		return static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
	}

	// A PNG's width and height from its IHDR chunk, which must come first.
	std::optional<image_size> png_size(const std::vector<unsigned char> &png)
	{
		if (png.size() < png_ihdr_end || !std::equal(png_signature, png_signature + 8, png.begin()) ||
			std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
			return std::nullopt;
		return image_size{big_endian_32(png, 16), big_endian_32(png, 20)};
	}

	// The deepest nesting of elements that the SDK's XML tokenizer and tree builder find in `xml`
	// (counting stops past `limit`), or nothing where they stop with an error of their own. The
	// installed SDK keeps its tokens to itself, so its tag scanning is followed here step by step.
	std::optional<int> sdk_nesting_depth(const std::string &xml, int limit)
	{
		const char *const spaces = " \r\n\t";
		const auto npos = std::string::npos;
		const size_t size = xml.size();
		size_t pos = 0;
		int depth = 0;
		int deepest = 0;
		while (pos < size && deepest <= limit)
		{
			if (xml[pos] != '<')
			{
				pos = xml.find('<', pos);
				if (pos == npos)
					break;
				continue;
			}
			if (++pos == size)
				return std::nullopt;
			const bool closing = xml[pos] == '/';
			const bool question = xml[pos] == '?';
			const bool exclamation = xml[pos] == '!';
			if ((closing || question || exclamation) && ++pos == size)
				return std::nullopt;
			if (exclamation)
			{
				const bool comment = xml.compare(pos, 2, "--") == 0;
				if (!comment && xml.compare(pos, 7, "[CDATA[") != 0)
					return std::nullopt;
				const size_t end = comment ? xml.find("-->", pos + 2) : xml.find("]]>", pos + 7);
				if (end == npos)
					return std::nullopt;
				pos = end + 3;
				continue;
			}
			pos = xml.find_first_of(" \r\n\t?/>", pos);
			if (pos == npos)
				return std::nullopt;
			for (;;)
			{
				pos = xml.find_first_not_of(spaces, pos);
				if (pos == npos)
					return std::nullopt;
				if (xml[pos] == '/' || xml[pos] == '?' || xml[pos] == '>')
					break;
				pos = xml.find_first_of(" \r\n\t=", pos);
				if (pos == npos)
					return std::nullopt;
				pos = xml.find_first_not_of(spaces, pos);
				if (pos == npos || pos == size - 1 || xml[pos++] != '=')
					return std::nullopt;
				pos = xml.find_first_not_of(spaces, pos);
				if (pos == npos)
					return std::nullopt;
				const char *value_end = spaces;
				if (xml[pos] == '"' || xml[pos] == '\'')
				{
					value_end = xml[pos] == '"' ? "\"" : "'";
					if (++pos == size)
						return std::nullopt;
				}
				pos = xml.find_first_of(value_end, pos);
				if (pos == npos || ++pos == size)
					return std::nullopt;
			}
			const bool single = xml[pos] == '/' || xml[pos] == '?';
			if (single && ++pos == size)
				return std::nullopt;
			if (xml[pos++] != '>')
				return std::nullopt;
			if (question || single)
				continue;
			if (closing)
			{
				if (--depth < 0)
					return std::nullopt;
			}
			else
				deepest = std::max(deepest, ++depth);
		}
		return deepest;
	}

	// One resource description as the SDK's resource manager holds it: its own resources (the last
	// declaration of an id wins) and the descriptions it includes, searched in order after it.
	struct description
	{
		std::string name;  // of its entry in the archive
		CL_DomDocument document;
		std::map<std::string, CL_DomElement> resources;
		std::vector<std::unique_ptr<description>> included;

		const description *owner_of(const std::string &id) const
		{
			if (resources.count(id))
				return this;
			for (const auto &other : included)
				if (const description *owner = other->owner_of(id))
					return owner;
			return nullptr;
		}
	};

	class checker
	{
	public:
		explicit checker(const checked_archive &archive) : archive(archive) {}

		std::unique_ptr<description> load_description(const std::string &name)
		{
			const std::vector<unsigned char> *content = archive.content(name);
			if (!content)
				throw left_to_the_sdk();
			const std::string text = text_of(*content);
			check_nesting(name, text);

			auto loaded = std::make_unique<description>();
			loaded->name = name;
			try
			{
				loaded->document.load(new CL_InputSource_Memory(text), true, true);
			}
			catch (CL_Error &)
			{
				throw left_to_the_sdk();
			}
			CL_DomElement root = loaded->document.named_item("resources").to_element();
			if (root.is_null())
				throw left_to_the_sdk();
			open_descriptions.insert(name);
			read_section(name, *loaded, root, "");
			open_descriptions.erase(name);
			return loaded;
		}

		void check_resource(const description &top, const wanted_resource &wanted)
		{
			const description *owner = top.owner_of(wanted.id);
			if (!owner)
				throw left_to_the_sdk();
			CL_DomElement element = owner->resources.at(wanted.id);
			if (element.get_tag_name() != wanted.type)
				throw left_to_the_sdk();
			const std::string where = owner->name + ": " + wanted.id;
			const std::string type = wanted.type;
			if (type == "sprite")
				check_sprite(where, *owner, element);
			else if (type == "surface")
				check_surface(where, element);
			else if (type == "sample")
				check_present(element.get_attribute("file"));
			else if (type == "collisionoutline")
				check_outline(where, element);
		}

	private:
		// The tree the SDK builds is walked and released recursively, so its depth is bounded
		// before the tree is built.
		static void check_nesting(const std::string &name, const std::string &text)
		{
			const auto depth = sdk_nesting_depth(text, deepest_nesting);
			if (!depth)
				throw left_to_the_sdk();
			if (*depth > deepest_nesting)
				refuse(name, "elements nested more than " + std::to_string(deepest_nesting) + " deep");
		}

		void read_section(const std::string &name, description &into, CL_DomElement section, const std::string &prefix)
		{
			const std::string path =
				section.get_tag_name() == "resources" ? prefix : prefix + section.get_attribute("name") + "/";
			for (CL_DomNode node = section.get_first_child(); !node.is_null(); node = node.get_next_sibling())
			{
				if (!node.is_element())
					continue;
				CL_DomElement element = node.to_element();
				if (element.get_tag_name() == "section")
					read_section(name, into, element, path);
				else if (element.get_tag_name() == "include")
					into.included.push_back(read_include(name, element));
				else
					into.resources[path + element.get_attribute("name")] = element;
			}
		}

		std::unique_ptr<description> read_include(const std::string &name, CL_DomElement include)
		{
			const std::string file = include.get_attribute("file");
			if (file.empty())
				refuse(name, "an include that names no file");
			if (include.get_attribute("local", "false") != "true")
				refuse(name, "an include of '" + file + "' from outside the data file");
			const std::string entry = CL_String::get_filename(file);
			if (open_descriptions.count(entry))
				refuse(name, "an include of '" + file + "', which includes itself");
			return load_description(entry);
		}

		// Present and readable: or else the SDK says so itself when it opens the entry.
		void check_present(const std::string &file)
		{
			if (!archive.content(file))
				throw left_to_the_sdk();
		}

		// The image as the SDK's image loader reaches it: its type from its name (or `format`),
		// then its entry. Gives the size where the header tells it.
		std::optional<image_size> check_image(const std::string &where, const std::string &file,
			const std::string &format = "")
		{
			std::string type = format;
			if (type.empty())
			{
				if (file.size() < shortest_image_name)
					refuse(where, "an image file name \"" + file + "\" no longer than its extension");
				type = CL_String::right(file, 4);
				if (type[0] == '.')
					type = CL_String::right(type, 3);
				type = CL_String::to_lower(type);
			}
			if (!image_types.count(type))
				throw left_to_the_sdk();
			check_present(file);
			if (type != "png")
				return std::nullopt;
			const auto size = png_size(*archive.content(file));
			if (!size)
				throw left_to_the_sdk();  // the PNG reader reports it
			return size;
		}

		static void check_inside(const std::string &where, const std::string &what, long long x, long long y,
			long long width, long long height, const std::optional<image_size> &image)
		{
			if (x < 0 || y < 0 || (image && (x + width > image->width || y + height > image->height)))
				refuse(where, what + " at " + std::to_string(x) + "," + std::to_string(y) + " outside its image" +
					(image ? " of " + std::to_string(image->width) + "x" + std::to_string(image->height) : ""));
		}

		// The frames of a grid, each inside the image; returns how many.
		long long check_grid(const std::string &where, CL_DomElement grid, const std::optional<image_size> &image)
		{
			const std::vector<std::string> size = CL_String::tokenize(grid.get_attribute("size"), ",");
			const long long width = size.size() > 0 ? whole_number(size[0]).value_or(0) : 0;
			const long long height = size.size() > 1 ? whole_number(size[1]).value_or(0) : 0;
			if (width < 1 || height < 1)
				refuse(where, "a grid frame size of \"" + grid.get_attribute("size") + "\"");
			number_pair pos;
			if (grid.has_attribute("pos"))
				pos = pair_attribute(where, grid, "pos");
			number_pair array{1, 1};
			if (grid.has_attribute("array"))
			{
				if (CL_String::tokenize(grid.get_attribute("array"), ",").size() != 2)
					throw left_to_the_sdk();
				array = pair_attribute(where, grid, "array");
			}
			const long long skipped = grid.has_attribute("array_skipframes") ? number_attribute(where, grid, "array_skipframes") : 0;
			number_pair spacing;
			if (grid.has_attribute("spacing"))
				spacing = pair_attribute(where, grid, "spacing");
			if (array.first <= 0 || array.second <= 0)
				return 0;
			if (array.first * array.second > most_grid_frames)
				refuse(where, "a grid of " + std::to_string(array.first) + "x" + std::to_string(array.second) +
					" frames (at most " + std::to_string(most_grid_frames) + ")");

			long long frames = 0;
			long long y = pos.second;
			for (long long row = 0; row < array.second; ++row, y += height + spacing.second)
			{
				long long x = pos.first;
				for (long long column = 0; column < array.first; ++column, x += width + spacing.first)
				{
					if (row == array.second - 1 && column >= array.first - skipped)
						break;
					check_inside(where, "a grid frame of " + std::to_string(width) + "x" + std::to_string(height), x, y, width, height, image);
					++frames;
				}
			}
			return frames;
		}

		// Adds the frames of the resource's images, as the SDK's sprite description does; the
		// count is unknown once a clip depends on the pixels.
		void add_images(const std::string &where, CL_DomElement resource, std::optional<long long> &frames)
		{
			for (CL_DomNode node = resource.get_first_child(); !node.is_null(); node = node.get_next_sibling())
			{
				if (!node.is_element() || node.to_element().get_tag_name() != "image")
					continue;
				CL_DomElement image_element = node.to_element();
				if (image_element.has_attribute("fileseq"))
				{
					add_sequence(where, image_element, frames);
					return;  // the SDK's sequence ends the whole list
				}
				const auto image = check_image(where, image_element.get_attribute("file"));
				CL_DomNode child = image_element.get_first_child();
				if (child.is_null() && frames)
					++*frames;
				for (; !child.is_null(); child = child.get_next_sibling())
				{
					CL_DomElement clip = child.to_element();
					const std::string kind = child.get_node_name();
					if (kind == "grid")
					{
						const long long added = check_grid(where, clip, image);
						if (frames)
							*frames += added;
					}
					else if (kind == "palette" || (kind == "alpha" && clip.has_attribute("free")))
					{
						if (clip.has_attribute("pos"))
						{
							const number_pair pos = pair_attribute(where, clip, "pos");
							check_inside(where, kind == "alpha" ? "an alpha clip" : "a palette clip", pos.first, pos.second, 1, 1, image);
						}
						frames.reset();
					}
					else if (kind == "alpha")
					{
						if (clip.has_attribute("pos"))
							check_pair_count(where, clip, "pos");
						frames.reset();
					}
				}
			}
		}

		// A numbered sequence of images: the SDK cuts the extension off the name and counts up
		// from 0 (or 1) until a number is missing.
		void add_sequence(const std::string &where, CL_DomElement image_element, std::optional<long long> &frames)
		{
			const long long most_leading_zeroes = 16;
			std::string prefix = image_element.get_attribute("fileseq");
			const std::string suffix = "." + CL_String::get_extension(prefix);
			if (suffix.size() > prefix.size())
				refuse(where, "an image sequence \"" + prefix + "\" no longer than its extension");
			prefix.erase(prefix.size() - suffix.size());
			const long long leading_zeroes =
				image_element.has_attribute("leading_zeroes") ? number_attribute(where, image_element, "leading_zeroes") : 0;
			if (leading_zeroes > most_leading_zeroes)
				refuse(where, "an image sequence with " + std::to_string(leading_zeroes) + " leading zeroes (at most " +
					std::to_string(most_leading_zeroes) + ")");
			for (long long i = 0;; ++i)
			{
				std::string number = std::to_string(i);
				if (static_cast<long long>(number.size()) < leading_zeroes + 1)
					number.insert(0, leading_zeroes + 1 - number.size(), '0');
				const std::string file = prefix + number + suffix;
				if (file.size() < shortest_image_name)
					refuse(where, "an image file name \"" + file + "\" no longer than its extension");
				if (!archive.has(file))
				{
					if (i == 0)
						continue;
					return;
				}
				try
				{
					check_image(where, file);
				}
				catch (left_to_the_sdk &)
				{
					// The SDK skips a first image it cannot load and ends the sequence at a later one.
					if (i == 0)
						continue;
					return;
				}
				if (frames)
					++*frames;
			}
		}

		void check_sprite(const std::string &where, const description &owner, CL_DomElement sprite)
		{
			std::optional<long long> frames = 0;
			const std::string shared = sprite.get_attribute("description", "");
			if (!shared.empty())
			{
				const description *shared_owner = owner.owner_of(shared);
				if (!shared_owner)
					throw left_to_the_sdk();
				add_images(where, shared_owner->resources.at(shared), frames);
			}
			add_images(where, sprite, frames);
			if (frames && *frames == 0)
				throw left_to_the_sdk();

			for (CL_DomNode node = sprite.get_first_child(); !node.is_null(); node = node.get_next_sibling())
			{
				if (!node.is_element())
					continue;
				CL_DomElement element = node.to_element();
				if (element.get_tag_name() == "animation")
				{
					check_frame_delay(where, element.get_attribute("speed", "60"));
					// Turning back from a lone frame leaves the sprite on frame -1.
					if (element.get_attribute("pingpong", "no") == "yes" && frames && *frames < 2)
						refuse(where, "a ping-pong animation of one frame");
				}
				else if (element.get_tag_name() == "frame")
				{
					const long long number = std::atoi(element.get_attribute("nr", "0").c_str());
					if (number >= 0 && (!frames || number < *frames))
						check_frame_delay(where, element.get_attribute("speed", "60"));
				}
			}
		}

		void check_surface(const std::string &where, CL_DomElement surface)
		{
			const auto image = check_image(where, surface.get_attribute("file"), surface.get_attribute("format"));
			if (surface.has_attribute("pos"))
			{
				const number_pair pos = pair_attribute(where, surface, "pos");
				check_inside(where, "a cut-out", pos.first, pos.second, 1, 1, image);
			}
			// The SDK reads the position again for a size, from a pos that must be there.
			else if (surface.has_attribute("size"))
				refuse(where, "a size without a pos");
		}

		void check_outline(const std::string &where, CL_DomElement outline)
		{
			const std::string file = outline.get_attribute("file");
			if (file.size() < outline_suffix_length)
				refuse(where, "an outline file name \"" + file + "\" no longer than its extension");
			if (CL_String::right(file, outline_suffix_length) != "out")
			{
				check_image(where, file);
				return;
			}
			check_present(file);
			const std::string fault = outline_fault(*archive.content(file));
			if (!fault.empty())
				refuse(file, fault);
		}

		const checked_archive &archive;
		std::set<std::string> open_descriptions;
	};
}

void check_description(const checked_archive &archive, const std::string &description_name,
	const std::vector<wanted_resource> &wanted)
{
	checker check(archive);
	try
	{
		const std::unique_ptr<description> top = check.load_description(description_name);
		for (const wanted_resource &resource : wanted)
			check.check_resource(*top, resource);
	}
	catch (left_to_the_sdk &)
	{
	}
}
