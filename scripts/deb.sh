#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of this tree with dpkg-buildpackage: the source
# package (.dsc and .tar.xz), platonic_VERSION_ARCH.deb and its -dbgsym, and the .changes, all
# in OUT (build/deb unless given). The copy, OUT/platonic-VERSION, holds the files git knows
# (committed or new, not ignored), so no build tree or local leftover enters the package.
#   scripts/deb.sh [OUT]
set -euo pipefail
umask 022  # the source package's modes do not depend on the caller's
tree="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$tree/build/deb}")"
cd "$tree"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
version="$(dpkg-parsechangelog -S Version)"
src="$out/platonic-$version"

rm -rf "$src"
rm -f "$out"/platonic_* "$out"/platonic-dbgsym_* "$out/build.log"
mkdir -p "$src"
if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$tree" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar -c --null -T - | tar -x -C "$src"
else
  tar -c --exclude='./build*' . | tar -x -C "$src"
fi

if ! (cd "$src" && dpkg-buildpackage -us -uc -J"$(nproc)") >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  echo "dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
ls "$out"/*.dsc "$out"/*.deb
