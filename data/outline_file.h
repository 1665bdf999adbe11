// Encodes a collision outline in the SDK's binary ".out" format (version 1),
// little-endian as the SDK's input sources read it on every supported host.
#pragma once

#include "collision_outlines.h"

#include <cstdint>
#include <vector>

constexpr std::uint32_t outline_file_magic = 0x16082004;
constexpr std::uint8_t outline_file_version = 1;

std::vector<std::uint8_t> encode_outline(const collision_shape &shape);
