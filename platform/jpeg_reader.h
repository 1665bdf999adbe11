#pragma once
// The SDK's JPEG reader leaves libjpeg's errors to libjpeg, which ends the whole process on a
// damaged image. This one takes its place for ".jpg" and ".jpeg" files and reports the damage,
// or an image too large to hold, as a CL_Error, so a bad data file reaches the error box.

// Registers the reader; call it once, after CL_SetupDisplay has registered the SDK's own.
void install_safe_jpeg_reader();
