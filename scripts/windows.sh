#!/usr/bin/env bash
# Builds the 64-bit Windows program with mingw-w64 in build/win64 (Release) and makes its two
# downloads there: platonic-VERSION-win64.zip and the installer platonic-VERSION-win64-setup.exe,
# with SHA256SUMS beside them. The same commit gives the same bytes from any folder, at any time.
# Usage: scripts/windows.sh [cmake options for build/win64, e.g. -DBUILD_TESTING=ON]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake make librsvg2-bin "${WINDOWS_PACKAGES[@]}"
# The toolchain is named when the tree is made (CMake ignores it, with a warning, afterwards).
toolchain=()
[ -f build/win64/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build/win64 "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" \
  >/dev/null
cmake --build build/win64 -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target platonic_zip platonic_installer platonic_sums
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win64/CMakeCache.txt)
ls -l build/win64/platonic.exe "build/win64/platonic-$version-win64.zip" \
  "build/win64/platonic-$version-win64-setup.exe" build/win64/SHA256SUMS
