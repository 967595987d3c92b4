// The main window's scene drawn through the OpenGL 1.1 of gl11/ (the browser build's), rasterized
// here, against Mesa's fixed-function pictures of the same commands and poses: the same pixels
// inside every face, the same outline up to the pixels on its edges.
#include "ProgramState.h"
#include "gl11/Gl.h"
#include "shapes/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

using Pixel = std::array<int, 3>;

// An RGB picture, row 0 at the bottom as GL numbers rows.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  [[nodiscard]] const Pixel& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  Pixel& at(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

int ToByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255)); }

// The frame's triangles filled at pixel centres with a depth test, as a GL rasterizer would
// fill them (edges aside, which the comparison leaves out).
Picture Rasterize(const gl11::Frame& frame) {
  const gl11::Viewport& vp = frame.viewport;
  Picture p{vp.width, vp.height, {}};
  const Pixel clear{ToByte(frame.clearColour[0]), ToByte(frame.clearColour[1]),
                    ToByte(frame.clearColour[2])};
  p.pixels.assign(static_cast<std::size_t>(vp.width) * static_cast<std::size_t>(vp.height), clear);
  std::vector<float> depth(p.pixels.size(), 1);
  for (std::size_t t = 0; t + 3 <= frame.triangles.size(); t += 3) {
    std::array<std::array<float, 3>, 3> w{};  // window x, y, z of each corner
    for (std::size_t i = 0; i < 3; ++i) {
      const gl11::Vec4& c = frame.triangles[t + i].clip;
      w[i] = {(c[0] / c[3] + 1) * 0.5F * static_cast<float>(vp.width),
              (c[1] / c[3] + 1) * 0.5F * static_cast<float>(vp.height), (c[2] / c[3] + 1) * 0.5F};
    }
    const auto edge = [](const std::array<float, 3>& a, const std::array<float, 3>& b, float x,
                         float y) {
      return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    const float area = edge(w[0], w[1], w[2][0], w[2][1]);
    if (area == 0) {
      continue;
    }
    const auto lo = [&](std::size_t k, int limit) {
      return std::clamp(static_cast<int>(std::floor(std::min({w[0][k], w[1][k], w[2][k]}))), 0,
                        limit);
    };
    const auto hi = [&](std::size_t k, int limit) {
      return std::clamp(static_cast<int>(std::ceil(std::max({w[0][k], w[1][k], w[2][k]}))), 0,
                        limit);
    };
    for (int y = lo(1, vp.height); y < hi(1, vp.height); ++y) {
      for (int x = lo(0, vp.width); x < hi(0, vp.width); ++x) {
        const float px = static_cast<float>(x) + 0.5F;
        const float py = static_cast<float>(y) + 0.5F;
        const float b0 = edge(w[1], w[2], px, py) / area;
        const float b1 = edge(w[2], w[0], px, py) / area;
        const float b2 = edge(w[0], w[1], px, py) / area;
        if (b0 < 0 || b1 < 0 || b2 < 0) {
          continue;
        }
        const float z = b0 * w[0][2] + b1 * w[1][2] + b2 * w[2][2];
        float& d = depth[static_cast<std::size_t>(y) * static_cast<std::size_t>(vp.width) +
                         static_cast<std::size_t>(x)];
        if (frame.depthTest && !(z < d)) {
          continue;
        }
        d = z;
        Pixel& out = p.at(x, y);
        for (std::size_t ch = 0; ch < 3; ++ch) {
          out[ch] =
              ToByte(b0 * frame.triangles[t].colour[ch] + b1 * frame.triangles[t + 1].colour[ch] +
                     b2 * frame.triangles[t + 2].colour[ch]);
        }
      }
    }
  }
  return p;
}

// A binary PPM as the reference tool writes it (top row first), turned bottom row first.
Picture ReadPpm(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  file >> magic >> width >> height >> maximum;
  file.get();
  if (!file || magic != "P6" || maximum != 255) {
    throw std::runtime_error("not an 8-bit binary PPM: " + path.string());
  }
  Picture p{width, height, {}};
  p.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      std::array<char, 3> rgb{};
      file.read(rgb.data(), 3);
      p.at(x, y) = {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                    static_cast<unsigned char>(rgb[2])};
    }
  }
  if (!file) {
    throw std::runtime_error("short PPM: " + path.string());
  }
  return p;
}

// Mesa's pictures of the main window after the menu commands, one per pose: the reference tool
// runs the same window code on Mesa's software rasterizer in a process of its own (it links the
// real GL, this test links gl11's).
std::vector<Picture> MesaPictures(const std::vector<std::string>& clicks,
                                  const std::vector<std::pair<float, float>>& poses) {
  std::string dir = (std::filesystem::temp_directory_path() / "gl11-scene-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    throw std::runtime_error("no temporary folder");
  }
  std::vector<std::string> args{PLATONIC_REFERENCE_TOOL, "--size",
                                std::to_string(kWidth) + "x" + std::to_string(kHeight), "--out",
                                dir};
  for (const std::string& click : clicks) {
    args.insert(args.end(), {"--click", click});
  }
  for (const auto& [x, y] : poses) {
    std::ostringstream pose;
    pose << x << ',' << y;
    args.insert(args.end(), {"--pose", pose.str()});
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  // Its standard output (a line of JSON) is not needed; its errors go to the test's log.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::vector<Picture> pictures;
  const bool drawn = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (drawn) {
    for (std::size_t i = 0; i < poses.size(); ++i) {
      pictures.push_back(
          ReadPpm(std::filesystem::path(dir) / ("pose-" + std::to_string(i) + ".ppm")));
    }
  }
  std::filesystem::remove_all(dir);
  if (!drawn) {
    throw std::runtime_error(std::string("the reference tool failed: ") + PLATONIC_REFERENCE_TOOL);
  }
  return pictures;
}

TMenuItem& ItemByCaption(const std::vector<TMenuItem*>& items, const std::string& caption) {
  const auto found = std::find_if(items.begin(), items.end(),
                                  [&](const TMenuItem* item) { return item->Caption == caption; });
  if (found == items.end()) {
    throw std::invalid_argument("no menu item " + caption);
  }
  return **found;
}

// The same pictures through gl11's GL: a fresh context and main window, the menu
// commands, then each pose painted and rasterized.
std::vector<Picture> Gl11Pictures(const std::vector<std::string>& clicks,
                                  const std::vector<std::pair<float, float>>& poses) {
  static std::once_flag tableFilled;
  std::call_once(tableFilled, [] { FillDodecahedronTable(); });
  gl11::CurrentContext() = gl11::FixedFunction{};
  const ProgramState programState;
  TfrmGL form;
  form.FormCreate(&form);
  fake::SetClientSize(form, kWidth, kHeight);
  form.FormResize(&form);
  for (const std::string& click : clicks) {
    const auto slash = click.find('/');
    ItemByCaption(ItemByCaption(form.MainMenu1.Items, click.substr(0, slash)).Items,
                  click.substr(slash + 1))
        .Click();
  }
  std::vector<Picture> pictures;
  pictures.reserve(poses.size());
  for (const auto& [x, y] : poses) {
    form.angleX = x;
    form.angleY = y;
    gl11::CurrentContext().startFrame();
    form.FormPaint(&form);
    pictures.push_back(Rasterize(gl11::CurrentContext().frame()));
  }
  form.FormDestroy(&form);
  EXPECT_EQ(gl11::CurrentContext().takeError(), GL_NO_ERROR);
  return pictures;
}

constexpr Pixel kClear{128, 128, 191};

// Pixels of the model whose whole 5 x 5 neighbourhood in `ours` has their colour: inside a face,
// away from its edges and from the outline.
std::vector<std::pair<int, int>> InteriorPixels(const Picture& ours) {
  std::vector<std::pair<int, int>> inside;
  for (int y = 2; y + 2 < ours.height; ++y) {
    for (int x = 2; x + 2 < ours.width; ++x) {
      const Pixel& p = ours.at(x, y);
      bool same = p != kClear;
      for (int dy = -2; same && dy <= 2; ++dy) {
        for (int dx = -2; same && dx <= 2; ++dx) {
          same = ours.at(x + dx, y + dy) == p;
        }
      }
      if (same) {
        inside.emplace_back(x, y);
      }
    }
  }
  return inside;
}

struct SceneCase {
  std::string name;
  std::vector<std::string> clicks;
  std::vector<std::pair<float, float>> poses;
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

class SceneThroughGl11 : public testing::TestWithParam<SceneCase> {};

// Inside the faces the pixels are Mesa's to within one step per channel (its rounding of a
// colour that falls on a half step may differ); the outlines agree but for edge pixels.
TEST_P(SceneThroughGl11, MatchesMesaInsideEveryFace) {
  const SceneCase& c = GetParam();
  const std::vector<Picture> mesa = MesaPictures(c.clicks, c.poses);
  const std::vector<Picture> ours = Gl11Pictures(c.clicks, c.poses);
  ASSERT_EQ(mesa.size(), c.poses.size());
  ASSERT_EQ(ours.size(), c.poses.size());
  for (std::size_t i = 0; i < c.poses.size(); ++i) {
    SCOPED_TRACE("pose " + std::to_string(c.poses[i].first) + ", " +
                 std::to_string(c.poses[i].second));
    ASSERT_EQ(mesa[i].width, kWidth);
    ASSERT_EQ(mesa[i].height, kHeight);
    int model = 0;
    int outlineDiffers = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool inMesa = mesa[i].at(x, y) != kClear;
        model += inMesa ? 1 : 0;
        outlineDiffers += inMesa != (ours[i].at(x, y) != kClear) ? 1 : 0;
      }
    }
    const std::vector<std::pair<int, int>> inside = InteriorPixels(ours[i]);
    ASSERT_GT(model, 2000);
    EXPECT_GT(inside.size(), static_cast<std::size_t>(model) / 2) << "too few interior pixels";
    EXPECT_LT(outlineDiffers, model / 50) << "outlines differ in " << outlineDiffers << " pixels";
    int worst = 0;
    int differing = 0;
    std::string first;
    for (const auto& [x, y] : inside) {
      const Pixel& m = mesa[i].at(x, y);
      const Pixel& o = ours[i].at(x, y);
      int d = 0;
      for (std::size_t ch = 0; ch < 3; ++ch) {
        d = std::max(d, std::abs(m[ch] - o[ch]));
      }
      worst = std::max(worst, d);
      if (d > 0 && differing++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): Mesa " +
                std::to_string(m[0]) + "," + std::to_string(m[1]) + "," + std::to_string(m[2]) +
                ", ours " + std::to_string(o[0]) + "," + std::to_string(o[1]) + "," +
                std::to_string(o[2]);
      }
    }
    EXPECT_LE(worst, 1) << differing << " of " << inside.size() << " interior pixels differ, "
                        << "first at " << first;
    std::printf("[ pixels ] %s pose %g,%g: %zu interior, %d differ, max %d per channel\n",
                c.name.c_str(), static_cast<double>(c.poses[i].first),
                static_cast<double>(c.poses[i].second), inside.size(), differing, worst);
  }
}

const std::array<std::pair<const char*, const char*>, 5> kSolids{{{"Tetrahedron", "Тетраэдр"},
                                                                  {"Cube", "Гексаэдр"},
                                                                  {"Octahedron", "Октаэдр"},
                                                                  {"Dodecahedron", "Додекаэдр"},
                                                                  {"Icosahedron", "Икосаэдр"}}};
const std::array<std::pair<const char*, const char*>, 7> kColours{{{"Red", "Красный"},
                                                                   {"Orange", "Оранжевый"},
                                                                   {"Yellow", "Желтый"},
                                                                   {"Green", "Зеленый"},
                                                                   {"LightBlue", "Голубой"},
                                                                   {"Blue", "Синий"},
                                                                   {"Violet", "Фиолетовый"}}};

std::vector<SceneCase> Cases() {
  std::vector<SceneCase> cases;
  cases.reserve(kSolids.size() + 2 * kColours.size() + 7 * (kSolids.size() + 1));
  const auto solid = [](const char* caption) { return std::string("Платон/") + caption; };
  // Each solid in its first colour: the first pose and two turned ones.
  for (const auto& [name, caption] : kSolids) {
    cases.push_back({name, {solid(caption)}, {{0, 0}, {30, 40}, {123.4F, 271.9F}}});
  }
  // Each colour on a solid drawn at its own size and on a scaled one.
  for (const auto& [name, caption] : kColours) {
    cases.push_back({std::string("Colour") + name,
                     {solid("Додекаэдр"), std::string("Цвет/") + caption},
                     {{20, 35}}});
    cases.push_back({std::string("Colour") + name + "Octahedron",
                     {solid("Октаэдр"), std::string("Цвет/") + caption},
                     {{10, 55}}});
  }
  // Each material on each solid, the last one after a colour as well.
  for (int m = 1; m <= 7; ++m) {
    for (const auto& [name, caption] : kSolids) {
      cases.push_back({"Material" + std::to_string(m) + name,
                       {solid(caption), "Материал/" + std::to_string(m)},
                       {{25, 50}}});
    }
    cases.push_back({"Material" + std::to_string(m) + "AfterBlue",
                     {solid("Икосаэдр"), "Цвет/Синий", "Материал/" + std::to_string(m)},
                     {{40, 15}}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, SceneThroughGl11, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SceneCase>& info) {
                           return info.param.name;
                         });

}  // namespace
