#pragma once
// The field behind the sprites: the background picture at half opacity over a clear colour with
// only blue in it, so where nothing covers the field, red and green are the picture's halved
// whatever the pulse is doing.

#include "pixels.h"

#include <optional>

// The picture resources.xml names for Game/bgsurface, read from the build's media.
std::optional<rgb_image> load_background_picture();

// Whether `seen` is the bare field at a spot where the picture has `picture_pixel`.
bool shows_field(const rgb &seen, const rgb &picture_pixel);

// Whether `seen` is brighter than the bare field can be: its red and green are at most half, so
// only white text (and the ball's glint) reach this.
bool brighter_than_field(const rgb &seen);
