// Encodes pictures as 8-bit RGBA PNG, the format the SDK's PNG provider reads.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> encode_png(const image &picture);
