// The browser build's test hook: the program's side of window.platonicTest
// (platform/web/page/TestHook.js). Each reading is named here once, with its kind; the page
// takes the names from platonic_test_readings and each value from platonic_test_value(its
// place). Only the browser build links this file (platform/web/Web.cmake exports both).
#include "Unit1.h"

#include "platform/web/TestReadings.h"

#include <array>
#include <limits>
#include <string>

namespace {

struct Reading {
  const char* name;
  bool flag;  // 1 or 0, which the page offers as true or false
  double (*value)();
};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// After the end the forms are gone: no angles, no solid, no rows.
bool running() { return frmGL != nullptr && Application.MainForm() == frmGL; }

const std::array kReadings{
    Reading{"angleX", false, [] { return running() ? double{frmGL->angleX.load()} : kNone; }},
    Reading{"angleY", false, [] { return running() ? double{frmGL->angleY.load()} : kNone; }},
    Reading{"ticks", false, [] { return static_cast<double>(web::TicksRun()); }},
    Reading{"frames", false, [] { return static_cast<double>(web::FramesPresented()); }},
    // The solid's place in the first menu, the rows of the last colour and material commands.
    Reading{"solid", false,
            [] { return running() ? static_cast<double>(frmGL->solidKind - kTetrahedron) : -1.0; }},
    Reading{"colour", false,
            [] { return running() ? static_cast<double>(frmGL->ColourShown()) : -1.0; }},
    Reading{"material", false,
            [] { return running() ? static_cast<double>(frmGL->MaterialShown()) : -1.0; }},
    Reading{"contextLost", true, [] { return web::ContextLost() ? 1.0 : 0.0; }},
};

}  // namespace

extern "C" {

// The readings as JSON, in their places: [["angleX", false], ...], the second the flag.
const char* platonic_test_readings() {
  static const std::string json = [] {
    std::string text = "[";
    for (const Reading& reading : kReadings) {
      text += std::string(text.size() > 1 ? "," : "") + "[\"" + reading.name + "\"," +
              (reading.flag ? "true" : "false") + "]";
    }
    return text + "]";
  }();
  return json.c_str();
}

double platonic_test_value(int place) {
  return place >= 0 && place < static_cast<int>(kReadings.size())
             ? kReadings.at(static_cast<std::size_t>(place)).value()
             : kNone;
}

}  // extern "C"
