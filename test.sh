#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, offscreen rendering with Mesa, end-to-end
# runs of the program on private X servers that the tests start and stop, and the install tree
# and Debian package, the browser build's page in headless Chromium; then the same for the
# Windows build under Wine, with its downloads; then the Linux part in a clean Debian 13 root.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" \
  "${WEB_PACKAGES[@]}" "${ROOT_PACKAGES[@]}"
# The browser build in build/web (scripts/web.sh): its page and downloads, which the browser
# tests in build/test open.
scripts/web.sh >/dev/null
# Its own build tree: ./run.sh builds the program alone in build/run.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build/test -j"$(nproc)"
# scripts/ctest.sh: ctest that also fails when a test was skipped (everything is built here) or,
# with --no-tests=error, when none matched.
run_ctest() { scripts/ctest.sh --no-tests=error "$@"; }

# Tests without a timeout of their own (the gtest cases) get five minutes each.
run_ctest --test-dir build/test --output-on-failure -j"$(nproc)" --timeout 300

# Sanitizer runs, each in a build tree of its own (presets in CMakePresets.json): AddressSanitizer
# with UndefinedBehaviorSanitizer over the unit, offscreen, timer and clock tests and one soak of
# the real program; ThreadSanitizer over the clock and the timer, which need no Qt.
sanitizer_run() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  run_ctest --preset "$preset" -j"$(nproc)" --timeout 300
}
sanitizer_run asan
sanitizer_run tsan

# The Windows build in build/win64 (scripts/windows.sh, with its tests) and its tests under Wine:
# the unit tests, the program end to end, the downloads and the installer.
scripts/windows.sh -DBUILD_TESTING=ON >/dev/null
cmake --build build/win64 -j"$(nproc)"
run_ctest --test-dir build/win64 --output-on-failure -j"$(nproc)" --timeout 300

# The Linux part again on Debian 13, in a clean root from the archive (scripts/debian-root.sh,
# cached in build/debian-root): it needs root for the root and its mounts.
if [ "$(id -u)" -eq 0 ]; then
  scripts/debian-root.sh trixie
else
  echo "Not run: the Debian 13 root needs root (sudo scripts/debian-root.sh trixie)." >&2
fi
