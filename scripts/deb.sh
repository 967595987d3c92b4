#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of this tree with dpkg-buildpackage: the source
# package (.dsc and .tar.xz), platonic_VERSION_ARCH.deb and its -dbgsym, and the .changes, all
# in OUT (build/deb unless given). The copy, OUT/platonic-VERSION, holds the files git tracks
# (committed, or added with git add) as they are in the tree; files git does not track (build
# output outside build/, earlier packages, notes) are left out, and named. A failure ends with a
# line that says what failed and why.
#   scripts/deb.sh [OUT]
set -euo pipefail
trap 'status=$?; echo "deb.sh: stopped, status $status, at line $LINENO: $BASH_COMMAND" >&2' ERR
umask 022  # the source package's modes do not depend on the caller's
tree="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$tree/build/deb}")"
cd "$tree"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
version="$(dpkg-parsechangelog -S Version)"
src="$out/platonic-$version"

git=false
if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git=true
  untracked="$(git -C "$tree" ls-files --others --exclude-standard --directory | sort)"
  if [ -n "$untracked" ]; then
    shown="$(head -n 3 <<<"$untracked" | paste -sd ' ')"
    [ "$(wc -l <<<"$untracked")" -le 3 ] || shown="$shown ..."
    echo "deb.sh: left out, as git does not track them (git add what belongs to the sources):" \
      "$shown" >&2
  fi
fi

rm -rf "$src"
rm -f "$out"/platonic_* "$out"/platonic-dbgsym_* "$out/build.log"
mkdir -p "$src"
if "$git"; then
  # Tracked files removed from the tree stay out.
  git -C "$tree" ls-files -z --cached |
    while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
    tar -c --null -T - | tar -x -C "$src"
else
  # No git: the tree as it is, but for build trees and OUT itself.
  tar -c --exclude='./build*' --exclude="./$(realpath -m --relative-to="$tree" "$out")" . |
    tar -x -C "$src"
fi

status=0
(cd "$src" && dpkg-buildpackage -us -uc -J"$(nproc)") >"$out/build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$out/build.log" >&2
  # The first line that names an error is the cause; later ones follow from it.
  why="$(grep -m 1 -E '(^|: )(error|fatal error|E): |^CMake Error|\*\*\* ' "$out/build.log" || true)"
  echo "deb.sh: dpkg-buildpackage failed (status $status): ${why:-no line of its log names an" \
    "error}; the whole log is $out/build.log" >&2
  exit 1
fi
ls "$out"/*.dsc "$out"/*.deb
