#!/usr/bin/env bash
# Regenerates the program's artwork in resources/art/ from tools/artgen/.
#   tools/artgen.sh            every picture
#   tools/artgen.sh banner     only the named ones (banner carousel lanterns icon glyphs folder)
# The generator is built on its own, outside the main build; set
# ARTGEN_BUILD_DIR to choose where (default build/artgen).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ARTGEN_BUILD_DIR:-$top/build/artgen}
cmake -S "$top/tools/artgen" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen "$build/artgen" "$top/resources/art" "$@"
