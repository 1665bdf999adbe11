#pragma once
// The SDK's Targa reader believes the header: pixel and palette entry sizes it cannot take end
// the whole process (an internal assertion), and a large width times height overflows its int
// and it writes past its buffer. This reader checks the header first and reports what the SDK
// could not take as a CL_Error, then hands an image that is fit to read to the SDK's own reader.

// Registers the reader; call it once, after CL_SetupDisplay has registered the SDK's own.
void install_safe_targa_reader();
