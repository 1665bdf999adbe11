#pragma once
// The SDK's PNG reader ends the whole process (an internal assertion) on a damaged or truncated
// image. This one takes its place for ".png" files and reports the damage as a CL_Error, so a
// bad data file reaches the error box like any other.

// Registers the reader; call it once, after CL_SetupDisplay has registered the SDK's own.
void install_safe_png_reader();
