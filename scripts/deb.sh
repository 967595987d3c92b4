#!/usr/bin/env bash
# Builds the Debian package build/deb/platonic_VERSION_ARCH.deb from this tree: the program
# alone, with Debian's build flags (hardening included), packed by cpack.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/deb -j"$(nproc)"
rm -f build/deb/platonic_*.deb
cpack -G DEB --config build/deb/CPackConfig.cmake -B build/deb >/dev/null
ls build/deb/platonic_*.deb
