#!/usr/bin/env bash
# The benchmark: builds Release in build/bench, then measures the program beside a bare GLX
# window on a private Xvfb + openbox under a D-Bus session bus and prints one table.
# Usage: bench/run.sh [--quick] [bench.py options: --help lists them]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" dbus-daemon
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target platonic bench_glx_baseline bench_clock >/dev/null
for probe in SwapProbe AllocProbe; do
  "${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic -fPIC -shared -I bench \
    -o "build/bench/bench/lib$probe.so" "bench/$probe.cpp" -ldl
done
exec dbus-run-session -- python3 bench/bench.py "$@"
