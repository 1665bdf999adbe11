#pragma once
// The one entry point of the warning-box module, loaded at run time by show_warning_box.

// Shows the box and returns once it is closed; does nothing when no display can be opened.
// `text` and `caption` are the SDK's bytes, UTF-8 or Latin-1.
extern "C" typedef void (*warning_box_function)(unsigned long owner, const char *text, const char *caption);

inline constexpr char warning_box_module_file[] = "libvolbex_warning_box.so";
inline constexpr char warning_box_symbol[] = "volbex_show_warning_box";
