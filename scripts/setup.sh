#!/usr/bin/env bash
# Shared by ./play and ./test: install the Debian packages that are missing, then build in build/.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # build
  g++ cmake make pkg-config
  # the SDK and what the game's own layers use
  libclanlib-dev libgl-dev libgl1-mesa-dri libx11-dev libxtst-dev libgtk-3-dev adwaita-icon-theme
  libfontconfig-dev libfreetype-dev libjpeg62-turbo-dev fonts-arkpandora fonts-dejavu-core
  # the data file generator
  libzip-dev libpng-dev zlib1g-dev
  # tests: a private X server, a private sound server and the ALSA bridge to it
  libgtest-dev xvfb x11-utils pulseaudio pulseaudio-utils libasound2-plugins valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$top/build" -j "$(nproc)"
