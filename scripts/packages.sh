# Debian packages the build and the tests need, and a check that installs what is missing.
# Sourced by run.sh and test.sh.

# What the program's build needs besides a compiler and make: the Build-Depends of debian/control
# beside debhelper (tests/dist checks that the two lists agree).
SOURCE_PACKAGES=(cmake libgl-dev libglu1-mesa-dev libqt6opengl6-dev librsvg2-bin libx11-dev
  libxcb1-dev qt6-base-dev)
# The build and a run from the build tree: a compiler, Mesa's drivers, the fonts.
BUILD_PACKAGES=(g++ make "${SOURCE_PACKAGES[@]}" libgl1-mesa-dri fonts-dejavu-core
  fonts-liberation2)
# What dpkg-buildpackage needs to make the source and binary packages from debian/: it checks
# for build-essential itself.
PACKAGE_PACKAGES=(dpkg-dev debhelper build-essential)
# fonts-urw-base35 brings Nimbus Sans, which fontconfig may put in place of Arial: the About
# text is tested with it present, as on most desktops.
# The offscreen tests draw through EGL on Mesa's surfaceless platform (libegl-mesa0); mount
# mounts the read-only home of the end-to-end tests.
TEST_PACKAGES=(googletest libgtest-dev libegl-dev libegl-mesa0 mount xvfb openbox xdotool x11-utils
  x11-xserver-utils x11-xkb-utils imagemagick python3 qt6-wayland weston "${PACKAGE_PACKAGES[@]}"
  desktop-file-utils appstream lintian libglib2.0-bin fonts-urw-base35 autopkgtest)
# A screen reader's view of the program: a private session bus and an AT-SPI client. dbus-x11,
# as most X11 desktops have it, starts a bus for a display when a program has none: the tests
# see what that leaves behind.
TEST_PACKAGES+=(dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi)
# The browser version's page in three engines, driven from Python: headless Chromium (WebGL on
# its bundled SwiftShader) through chromedriver, WebKitGTK's MiniBrowser through WebKitWebDriver,
# and Firefox ESR through its own WebDriver BiDi over a WebSocket, both in windows on Xvfb.
# WebKitWebDriver's package is webkit2gtk-driver in Debian 12 and webkitgtk-webdriver from
# Debian 13 on (13 keeps the old name as a transitional package, 14 has the new one only). The
# lists are for this system's release, or for DEBIAN_RELEASE where a script names another
# (scripts/debian-root.sh names its root's).
case "${DEBIAN_RELEASE:-$( (. /etc/os-release && echo "${VERSION_CODENAME:-}") 2>/dev/null)}" in
  bookworm) WEBKIT_DRIVER_PACKAGE=webkit2gtk-driver ;;
  *) WEBKIT_DRIVER_PACKAGE=webkitgtk-webdriver ;;
esac
WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium "$WEBKIT_DRIVER_PACKAGE" firefox-esr
  python3-websocket)
TEST_PACKAGES+=("${WEB_TEST_PACKAGES[@]}")

# The Windows build (cross-compiled with mingw-w64) and its tests under Wine: GoogleTest's sources
# come from googletest (TEST_PACKAGES), the X session from the end-to-end test packages. Its
# downloads (scripts/windows.sh) need the icon packer and the installer builder too; the icon's
# pictures are drawn with librsvg (BUILD_PACKAGES), as for Linux, and the zip is written by
# Debian's python3.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 icoutils nsis
  python3)

# The browser build (scripts/web.sh): Debian's emscripten (its clang, lld, binaryen and Node.js
# come with it), ninja, and the icons drawn with librsvg.
WEB_PACKAGES=(emscripten ninja-build librsvg2-bin python3)

# A clean root of another Debian release for the same build and tests (scripts/debian-root.sh),
# the tree cloned into it, and the loopback of its network namespace brought up with ip.
ROOT_PACKAGES=(mmdebstrap git iproute2)

# ensure_packages NAME...: installs the missing ones with apt-get when root, else names them,
# each once. A name is there when a package of that name is installed or an installed package
# provides it (on Debian 13 libqt6opengl6-dev is provided by qt6-base-dev).
ensure_packages() {
  local missing=() pkg
  local -A present=()
  while read -r pkg; do
    present[$pkg]=1
  done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
    awk '$1 == "ii" { print $2; for (i = 3; i <= NF; i++) if ($i !~ /^\(|\)$|^=/) {
      sub(/,$/, "", $i); sub(/:.*/, "", $i); if ($i != "") print $i } }')
  for pkg in "$@"; do
    [ -n "${present[$pkg]:-}" ] && continue
    present[$pkg]=1  # named once
    missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
