// Writes resources.xml in the SDK's resource format: resources named
// "<section>/<name>", each element's tag being its resource type.
#pragma once

#include <string>
#include <vector>

struct sprite_animation
{
	int frame_delay_ms = 0;   // 0: a still sprite, no <animation> element
	bool loop = true;
};

struct resource_entry
{
	std::string type;                 // sprite, surface, sample, collisionoutline
	std::string name;
	std::vector<std::string> files;   // sprites: one per frame; others: exactly one
	sprite_animation animation;
};

std::string write_resources_xml(const std::string &section, const std::vector<resource_entry> &entries);
