// The browser tests' reference pictures: the main window's scene drawn by Mesa offscreen after the
// same menu commands, in given poses, written as binary PPM with the picture's accessible text.
//
//   web_reference --size WxH --out DIR [--click MENU/ITEM]... --pose AX,AY [--pose AX,AY]...
//
// Clicks run the main window's own menu items, found by their captions ("Цвет/Зеленый"), in
// order. Each pose is painted into DIR/pose-N.ppm (N from 0, top row first). One JSON object on
// standard output gives the files and the name and description the window gave its picture.
#include "OffscreenScene.h"

#include "FakePlatform.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
  int width = 0;
  int height = 0;
  std::string out;
  std::vector<std::string> clicks;
  std::vector<std::pair<float, float>> poses;
};

std::pair<std::string, std::string> splitAt(const std::string& text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string::npos) {
    throw std::invalid_argument("expected '" + std::string(1, separator) + "' in " + text);
  }
  return {text.substr(0, at), text.substr(at + 1)};
}

Options parse(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) {
      throw std::invalid_argument(flag + " needs a value");
    }
    const std::string& value = args[++i];
    if (flag == "--size") {
      const auto [w, h] = splitAt(value, 'x');
      options.width = std::stoi(w);
      options.height = std::stoi(h);
    } else if (flag == "--out") {
      options.out = value;
    } else if (flag == "--click") {
      options.clicks.push_back(value);
    } else if (flag == "--pose") {
      const auto [x, y] = splitAt(value, ',');
      options.poses.emplace_back(std::stof(x), std::stof(y));
    } else {
      throw std::invalid_argument("unknown option " + flag);
    }
  }
  if (options.width <= 0 || options.height <= 0 || options.out.empty() || options.poses.empty()) {
    throw std::invalid_argument("--size, --out and at least one --pose are required");
  }
  return options;
}

TMenuItem& itemByCaption(const std::vector<TMenuItem*>& items, const std::string& caption) {
  for (TMenuItem* item : items) {
    if (item->Caption == caption) {
      return *item;
    }
  }
  throw std::invalid_argument("no menu item " + caption);
}

// "Menu/Item": a command of one of the three drop-downs. About needs the About window, which
// this tool does not make; it does not change the picture.
void click(TfrmGL& form, const std::string& path) {
  const auto [menu, item] = splitAt(path, '/');
  TMenuItem& command = itemByCaption(itemByCaption(form.MainMenu1.Items, menu).Items, item);
  command.Click();
}

void writePpm(const Image& image, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.at(x, y);
      file.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
    }
  }
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 passes as it is.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(std::vector<std::string>(argv + 1, argv + argc));
    OffscreenScene scene(options.width, options.height);
    TfrmGL& form = scene.form();
    for (const std::string& path : options.clicks) {
      click(form, path);
    }
    std::string files;
    for (std::size_t i = 0; i < options.poses.size(); ++i) {
      form.angleX = options.poses[i].first;
      form.angleY = options.poses[i].second;
      const std::string path = options.out + "/pose-" + std::to_string(i) + ".ppm";
      writePpm(scene.paint(), path);
      files += (i == 0 ? "" : ", ") + quoted(path);
    }
    const fake::ClientAnnotation annotation = fake::AnnotationOf(form);
    std::cout << "{\"files\": [" << files << "], \"name\": " << quoted(annotation.name)
              << ", \"description\": " << quoted(annotation.description) << "}\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "web_reference: " << e.what() << '\n';
    return 2;
  }
}
