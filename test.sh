#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, offscreen rendering with Mesa, end-to-end
# runs of the program on private X servers that the tests start and stop, and the install tree
# and Debian package.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# Its own build tree: ./run.sh builds the program alone in build/run.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
