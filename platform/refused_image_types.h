#pragma once
// The SDK's BMP and PCX readers believe their headers (palette sizes, widths and heights are used
// unchecked to size and fill their buffers), and the game's media hold neither kind. Rather than
// hand such files to them, the game refuses both kinds with a CL_Error naming the file.

// Registers the refusals; call it once, after CL_SetupDisplay has registered the SDK's readers.
void install_refused_image_types();
