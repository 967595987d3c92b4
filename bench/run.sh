#!/usr/bin/env bash
# The benchmark: builds Release in build/bench, then measures the program beside a bare GLX
# window on a private Xvfb + openbox under a D-Bus session bus and prints one table.
# Usage: bench/run.sh [--quick] [bench.py options: --help lists them]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" dbus-daemon
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target platonic bench_glx_baseline bench_clock \
  bench_swap_probe bench_alloc_probe >/dev/null
exec python3 bench/bench.py "$@"
