#!/usr/bin/env bash
# The benchmark: builds Release in build/bench, then measures the program beside a bare GLX
# window on a private Xvfb + openbox under a D-Bus session bus and prints one table.
# Usage: bench/run.sh [--quick] [bench.py options: --help lists them]
#        bench/run.sh --wine [--quick] [wine_bench.py options]: the Windows build under Wine
#        bench/run.sh --web [bench/web/bench.py options]: the browser build in each browser engine
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# The scripts import the tests' harness.
export PYTHONPATH="$PWD/tests/python${PYTHONPATH:+:$PYTHONPATH}"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" dbus-daemon
if [ "${1:-}" = --web ]; then
  # The browser build's page beside a bare WebGL page of the same frame, per engine (bench/web).
  shift
  ensure_packages "${WEB_PACKAGES[@]}"
  scripts/web.sh >/dev/null
  exec python3 bench/web/bench.py "$@"
fi
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
if [ "${1:-}" = --wine ]; then
  # The Windows build under Wine against a bare Win32 + WGL window: its own Release tree, and the
  # swap probe from the Linux one.
  shift
  ensure_packages "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
  cmake -S . -B build/bench-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
  cmake --build build/bench-win64 -j"$(nproc)" --target platonic bench_wgl_baseline \
    bench_clock >/dev/null
  cmake --build build/bench -j"$(nproc)" --target bench_wine_swap_probe >/dev/null
  exec python3 bench/wine_bench.py "$@"
fi
cmake --build build/bench -j"$(nproc)" --target platonic bench_glx_baseline bench_clock \
  bench_swap_probe bench_alloc_probe >/dev/null
exec python3 bench/bench.py "$@"
