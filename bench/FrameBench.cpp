// The cost of one FormPaint per solid on llvmpipe (an EGL pbuffer): median and p90 over many
// frames, turning the model between frames and taking the solids in turn, with ratios to the
// empty frame and to the tetrahedron. Usage: bench_frame [frames per solid, default 400]. llvmpipe
// rasterises on one thread unless LP_NUM_THREADS says otherwise: with its worker threads the
// hand-off per glFinish (milliseconds on a busy machine) swamps the differences between the solids.
#include "OffscreenScene.h"
#include "Stats.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Row {
  SolidKind kind;
  const char* name;
  double median = 0;
  double p90 = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 400;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: bench_frame [frames > 0]\n");
    return 2;
  }
  setenv("LP_NUM_THREADS", "0", 0);  // before the first context; an explicit setting wins
  // The client size a new main window reports.
  constexpr int kWidth = 294;
  constexpr int kHeight = 183;
  OffscreenScene scene(kWidth, kHeight);
  TfrmGL& form = scene.form();

  std::vector<Row> rows{{0, "(none)"},
                        {kTetrahedron, "tetrahedron"},
                        {kHexahedron, "cube"},
                        {kOctahedron, "octahedron"},
                        {kDodecahedron, "dodecahedron"},
                        {kIcosahedron, "icosahedron"}};
  // Round robin over the solids, frame by frame, so that a burst of load elsewhere on the
  // machine falls on all of them alike; the first tenth of the rounds warms up.
  std::vector<std::vector<double>> micros(rows.size());
  for (int i = -frames / 10; i < frames; ++i) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      form.solidKind = rows[r].kind;
      form.angleX = 0.7F * static_cast<float>(i + frames);
      form.angleY = 0.7F * static_cast<float>(i + frames);
      const Clock::time_point t0 = Clock::now();
      form.FormPaint(&form);
      glFinish();
      const Clock::time_point t1 = Clock::now();
      if (i >= 0) {
        micros[r].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].median = quantile(micros[r], 0.5);
    rows[r].p90 = quantile(micros[r], 0.9);
  }

  const double empty = rows[0].median;
  const double tetrahedron = rows[1].median;
  std::printf(
      "FormPaint + glFinish on an EGL pbuffer, %dx%d, %d frames per solid, LP_NUM_THREADS=%s\n",
      kWidth, kHeight, frames, std::getenv("LP_NUM_THREADS"));
  std::printf("%-14s %12s %10s %10s %14s\n", "solid", "median us", "p90 us", "/ empty",
              "/ tetrahedron");
  for (const Row& row : rows) {
    std::printf("%-14s %12.1f %10.1f %10.2f %14.2f\n", row.name, row.median, row.p90,
                row.median / empty, row.median / tetrahedron);
  }
  return 0;
}
