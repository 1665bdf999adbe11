#pragma once
// The one size limit of every image the game's readers take.
//
// The SDK holds an image's byte count (width x height x 4, and the same again for a texture whose
// sides it rounds up to powers of two) in a 32-bit int: a larger image overflows it and the SDK
// writes past its buffer. 8192 a side keeps the largest image at 256 MiB, far below that limit,
// within the texture size every OpenGL driver of today gives, and within what a machine lends.
const unsigned long max_image_side = 8192;

// Why an image of this size is refused, or null when it is fine. Text that lives for the whole
// process, for readers that report through a long jump.
const char *image_size_fault(unsigned long width, unsigned long height);
