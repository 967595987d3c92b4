#!/usr/bin/env bash
# Builds and tests the tree on another Debian release in a clean root made from the archive: the
# package check, the build, the Linux tests (unit, offscreen, end to end, the Debian package with
# lintian, its reproducibility and its autopkgtest) as ./test.sh runs them, and with WEB=1 the
# browser build and its tests; without the sanitizer and Windows runs.
#   scripts/debian-root.sh [RELEASE]     (RELEASE: trixie unless given, e.g. forky; needs root)
#   scripts/debian-root.sh --plan [RELEASE]   (says whether the cached root would be made anew)
# JOBS (default: every core) sets the build's and ctest's parallelism; CTEST_ARGS, given to each
# ctest, may choose tests (-R e2e_about); WEB=1 adds the browser build and its tests (a root of
# its own, build/debian-root/RELEASE-web). The archive is the machine's own Debian mirror, as its
# apt sources name it (scripts/apt-mirror.sh); MIRROR=URL takes another.
# The root (mmdebstrap, variant apt, with the packages of scripts/packages.sh) is cached in
# build/debian-root/RELEASE and made anew when those lists change; each run works in an overlay
# above it that is thrown away, so the cache stays as the archive made it. The committed tree
# (HEAD) is cloned in; the tests run as an ordinary user, then those that need root as root.
set -euo pipefail
plan=false
if [ "${1:-}" = --plan ]; then
  plan=true
  shift
fi
release="${1:-${RELEASE:-trixie}}"
tree="$(cd "$(dirname "$0")/.." && pwd)"
cd "$tree"
# The lists for the root's release, whatever this system's is.
DEBIAN_RELEASE="$release"
source scripts/packages.sh
unset DEBIAN_RELEASE
if ! "$plan" && [ "$(id -u)" -ne 0 ]; then
  echo "scripts/debian-root.sh makes a root and mounts in it: run it as root (sudo)." >&2
  exit 1
fi
"$plan" || ensure_packages "${ROOT_PACKAGES[@]}"
jobs="${JOBS:-$(nproc)}"

# The packages of the root: the build, the package and the Linux tests, and git for the clone;
# with WEB=1 the browser build and its tests too.
web="${WEB:-0}"
packages=("${BUILD_PACKAGES[@]}" git)
for pkg in "${TEST_PACKAGES[@]}"; do
  [ "$web" = 1 ] || [[ " ${WEB_TEST_PACKAGES[*]} " != *" $pkg "* ]] && packages+=("$pkg")
done
name="$release"
if [ "$web" = 1 ]; then
  packages+=("${WEB_PACKAGES[@]}")
  name="$release-web"
fi
mirror="${MIRROR:-$(scripts/apt-mirror.sh)}"
base="$tree/build/debian-root"
cache="$base/$name"
# The cached root is the one these lists and this mirror made; any change makes it anew.
key="$(printf '%s\n' "$release" "$mirror" "${packages[@]}" | sort -u | sha256sum | cut -c1-16)"
current=false
if [ -d "$cache" ] && [ "$(cat "$cache.key" 2>/dev/null)" = "$key" ]; then
  current=true
fi
if "$plan"; then
  if "$current"; then
    echo "reuse $cache (key $key, mirror $mirror)"
  else
    echo "make $cache (key $key, mirror $mirror)"
  fi
  exit 0
fi
mkdir -p "$base"

started=$SECONDS
if ! "$current"; then
  echo "Making a $release root in $cache from $mirror"
  rm -rf "$cache" "$cache.new" "$cache.key"
  include="$(printf '%s,' "${packages[@]}")"
  # The archive here may serve a testing release whose Release file is past its Valid-Until.
  if ! mmdebstrap --mode=root --variant=apt --include="${include%,}" \
      --aptopt='Acquire::Check-Valid-Until "false"' "$release" "$cache.new" "$mirror" \
      >"$base/$name.log" 2>&1; then
    tail -n 30 "$base/$name.log" >&2
    echo "mmdebstrap failed; the whole log is $base/$name.log" >&2
    exit 1
  fi
  mv "$cache.new" "$cache"
  echo "$key" >"$cache.key"
  echo "The root took $((SECONDS - started)) s and $(du -sh "$cache" | cut -f1)"
fi

# The run's own layer above the cached root.
run="$base/$name.run"
rm -rf "$run"
mkdir -p "$run/upper" "$run/work" "$run/root"

# The steps inside the root, as root: a user of its own and the clone; then as that user the
# package check, the build and the tests; then as root the cases that need it (another user, a
# mount namespace) and the real autopkgtest, which installs the package into the root.
inside=$(cat <<'EOF'
set -euo pipefail
# What an installed system has and a root from the archive lacks: a machine id (libdbus
# starts a bus for a display only on a machine that has one) and a user. The apt variant has
# no useradd (passwd is not essential).
tr -d - </proc/sys/kernel/random/uuid >/etc/machine-id
echo "builder:x:1000:1000::/home/builder:/bin/bash" >>/etc/passwd
echo "builder:x:1000:" >>/etc/group
echo "Debian $(cat /etc/debian_version), $(uname -m), $JOBS jobs"
as_user() {
  setpriv --reuid=builder --regid=builder --init-groups \
    env HOME=/home/builder USER=builder LOGNAME=builder "$@"
}
# The tests that passed are counted, not listed; those that skipped inside a file say why, and
# a skipped test fails the run (scripts/ctest.sh), as in ./test.sh.
tests() {
  scripts/ctest.sh --test-dir build/test --output-on-failure --timeout 300 "$@" |
    grep -Ev "^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed "
  local status=${PIPESTATUS[0]}
  grep -h " \.\.\. skipped " build/test/Testing/Temporary/LastTest.log || true
  return "$status"
}
export -f tests
status=0
as_user bash -euo pipefail -c '
  cd ~/platonic
  source scripts/packages.sh
  ensure_packages $PACKAGES
  # The browser build, whose page the browser tests of build/test open.
  skip_web=ON
  if [ "$WEB" = 1 ] && [ -e scripts/web.sh ]; then
    scripts/web.sh >/dev/null
    skip_web=OFF
  fi
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DPLATONIC_SKIP_WEB=$skip_web >/dev/null
  if ! cmake --build build/test -j"$JOBS" >build/test/build.log 2>&1; then
    tail -n 40 build/test/build.log
    exit 1
  fi
  echo "Built, with $(grep -c "warning:" build/test/build.log) compiler warnings"
  grep -A3 "warning:" build/test/build.log || true
  # All but the browser tests (web_*), which run as root below; the C++ tests of the browser
  # layer (label web too) need no browser and run here.
  tests -j"$JOBS" -E "^web_" $CTEST_ARGS
' || status=1
cd /home/builder/platonic
# Chromium's sandbox needs a user namespace, which the kernel refuses to a chrooted process: the
# browser tests run as root, where they start Chromium without it, as on the machine.
echo "As root: the cases that need it, autopkgtest with the package installed, the browser tests"
PLATONIC_AUTOPKGTEST=null tests -j"$JOBS" --fixture-exclude-setup debs \
  -R '^(e2e_hostile_env|dist_autopkgtest|web_.*)$' $CTEST_ARGS || status=1
exit "$status"
EOF
)

# A mount, PID and network namespace of its own: the mounts and every process started inside
# end with the run, and the X servers and buses inside meet none of the machine's.
status=0
unshare --mount --pid --net --fork --propagation private \
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 JOBS="$jobs" CTEST_ARGS="${CTEST_ARGS:-}" \
  WEB="$web" PACKAGES="${packages[*]}" \
  RUN="$run" CACHE="$cache" TREE="$tree" INSIDE="$inside" bash -euo pipefail -c '
  ip link set lo up
  r=$RUN/root
  mount -t overlay overlay -o "lowerdir=$CACHE,upperdir=$RUN/upper,workdir=$RUN/work" "$r"
  mount -t proc proc "$r/proc"
  mount --rbind /sys "$r/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
  mkdir -m 1777 "$r/tmp/.X11-unix" "$r/tmp/.ICE-unix"  # as systemd-tmpfiles makes them
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$r/dev/pts"
  mount --bind "$r/dev/pts/ptmx" "$r/dev/ptmx"
  mkdir -p "$r/home/builder"
  git clone --quiet --no-hardlinks "$TREE" "$r/home/builder/platonic"
  chown -R 1000:1000 "$r/home/builder"
  exec chroot "$r" bash -c "$INSIDE"
' || status=$?
echo "The $release run took $((SECONDS - started)) s; its layer holds $(du -sh "$run/upper" | cut -f1)"
rm -rf "$run"
exit "$status"
