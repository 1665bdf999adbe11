#pragma once
// The SDK's WAV reader divides by the header's sample rate, channel count and bytes per
// sample, and allocates the header's data size, all unchecked: a damaged header ends the whole
// process, at once or, through the SDK's mixer, when the sound first plays. This reader checks
// the header first, at load time, and reports damage as a CL_Error, then hands a sound file that
// is fit to read and to play to the SDK's own reader.

// Registers the reader; call it once, after CL_SetupSound has registered the SDK's own.
void install_safe_wav_reader();
