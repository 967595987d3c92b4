#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten in build/web (Release) and makes its two
# downloads there: platonic.html, one self-contained page, and platonic-VERSION-web.zip, the
# folder for a web server. The same commit gives the same bytes each time.
# Usage: scripts/web.sh [cmake options for build/web]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake "${WEB_PACKAGES[@]}"
# Debian's emscripten finds its JavaScript tools (acorn) where Debian's Node.js looks for
# modules; a Node.js from elsewhere is told to look there too.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The emscripten toolchain is named when the tree is made.
if [ -f build/web/CMakeCache.txt ]; then
  cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
else
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" \
    >/dev/null
fi
cmake --build build/web -j"$(nproc)" --target platonic_web
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
ls -l build/web/platonic.html "build/web/platonic-$version-web.zip"
