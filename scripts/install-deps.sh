#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Cragmere needs.
# Idempotent: when everything is installed already it does nothing and prints nothing.
set -euo pipefail

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config mold
  # platform layer: window/input, OpenGL (Mesa), audio, images, archives
  libsdl2-dev
  libgles-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libopenal-dev
  libogg-dev libvorbis-dev
  # oggdec: the reference the Ogg decoding benchmark compares against
  vorbis-tools
  libpng-dev libjpeg-dev libminizip-dev
  # font baker (tools/FontBaker.cpp): FreeType and the TrueType font it bakes
  libfreetype-dev fonts-dejavu-core
  # runtime: compression, regular expressions, crypto, XML
  zlib1g-dev libpcre2-dev libmbedtls-dev libpugixml-dev
  # Unicode: players' names normalised, case-folded and compared by their confusable skeletons
  libicu-dev
  # the game program's heap (optimised builds)
  libmimalloc-dev
  # stack traces: function names from the executable's symbol table
  libdw-dev
  # headless display for tests that open a window
  xvfb xauth
  # the file-dialog extension (src/filedialogs): the session bus for the desktop portal's file chooser
  libdbus-1-dev
  # its tests: a private session bus for the stand-in portal
  dbus
  # the dialogs where no portal runs, and the program test that answers them on the virtual display
  zenity
  xdotool
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # reference implementations that benchmarks compare against
  lua5.4 luajit libbox2d-dev libenet-dev
  # sanitizer and fuzzer runtimes for clang
  clang-14 libclang-rt-14-dev
  # scripts/check-headers (CI compiles every header and source alone with it)
  python3
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ "$(id -u)" != 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "install-deps: missing packages (${missing[*]}) and not root; no sudo to install them" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
