// make_bench_photos FOLDER FIRST LAST [WIDTH HEIGHT] [--detailed]: writes
// FOLDER/N.jpg for the entries FIRST to LAST, each a JPEG of WIDTH x HEIGHT
// pixels (4000 x 3000, 12 megapixels, unless told), for timing the PDF
// report's schedule with a picture per entry. By default smooth shades with
// fine grain, about 4 MB each, whose grain averages out when the picture is
// scaled down; --detailed gives detail at every scale, as a photograph of
// foliage, gravel or engraving has (the sum of noise of cells of 2 to 512
// pixels, the larger stronger, and hard edges), which stays when scaled
// down and compresses poorly at any size.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace {

// Value noise: a random lattice of cells of `cell` pixels, interpolated.
class Lattice {
 public:
  Lattice(int width, int height, int cell, std::mt19937& random)
      : cell_(cell), columns_(width / cell + 2), values_(std::size_t(columns_) * std::size_t(height / cell + 2)) {
    std::uniform_real_distribution<float> unit(-1, 1);
    for (float& v : values_) v = unit(random);
  }
  float At(int x, int y) const {
    const int cx = x / cell_, cy = y / cell_;
    const float fx = float(x % cell_) / float(cell_), fy = float(y % cell_) / float(cell_);
    const auto v = [&](int i, int j) { return values_[std::size_t(j) * std::size_t(columns_) + std::size_t(i)]; };
    const float top = v(cx, cy) + (v(cx + 1, cy) - v(cx, cy)) * fx;
    const float bottom = v(cx, cy + 1) + (v(cx + 1, cy + 1) - v(cx, cy + 1)) * fx;
    return top + (bottom - top) * fy;
  }

 private:
  int cell_, columns_;
  std::vector<float> values_;
};

std::uint32_t Clamp(float v) { return static_cast<std::uint32_t>(std::lround(std::fmin(255.f, std::fmax(0.f, v)))); }

void Smooth(platform::Picture& p, std::mt19937& random) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const auto grain = static_cast<std::uint32_t>(random() % 24);
      const std::uint32_t r = (x * 200 / p.width + grain) & 0xFF, g = (y * 180 / p.height + grain) & 0xFF,
                          b = (120 + grain * 2) & 0xFF;
      p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = r << 16 | g << 8 | b;
    }
  }
}

void Detailed(platform::Picture& p, std::mt19937& random) {
  std::vector<Lattice> octaves;
  std::vector<float> strengths;
  for (int cell = 2; cell <= 512; cell *= 2) {
    for (int channel = 0; channel < 3; ++channel) octaves.emplace_back(p.width, p.height, cell, random);
    strengths.push_back(6.f * std::sqrt(float(cell)));
  }
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      float rgb[3] = {128, 110, 90};
      for (std::size_t o = 0; o < strengths.size(); ++o) {
        const float shared = octaves[o * 3].At(x, y);
        for (int c = 0; c < 3; ++c) rgb[c] += strengths[o] * (0.6f * shared + 0.4f * octaves[o * 3 + std::size_t(c)].At(x, y));
      }
      // Hard edges: stripes whose brightness jumps.
      if (((x + 3 * y / 2) / 97) % 3 == 0) rgb[0] += 40, rgb[1] += 40, rgb[2] += 40;
      p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = Clamp(rgb[0]) << 16 | Clamp(rgb[1]) << 8 | Clamp(rgb[2]);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool detailed = !args.empty() && args.back() == "--detailed";
  if (detailed) args.pop_back();
  if (args.size() != 3 && args.size() != 5) {
    std::cerr << "usage: make_bench_photos FOLDER FIRST LAST [WIDTH HEIGHT] [--detailed]\n";
    return 2;
  }
  const std::filesystem::path folder = args[0];
  const int first = std::stoi(args[1]), last = std::stoi(args[2]);
  platform::Picture p;
  p.width = args.size() == 5 ? std::stoi(args[3]) : 4000;
  p.height = args.size() == 5 ? std::stoi(args[4]) : 3000;
  p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
  std::mt19937 random(12);
  detailed ? Detailed(p, random) : Smooth(p, random);
  const std::vector<std::uint8_t> jpeg = platform::EncodeJpeg(p, 92);
  std::filesystem::create_directories(folder);
  for (int n = first; n <= last; ++n) {
    std::ofstream(folder / (std::to_string(n) + ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  std::cout << last - first + 1 << " pictures of " << jpeg.size() << " bytes in " << folder.string() << "\n";
  return jpeg.empty() ? 1 : 0;
}
