#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer in a build of its own,
# then runs its unit tests and a few end-to-end runs of the sanitized game. Any report fails:
# the sanitizers end the process with a non-zero code, which the tests see.
# Usage: sanitized_run.sh <source dir> <build dir>
set -euo pipefail
source_dir=$1
build_dir=$2
jobs=$(nproc)

# Debug: the sanitized build compiles several times faster than Release, and reports read better.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVOLBEX_SANITIZE=ON >/dev/null
cmake --build "$build_dir" -j "$jobs" --target volbex unit_tests e2e_tests

# The game's own leaks count; the SDK's and the system libraries' are named in lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/memory/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

cd "$build_dir"
ctest --output-on-failure --no-tests=error -j "$jobs" -L unit

# Quitting both ways, key texts (one at a time and a burst), a closed standard output, no
# display, a display without OpenGL, and damaged files through each reader the game has: its
# own PNG, JPEG, Targa and WAV readers, the XML description and the SDK's outline reader.
e2e_runs='^(quit_test|key_text_test|key_burst_test|closed_stdout_test|no_display_test|no_gl_display_test)\.'
e2e_runs+='|^bad_data_file_test\..*/(paddle_image_idat_scrambled|paddle_image_cut_short|description_attribute_quote_unclosed|alien_outline_cut_inside_its_contour_count|background_image_too_large|background_jpeg_damaged|background_targa_with_48_bit_pixels|sounds_with_six_channels) '
ctest --output-on-failure --no-tests=error -j "$jobs" -R "$e2e_runs"
