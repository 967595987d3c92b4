// The platforms Qt would try, in its order, from QT_QPA_PLATFORM or the session: the list the
// display check walks and the no-platform line names.
#include "platform/qt/decisions/QtPlatforms.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

struct PlatformsCase {
  const char* name;
  const char* chosen;  // QT_QPA_PLATFORM
  bool waylandDisplay;
  const char* sessionType;
  std::vector<std::string> platforms;
};

void PrintTo(const PlatformsCase& c, std::ostream* out) { *out << c.name; }

class Platforms : public testing::TestWithParam<PlatformsCase> {};

TEST_P(Platforms, InQtsOrder) {
  const PlatformsCase& c = GetParam();
  EXPECT_EQ(PlatformsQtWouldTry(c.chosen, c.waylandDisplay, c.sessionType), c.platforms);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, Platforms,
    testing::Values(
        // Nothing chosen: X11, and Wayland after it in a Wayland session.
        PlatformsCase{"X11Session", "", false, "x11", {"xcb"}},
        PlatformsCase{"NoSession", "", false, "", {"xcb"}},
        PlatformsCase{"WaylandDisplay", "", true, "", {"xcb", "wayland"}},
        PlatformsCase{"WaylandSessionType", "", false, "wayland", {"xcb", "wayland"}},
        // Chosen: only those, in their order, options and blanks dropped; the session is not
        // asked.
        PlatformsCase{"Chosen", "wayland", true, "x11", {"wayland"}},
        PlatformsCase{"WithOptions", "xcb:nograb", true, "wayland", {"xcb"}},
        PlatformsCase{"Several", "wayland-egl;xcb", false, "", {"wayland-egl", "xcb"}},
        PlatformsCase{"Blanks", " offscreen ; vnc:size=800x600", false, "", {"offscreen", "vnc"}},
        // An empty entry is a name too (Qt tries it and fails).
        PlatformsCase{"TrailingSeparator", "xcb;", false, "", {"xcb", ""}}),
    [](const testing::TestParamInfo<PlatformsCase>& info) { return info.param.name; });

}  // namespace
