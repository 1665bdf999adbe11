#pragma once
// Collision outline files (".out") checked before the SDK's reader and its enclosing-disc search
// take them.

#include <string>
#include <vector>

// Far beyond the game's outlines; the SDK's enclosing-disc search grows with the cube of the count.
const unsigned int most_outline_points = 1024;
const unsigned int most_outline_contours = 64;

// The fault of an outline file, or empty when it is safe to hand over. A wrong magic or version,
// or a file that ends early, the SDK reports itself in its own words: those are not faults here.
std::string outline_fault(const std::vector<unsigned char> &bytes);
