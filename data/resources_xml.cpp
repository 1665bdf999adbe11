/*
 * Builds the XML text in one pass: a header, one section element, then one element per entry in
 * the given order. A sprite gets an image child per frame file and, if a frame delay is set, an
 * animation element. Any other type becomes one self-closing element whose tag is the type.
 */
#include "resources_xml.h"

#include <sstream>
#include <stdexcept>

namespace
{
// Escapes the characters that would break a double-quoted attribute value. Single quotes pass
// through unchanged.
std::string escaped(const std::string &text)
{
	std::string out;
	for (char c : text)
	{
		switch (c)
		{
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += "&quot;"; break;
		default: out += c;
		}
	}
	return out;
}
}

std::string write_resources_xml(const std::string &section, const std::vector<resource_entry> &entries)
{
	std::ostringstream xml;
	xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
	xml << "<resources>\n";
	xml << "  <section name=\"" << escaped(section) << "\">\n";
	for (const resource_entry &entry : entries)
	{
		if (entry.files.empty())
			throw std::logic_error("resource " + entry.name + " names no file");

		if (entry.type == "sprite")
		{
			// <image> must stay empty: the SDK treats any child of it, even
			// whitespace, as a frame-cutting instruction and then adds no frame.
			xml << "    <sprite name=\"" << escaped(entry.name) << "\">\n";
			for (const std::string &file : entry.files)
				xml << "      <image file=\"" << escaped(file) << "\"/>\n";
			if (entry.animation.frame_delay_ms > 0)
				xml << "      <animation speed=\"" << entry.animation.frame_delay_ms
				    << "\" loop=\"" << (entry.animation.loop ? "yes" : "no") << "\"/>\n";
			xml << "    </sprite>\n";
		}
		else
		{
			// Only the first listed file is written for non-sprite types.
			xml << "    <" << entry.type << " name=\"" << escaped(entry.name) << "\" file=\""
			    << escaped(entry.files.front()) << "\"/>\n";
		}
	}
	xml << "  </section>\n";
	xml << "</resources>\n";
	return xml.str();
}
